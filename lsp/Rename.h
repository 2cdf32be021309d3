#ifndef LSP_RENAME_H
#define LSP_RENAME_H

#include <optional>

#include "lsp/Documents.h"
#include "lsp/Protocol.h"

// textDocument/prepareRename: the range and name of what can be renamed at
// a place: a status type, a component or a service; anything else is
// refused (LspError RequestFailed). None for a place in no check.
std::optional<PrepareRenameResult> prepareRename(Documents& documents,
                                                 const TextDocumentPositionParams& params);

// textDocument/rename: the edits of every file that names it, in every
// check that has its declaration; refused, saying why, for a new name that
// is no name, a keyword of C++ or of the language, a name declared already,
// or a rename after which mcgen would reject a model that it takes now.
std::optional<WorkspaceEdit> renameEdits(Documents& documents, const RenameParams& params);

#endif
