/*
 * Writes one ReferencePage as markdown or as HTML, with a matching set of helpers for each format.
 * Both writers go through the page in the same order: title, imports, headers, diagram, status
 * types, components, triggers. Inline text passes through markdownOf or htmlOf, and doc comments
 * are cut up by paragraphsOf, except those of an item's details. The HTML side escapes the page's
 * text with xmlText, while the markdown side copies it unchanged. The diagram must already be in
 * the format of the page. A change to what a page holds has to be made in both writers.
 */
#include "generators/PageWriters.h"

#include <vector>

#include "language/text/XmlText.h"

namespace {

// The paragraphs of a doc comment: its lines, split at empty ones.
std::vector<std::string> paragraphsOf(const std::string& doc) {
  std::vector<std::string> paragraphs;
  std::string paragraph;
  std::size_t start = 0;
  // With <= the text after a final newline is still read, as an empty line. "a\nb\n\nc" gives the
  // paragraphs "a\nb" and "c", and an empty doc gives none.
  while (start <= doc.size()) {
    const std::size_t end = std::min(doc.find('\n', start), doc.size());
    const std::string line = doc.substr(start, end - start);
    if (line.empty()) {
      // The test keeps several empty lines in a row from adding empty paragraphs. A line of spaces
      // is not empty and does not split.
      if (!paragraph.empty()) paragraphs.push_back(paragraph);
      paragraph.clear();
    } else {
      paragraph += (paragraph.empty() ? "" : "\n") + line;
    }
    start = end + 1;
  }
  // The last paragraph usually has no empty line after it, so it is added here.
  if (!paragraph.empty()) paragraphs.push_back(paragraph);
  return paragraphs;
}

// Markdown ----------------------------------------------------------------

std::string markdownHref(const PageLink& link) {
  // An empty page means a link within the same page, which is then the anchor alone. Page
  // "heating" with anchor "x" gives "heating.md#x".
  const std::string anchor = link.anchor.empty() ? "" : "#" + link.anchor;
  return link.page.empty() ? anchor : link.page + ".md" + anchor;
}

std::string markdownOf(const PageText& text) {
  std::string out;
  for (const PageSpan& span : text) {
    switch (span.kind) {
      case PageSpan::Kind::Words:
        out += span.text;
        break;
      case PageSpan::Kind::Code:
        out += "`" + span.text + "`";
        break;
      case PageSpan::Kind::Link:
        // A link shows link.text, not the text of the span itself.
        out += "[`" + span.link.text + "`](" + markdownHref(span.link) + ")";
        break;
    }
  }
  return out;
}

void markdownDoc(const std::string& doc, std::ostream& out) {
  // The blank line after each paragraph keeps markdown from joining it to what follows.
  for (const std::string& paragraph : paragraphsOf(doc)) out << paragraph << "\n\n";
}

// "- ITEM: DOC", its details below it.
void markdownItems(const char* heading, const std::vector<PageItem>& items, std::ostream& out) {
  // An empty list leaves out its heading too.
  if (items.empty()) return;
  out << heading << ":\n\n";
  for (const PageItem& item : items) {
    out << "- " << markdownOf(item.text);
    const std::vector<std::string> paragraphs = paragraphsOf(item.doc);
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      // The first paragraph continues the item's own line; a later one follows a blank line and is
      // indented by two spaces, or markdown would end the item. The doc "a\nb\n\nc" becomes ": a",
      // "  b", a blank line and "  c".
      out << (p == 0 ? ": " : "\n\n  ");
      // The lines of a paragraph indented, so that they stay in the item.
      for (const char c : paragraphs[p]) out << (c == '\n' ? std::string("\n  ") : std::string(1, c));
    }
    out << "\n";
    for (const PageItem& detail : item.details) {
      out << "  - " << markdownOf(detail.text) << ": ";
      // Newlines become spaces here, so that a detail stays on the one line of its nested item.
      for (const char c : detail.doc) out << (c == '\n' ? std::string(" ") : std::string(1, c));
      out << "\n";
    }
  }
  out << "\n";
}

// HTML --------------------------------------------------------------------

std::string htmlHref(const PageLink& link) {
  // The result is not escaped; the callers pass it through xmlText when they put it in an
  // attribute.
  const std::string anchor = link.anchor.empty() ? "" : "#" + link.anchor;
  return link.page.empty() ? anchor : link.page + ".html" + anchor;
}

