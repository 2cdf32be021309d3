#ifndef LANGUAGE_XMLTEXT_H
#define LANGUAGE_XMLTEXT_H

#include <string>
#include <string_view>

// Text as XML and HTML take it inside an element or a quoted attribute: '&',
// '<', '>', '"' and '\'' written as references.
inline std::string xmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

#endif
