#ifndef LSP_PUBLISHEDDIAGNOSTICS_H
#define LSP_PUBLISHEDDIAGNOSTICS_H

#include <cstdint>
#include <string>
#include <vector>

#include "lsp/Protocol.h"
#include "lsp/RootCheck.h"

// Places of a check as a client counts them, in `encoding`, and what the
// client is told of a check's diagnostics: for the documents' checks and for
// the index's alike.
TextRange rangeIn(RootCheck& check, const SourceRange& range, PositionEncoding encoding);
TextRange rangeOfBytesIn(RootCheck& check, std::uint32_t file, std::size_t offset,
                         std::size_t length, PositionEncoding encoding);
Location locationIn(RootCheck& check, const SourceRange& range, PositionEncoding encoding);
PublishedDiagnostic publishedDiagnostic(RootCheck& check, const Diagnostic& diagnostic,
                                        PositionEncoding encoding);

// Each of the check's diagnostics by file, in order.
std::vector<std::vector<const Diagnostic*>> diagnosticsByFile(const RootCheck& check);

// What is published of `file` of `check`, whose diagnostics are `inFile`:
// so many at most, the rest counted; only their number for a file that does
// not look like a model and is not open (its messages would quote its
// bytes); and, in the check's own file, where the server's limit of errors
// stopped the check.
std::vector<PublishedDiagnostic> publishedDiagnostics(RootCheck& check, std::uint32_t file,
                                                      const std::vector<const Diagnostic*>& inFile,
                                                      bool open, PositionEncoding encoding);

// What is published of a check whose own file could not be read.
std::vector<PublishedDiagnostic> unreadableDiagnostics(const RootCheck& check);

#endif
