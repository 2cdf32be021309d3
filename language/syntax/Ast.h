#ifndef LANGUAGE_SYNTAX_AST_H
#define LANGUAGE_SYNTAX_AST_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/sources/SourceLocation.h"
#include "language/syntax/Symbols.h"
#include "language/syntax/TypeGrammar.h"

// What a model file says, as written; names are resolved by the checker.

// A name is a view into its file's text, which is kept for the whole run
// (SourceFiles): a model of a million names then holds no copy of them.
struct Name {
  std::string_view text;
  SourceLocation where;
  std::uint32_t symbol = Symbols::NONE;  // the text's number in the model's symbols

  SourceRange range() const { return {where, static_cast<std::uint32_t>(text.size())}; }
};

// C++ type text, its tokens joined with canonical spacing ("const char*").
struct TypeText {
  std::string text;
  SourceLocation where;
  std::uint32_t length = 0;  // in the file: from the first token to the end of the last
  // As written: the file's text from the first token to the end of the last,
  // comments and line ends included (a view, as a Name's text is).
  std::string_view spelling;
  TypeFacts facts;           // what the type is at its top

  SourceRange range() const { return {where, length}; }
};

struct StatusTypeDecl {
  Name name;
  TypeText wrapped;
};

struct VariableDecl {
  Name type;
  Name name;
};

struct ParameterDecl {
  TypeText type;
  Name name;
};

struct ServiceDecl {
  TypeText returnType;  // "void" for none
  Name name;
  std::vector<ParameterDecl> parameters;
};

// "void update_view(int index, float offset)": a service as its
// declaration writes it, types canonical.
inline std::string signatureOf(const ServiceDecl& service) {
  std::string signature = service.returnType.text + " " + std::string(service.name.text) + "(";
  for (std::size_t i = 0; i < service.parameters.size(); ++i) {
    if (i > 0) signature += ", ";
    signature += service.parameters[i].type.text + " " + std::string(service.parameters[i].name.text);
  }
  return signature + ")";
}

struct StatusSection {
  SourceLocation where;
  std::vector<VariableDecl> variables;
};

struct ServicesSection {
  SourceLocation where;
  std::vector<ServiceDecl> services;
};

struct ComponentDecl {
  Name name;
  std::optional<StatusSection> status;
  std::optional<ServicesSection> top;
  std::optional<ServicesSection> bottom;
};

// Whether a component has top services: those are the ones that its
// interface class declares.
inline bool hasTopServices(const ComponentDecl& component) {
  return component.top && !component.top->services.empty();
}

struct DemonDecl {
  SourceLocation where;
  Name statusType;
  Name provider;
  Name service;
};

struct RefineDecl {
  SourceLocation where;
  Name component;
  std::optional<DemonDecl> demon;
  std::optional<Name> references;  // when absent: the demon's provider
};

// import "PATH";  The file that PATH names is read into the same model.
struct ImportDecl {
  std::string path;    // as written, without the quotes
  SourceLocation where;  // of the path's opening quote

  SourceRange range() const { return {where, static_cast<std::uint32_t>(path.size() + 2)}; }
};

struct ModelAst {
  Symbols symbols;
  std::vector<ImportDecl> imports;  // of every file, each file's in file order
  std::vector<StatusTypeDecl> statusTypes;
  std::vector<ComponentDecl> components;
  std::vector<RefineDecl> refinements;
  // The doc comments (see DocComments.h), markers stripped, by the place of
  // the name of the declaration that each documents (a refinement's: of its
  // keyword). Kept apart, as most declarations have none: a model of a
  // million declarations pays for none.
  std::unordered_map<SourceLocation, std::string, SourceLocationHash> docComments;

  // The text of the doc comment of the declaration at `declared`; empty for
  // none.
  std::string_view docOf(const SourceLocation& declared) const {
    if (docComments.empty()) return {};
    const auto found = docComments.find(declared);
    return found == docComments.end() ? std::string_view() : std::string_view(found->second);
  }
};

#endif
