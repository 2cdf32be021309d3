/*
 * Answers two symbol requests from what Documents holds. The outline of one document walks the
 * model of its check, keeps the declarations located in that document's file, and nests variables
 * and services under their sections and components. Top-level entries carry their source location
 * until a final sort puts them in order. The workspace search instead turns the matches that
 * Documents finds into a flat list, giving a service its component as container and reusing one
 * URI per file identity.
 */
#include "lsp/Symbols.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "lsp/Uris.h"

namespace {

using Kind = SymbolKindOfProtocol;

std::string lowerCase(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char of a non-ASCII byte can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::vector<DocumentSymbol> documentSymbols(Documents& documents, const DocumentParams& params) {
  const std::optional<DocumentFile> document = documents.documentOf(params.textDocument);
  // A document that Documents can't supply gives an empty outline, not an error.
  if (!document) return {};
  RootCheck& check = *document->check;
  const std::uint32_t file = document->file;
  const auto symbol = [&](std::string name, Kind kind, const SourceRange& where,
                          std::string detail = "") {
    // The one range serves as both the full and the selection range, so the selection lies inside
    // the full range as the protocol demands. An empty name becomes "?" because clients may reject
    // a symbol without a name.
    const TextRange range = documents.rangeOf(check, where);
    return DocumentSymbol{name.empty() ? "?" : std::move(name), std::move(detail), kind, range,
                          range, std::nullopt};
  };
  const ModelAst& model = check.check->model;
  std::vector<std::pair<SourceLocation, DocumentSymbol>> symbols;
  for (const StatusTypeDecl& type : model.statusTypes) {
    // A check's model can hold declarations from several files, and only those of the requested
    // one belong in its outline.
    if (type.name.where.file != file) continue;
    symbols.emplace_back(type.name.where, symbol(std::string(type.name.text), Kind::Struct,
                                                 type.name.range(), type.wrapped.text));
  }
  for (const ComponentDecl& component : model.components) {
    if (component.name.where.file != file) continue;
    DocumentSymbol made = symbol(std::string(component.name.text), Kind::Class, component.name.range());
    // Set even when no section follows, so a component without sections has an empty list of
    // children rather than none.
    made.children.emplace();
    if (component.status) {
      // The 6 is the length of the word "status", so the range covers just the keyword.
      DocumentSymbol section = symbol("status", Kind::Namespace, {component.status->where, 6});
      section.children.emplace();
      section.children->reserve(component.status->variables.size());
      for (const VariableDecl& variable : component.status->variables) {
        section.children->push_back(symbol(std::string(variable.name.text), Kind::Field,
                                           variable.name.range(), std::string(variable.type.text)));
      }
      made.children->push_back(std::move(section));
    }
    // The two sections have the same form, so one loop handles both; the index picks the name and
    // the keyword's length, 3 for "top" and 6 for "bottom".
    const std::optional<ServicesSection>* sections[2] = {&component.top, &component.bottom};
    for (int s = 0; s < 2; ++s) {
      if (!*sections[s]) continue;
      DocumentSymbol section = symbol(s == 0 ? "top" : "bottom", Kind::Interface,
                                      {(*sections[s])->where, s == 0 ? 3u : 6u});
      section.children.emplace();
      section.children->reserve((*sections[s])->services.size());
      for (const ServiceDecl& service : (*sections[s])->services) {
        // A service returning R with parameters of types A and B gets the detail "R (A, B)";
        // without parameters it is "R ()".
        std::string signature = service.returnType.text + " (";
        for (std::size_t i = 0; i < service.parameters.size(); ++i) {
          signature += (i ? ", " : "") + service.parameters[i].type.text;
        }
        section.children->push_back(symbol(std::string(service.name.text), Kind::Method,
                                           service.name.range(), signature + ")"));
      }
      made.children->push_back(std::move(section));
    }
    symbols.emplace_back(component.name.where, std::move(made));
  }
  for (const RefineDecl& refinement : model.refinements) {
    if (refinement.component.where.file != file) continue;
    std::string detail;
    if (refinement.demon) {
      detail = "demon " + std::string(refinement.demon->statusType.text) + " invokes " +
               std::string(refinement.demon->provider.text) + "." +
               std::string(refinement.demon->service.text);
    }
    symbols.emplace_back(refinement.component.where,
                         symbol("refine " + std::string(refinement.component.text), Kind::Event,
                                refinement.component.range(), detail));
  }
  // The three passes above group the entries by kind, so they are sorted by location here. Being
  // stable, the sort leaves entries with equal locations in the order of the passes.
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DocumentSymbol> list;
  list.reserve(symbols.size());
  for (auto& entry : symbols) list.push_back(std::move(entry.second));
  return list;
}

std::vector<SymbolInformation> workspaceSymbols(Documents& documents,
                                                const WorkspaceSymbolParams& params) {
  documents.warnIfIncomplete("workspace symbols");
  std::vector<SymbolInformation> list;
  // Each file named by the first path found for it.
  std::map<FileIdentity, std::string> uris;
  for (FoundName& found : documents.declarationsMatching(lowerCase(params.query))) {
    std::string name = found.key;
    std::string container;
    // A service's key "C.s" splits at its first dot into container "C" and name "s". The container
    // is copied before the erase, which shortens the same string.
    if (found.kind == SymbolKind::Service) {
      container = name.substr(0, name.find('.'));
      name.erase(0, name.find('.') + 1);
    }
    const Kind kind = found.kind == SymbolKind::StatusType  ? Kind::Struct
                      : found.kind == SymbolKind::Component ? Kind::Class
                                                            : Kind::Method;
    // Files are compared by identity, not path, so a file reached by two paths appears under a
    // single URI and its symbols stay together in the client.
    auto named = uris.find(found.identity);
    if (named == uris.end()) named = uris.emplace(found.identity, uriOfPath(found.path)).first;
    list.push_back({std::move(name), kind, Location{named->second, found.range}, std::move(container)});
  }
  return list;
}
