#ifndef PLAYGROUND_DECLARATIONEXTENTS_H
#define PLAYGROUND_DECLARATIONEXTENTS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "language/sources/SourceFiles.h"
#include "language/sources/SourceLocation.h"

// Bytes [begin, end) of a file.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Where each declaration of a model's files starts and ends, found from
// its name, or its first word, by the tokens around it: it starts after the
// ';', '{' or '}' before it and ends with the ';' that ends it or with the
// '}' that closes its braces. A component, a refinement, a status type, a
// status variable, a service and a demon are each one such run of tokens.
// Each file is read into tokens once, when first asked about.
class DeclarationExtents {
 public:
  explicit DeclarationExtents(const SourceFiles& files) : files(files) {}

  // None where no token starts at `anchor`.
  std::optional<ByteRange> of(const SourceLocation& anchor);

 private:
  enum class Role : std::uint8_t { Other, Ends, Opens, Closes };
  struct Piece {
    std::size_t begin, end;
    Role role;
  };
  struct Lexed {
    std::vector<Piece> pieces;
    std::map<std::pair<int, int>, std::size_t> byPlace;  // (line, column): index
  };
  const Lexed& lexed(std::uint32_t file);

  const SourceFiles& files;
  std::unordered_map<std::uint32_t, Lexed> byFile;
};

#endif
