#ifndef GENERATORS_REFERENCEPAGE_H
#define GENERATORS_REFERENCEPAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "language/checks/ModelResolution.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Ast.h"

// What a reference page says of one model file: plain data, which the
// Markdown and HTML writers lay out. Declarations of imported files are not
// repeated: they are links to the pages of those files, which a run over them
// writes beside this one.

// A name that links to its declaration: on this page (`page` empty) or on
// another.
struct PageLink {
  std::string text;
  std::string page;    // "devices", the page's name without its extension
  std::string anchor;  // "component-lamp"
};

// Text of a kind the page writers render: plain words, a code span, a link.
struct PageSpan {
  enum class Kind { Words, Code, Link } kind = Kind::Words;
  std::string text;
  PageLink link;  // for a Link, shown as code
};
using PageText = std::vector<PageSpan>;

struct PageItem {
  PageText text;    // "`TEMPERATURE temperature`", "`void refresh()`"
  std::string doc;  // its doc comment
  std::vector<PageItem> details;  // a service's parameters
};

struct PageStatusType {
  std::string name, anchor, wrapped, doc;
  std::vector<PageText> users;
};

struct PageComponent {
  std::string name, anchor, doc;
  PageText headers;  // where it is declared, and its classes
  std::vector<PageItem> variables, top, bottom;
  std::vector<PageText> triggeredBy;  // the triggers that call its services
};

struct ReferencePage {
  std::string title;                 // the model file's name, "thermostat.mc"
  std::vector<PageLink> imports;     // the pages of the files it imports
  std::vector<std::string> headers;  // to include, in order
  std::vector<PageStatusType> statusTypes;
  std::vector<PageComponent> components;
  std::vector<PageItem> triggers;  // of the file's refinements, in words
};

// The page of `file`, one of the files named to a run, of a checked model;
// `importedFiles` gives the file that each of the model's imports reached.
ReferencePage referencePageOf(const ModelAst& model, const ModelResolution& resolution,
                              const SourceFiles& files,
                              const std::vector<std::uint32_t>& importedFiles, std::size_t file);

// The name of the page of a model file: its file name without the folder
// and its last extension ("examples/thermostat/thermostat.mc": "thermostat").
std::string pageNameOf(const std::string& modelFile);

#endif
