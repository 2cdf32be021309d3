#ifndef LANGUAGE_HEADERNAMES_H
#define LANGUAGE_HEADERNAMES_H

#include <cstddef>
#include <string>
#include <vector>

#include "language/Ast.h"
#include "language/SourceFiles.h"

enum class HeaderKind { Interface, StatusTypeRefinement, ConstraintTrigger };

// One header that a model gives, named after the declaration it comes from:
// the component (by index) for the first two kinds, the refinement for the
// third.
struct HeaderName {
  HeaderKind kind;
  std::size_t declaration;
  std::string baseName;  // the component's name; for a refinement, the refined one's
  std::string fileName;
  std::string guard;
  SourceLocation where;
};

// In the order they are written: each component's interface header and, if
// it has a status section, its status type refinement header, in declaration
// order; then each refinement's constraint trigger header.
std::vector<HeaderName> headerNamesOf(const ModelAst& model);

// The headers to write for a model read from `files`: those of the
// declarations in files that were not imported. A refinement's header
// belongs to the file of the refinement, wherever its component is.
std::vector<HeaderName> headerNamesOfNamedFiles(const ModelAst& model, const SourceFiles& files);
// The same, of `all` the model's headers as headerNamesOf made them.
std::vector<HeaderName> headerNamesOfNamedFiles(std::vector<HeaderName> all,
                                                const SourceFiles& files);

// The component a refinement references: the one it names, else the one
// whose service its demon invokes; null without either.
const Name* referencedComponent(const RefineDecl& refinement);

#endif
