#ifndef MODE_SUPPORT_H
#define MODE_SUPPORT_H

// What generated headers assume of their surroundings: `status<T>` holds a
// value of T, and `condition_impl<S>` refines a status type S.
template <typename T>
class status {
 public:
  typedef T DATATYPE;
  status(const DATATYPE& value) : value(value) {}
  void operator=(const DATATYPE& newValue) { value = newValue; }
  const DATATYPE& get() const { return value; }

 private:
  DATATYPE value;
};

template <typename S>
class condition_impl : public S {
 public:
  typedef typename S::DATATYPE DATATYPE;
  condition_impl(const DATATYPE& value) : S(value) {}
  void operator=(const DATATYPE& newValue) { S::operator=(newValue); }
};

#endif
