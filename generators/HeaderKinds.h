#ifndef GENERATORS_HEADERKINDS_H
#define GENERATORS_HEADERKINDS_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "generators/UmbrellaContents.h"
#include "language/Ast.h"
#include "language/GeneratedCode.h"
#include "language/LoadedModel.h"

// The kinds of header, one row each: all that tells two kinds apart is in
// their rows, so that a new kind is its generator, its row, its golden files
// and its docs. The count of kinds is the table's.

// What a run adds to the model for its headers.
struct RenderOptions {
  const UmbrellaContents* umbrella = nullptr;  // for the umbrella header
  bool docComments = false;  // the model's doc comments, as "///" comments
};

// What a header is rendered from.
struct HeaderSources {
  LoadedModel& model;
  const RenderOptions& options;
};

// Where the umbrella header includes the headers of a kind: in blocks, each
// followed by a blank line, in the order of `block`; in a block, the kinds in
// the order of `order`, the headers of each in the order they are written.
// Block 0: not included.
struct UmbrellaRank {
  std::uint8_t block;
  std::uint8_t order;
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
};

// The table, by kind, in the order that the headers of one declaration are
// written.
const std::vector<HeaderKindRow>& headerKinds();
inline const HeaderKindRow& headerKind(HeaderKind kind) { return headerKinds()[kind]; }

// The kind of the umbrella header.
HeaderKind umbrellaHeaderKind();

// What the checks are to know of the headers, from the table.
const GeneratedCode& generatedCode();

#endif
