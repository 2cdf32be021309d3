/*
 * Turns the diagnostics of a check into what a client is shown, with byte places counted in the
 * client's encoding. diagnosticsByFile sorts them into one list for each file, and
 * publishedDiagnostics makes a file's messages from its list, cutting long lists short and adding
 * notices of its own. The lists hold pointers to the check's diagnostics, so they must be used
 * before the check is run again. The range functions take a RootCheck that is not const because
 * linesOf builds a file's line index when it is first asked for.
 */
#include "lsp/PublishedDiagnostics.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "language/diagnostics/DiagnosticKind.h"
#include "language/sources/BinaryText.h"
#include "lsp/Uris.h"

namespace {

// An empty range at the first character, for messages about a whole file or without a place in
// one.
TextRange startOfFile() { return {{0, 0}, {0, 0}}; }

// Why a file is not taken for a model, whose bytes a message must then not
// quote: its name is no model's, or its bytes are no text; empty for one
// that looks like a model.
std::string unlikeModel(const std::string& path, std::string_view text) {
  // The comparison is exact: 'a.MC' fails it, and so does a file named just '.mc', whose extension
  // is empty.
  if (std::filesystem::path(path).extension() != ".mc") return "its name does not end in '.mc'";
  if (const std::optional<BinarySign> sign = binarySignOf(text)) {
    return "it holds " + std::string(sign->meaning);
  }
  return "";
}

}  // namespace

TextRange rangeOfBytesIn(RootCheck& check, std::uint32_t file, std::size_t offset,
                         std::size_t length, PositionEncoding encoding) {
  const LineIndex& lines = check.linesOf(file);
  // The end is the position just after the last byte: offset 10 and length 3 give the positions of
  // bytes 10 and 13.
  return {lines.positionOf(offset, encoding), lines.positionOf(offset + length, encoding)};
}

TextRange rangeIn(RootCheck& check, const SourceRange& range, PositionEncoding encoding) {
  const std::uint32_t file = range.start.file;
  // A range may name no file of the check. This test must come before linesOf, which would ask for
  // the text of that file.
  if (file >= check.check->sources.size()) return startOfFile();
  return rangeOfBytesIn(check, file, check.linesOf(file).offsetOf(range.start), range.length,
                        encoding);
}

Location locationIn(RootCheck& check, const SourceRange& range, PositionEncoding encoding) {
  // A file number past the end becomes the last file, so that there is a path to name: with three
  // paths, 7 becomes 2. rangeIn still gets the number as it was and answers with the start of the
  // file. There must be at least one path.
  const std::uint32_t file = std::min<std::uint32_t>(
      range.start.file, static_cast<std::uint32_t>(check.paths.size() - 1));
  return {uriOfPath(check.paths[file]), rangeIn(check, range, encoding)};
}

PublishedDiagnostic publishedDiagnostic(RootCheck& check, const Diagnostic& diagnostic,
                                        PositionEncoding encoding) {
  const DiagnosticKindInfo& kind = infoOf(diagnostic.kind);
  const bool error = diagnostic.severity == Severity::Error;
  PublishedDiagnostic made;
  made.range = rangeIn(check, diagnostic.where, encoding);
  // The protocol's numbers: 1 is an error, 2 a warning.
  made.severity = error ? 1 : 2;
  made.message = diagnostic.message;
  // Only kinds that are warnings get a code, spelled as the option that governs them: for an id
  // 'x', '-Wx', or '-Werror=x' where the warning was raised to an error.
  if (kind.warning) made.code = std::string(error ? "-Werror=" : "-W") + std::string(kind.id);
  for (const Note& note : diagnostic.notes) {
    made.related.push_back({locationIn(check, note.where, encoding), note.message});
  }
  return made;
}

std::vector<std::vector<const Diagnostic*>> diagnosticsByFile(const RootCheck& check) {
  std::vector<std::vector<const Diagnostic*>> byFile(check.paths.size());
  for (const Diagnostic* diagnostic : check.check->diagnostics.sorted()) {
    // A diagnostic whose file is none of the check's is left out. The others keep the order of
    // sorted() within their file.
    if (diagnostic->where.start.file < check.paths.size()) {
      byFile[diagnostic->where.start.file].push_back(diagnostic);
    }
  }
  return byFile;
}

std::vector<PublishedDiagnostic> publishedDiagnostics(RootCheck& check, std::uint32_t file,
                                                      const std::vector<const Diagnostic*>& inFile,
                                                      bool open, PositionEncoding encoding) {
  std::vector<PublishedDiagnostic> list;
  // The check's own file says when the server's limit stopped it.
  const auto toldOfLimit = [&] {
    // File 0 is the check's root. Nothing is told when the model's own flags set the limit that
    // stopped the check.
    if (file != 0 || !check.errorsLimited || !check.check->diagnostics.stopped()) return;
    PublishedDiagnostic stopped;
    stopped.range = startOfFile();
    stopped.severity = 2;
    stopped.message = "mcgen-lsp stopped checking this model after " +
                      std::to_string(MOST_DIAGNOSTICS) + " errors, as many as it checks a model for";
    list.push_back(std::move(stopped));
  };
  if (inFile.empty()) {
    toldOfLimit();
    return list;
  }
  const std::string& path = check.paths[file];
  // An open file is shown in full whatever its name or bytes, so its text is not examined.
  const std::string unlike = open ? "" : unlikeModel(path, check.text(file));
  if (!unlike.empty()) {
    PublishedDiagnostic made;
    made.range = startOfFile();
    made.message = "mcgen-lsp does not show the " + std::to_string(inFile.size()) +
                   " diagnostics of this file, which does not look like a model file: " + unlike;
    list.push_back(std::move(made));
    return list;
  }
  // Of 1200 diagnostics the first 1000 are shown, and the message below counts the other 200.
  for (std::size_t i = 0; i < inFile.size() && i < MOST_DIAGNOSTICS; ++i) {
    list.push_back(publishedDiagnostic(check, *inFile[i], encoding));
  }
  if (inFile.size() > MOST_DIAGNOSTICS) {
    PublishedDiagnostic more;
    // The list cannot be empty here, as the loop has just filled it. The count goes where the last
    // diagnostic shown is.
    more.range = list.back().range;
    more.severity = 2;
    more.message = std::to_string(inFile.size() - MOST_DIAGNOSTICS) +
                   " more diagnostics of this file are not shown: mcgen-lsp shows " +
                   std::to_string(MOST_DIAGNOSTICS) + " of a file";
    list.push_back(std::move(more));
  }
  // Comes last and is not counted against the limit, so a list can hold two more than
  // MOST_DIAGNOSTICS.
  toldOfLimit();
  return list;
}

std::vector<PublishedDiagnostic> unreadableDiagnostics(const RootCheck& check) {
  std::vector<PublishedDiagnostic> list;
  for (const ModelCheck::UnreadableFile& file : check.check->unreadable) {
    PublishedDiagnostic made;
    made.range = startOfFile();
    made.message = "cannot read " + file.path + ": " + file.reason;
    list.push_back(std::move(made));
  }
  return list;
}
