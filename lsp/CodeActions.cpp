/*
 * Walks a check's diagnostics and their notes, and makes an action from each fix that lies in the
 * asked file and touches the asked range.
 */
#include "lsp/CodeActions.h"

#include "lsp/Uris.h"

std::vector<CodeAction> codeActions(Documents& documents, const CodeActionParams& params) {
  const std::optional<DocumentFile> document = documents.documentOf(params.textDocument);
  if (!document) return {};
  // documentOf returns only documents that have a check, so check.check is not null below.
  RootCheck& check = *document->check;
  const std::uint32_t file = document->file;
  const LineIndex& lines = check.linesOf(file);
  const std::size_t from = documents.offsetOf(check, file, params.range.start);
  const std::size_t to = documents.offsetOf(check, file, params.range.end);
  std::vector<CodeAction> actions;
  const auto offer = [&](const Diagnostic& diagnostic, const SourceRange& where,
                         const std::string& fix) {
    if (fix.empty() || where.start.file != file) return;
    const std::size_t start = lines.offsetOf(where.start);
    // Both ends count as touching: with the cursor at 10, a diagnostic of length 4 at offset 6 is
    // still offered.
    if (start + where.length < from || start > to) return;
    WorkspaceEdit edit;
    edit.changes.emplace_back(uriOfPath(document->path),
                              std::vector<TextEdit>{{documents.rangeOf(check, where), fix}});
    actions.push_back({"Change to '" + fix + "'", documents.diagnosticOf(check, diagnostic),
                       std::move(edit)});
  };
  for (const Diagnostic* diagnostic : check.check->diagnostics.sorted()) {
    offer(*diagnostic, diagnostic->where, diagnostic->fix);
    // A note's fix changes the note's place, but the action is still tied to the diagnostic that
    // the note belongs to.
    for (const Note& note : diagnostic->notes) offer(*diagnostic, note.where, note.fix);
  }
  return actions;
}