std::string htmlOf(const PageText& text) {
  std::string out;
  for (const PageSpan& span : text) {
    switch (span.kind) {
      case PageSpan::Kind::Words:
        out += xmlText(span.text);
        break;
      case PageSpan::Kind::Code:
        out += "<code>" + xmlText(span.text) + "</code>";
        break;
      case PageSpan::Kind::Link:
        // The address is escaped as a whole, after the page, extension and anchor are joined,
        // because it stands in a quoted attribute.
        out += "<a href=\"" + xmlText(htmlHref(span.link)) + "\"><code>" + xmlText(span.link.text) +
               "</code></a>";
        break;
    }
  }
  return out;
}

void htmlDoc(const std::string& doc, std::ostream& out) {
  for (const std::string& paragraph : paragraphsOf(doc)) {
    // The newlines inside a paragraph are written as they are; a browser shows them as spaces.
    out << "<p class=\"doc\">" << xmlText(paragraph) << "</p>\n";
  }
}

void htmlItems(const char* heading, const std::vector<PageItem>& items, std::ostream& out) {
  if (items.empty()) return;
  out << "<p>" << heading << ":</p>\n<ul>\n";
  for (const PageItem& item : items) {
    out << "<li>" << htmlOf(item.text);
    for (const std::string& paragraph : paragraphsOf(item.doc)) {
      out << "<p class=\"doc\">" << xmlText(paragraph) << "</p>";
    }
    // The nested list is written before its item is closed, so that the details belong to that
    // item. Without details no empty list is left behind.
    if (!item.details.empty()) {
      out << "<ul>";
      for (const PageItem& detail : item.details) {
        out << "<li>" << htmlOf(detail.text) << ": " << xmlText(detail.doc) << "</li>";
      }
      out << "</ul>";
    }
    out << "</li>\n";
  }
  out << "</ul>\n";
}

// Put into each HTML page, which therefore needs no separate style sheet. It is written unescaped,
// as HTML does not decode entities inside a style element.
const char* const STYLE =
    "body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; "
    "color: #1b1b1b; line-height: 1.45; }\n"
    "code, pre { font-family: monospace; background: #f2f4f7; }\n"
    "pre { padding: 0.6em; overflow-x: auto; }\n"
    "h1, h2, h3 { color: #2c4a6e; }\n"
    "h3 { border-top: 1px solid #d8dee6; padding-top: 0.6em; }\n"
    ".doc { margin: 0.3em 0 0.6em 0; }\n"
    ".diagram { overflow-x: auto; border: 1px solid #d8dee6; }\n";

}  // namespace

void writeMarkdownPage(const ReferencePage& page, const std::string& diagram, std::ostream& out) {
  out << "# " << page.title << "\n\n";
  if (!page.imports.empty()) {
    out << "Imports";
    for (std::size_t i = 0; i < page.imports.size(); ++i) {
      out << (i == 0 ? " " : ", ") << "[" << page.imports[i].text << "]("
          << markdownHref(page.imports[i]) << ")";
    }
    out << ".\n\n";
  }
  out << "## Headers\n\nInclude, in this order, after the headers of the files it imports:\n\n"
         "```cpp\n";
  // No quotes or angle brackets are added, so each entry of page.headers must carry its own.
  for (const std::string& header : page.headers) out << "#include " << header << "\n";
  // The diagram must end with a newline, because the closing fence has to start a line of its own.
  out << "```\n\n## Diagram\n\n```mermaid\n" << diagram << "```\n\n";
  if (!page.statusTypes.empty()) out << "## Status types\n\n";
  for (const PageStatusType& type : page.statusTypes) {
    // The anchor is written out because links use type.anchor, which need not be the id that a
    // markdown viewer makes from the heading. The blank line after it lets the heading be read as
    // markdown.
    out << "<a id=\"" << type.anchor << "\"></a>\n\n### " << type.name << "\n\n"
        << "Wraps `" << type.wrapped << "`.\n\n";
    markdownDoc(type.doc, out);
    // An unused type says so and ends here, with no list of users.
    if (type.users.empty()) {
      out << "Not used.\n\n";
      continue;
    }
    out << "Used by:\n\n";
    for (const PageText& user : type.users) out << "- " << markdownOf(user) << "\n";
    out << "\n";
  }
  if (!page.components.empty()) out << "## Components\n\n";
  for (const PageComponent& component : page.components) {
    out << "<a id=\"" << component.anchor << "\"></a>\n\n### " << component.name << "\n\n";
    markdownDoc(component.doc, out);
    out << markdownOf(component.headers) << "\n\n";
    markdownItems("Status", component.variables, out);
    markdownItems("Top services", component.top, out);
    markdownItems("Bottom services", component.bottom, out);
    // This list is made of plain PageText without docs, so it does not go through markdownItems.
    if (!component.triggeredBy.empty()) {
      out << "Called by triggers:\n\n";
      for (const PageText& trigger : component.triggeredBy) out << "- " << markdownOf(trigger) << "\n";
      out << "\n";
    }
  }
  if (!page.triggers.empty()) out << "## Triggers\n\n";
  for (const PageItem& trigger : page.triggers) {
    // A trigger is a paragraph without heading or anchor, so links cannot lead to a single one.
    out << markdownOf(trigger.text) << "\n\n";
    markdownDoc(trigger.doc, out);
  }
}

