/*
 * Appends length-prefixed fields to one string and takes them off the front of a view in the same
 * order; the first malformed field empties the view and fails later reads.
 */
#include "playground/Netstrings.h"

#include <limits>

NetstringWriter& NetstringWriter::put(std::string_view bytes) {
  written += std::to_string(bytes.size());
  written += ':';
  written += bytes;
  written += ',';
  return *this;
}

NetstringWriter& NetstringWriter::put(std::size_t number) { return put(std::to_string(number)); }

NetstringWriter& NetstringWriter::put(int number) { return put(std::to_string(number)); }

std::string_view NetstringReader::bytes() {
  if (broken) return {};
  std::size_t length = 0, at = 0;
  // Stopping past MOST keeps the multiplication below from overflowing.
  constexpr std::size_t MOST = std::numeric_limits<std::size_t>::max() / 10 - 1;
  while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && length <= MOST) {
    length = length * 10 + static_cast<std::size_t>(rest[at] - '0');
    ++at;
  }
  // Subtracting avoids overflow from a huge length: for "3:abc,", 6 - 1 - 1 = 4 exceeds 3, so the
  // comma's index 5 is in range.
  if (at == 0 || at >= rest.size() || rest[at] != ':' || rest.size() - at - 1 <= length ||
      rest[at + 1 + length] != ',') {
    broken = true;
    rest = {};
    return {};
  }
  const std::string_view value = rest.substr(at + 1, length);
  rest.remove_prefix(at + 2 + length);
  return value;
}

std::size_t NetstringReader::number() {
  const std::string_view digits = bytes();
  std::size_t value = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9' || value > std::numeric_limits<std::size_t>::max() / 10 - 1) {
      broken = true;
      rest = {};
      return 0;
    }
    value = value * 10 + static_cast<std::size_t>(digit - '0');
  }
  // An empty field, "0:,", passes bytes() but is no number.
  if (digits.empty() && !broken) {
    broken = true;
    rest = {};
  }
  return value;
}
