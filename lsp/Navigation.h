#ifndef LSP_NAVIGATION_H
#define LSP_NAVIGATION_H

#include <optional>
#include <vector>

#include "lsp/Documents.h"
#include "lsp/Protocol.h"

// textDocument/definition: the declaration of the status type, component
// or service named at a place, in any file of the model; of an import, its
// file. None where nothing is named, or its declaration is not found.
std::optional<Location> definition(Documents& documents, const TextDocumentPositionParams& params);

// textDocument/references: every use of what is named at a place, in every
// check that has its declaration (the open documents' and those of the
// workspace's files); of an import, the imports of the same file in every
// check. None for a place in no check.
std::optional<std::vector<Location>> references(Documents& documents, const ReferenceParams& params);

#endif