void writeHtmlPage(const ReferencePage& page, const std::string& diagram, std::ostream& out) {
  // The page declares itself UTF-8, so the text passed in has to be UTF-8.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>"
      << xmlText(page.title) << "</title>\n<style>\n" << STYLE << "</style>\n</head>\n<body>\n"
      << "<h1>" << xmlText(page.title) << "</h1>\n";
  if (!page.imports.empty()) {
    out << "<p>Imports";
    for (std::size_t i = 0; i < page.imports.size(); ++i) {
      out << (i == 0 ? " " : ", ") << "<a href=\"" << xmlText(htmlHref(page.imports[i])) << "\">"
          << xmlText(page.imports[i].text) << "</a>";
    }
    out << ".</p>\n";
  }
  out << "<h2>Headers</h2>\n<p>Include, in this order, after the headers of the files it "
         "imports:</p>\n<pre><code>";
  for (const std::string& header : page.headers) out << "#include " << xmlText(header) << "\n";
  // Unlike the text around it, the diagram is written unescaped: it is markup, and xmlText would
  // make it show as source.
  out << "</code></pre>\n<h2>Diagram</h2>\n<div class=\"diagram\">\n" << diagram << "</div>\n";
  if (!page.statusTypes.empty()) out << "<h2>Status types</h2>\n";
  for (const PageStatusType& type : page.statusTypes) {
    // The id is escaped like the address in a link, so both decode to the same anchor and the link
    // finds its heading.
    out << "<h3 id=\"" << xmlText(type.anchor) << "\">" << xmlText(type.name) << "</h3>\n"
        << "<p>Wraps <code>" << xmlText(type.wrapped) << "</code>.</p>\n";
    htmlDoc(type.doc, out);
    if (type.users.empty()) {
      out << "<p>Not used.</p>\n";
      continue;
    }
    out << "<p>Used by:</p>\n<ul>\n";
    for (const PageText& user : type.users) out << "<li>" << htmlOf(user) << "</li>\n";
    out << "</ul>\n";
  }
  if (!page.components.empty()) out << "<h2>Components</h2>\n";
  for (const PageComponent& component : page.components) {
    out << "<h3 id=\"" << xmlText(component.anchor) << "\">" << xmlText(component.name)
        << "</h3>\n";
    htmlDoc(component.doc, out);
    out << "<p>" << htmlOf(component.headers) << "</p>\n";
    // The captions and their order repeat those of writeMarkdownPage.
    htmlItems("Status", component.variables, out);
    htmlItems("Top services", component.top, out);
    htmlItems("Bottom services", component.bottom, out);
    if (!component.triggeredBy.empty()) {
      out << "<p>Called by triggers:</p>\n<ul>\n";
      for (const PageText& trigger : component.triggeredBy) {
        out << "<li>" << htmlOf(trigger) << "</li>\n";
      }
      out << "</ul>\n";
    }
  }
  if (!page.triggers.empty()) out << "<h2>Triggers</h2>\n";
  for (const PageItem& trigger : page.triggers) {
    out << "<p>" << htmlOf(trigger.text) << "</p>\n";
    htmlDoc(trigger.doc, out);
  }
  // Written whatever sections the page has, to close the elements opened at the top.
  out << "</body>\n</html>\n";
}
