#include "mcgen/HeaderRendering.h"

#include <ostream>
#include <streambuf>

#include "generators/GenConstraintTriggerRefinements.h"
#include "generators/GenModeComponentInterface.h"
#include "generators/GenStatusTypeRefinement.h"

namespace {

// Appends what is written to a string that the caller then owns, saving the
// copy that std::ostringstream::str() makes of a large header.
class StringBuffer : public std::streambuf {
 public:
  explicit StringBuffer(std::string& text) : text(text) {}

 protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    text.append(data, static_cast<std::size_t>(count));
    return count;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

 private:
  std::string& text;
};

}  // namespace

void renderHeader(const HeaderName& header, LoadedModel& model, std::string& text) {
  text.clear();
  StringBuffer buffer(text);
  std::ostream out(&buffer);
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
  out.flush();
}
