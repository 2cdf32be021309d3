#ifndef GENERATORS_HEADERKINDS_H
#define GENERATORS_HEADERKINDS_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "emit/TextOrigins.h"
#include "generators/UmbrellaContents.h"
#include "language/checks/GeneratedCode.h"
#include "language/checks/LoadedModel.h"
#include "language/checks/ModelResolution.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Ast.h"

// The kinds of header, one row each: all that tells two kinds apart is in
// their rows, so that a new kind is its generator, its row, its golden files
// and its docs. The count of kinds is the table's.

// What the reference pages of a run are made from: the checked model, the
// file that each of its imports reached, and its diagram in the pages'
// format.
struct PageSources {
  const ModelAst& model;
  const ModelResolution& resolution;
  const SourceFiles& files;
  const std::vector<std::uint32_t>& importedFiles;
  std::string diagram;
};

// What a run adds to the model for its headers.
struct RenderOptions {
  const UmbrellaContents* umbrella = nullptr;  // for the umbrella header
  bool docComments = false;  // the model's doc comments, as "///" comments
  const PageSources* pages = nullptr;  // for the reference pages
  // Told which model object each part of a header's text comes from (the
  // umbrella header's comes from none); the text is the same either way.
  TextOrigins* origins = nullptr;
};

// What a header is rendered from.
struct HeaderSources {
  LoadedModel& model;
  const RenderOptions& options;
};

// Where the umbrella header includes the headers of a kind: in blocks, each
// followed by a blank line, in the order of `block`; in a block, the kinds in
// the order of `order`, the headers of each in the order they are written.
// Block 0: not included. A note, if any, is a line that the umbrella
// header's opening comment adds when it includes headers of the kind.
struct UmbrellaRank {
  std::uint8_t block;
  std::uint8_t order;
  const char* note = nullptr;
};

struct HeaderKindRow {
  // What the checks see of the kind: its name in diagnostics, what a header
  // is made from, the C++ that it declares, whether it is written by default.
  HeaderKindFacts facts;
  // The file name of the header of this kind that the declaration
  // `declaration` of the kind's source gives, if it gives one, and the
  // place in the model that it comes from. Null for the umbrella header,
  // which the run names.
  bool (*fileName)(const ModelAst& model, std::size_t declaration, std::string& name,
                   SourceLocation& where);
  void (*render)(const HeaderName& header, const HeaderSources& sources, std::ostream& out);
  UmbrellaRank umbrella;
  // The option of mcgen that asks for a kind not written by default; null
  // for the others.
  const char* option;
  // Of a kind made from a model file: what its file's name ends in, after
  // the model file's name less its extension (see pageNameOf).
  const char* extension = nullptr;
};

// The table, by kind, in the order that the headers of one declaration are
// written.
const std::vector<HeaderKindRow>& headerKinds();
inline const HeaderKindRow& headerKind(HeaderKind kind) { return headerKinds()[kind]; }

// The kind of the umbrella header.
HeaderKind umbrellaHeaderKind();
// The kind that `option` asks for; it must be one that a row names.
HeaderKind headerKindAskedBy(std::string_view option);

// What the checks are to know of the headers, from the table.
const GeneratedCode& generatedCode();

#endif
