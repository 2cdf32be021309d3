#include "language/HeaderNames.h"

#include <algorithm>

#include "emit/GenCppClassDeclaration.h"
#include "emit/Naming.h"
#include "emit/tolv.h"

namespace {

HeaderName named(HeaderKind kind, std::size_t declaration, std::string_view baseName,
                 std::string fileName, const SourceLocation& where) {
  // The writer is given the file name's stem (the class or layer name).
  const std::string stem = fileName.substr(0, fileName.size() - DOT_H.size());
  return {kind,
          declaration,
          std::string(baseName),
          std::move(fileName),
          GenCppClassDeclaration::includeGuard(stem),
          where};
}

}  // namespace

const Name* referencedComponent(const RefineDecl& refinement) {
  if (refinement.references) return &*refinement.references;
  if (refinement.demon) return &refinement.demon->provider;
  return nullptr;
}

std::vector<HeaderName> headerNamesOf(const ModelAst& model) {
  // Sized up front: a model of 10^5 headers otherwise moves them all some
  // seventeen times as the vector grows.
  std::size_t count = model.components.size();
  for (const ComponentDecl& component : model.components) count += component.status ? 1 : 0;
  for (const RefineDecl& refinement : model.refinements) count += refinement.demon ? 1 : 0;
  std::vector<HeaderName> headers;
  headers.reserve(count);
  for (std::size_t i = 0; i < model.components.size(); ++i) {
    const ComponentDecl& component = model.components[i];
    headers.push_back(named(HeaderKind::Interface, i, component.name.text,
                            CG_InterfaceHeaderFileName(std::string(component.name.text)),
                            component.name.where));
    if (component.status) {
      headers.push_back(named(HeaderKind::StatusTypeRefinement, i, component.name.text,
                              CG_StatusTypeRefinementFileName(std::string(component.name.text)),
                              component.status->where));
    }
  }
  for (std::size_t i = 0; i < model.refinements.size(); ++i) {
    const RefineDecl& refinement = model.refinements[i];
    if (!refinement.demon) continue;
    headers.push_back(named(HeaderKind::ConstraintTrigger, i, refinement.component.text,
                            CG_ConstraintUpdateRefinementFileName(
                                std::string(refinement.component.text),
                                std::string(refinement.demon->statusType.text),
                                std::string(referencedComponent(refinement)->text)),
                            refinement.where));
  }
  return headers;
}

std::vector<HeaderName> headerNamesOfNamedFiles(const ModelAst& model, const SourceFiles& files) {
  return headerNamesOfNamedFiles(headerNamesOf(model), files);
}

std::vector<HeaderName> headerNamesOfNamedFiles(std::vector<HeaderName> headers,
                                                const SourceFiles& files) {
  headers.erase(std::remove_if(headers.begin(), headers.end(),
                               [&](const HeaderName& header) {
                                 return files.imported(header.where.file);
                               }),
                headers.end());
  return headers;
}
