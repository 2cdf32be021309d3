#include "lsp/TextChanges.h"

#include <algorithm>

std::string appliedChanges(std::string text,
                           const std::vector<TextDocumentContentChangeEvent>& changes,
                           PositionEncoding encoding) {
  for (const TextDocumentContentChangeEvent& change : changes) {
    if (!change.range) {
      text = change.text;
      continue;
    }
    const LineIndex lines(text);
    const std::size_t start = lines.offsetOf(change.range->start, encoding);
    const std::size_t end = lines.offsetOf(change.range->end, encoding);
    text.replace(std::min(start, end), std::max(start, end) - std::min(start, end), change.text);
  }
  return text;
}
