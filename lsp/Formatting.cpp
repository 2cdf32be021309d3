/*
 * Formats a document from the text its check holds, not from the disk, and answers with a single
 * edit that replaces everything.
 */
#include "lsp/Formatting.h"

#include <string>

#include "language/format/Formatter.h"

std::optional<std::vector<TextEdit>> formatting(Documents& documents, const DocumentParams& params) {
  const std::optional<DocumentFile> document = documents.documentOf(params.textDocument);
  if (!document) return std::nullopt;
  RootCheck& check = *document->check;
  const std::uint32_t file = document->file;
  const std::string_view text = check.text(file);
  // Collects the formatter's problems apart from the check's own diagnostics, so a failed request
  // adds nothing to those.
  Diagnostics scratch(check.check->sources);
  std::string formatted;
  if (!formatModel(text, file, scratch, formatted)) {
    const std::vector<const Diagnostic*> problems = scratch.sorted();
    throw LspError{ErrorCode::RequestFailed,
                   std::string("cannot format a file that does not parse") +
                       (problems.empty() ? "" : ": " + problems.front()->message)};
  }
  if (formatted == text) return std::vector<TextEdit>{};
  const TextRange whole{{0, 0}, documents.rangeOfBytes(check, file, text.size(), 0).start};
  return std::vector<TextEdit>{{whole, std::move(formatted)}};
}
