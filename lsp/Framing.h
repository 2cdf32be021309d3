#ifndef LSP_FRAMING_H
#define LSP_FRAMING_H

#include <cstddef>
#include <functional>
#include <string>

// Splits a stream of bytes into the messages of the base protocol: a header
// of "Name: value" lines, each ended by "\r\n" (a bare "\n" is taken too),
// an empty line, and then as many bytes as its Content-Length says.
class FrameReader {
 public:
  // Reads up to `size` bytes into `buffer`; 0 at the end, negative on an
  // error that ends the stream.
  using Source = std::function<long(char* buffer, std::size_t size)>;

  // The most bytes a message may have; a longer one is read past, never
  // kept (see Outcome::TooLarge).
  static constexpr std::size_t MOST_MESSAGE_BYTES = std::size_t{64} << 20;

  enum class Outcome { Message, BadHeader, TooLarge, End };

  explicit FrameReader(Source source) : source(std::move(source)) {}

  // The next message's content into `message`; for a header without a
  // usable Content-Length, or a message too large, what was wrong into
  // `problem`, and the stream goes on after that message.
  Outcome next(std::string& message, std::string& problem);

 private:
  bool fill();
  bool readLine(std::string& line, bool& overlong);

  Source source;
  std::string buffer;
  std::size_t used = 0;  // of `buffer`, the bytes already taken
  bool ended = false;
};

// A message's content with its header.
std::string framed(const std::string& content);

#endif
