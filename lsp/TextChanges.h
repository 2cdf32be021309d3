#ifndef LSP_TEXTCHANGES_H
#define LSP_TEXTCHANGES_H

#include <string>
#include <vector>

#include "lsp/Protocol.h"

// `text` after `changes`, in order, each one's range in the text that the
// changes before it made, its positions counted in `encoding`; a change
// without a range replaces the whole text.
std::string appliedChanges(std::string text,
                           const std::vector<TextDocumentContentChangeEvent>& changes,
                           PositionEncoding encoding);

#endif
