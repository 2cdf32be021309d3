#ifndef LSP_FORMATTING_H
#define LSP_FORMATTING_H

#include <optional>
#include <vector>

#include "lsp/Documents.h"
#include "lsp/Protocol.h"

// textDocument/formatting: the layout of `mcgen --format`, as one edit of
// the whole text; none for a text laid out already. A text that does not
// parse is not formatted: the request fails with the first syntax error,
// which its diagnostics show. None for a document that no check read.
std::optional<std::vector<TextEdit>> formatting(Documents& documents, const DocumentParams& params);

#endif
