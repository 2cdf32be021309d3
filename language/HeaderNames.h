#ifndef LANGUAGE_HEADERNAMES_H
#define LANGUAGE_HEADERNAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/Ast.h"
#include "language/SourceFiles.h"

enum class HeaderKind { Interface, StatusTypeRefinement, ConstraintTrigger, Umbrella };
constexpr std::size_t HEADER_KIND_COUNT = 4;

// What a header of a kind is made from.
enum class HeaderSource : std::uint8_t {
  Component,   // one component, by index
  Refinement,  // one refinement, by index, and the components it names
  Model        // the names of the model's headers and components
};

// What holds for every header of one kind.
struct HeaderKindFacts {
  HeaderSource source;
  const char* what;  // as diagnostics name it
};
const HeaderKindFacts& factsOf(HeaderKind kind);

// One header that a model gives, named after the declaration it comes from:
// the component or refinement (by index) that its kind's source says; the
// umbrella header, which a run asks for by name, comes from no declaration.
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

// The include guard of the support header, mode_support.h.
constexpr std::string_view MODE_SUPPORT_GUARD = "MODE_SUPPORT_H";

// NAME_MAX of Linux file systems.
constexpr std::size_t MAX_HEADER_FILE_NAME_BYTES = 255;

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
