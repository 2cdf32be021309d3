#ifndef MODE_SUPPORT_H
#define MODE_SUPPORT_H

// The two templates that generated headers build on. Include this header
// before any generated one.

// A status value of type T. Generated interface classes name their status
// types as instances of this template.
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

// A status type S refined by a constraint: the layer in which trigger classes
// take over assignment. It behaves as S.
template <typename S>
class condition_impl : public S {
 public:
  typedef typename S::DATATYPE DATATYPE;

  condition_impl(const DATATYPE& value) : S(value) {}
  void operator=(const DATATYPE& newValue) { S::operator=(newValue); }
};

#endif
