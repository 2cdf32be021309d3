#ifndef LANGUAGE_DIAGNOSTICS_SUGGESTIONS_H
#define LANGUAGE_DIAGNOSTICS_SUGGESTIONS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The number of edits that turn `a` into `b`, where inserting, deleting or
// replacing a character, or swapping two neighbours, is one edit; any number
// above `limit` is given as limit + 1, found without the full count.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit);

// Finds, among the candidates shown to it one by one, the name closest to a
// misspelt one: at most a third of its length in edits away. Of candidates
// equally close, the least in byte order wins, so the choice does not depend
// on the order in which they are shown. A name longer than
// MOST_MISSPELT_BYTES is given none: its comparisons would take time of the
// square of its length (a megabyte's, days).
class ClosestName {
 public:
  static constexpr std::size_t MOST_MISSPELT_BYTES = 128;

  explicit ClosestName(std::string_view misspelt);

  void consider(std::string_view candidate);
  std::optional<std::string> best() const;

 private:
  std::string_view misspelt;
  std::size_t limit;
  std::size_t bestDistance;
  std::string bestName;
};

// A ClosestName over a whole list.
template <typename Names>
std::optional<std::string> closestName(std::string_view misspelt, const Names& candidates) {
  ClosestName closest(misspelt);
  for (const auto& candidate : candidates) closest.consider(candidate);
  return closest.best();
}

#endif
