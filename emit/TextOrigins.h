#ifndef EMIT_TEXTORIGINS_H
#define EMIT_TEXTORIGINS_H

#include <ios>

// Told, as a header is written, which part of the model each stretch of its
// text comes from, as protobuf's GeneratedCodeInfo annotates a generated
// file: a part opens at the offset in the header where its text starts and
// closes where it ends, and parts nest. A part is the model object that the
// generator visits (a component, a status variable, a service, ...); the
// reader knows which declaration made it.
class TextOrigins {
 public:
  virtual void open(const void* part, std::streamoff at) = 0;
  virtual void close(std::streamoff at) = 0;

 protected:
  ~TextOrigins() = default;
};

#endif
