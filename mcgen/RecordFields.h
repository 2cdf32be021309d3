#ifndef MCGEN_RECORDFIELDS_H
#define MCGEN_RECORDFIELDS_H

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

// The fields of the lines of mcgen's records, read in place.

// The next field of a line, up to a blank or the line's end.
inline std::string_view nextField(std::string_view& line) {
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(std::min(end + 1, line.size()));
  return field;
}

// A number that is the whole field, in `base`.
template <typename Number>
bool readNumber(std::string_view field, Number& number, int base = 10) {
  if (field.empty()) return false;
  const auto [end, error] =
      std::from_chars(field.data(), field.data() + field.size(), number, base);
  return error == std::errc() && end == field.data() + field.size();
}

#endif
