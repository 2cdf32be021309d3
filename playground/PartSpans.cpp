#include "playground/PartSpans.h"

void PartSpans::open(const void* part, std::streamoff at) { opened.push_back({part, at}); }

// A stream that could not tell where it stood gives a negative offset: the
// span is left out rather than misplaced.
void PartSpans::close(std::streamoff at) {
  if (opened.empty()) return;
  const Open part = opened.back();
  opened.pop_back();
  if (part.at < 0 || at < part.at) return;
  closed.push_back(
      {part.part, static_cast<std::size_t>(part.at), static_cast<std::size_t>(at)});
}
