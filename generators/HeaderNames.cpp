/*
 * Works out which headers and pages a run writes and what they are called, and explains why a
 * proposed name cannot be used. headerNamesOf asks the naming function of each chosen row about
 * each declaration, and headerNamesOfNamedFiles then drops what comes from imported files.
 * Umbrella and page names are made apart, since they belong to no single declaration. The two
 * problem functions return an empty string for a usable name.
 */
#include "generators/HeaderNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "emit/GenCppClassDeclaration.h"
#include "generators/HeaderKinds.h"
#include "generators/ReferencePage.h"
#include "language/cpp/Names.h"
#include "language/diagnostics/QuotedText.h"

namespace {

HeaderName named(HeaderKind kind, std::size_t declaration, std::string_view baseName,
                 std::string fileName, const SourceLocation& where) {
  // The writer is given the file name's stem (the class or layer name).
  const std::string stem = fileName.substr(0, fileName.rfind('.'));
  // The guard is made from stem, not from fileName, because the members of a braced list are
  // initialized in order and fileName has been moved from by then.
  return {kind,
          declaration,
          std::string(baseName),
          std::move(fileName),
          GenCppClassDeclaration::includeGuard(stem),
          where};
}

// Case counts: ".H" is the only capital form, so "all.HPP" is refused.
constexpr std::string_view UMBRELLA_SUFFIXES[] = {".h", ".H", ".hh", ".hpp", ".hxx"};

bool endsWith(std::string_view text, std::string_view end) {
  // The size test comes first, as the unsigned subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// ASCII letters only, whatever the locale, so a byte of a multibyte character is not a letter.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The name with every '.' and '-' made '_' and its ".h" or ".H" taken off:
// "all-in-one.h" gives "all_in_one", "thermostat.hpp" "thermostat_hpp".
// The writer adds "_H" to it, as to every header's.
std::string umbrellaGuardStem(const std::string& fileName) {
  std::string stem = fileName;
  // Done before the dots are replaced, since afterwards the name would end in "_h" and no longer
  // match. The other endings stay, which keeps the stems of "all.h" and "all.hpp" apart: "all" and
  // "all_hpp".
  if (endsWith(stem, ".h") || endsWith(stem, ".H")) stem.resize(stem.size() - 2);
  for (char& c : stem) {
    if (c == '.' || c == '-') c = '_';
  }
  return stem;
}

// Whether a run that makes `choice` writes headers of `kind`.
bool chosen(const HeaderChoice& choice, HeaderKind kind) {
  // A kind written by default is chosen whatever the choice holds; its optional list can only add
  // kinds.
  return headerKind(kind).facts.byDefault ||
         std::find(choice.optional.begin(), choice.optional.end(), kind) != choice.optional.end();
}

}  // namespace

HeaderName umbrellaHeaderName(const std::string& fileName) {
  // The declaration 0, the empty base name and the empty location are fillers, because this header
  // comes from the whole model.
  return {umbrellaHeaderKind(),
          0,
          "",
          fileName,
          GenCppClassDeclaration::includeGuard(umbrellaGuardStem(fileName)),
          {}};
}

// Each problem is worded as the rest of a sentence that begins with the file name, so the caller
// must put the name in front. pageNameProblem differs: its messages quote the name themselves.
std::string umbrellaNameProblem(const std::string& fileName) {
  if (fileName.size() > MAX_HEADER_FILE_NAME_BYTES) {
    return "is " + std::to_string(fileName.size()) + " bytes long; a file system allows at most " +
           std::to_string(MAX_HEADER_FILE_NAME_BYTES);
  }
  const bool plain = std::all_of(fileName.begin(), fileName.end(), [](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
  });
  // The test for an empty name is needed because all_of is true of no characters, and it must come
  // before fileName[0] is read.
  if (!plain || fileName.empty() || !isLetter(fileName[0])) {
    return "is not a plain file name: letters, digits, '_', '-' and '.', starting with a letter";
  }
  const bool header = std::any_of(std::begin(UMBRELLA_SUFFIXES), std::end(UMBRELLA_SUFFIXES),
                                  [&](std::string_view suffix) {
                                    return fileName.size() > suffix.size() &&
                                           endsWith(fileName, suffix);
                                  });
  if (!header) return "does not end in '.h', '.H', '.hh', '.hpp' or '.hxx'";
  // The guard is tested and not the file name, as replacing characters can make a bad macro name
  // of a plain file name: "a--b.h" has the stem "a__b", and C++ reserves names with two
  // underscores in a row. The first match below decides the wording.
  const std::string guard = umbrellaHeaderName(fileName).guard;
  const char* macro = guard == MODE_SUPPORT_GUARD     ? "that of the support header"
                      : isReservedName(guard)         ? "reserved for the C++ implementation"
                      : isPredefinedMacro(guard)      ? "a macro that the compilers predefine"
                      : isStandardLibraryMacro(guard) ? "a macro of the standard library"
                                                      : nullptr;
  if (macro) return "would have the include guard " + quote(guard) + ", " + macro;
  return "";
}

std::vector<HeaderName> pageNamesOf(const SourceFiles& files, HeaderKind kind) {
  std::vector<HeaderName> pages;
  for (std::size_t file = 0; file < files.size(); ++file) {
    // Imported files are skipped but still counted, so that the declaration stored below stays the
    // file's index in files.
    if (files.imported(file)) continue;
    const std::string name = pageNameOf(files.name(file));
    // The kind must be one with an extension, since a null one cannot be appended to a string. The
    // location is the file's first line and column.
    pages.push_back({kind, file, name, name + headerKind(kind).extension, "",
                     {static_cast<std::uint32_t>(file), 1, 1}});
  }
  return pages;
}

std::string pageNameProblem(const std::string& modelFile) {
  const std::string name = pageNameOf(modelFile);
  const bool plain = !name.empty() && isLetter(name[0]) &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                              c == '.';
                     });
  if (!plain) {
    return "'" + name + "' is not a plain file name: letters, digits, '_', '-' and '.', starting "
           "with a letter";
  }
  // The longer of the two page extensions is used for both formats. sizeof counts the terminating
  // zero, so it is 6, and a name of up to 249 bytes passes.
  if (name.size() + sizeof ".html" > MAX_HEADER_FILE_NAME_BYTES) {
    return "'" + name + "' is too long a name for a file";
  }
  return "";
}

