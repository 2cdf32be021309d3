#include "language/SourceLines.h"

std::optional<std::string_view> SourceLines::line(std::uint32_t file, int number) {
  if (file >= files.size() || number < 1) return std::nullopt;
  const std::string_view text = files.text(file);
  const auto [entry, added] = starts.try_emplace(file);
  std::vector<std::size_t>& lineStarts = entry->second;
  if (added) {
    lineStarts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') lineStarts.push_back(i + 1);
    }
  }
  const auto index = static_cast<std::size_t>(number - 1);
  if (index >= lineStarts.size()) return std::nullopt;
  const std::size_t begin = lineStarts[index];
  std::size_t end = index + 1 < lineStarts.size() ? lineStarts[index + 1] - 1 : text.size();
  if (end > begin && text[end - 1] == '\r') --end;
  return text.substr(begin, end - begin);
}
