#include "language/HeaderNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "emit/GenCppClassDeclaration.h"
#include "emit/Naming.h"
#include "emit/tolv.h"
#include "language/Names.h"
#include "language/QuotedText.h"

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

const HeaderKindFacts KIND_FACTS[] = {
    {HeaderSource::Component, "interface header"},
    {HeaderSource::Component, "status type refinement header"},
    {HeaderSource::Refinement, "constraint trigger header"},
    {HeaderSource::Model, "umbrella header"},
};

static_assert(std::size(KIND_FACTS) == HEADER_KIND_COUNT, "a kind without its facts");

constexpr std::string_view UMBRELLA_SUFFIXES[] = {".h", ".H", ".hh", ".hpp", ".hxx"};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The name with every '.' and '-' made '_' and its ".h" or ".H" taken off:
// "all-in-one.h" gives "all_in_one", "thermostat.hpp" "thermostat_hpp".
// The writer adds "_H" to it, as to every header's.
std::string umbrellaGuardStem(const std::string& fileName) {
  std::string stem = fileName;
  if (endsWith(stem, ".h") || endsWith(stem, ".H")) stem.resize(stem.size() - 2);
  for (char& c : stem) {
    if (c == '.' || c == '-') c = '_';
  }
  return stem;
}

}  // namespace

const HeaderKindFacts& factsOf(HeaderKind kind) { return KIND_FACTS[static_cast<int>(kind)]; }

HeaderName umbrellaHeaderName(const std::string& fileName) {
  return {HeaderKind::Umbrella,
          0,
          "",
          fileName,
          GenCppClassDeclaration::includeGuard(umbrellaGuardStem(fileName)),
          {}};
}

std::string umbrellaNameProblem(const std::string& fileName) {
  if (fileName.size() > MAX_HEADER_FILE_NAME_BYTES) {
    return "is " + std::to_string(fileName.size()) + " bytes long; a file system allows at most " +
           std::to_string(MAX_HEADER_FILE_NAME_BYTES);
  }
  const bool plain = std::all_of(fileName.begin(), fileName.end(), [](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
  });
  if (!plain || fileName.empty() || !isLetter(fileName[0])) {
    return "is not a plain file name: letters, digits, '_', '-' and '.', starting with a letter";
  }
  const bool header = std::any_of(std::begin(UMBRELLA_SUFFIXES), std::end(UMBRELLA_SUFFIXES),
                                  [&](std::string_view suffix) {
                                    return fileName.size() > suffix.size() &&
                                           endsWith(fileName, suffix);
                                  });
  if (!header) return "does not end in '.h', '.H', '.hh', '.hpp' or '.hxx'";
  const std::string guard = umbrellaHeaderName(fileName).guard;
  const char* macro = guard == MODE_SUPPORT_GUARD     ? "that of the support header"
                      : isReservedName(guard)         ? "reserved for the C++ implementation"
                      : isPredefinedMacro(guard)      ? "a macro that the compilers predefine"
                      : isStandardLibraryMacro(guard) ? "a macro of the standard library"
                                                      : nullptr;
  if (macro) return "would have the include guard " + quote(guard) + ", " + macro;
  return "";
}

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
                                 return factsOf(header.kind).source != HeaderSource::Model &&
                                        files.imported(header.where.file);
                               }),
                headers.end());
  return headers;
}
