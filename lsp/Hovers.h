#ifndef LSP_HOVERS_H
#define LSP_HOVERS_H

#include <optional>
#include <string>

#include "lsp/Documents.h"
#include "lsp/ModelIndex.h"
#include "lsp/Protocol.h"

// What a hover over an occurrence shows, in Markdown: a status type's C++
// type and where it is used, a component's sections in short, a service's
// signature, and for a name in a demon what the demon does, in the words of
// the headers that mcgen writes. Empty when there is nothing to say.
std::string hoverText(const ModelIndex& index, const Occurrence& occurrence);

// textDocument/hover: that text, for the name at a place; none where no
// name is, or there is nothing to say.
std::optional<Hover> hover(Documents& documents, const TextDocumentPositionParams& params);

#endif
