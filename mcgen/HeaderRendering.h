#ifndef MCGEN_HEADERRENDERING_H
#define MCGEN_HEADERRENDERING_H

#include <cstddef>
#include <memory>
#include <string>

#include "generators/HeaderKinds.h"
#include "language/checks/GeneratedCode.h"
#include "language/checks/LoadedModel.h"

// Takes the text of a header a block at a time, as it is rendered.
class TextSink {
 public:
  virtual void append(const char* data, std::size_t size) = 0;

 protected:
  ~TextSink() = default;
};

// Renders headers one after another through one stream and one block, made
// once: a stream costs the set-up of its locale, the block an allocation,
// and a thread renders thousands of small headers.
class HeaderRenderer {
 public:
  HeaderRenderer();
  ~HeaderRenderer();
  HeaderRenderer(const HeaderRenderer&) = delete;
  HeaderRenderer& operator=(const HeaderRenderer&) = delete;

  // Gives the text of one header, as its generator writes it, to `sink`.
  void render(const HeaderName& header, LoadedModel& model, TextSink& sink,
              const RenderOptions& options = {});

 private:
  class Stream;
  const std::unique_ptr<Stream> stream;
};

// Gives the text of one header, as its generator writes it, to `sink`.
void renderHeader(const HeaderName& header, LoadedModel& model, TextSink& sink,
                  const RenderOptions& options = {});

// Puts the text of one header into `text`, replacing what it held. Reusing
// one string for every header saves allocating and faulting in fresh memory
// for each.
void renderHeader(const HeaderName& header, LoadedModel& model, std::string& text,
                  const RenderOptions& options = {});

#endif
