#ifndef LSP_CODEACTIONS_H
#define LSP_CODEACTIONS_H

#include <vector>

#include "lsp/Documents.h"
#include "lsp/Protocol.h"

// textDocument/codeAction: every suggestion and fix that mcgen prints for
// the diagnostics and notes in a range ("did you mean ..."), each a
// preferred quick fix.
std::vector<CodeAction> codeActions(Documents& documents, const CodeActionParams& params);

#endif
