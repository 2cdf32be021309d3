#ifndef LSP_HOVERS_H
#define LSP_HOVERS_H

#include <string>

#include "lsp/ModelIndex.h"

// What a hover over an occurrence shows, in Markdown: a status type's C++
// type and where it is used, a component's sections in short, a service's
// signature, and for a name in a demon what the demon does, in the words of
// the headers that mcgen writes. Empty when there is nothing to say.
std::string hoverText(const ModelIndex& index, const Occurrence& occurrence);

#endif
