#ifndef LSP_SYMBOLS_H
#define LSP_SYMBOLS_H

#include <vector>

#include "lsp/Documents.h"
#include "lsp/Protocol.h"

// textDocument/documentSymbol: the declarations of a file as a tree, in
// the file's order: status types, components with their sections,
// variables and services, and refinements.
std::vector<DocumentSymbol> documentSymbols(Documents& documents, const DocumentParams& params);

// workspace/symbol: the declarations of every check (the open documents'
// and those of the workspace's files) whose name holds the query, whatever
// the case.
std::vector<SymbolInformation> workspaceSymbols(Documents& documents,
                                                const WorkspaceSymbolParams& params);

#endif
