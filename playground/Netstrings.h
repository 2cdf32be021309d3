#ifndef PLAYGROUND_NETSTRINGS_H
#define PLAYGROUND_NETSTRINGS_H

#include <cstddef>
#include <string>
#include <string_view>

// What the page and the engine hand each other: a sequence of netstrings,
// "LENGTH:BYTES," each, so that any bytes pass (a model file need not be
// text) and neither side needs a parser of more than this. Numbers go as
// their decimal digits.
class NetstringWriter {
 public:
  NetstringWriter& put(std::string_view bytes);
  NetstringWriter& put(std::size_t number);
  NetstringWriter& put(int number);
  NetstringWriter& put(bool flag) { return put(std::string_view(flag ? "1" : "0")); }
  // Without these, a literal would take the bool overload.
  NetstringWriter& put(const char* bytes) { return put(std::string_view(bytes)); }
  NetstringWriter& put(const std::string& bytes) { return put(std::string_view(bytes)); }

  const std::string& text() const { return written; }

 private:
  std::string written;
};

// Reads what a NetstringWriter wrote. A read past the end or of a malformed
// netstring sets failed() and gives empty values from then on.
class NetstringReader {
 public:
  explicit NetstringReader(std::string_view bytes) : rest(bytes) {}

  std::string_view bytes();
  std::size_t number();
  bool atEnd() const { return rest.empty(); }
  bool failed() const { return broken; }

 private:
  std::string_view rest;
  bool broken = false;
};

#endif
