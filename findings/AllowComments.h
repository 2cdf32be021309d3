#ifndef FINDINGS_ALLOWCOMMENTS_H
#define FINDINGS_ALLOWCOMMENTS_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "language/diagnostics/DiagnosticKind.h"
#include "language/sources/SourceFiles.h"
#include "language/sources/SourceLocation.h"

// The comments "// mcgen: allow NAME" of model files, which allow a finding
// of the rule NAME (as its diagnostic's brackets show it, without "-W") on
// the comment's line, after the declaration, or, from a line of its own, on
// the line below it. Several names are separated by blanks or commas.
// A file's comments are read when a finding in it is first asked about.
class AllowComments {
 public:
  explicit AllowComments(const SourceFiles& files) : files(files) {}

  bool allows(const SourceLocation& at, DiagnosticKind kind);

 private:
  // The names allowed on each line of a file, by the comments on it.
  using AllowedLines = std::map<int, std::vector<std::string>>;
  const AllowedLines& linesOf(std::size_t file);

  const SourceFiles& files;
  std::map<std::size_t, AllowedLines> read;
};

// The rule names of one comment's text ("// mcgen: allow a, b"); none when
// it is no such comment.
std::vector<std::string> allowedNames(std::string_view comment);

#endif
