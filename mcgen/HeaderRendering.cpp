#include "mcgen/HeaderRendering.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>

#include "generators/HeaderKinds.h"

namespace {

// Copies `count` bytes, from sizeof(Word) to twice that, as two
// overlapping words.
template <typename Word>
void copyAsTwoWords(char* to, const char* from, std::size_t count) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

// Copies `count` bytes, more than 16: out of line, so that the small copies
// that call nothing need no registers saved.
[[gnu::noinline]] std::streamsize copyLarge(char* to, const char* from, std::streamsize count) {
  std::memcpy(to, from, static_cast<std::size_t>(count));
  return count;
}

// Copies `count` bytes and returns it. Most pieces of generated text are a
// few bytes (a token, a name), and for them a few fixed-size moves cost a
// fraction of a call of memcpy.
inline std::streamsize copySmall(char* to, const char* from, std::streamsize count) {
  if (count > 16) return copyLarge(to, from, count);
  const auto size = static_cast<std::size_t>(count);
  if (size >= 8) {
    copyAsTwoWords<std::uint64_t>(to, from, size);
  } else if (size >= 4) {
    copyAsTwoWords<std::uint32_t>(to, from, size);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
  return count;
}

// Collects what is written in a block of its own and gives it to a sink a
// block at a time: the stream then copies most pieces straight into the
// block, and the sink takes few large pieces. The flush of every std::endl
// leaves the block as it is (the inherited sync). The block lives on the
// heap: the stack may be small (ulimit -s).
class BlockBuffer : public std::streambuf {
 public:
  BlockBuffer() : block(new char[BLOCK_SIZE]) { setp(block.get(), block.get() + BLOCK_SIZE); }

  // Where the text goes from now on; the block is empty.
  void startFor(TextSink& next) {
    sink = &next;
    passed = 0;
    setp(block.get(), block.get() + BLOCK_SIZE);
  }

  // Gives the block, then `data`, to the sink.
  [[gnu::noinline]] std::streamsize passOn(const char* data, std::streamsize count) {
    drain();
    sink->append(data, static_cast<std::size_t>(count));
    passed += static_cast<std::size_t>(count);
    return count;
  }

  // Gives what the block holds to the sink.
  void drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    sink->append(pbase(), size);
    passed += size;
    setp(block.get(), block.get() + BLOCK_SIZE);
  }

 protected:
  // Tells where the text stands (tellp), for the origins of its parts; no
  // other seek.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode which) override {
    if (offset != 0 || direction != std::ios_base::cur || !(which & std::ios_base::out)) {
      return pos_type(off_type(-1));
    }
    return pos_type(static_cast<off_type>(passed) + (pptr() - pbase()));
  }
  int_type overflow(int_type c) override {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  // Thousands of calls a header: the common case saves no registers, as the
  // full block is handled apart.
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    // A large piece (the generators' gathered lines) goes on as it is,
    // without a copy into the block.
    if (count > epptr() - pptr() || count >= PASSED_ON_AS_IT_IS) return passOn(data, count);
    char* const at = pptr();
    // Moved on before the copy, whose stores could alias the pointer and
    // have it read again.
    pbump(static_cast<int>(count));
    return copySmall(at, data, count);
  }

 private:
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
  static constexpr std::streamsize PASSED_ON_AS_IT_IS = 16 * 1024;
  TextSink* sink = nullptr;
  std::size_t passed = 0;  // bytes given to the sink since startFor
  const std::unique_ptr<char[]> block;
};

// Collects the whole text (the copy that std::ostringstream::str() would
// make is saved).
class StringSink : public TextSink {
 public:
  explicit StringSink(std::string& text) : text(text) {}
  void append(const char* data, std::size_t size) override { text.append(data, size); }

 private:
  std::string& text;
};

}  // namespace

// The stream over its block buffer.
class HeaderRenderer::Stream {
 public:
  Stream() : out(&buffer), initialFlags(out.flags()) {
    // A stream swallows what its buffer throws; running out of memory must
    // not give a header cut short that is then written as if whole.
    out.exceptions(std::ios::badbit);
  }

  BlockBuffer buffer;
  std::ostream out;
  const std::ios::fmtflags initialFlags;
};

HeaderRenderer::HeaderRenderer() : stream(std::make_unique<Stream>()) {}
HeaderRenderer::~HeaderRenderer() = default;

void HeaderRenderer::render(const HeaderName& header, LoadedModel& model, TextSink& sink,
                            const RenderOptions& options) {
  std::ostream& out = stream->out;
  // Each header starts from a stream as fresh as a new one, whatever the
  // last one left (a failure, a format).
  out.clear();
  out.flags(stream->initialFlags);
  out.width(0);
  out.precision(6);
  stream->buffer.startFor(sink);
  headerKind(header.kind).render(header, HeaderSources{model, options}, out);
  stream->buffer.drain();
}

void renderHeader(const HeaderName& header, LoadedModel& model, std::string& text,
                  const RenderOptions& options) {
  text.clear();
  StringSink sink(text);
  renderHeader(header, model, sink, options);
}

void renderHeader(const HeaderName& header, LoadedModel& model, TextSink& sink,
                  const RenderOptions& options) {
  HeaderRenderer().render(header, model, sink, options);
}
