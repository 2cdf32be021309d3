#ifndef GENERATORS_PAGEWRITERS_H
#define GENERATORS_PAGEWRITERS_H

#include <ostream>
#include <string>

#include "generators/ReferencePage.h"

// A reference page as Markdown, its diagram a Mermaid flowchart (which
// GitHub and GitLab draw) in `diagram`; links to other pages go to their
// ".md" files, beside this one.
void writeMarkdownPage(const ReferencePage& page, const std::string& diagram, std::ostream& out);

// A reference page as one HTML file that needs nothing else: its style in
// it, no script, nothing fetched, its diagram the SVG picture `diagram`
// inline; well-formed XML too. Links to other pages go to their ".html"
// files, beside this one.
void writeHtmlPage(const ReferencePage& page, const std::string& diagram, std::ostream& out);

#endif
