#include "language/XmlText.h"

#include "language/JsonText.h"

namespace {

const char* const REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// U+FFFE and U+FFFF, the two code points of the Basic Multilingual Plane
// that XML leaves out beside the surrogates (which are no UTF-8).
bool isNonCharacter(std::string_view sequence) {
  return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

}  // namespace

std::string xmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = utf8Length(text.substr(i));
    if (length == 0 || isNonCharacter(text.substr(i, length)) ||
        (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
      out += REPLACEMENT;
      i += length == 0 ? 1 : length;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.append(text, i, length);
    }
    i += length;
  }
  return out;
}
