#ifndef LSP_SERVERFLAGS_H
#define LSP_SERVERFLAGS_H

#include <optional>
#include <string>
#include <vector>

#include "language/WarningSettings.h"

// What a check of a model is given: the import folders, searched in order,
// the warning settings, and the errors after which it stops, as mcgen's.
struct ModelFlags {
  std::vector<std::string> importDirs;
  WarningSettings warnings;
  std::size_t maxErrors = 20;  // 0: no limit
};

// Takes the options that mcgen and mcgen-lsp share, "-I DIR", "-IDIR",
// "--import-dir DIR", "--import-dir=DIR", "-W...", "--werror" and
// "-fmax-errors=N", into
// `flags`, folders relative to `base` (when not empty); false, with
// `problem` set, for anything else.
bool applyModelFlags(const std::vector<std::string>& arguments, const std::string& base,
                     ModelFlags& flags, std::string& problem);

// The file mcgen_flags.txt nearest to a model file: in its folder or the
// first of the folders above that has one.
std::optional<std::string> flagsFileFor(const std::string& modelPath);
// The arguments of a flags file: one a line, without the line's end and
// trailing blanks; empty lines are skipped.
std::vector<std::string> argumentsOfFlagsFile(const std::string& text);

#endif
