#include "Markdown.h"

#include "Golden.h"

std::string snippetAfter(const std::string& path, const std::string& marker) {
  const std::string text = readFile(std::string(MODEGEN_TEST_SOURCE_DIR) + "/../" + path);
  const auto markerAt = text.find(marker);
  if (markerAt == std::string::npos) return "";
  const auto fenceAt = text.find("```", markerAt);
  const auto codeAt = fenceAt == std::string::npos ? fenceAt : text.find('\n', fenceAt);
  if (codeAt == std::string::npos) return "";
  const auto endAt = text.find("\n```", codeAt);
  if (endAt == std::string::npos) return "";
  return text.substr(codeAt + 1, endAt - codeAt);
}
