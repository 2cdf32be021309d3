/*
 * Joins quoted words, choosing each separator by position; an empty list gives an empty string.
 */
#include "language/diagnostics/WordLists.h"

std::string quotedList(const std::vector<std::string_view>& words) {
  std::string listed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    listed += i == 0 ? "" : i + 1 == words.size() ? " or " : ", ";
    listed += "'" + std::string(words[i]) + "'";
  }
  return listed;
}
