#include "language/diagnostics/Suggestions.h"

#include <algorithm>
#include <vector>

std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  // Three rows of the table: the swap of neighbours looks two rows back.
  // Names are short; their rows stay on the stack.
  constexpr std::size_t SHORT = 64;
  std::size_t onStack[3][SHORT + 1];
  std::vector<std::size_t> onHeap(m > SHORT ? 3 * (m + 1) : 0);
  std::size_t* twoBack = m > SHORT ? onHeap.data() : onStack[0];
  std::size_t* previous = m > SHORT ? twoBack + (m + 1) : onStack[1];
  std::size_t* row = m > SHORT ? previous + (m + 1) : onStack[2];
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  std::size_t previousMinimum = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = i;
    std::size_t rowMinimum = row[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], twoBack[j - 2] + 1);
      }
      rowMinimum = std::min(rowMinimum, row[j]);
    }
    // A later entry comes from this row or, by a swap, one more than the
    // row before: past the limit in both, the distance is too.
    if (rowMinimum > limit && previousMinimum >= limit) return limit + 1;
    previousMinimum = rowMinimum;
    std::swap(twoBack, previous);
    std::swap(previous, row);
  }
  return std::min(previous[m], limit + 1);
}

ClosestName::ClosestName(std::string_view misspelt)
    : misspelt(misspelt), limit(misspelt.size() / 3), bestDistance(limit + 1) {}

void ClosestName::consider(std::string_view candidate) {
  if (misspelt.size() > MOST_MISSPELT_BYTES || candidate == misspelt) return;
  const std::size_t distance = editDistance(misspelt, candidate, std::min(limit, bestDistance));
  if (distance > limit) return;
  if (distance < bestDistance || (distance == bestDistance && candidate < bestName)) {
    bestDistance = distance;
    bestName = std::string(candidate);
  }
}

std::optional<std::string> ClosestName::best() const {
  if (bestDistance > limit) return std::nullopt;
  return bestName;
}
