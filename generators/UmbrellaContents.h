#ifndef GENERATORS_UMBRELLACONTENTS_H
#define GENERATORS_UMBRELLACONTENTS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "language/checks/GeneratedCode.h"
#include "language/syntax/Ast.h"

// What the umbrella header of a run holds: one header that includes all a
// program needs of the model, in an order that compiles, and defines the
// types a program builds first.
struct UmbrellaContents {
  // A component's whole layer stack: its base, which holds the interface
  // class under its own name, then the status type refinement layer, then
  // every trigger layer, in the order of the refinements in the model.
  struct Stack {
    std::string component, base, name;
    std::vector<std::string> layers;  // the bottom one first
  };
  // A base for the classes that provide a component's top services: its
  // interface class's nested class, with the virtual destructor that that
  // class lacks.
  struct Provider {
    std::string name, services;  // "display_provider", "display::DISPLAY"
  };

  std::vector<std::string> standardHeaders;  // "<string>": those the model's C++ types name
  // Header file names, in the order included, in blocks: the interface
  // headers first, as the trigger layers name their providers' classes.
  std::vector<std::vector<std::string>> includes;
  std::vector<std::string> notes;  // lines that the opening comment adds
  std::vector<Provider> providers;
  std::vector<Stack> stacks;
};

// The names the umbrella header gives a component's types.
std::string stackBaseName(std::string_view component);
std::string stackName(std::string_view component);
std::string providerName(std::string_view component);

// The umbrella header of a run over a checked model whose headers are
// `headers` (all of them, imported ones too): it includes every header, and
// defines stacks and provider bases for the components for which `declaredHere`
// holds, those of the files named on the command line, so that the umbrella
// headers of two libraries, one importing the other, define each once.
UmbrellaContents umbrellaContentsOf(const ModelAst& model, const std::vector<HeaderName>& headers,
                                    const std::function<bool(const ComponentDecl&)>& declaredHere);

#endif
