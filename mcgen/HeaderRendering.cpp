#include "mcgen/HeaderRendering.h"

#include <memory>
#include <ostream>
#include <streambuf>

#include "generators/GenConstraintTriggerRefinements.h"
#include "generators/GenModeComponentInterface.h"
#include "generators/GenStatusTypeRefinement.h"

namespace {

// Collects what is written in a block of its own and appends it to a string
// that the caller then owns, a block at a time: the stream then copies most
// pieces straight into the block, and the string grows by few large appends.
// The flush of every std::endl leaves the block as it is (the inherited
// sync). This also saves the copy that std::ostringstream::str() makes.
// The block lives on the heap: the stack may be small (ulimit -s).
class StringBuffer : public std::streambuf {
 public:
  explicit StringBuffer(std::string& text) : text(text), block(new char[BLOCK_SIZE]) {
    setp(block.get(), block.get() + BLOCK_SIZE);
  }

  // Puts what the block holds into the string.
  void drain() {
    text.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(block.get(), block.get() + BLOCK_SIZE);
  }

 protected:
  int_type overflow(int_type c) override {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    if (count <= epptr() - pptr()) {
      traits_type::copy(pptr(), data, static_cast<std::size_t>(count));
      pbump(static_cast<int>(count));
    } else {
      drain();
      text.append(data, static_cast<std::size_t>(count));
    }
    return count;
  }

 private:
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
  std::string& text;
  const std::unique_ptr<char[]> block;
};

}  // namespace

void renderHeader(const HeaderName& header, LoadedModel& model, std::string& text) {
  text.clear();
  StringBuffer buffer(text);
  std::ostream out(&buffer);
  // A stream swallows what its buffer throws; running out of memory must
  // not give a header cut short that is then written as if whole.
  out.exceptions(std::ios::badbit);
  switch (header.kind) {
    case HeaderKind::Interface: {
      GenModeComponentInterface generator(out, header.baseName);
      model.component(header.declaration).Accept(generator);
      break;
    }
    case HeaderKind::StatusTypeRefinement: {
      GenStatusTypeRefinement generator(out, header.baseName);
      model.component(header.declaration).Accept(generator);
      break;
    }
    case HeaderKind::ConstraintTrigger: {
      GenConstraintTriggerRefinements generator(out, header.baseName);
      model.refinement(header.declaration).Accept(generator);
      break;
    }
  }
  buffer.drain();
}
