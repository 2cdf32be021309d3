#ifndef PLAYGROUND_PARTSPANS_H
#define PLAYGROUND_PARTSPANS_H

#include <cstddef>
#include <ios>
#include <vector>

#include "emit/TextOrigins.h"

// The stretches of one header's text and the model object each comes from,
// as a generator reports them: a part's span is recorded when it closes, so
// an inner part comes before the part around it.
class PartSpans final : public TextOrigins {
 public:
  struct Span {
    const void* part;
    std::size_t begin, end;
  };

  void open(const void* part, std::streamoff at) override;
  void close(std::streamoff at) override;

  const std::vector<Span>& spans() const { return closed; }

 private:
  struct Open {
    const void* part;
    std::streamoff at;
  };
  std::vector<Open> opened;
  std::vector<Span> closed;
};

#endif
