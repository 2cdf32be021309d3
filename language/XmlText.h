#ifndef LANGUAGE_XMLTEXT_H
#define LANGUAGE_XMLTEXT_H

#include <string>
#include <string_view>

// Text as XML and HTML take it inside an element or a quoted attribute: '&',
// '<', '>', '"' and '\'' written as references. What is no character of XML
// (control characters but tab, line feed and carriage return; U+FFFE and
// U+FFFF; bytes that are no UTF-8, which a doc comment may hold) becomes
// U+FFFD, as in the JSON documents, so that the page is always well-formed.
std::string xmlText(std::string_view text);

#endif
