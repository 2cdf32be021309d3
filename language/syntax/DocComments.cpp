/*
 * Recognises doc comments by their opening characters and turns a run of them into plain text.
 * docTextOf has addLines strip the markers of each comment into one shared list of views, trims
 * the empty lines at both ends of that list, and only then copies what remains into a string.
 */
#include "language/syntax/DocComments.h"

#include <vector>

namespace {

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view withoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

std::string_view withoutOneBlank(std::string_view line) {
  if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

// Splits a block's text at its line ends: "\n", "\r\n" and a lone "\r".
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n' && text[at] != '\r') continue;
    lines.push_back(text.substr(start, at - start));
    // Steps over the '\n' of a "\r\n", so that "a\r\nb" gives two lines and no empty one between
    // them.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    start = at + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

void addLines(const Comment& comment, std::vector<std::string_view>& lines) {
  const std::string_view text = comment.text;
  if (text[1] == '/') {
    const std::size_t marker = isTrailingDocComment(text) ? 4 : 3;
    lines.push_back(withoutTrailingBlanks(withoutOneBlank(text.substr(marker))));
    return;
  }
  const std::vector<std::string_view> blockLines = linesOf(text.substr(3, text.size() - 5));
  for (std::size_t i = 0; i < blockLines.size(); ++i) {
    std::string_view line = blockLines[i];
    if (i > 0) {
      while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
      if (!line.empty() && line.front() == '*') line.remove_prefix(1);
    }
    lines.push_back(withoutTrailingBlanks(withoutOneBlank(line)));
  }
}

}  // namespace

bool mayBeDocComment(std::string_view comment) {
  if (startsWith(comment, "///")) return !startsWith(comment, "////");
  return startsWith(comment, "/**") && comment.size() > 4 && comment[3] != '*' &&
         comment[3] != '/';
}

bool isTrailingDocComment(std::string_view comment) { return startsWith(comment, "///<"); }

std::string docTextOf(const Comment* first, const Comment* last) {
  std::vector<std::string_view> lines;
  for (const Comment* comment = first; comment <= last; ++comment) addLines(*comment, lines);
  std::size_t begin = 0, end = lines.size();
  while (begin < end && lines[begin].empty()) ++begin;
  while (end > begin && lines[end - 1].empty()) --end;
  std::string text;
  for (std::size_t i = begin; i < end; ++i) {
    if (i > begin) text += '\n';
    text += lines[i];
  }
  return text;
}
