#ifndef LANGUAGE_CHECKS_GENERATEDCODE_H
#define LANGUAGE_CHECKS_GENERATEDCODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/sources/SourceLocation.h"
#include "language/syntax/Ast.h"

// What the checks must know of the code generated from a model to refuse a
// model whose code would clash or not compile: which headers it gives, their
// files and include guards, and the C++ names that they declare. The checks
// write no code, so this is a description only, made of data and of the
// naming functions of the code that writes the headers: the generators'
// table of header kinds (generators/HeaderKinds.h) fills it in, and whoever
// sets up a workspace hands it over.

// A kind of header: its row in the generators' table of header kinds.
using HeaderKind = std::uint8_t;

// What one header of a kind is made from.
enum class HeaderSource : std::uint8_t {
  Component,   // one component, by index
  Refinement,  // one refinement, by index, and the components it names
  Model,       // the names of the model's headers and components
  ModelFile    // one file named to the run, by index, and the whole model
};

// What the checks know of the C++ that a kind of header declares, beside the
// names its row lists: each role has rules of its own.
enum class HeaderRole : std::uint8_t {
  InterfaceClass,  // a component's class at global scope and its nested class
  StatusLayer,     // the status type refinement layer template
  TriggerLayer,    // a trigger layer template
  Umbrella,        // the one header of a run, which comes from no declaration
  Declarations     // only the names that its row lists
};

// The headers that a run writes beside those of every run: the umbrella
// header, which has the name that the run gives it, and the kinds of header
// that are not written unless asked for.
struct HeaderChoice {
  std::string umbrellaFileName;      // empty: none
  std::vector<HeaderKind> optional;  // kinds not written by default that the run writes
};

// A name that a header declares at global scope for a component, beside the
// header's own name: a layer stack of the umbrella header, a mock class. It
// must name nothing else there.
struct DeclaredName {
  // The components for which it is declared.
  enum class Of : std::uint8_t {
    WithTopServices,   // a component with top services
    RefinedWithStatus  // a component with a status section that trigger layers refine
  };
  Of of;
  std::string (*name)(std::string_view component);
  const char* what;  // "layer stack", as diagnostics name it
  // For a class: the members it declares for each of the component's top
  // services, from the service's name (the service itself first, then what
  // the code declares beside it), and whether it declares the status types
  // of the component's variables too. None may bear the class's name, and
  // what the code declares beside a service none that another member bears.
  std::vector<std::string (*)(std::string_view service)> membersOfEachTopService = {};
  bool declaresStatusTypes = false;
};

// What holds for every header of one kind.
struct HeaderKindFacts {
  const char* what;  // "interface header", as diagnostics name it
  HeaderSource source;
  HeaderRole role;
  bool byDefault;  // written by every run that writes headers
  std::vector<DeclaredName> declares;
};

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

// The include guard of the support header, mode_support.h.
constexpr std::string_view MODE_SUPPORT_GUARD = "MODE_SUPPORT_H";

// NAME_MAX of Linux file systems.
constexpr std::size_t MAX_HEADER_FILE_NAME_BYTES = 255;

struct GeneratedCode {
  // By kind.
  std::vector<HeaderKindFacts> kinds;
  // Every header of the model that `choice` writes, imported ones too, in the
  // order they are written.
  std::vector<HeaderName> (*headersOf)(const ModelAst& model, const HeaderChoice& choice);

  // The names of the code in the headers.
  std::string (*includeGuard)(std::string_view stem);        // of "lamp.H": "LAMP_H"
  std::string (*nestedClassOf)(std::string_view component);  // "LAMP"
  std::string (*statusLayerOf)(std::string_view component);  // "lamp_status_type_refinement"
  std::string_view headerSuffix;   // ".H", after the class or layer that a header declares
  std::string_view belowPrefix;    // a layer's name for the status type N below it: PREFIX + N
  std::string_view triggerMember;  // the member function of a trigger class
  std::string (*providerPointer)(std::string_view provider);  // a trigger class's member

  const HeaderKindFacts& factsOf(HeaderKind kind) const { return kinds[kind]; }
};

#endif
