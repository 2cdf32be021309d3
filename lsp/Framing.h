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

  // The next message's content into `message`; for a message too large,
  // what was wrong into `problem`, and the stream goes on after it. For a
  // header without a usable Content-Length (none, one that is no number, or
  // two that differ) too, and the stream goes on at the next
  // "Content-Length:" after the bad line (or after the header), wherever it
  // stands: the bad frame's body, of unknown length, is skipped.
  Outcome next(std::string& message, std::string& problem);
  // Whether bytes that were read are still to be taken: a message may be
  // there without the source having more.
  bool hasBuffered() const { return used < buffer.size(); }

 private:
  bool fill();
  bool readLine(std::string& line, bool& overlong);
  bool skipToLength();

  Source source;
  std::string buffer;
  std::size_t used = 0;  // of `buffer`, the bytes already taken
  bool ended = false;
  bool resynchronising = false;  // after a bad header
};

// The header of a message of `contentSize` bytes, to be sent before them
// (apart, so that a large answer is not copied to be framed).
std::string frameHeader(std::size_t contentSize);

#endif