const Name* referencedComponent(const RefineDecl& refinement) {
  // A component named outright wins over the demon's provider. The pointer leads into the
  // refinement, so it is valid only as long as the model is.
  if (refinement.references) return &*refinement.references;
  if (refinement.demon) return &refinement.demon->provider;
  return nullptr;
}

std::vector<HeaderName> headerNamesOf(const ModelAst& model, const HeaderChoice& choice) {
  const std::vector<HeaderKindRow>& kinds = headerKinds();
  // The kinds of header of each source, in the order of the table.
  std::vector<HeaderKind> ofComponents, ofRefinements;
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    // Past this test a kind that is not made from components is taken to be made from refinements,
    // so a row with a naming function must have one of those two sources.
    if (!kinds[kind].fileName || !chosen(choice, static_cast<HeaderKind>(kind))) continue;
    (kinds[kind].facts.source == HeaderSource::Component ? ofComponents : ofRefinements)
        .push_back(static_cast<HeaderKind>(kind));
  }
  // Sized up front: a model of 10^5 headers otherwise moves them all some
  // seventeen times as the vector grows. Room for a header of each kind of
  // each declaration; the pages of what is left unused are never touched.
  std::vector<HeaderName> headers;
  // The last 1 is for the umbrella header. By default two kinds come from components and one from
  // refinements, so 10 components and 4 refinements reserve 10 * 2 + 4 * 1 + 1 = 25.
  headers.reserve(model.components.size() * ofComponents.size() +
                  model.refinements.size() * ofRefinements.size() + 1);
  std::string fileName;
  SourceLocation where;
  const auto add = [&](const std::vector<HeaderKind>& ofSource, std::size_t declaration,
                       std::string_view baseName) {
    for (const HeaderKind kind : ofSource) {
      // fileName and where are shared by all calls. The string is moved away below, which is fine
      // because a naming function that returns true has assigned both anew.
      if (!kinds[kind].fileName(model, declaration, fileName, where)) continue;
      headers.push_back(named(kind, declaration, baseName, std::move(fileName), where));
    }
  };
  for (std::size_t i = 0; i < model.components.size(); ++i) {
    add(ofComponents, i, model.components[i].name.text);
  }
  for (std::size_t i = 0; i < model.refinements.size(); ++i) {
    // The base name is the component being refined, not the one that referencedComponent finds.
    add(ofRefinements, i, model.refinements[i].component.text);
  }
  if (!choice.umbrellaFileName.empty()) {
    headers.push_back(umbrellaHeaderName(choice.umbrellaFileName));
  }
  return headers;
}

std::vector<HeaderName> headerNamesOfNamedFiles(const ModelAst& model, const SourceFiles& files,
                                                const HeaderChoice& choice) {
  return headerNamesOfNamedFiles(headerNamesOf(model, choice), files);
}

std::vector<HeaderName> headerNamesOfNamedFiles(std::vector<HeaderName> headers,
                                                const SourceFiles& files) {
  // remove_if keeps the order of the headers that remain, so the order of writing survives.
  headers.erase(std::remove_if(headers.begin(), headers.end(),
                               [&](const HeaderName& header) {
                                 // A header made from the whole model is kept without a look at
                                 // its location, which names no real file.
                                 return headerKind(header.kind).facts.source !=
                                            HeaderSource::Model &&
                                        files.imported(header.where.file);
                               }),
                headers.end());
  return headers;
}
