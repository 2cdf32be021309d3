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

  status(const DATATYPE& initial) : value(initial) {}
  // A copy is a status object of its own, with the original's provider.
  status(const status&) = default;
  status(status&&) = default;
  // Assigning a status object would bypass the demon of the one assigned to
  // and hand it the other's provider; the compiler shows the line below.
  status& operator=(const status&) = delete;  // a status object takes values: write y = x.get()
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

  condition_impl(const DATATYPE& initial) : S(initial) {}
  void operator=(const DATATYPE& newValue) { S::operator=(newValue); }
};

#endif
