#include "lsp/Framing.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t CHUNK = 64 * 1024;
// A header line longer than this is no header of the protocol.
constexpr std::size_t MOST_HEADER_LINE = 4096;

bool namedLength(const std::string& line, std::string& value) {
  static const std::string NAME = "content-length:";
  if (line.size() < NAME.size()) return false;
  for (std::size_t i = 0; i < NAME.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != NAME[i]) return false;
  }
  value = line.substr(NAME.size());
  return true;
}

// Digits only, between blanks; false for anything else or a number past
// what a size holds.
bool lengthOf(const std::string& value, std::size_t& length) {
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
  std::size_t end = at;
  length = 0;
  while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) {
    const std::size_t digit = static_cast<std::size_t>(value[end] - '0');
    if (length > (SIZE_MAX - digit) / 10) return false;
    length = length * 10 + digit;
    ++end;
  }
  if (end == at) return false;
  while (end < value.size() && (value[end] == ' ' || value[end] == '\t')) ++end;
  return end == value.size();
}

}  // namespace

bool FrameReader::fill() {
  if (ended) return false;
  if (used >= CHUNK || (used > 0 && used == buffer.size())) {
    buffer.erase(0, used);
    used = 0;
  }
  const std::size_t old = buffer.size();
  buffer.resize(old + CHUNK);
  const long got = source(&buffer[old], CHUNK);
  buffer.resize(old + static_cast<std::size_t>(std::max(got, 0L)));
  if (got <= 0) ended = true;
  return got > 0;
}

// A line without its end; false at the end of the stream. A line too long
// for a header is read to its end and marked.
bool FrameReader::readLine(std::string& line, bool& overlong) {
  line.clear();
  overlong = false;
  while (true) {
    const std::size_t end = buffer.find('\n', used);
    const std::size_t stop = end == std::string::npos ? buffer.size() : end;
    const std::size_t room = MOST_HEADER_LINE - std::min(MOST_HEADER_LINE, line.size());
    line.append(buffer, used, std::min(room, stop - used));
    if (stop - used > room) overlong = true;
    used = stop;
    if (end != std::string::npos) {
      ++used;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (!fill()) return false;
  }
}

// Past everything up to the next "Content-Length:", in any case, wherever
// it stands; false at the end of the stream.
bool FrameReader::skipToLength() {
  static const std::string NAME = "content-length:";
  while (true) {
    while (used + NAME.size() <= buffer.size()) {
      const std::size_t start = buffer.find_first_of("cC", used);
      if (start == std::string::npos || start + NAME.size() > buffer.size()) {
        used = start == std::string::npos ? buffer.size() : start;
        break;
      }
      bool matches = true;
      for (std::size_t i = 1; matches && i < NAME.size(); ++i) {
        matches = std::tolower(static_cast<unsigned char>(buffer[start + i])) == NAME[i];
      }
      used = start;
      if (matches) return true;
      ++used;
    }
    // What is left may be the start of the name.
    if (!fill()) {
      used = buffer.size();
      return false;
    }
  }
}

FrameReader::Outcome FrameReader::next(std::string& message, std::string& problem) {
  message.clear();
  if (resynchronising) {
    if (!skipToLength()) return Outcome::End;
    resynchronising = false;
  }
  const auto bad = [&](const char* what) {
    problem = what;
    resynchronising = true;
    return Outcome::BadHeader;
  };
  std::string line;
  bool overlong = false, haveLength = false, anyLine = false;
  std::size_t length = 0;
  while (true) {
    if (!readLine(line, overlong)) return Outcome::End;
    if (line.empty() && !overlong) {
      if (!anyLine) continue;  // blank lines between messages
      break;
    }
    anyLine = true;
    std::string value;
    if (overlong || !namedLength(line, value)) continue;
    // Read on from the line after a bad one: a body that follows may run
    // into the next header.
    std::size_t given = 0;
    if (!lengthOf(value, given)) return bad("the header's Content-Length is not a number");
    if (haveLength && given != length) return bad("the header has two Content-Lengths that differ");
    haveLength = true;
    length = given;
  }
  if (!haveLength) return bad("a message without a Content-Length header");
  const bool tooLarge = length > MOST_MESSAGE_BYTES;
  if (!tooLarge) message.reserve(length);
  std::size_t left = length;
  while (left > 0) {
    if (used == buffer.size() && !fill()) return Outcome::End;
    const std::size_t take = std::min(left, buffer.size() - used);
    if (!tooLarge) message.append(buffer, used, take);
    used += take;
    left -= take;
  }
  if (tooLarge) {
    problem = "a message of " + std::to_string(length) +
              " bytes, more than the 64 MiB that mcgen-lsp takes";
    return Outcome::TooLarge;
  }
  return Outcome::Message;
}

std::string frameHeader(std::size_t contentSize) {
  return "Content-Length: " + std::to_string(contentSize) + "\r\n\r\n";
}
