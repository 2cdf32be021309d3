#ifndef LSP_SEMANTICTOKENS_H
#define LSP_SEMANTICTOKENS_H

#include <string_view>
#include <vector>

#include "lsp/Documents.h"
#include "lsp/Protocol.h"

// The types of token that the server tells apart, in the order of the
// legend that initialize advertises.
const std::vector<std::string_view>& semanticTokenTypes();

// textDocument/semanticTokens/full: keywords, status types, components,
// services, variables, parameters, strings, numbers and comments (a
// comment over several lines as a token on each), as the protocol encodes
// them: each relative to the one before.
SemanticTokens semanticTokens(Documents& documents, const DocumentParams& params);

#endif
