#ifndef GENERATORS_HEADERNAMES_H
#define GENERATORS_HEADERNAMES_H

#include <string>
#include <vector>

#include "language/checks/GeneratedCode.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Ast.h"

// In the order they are written: for each component in declaration order,
// the headers that it gives in the order of the table of header kinds (its
// interface header, its status type refinement header if it has a status
// section...); then each refinement's; then the umbrella header, if
// `choice` names one. Of the kinds not written by default, only those that
// `choice` holds.
std::vector<HeaderName> headerNamesOf(const ModelAst& model, const HeaderChoice& choice = {});

// The headers to write for a model read from `files`: those of the
// declarations in files that were not imported. A refinement's header
// belongs to the file of the refinement, wherever its component is.
std::vector<HeaderName> headerNamesOfNamedFiles(const ModelAst& model, const SourceFiles& files,
                                                const HeaderChoice& choice = {});
// The same, of `all` the model's headers as headerNamesOf made them.
std::vector<HeaderName> headerNamesOfNamedFiles(std::vector<HeaderName> all,
                                                const SourceFiles& files);

// The pages of `kind` (made from model files) for the files named to a run,
// in their order: each named after its file (see pageNameOf). A page's
// guard is empty.
std::vector<HeaderName> pageNamesOf(const SourceFiles& files, HeaderKind kind);

// Why the model file `modelFile` cannot give a page's name: the name must be
// a plain file name, as an umbrella header's; empty when it can.
std::string pageNameProblem(const std::string& modelFile);

// The umbrella header named `fileName`, which umbrellaNameProblem accepts.
HeaderName umbrellaHeaderName(const std::string& fileName);

// Why `fileName` cannot name an umbrella header; empty when it can. It is a
// plain file name of letters, digits, '_', '-' and '.', that starts with a
// letter and ends in ".h", ".H", ".hh", ".hpp" or ".hxx", of at most 255
// bytes (MAX_HEADER_FILE_NAME_BYTES), whose include guard is not a name that the compilers or the
// standard library may define as a macro.
std::string umbrellaNameProblem(const std::string& fileName);

// The component a refinement references: the one it names, else the one
// whose service its demon invokes; null without either.
const Name* referencedComponent(const RefineDecl& refinement);

#endif
