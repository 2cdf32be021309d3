#include "lsp/Uris.h"

#include <cctype>
#include <filesystem>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> pathOfUri(const std::string& uri) {
  static const std::string SCHEME = "file://";
  if (uri.size() < SCHEME.size()) return std::nullopt;
  for (std::size_t i = 0; i < SCHEME.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(uri[i])) != SCHEME[i]) return std::nullopt;
  }
  const std::size_t pathStart = uri.find('/', SCHEME.size());
  if (pathStart == std::string::npos) return std::nullopt;
  const std::string host = uri.substr(SCHEME.size(), pathStart - SCHEME.size());
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string path;
  for (std::size_t at = pathStart; at < uri.size(); ++at) {
    char c = uri[at];
    if (c == '?' || c == '#') break;
    if (c == '%') {
      if (at + 2 >= uri.size()) return std::nullopt;
      const int high = hexValue(uri[at + 1]), low = hexValue(uri[at + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      at += 2;
    }
    // No file's path that an editor opens holds a control character; a NUL
    // would end it early for the system.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    path += c;
  }
  return std::filesystem::path(path).lexically_normal().string();
}

std::string uriOfPath(const std::string& path) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += HEX[byte >> 4];
      uri += HEX[byte & 15];
    }
  }
  return uri;
}
