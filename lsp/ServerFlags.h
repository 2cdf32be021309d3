#ifndef LSP_SERVERFLAGS_H
#define LSP_SERVERFLAGS_H

#include <optional>
#include <string>
#include <vector>

#include "language/ModelOptions.h"

// What a check of a model is given: the options that mcgen and mcgen-lsp
// share (language/ModelOptions.h).
using ModelFlags = ModelOptions;

// The file mcgen_flags.txt nearest to a model file: in its folder or the
// first of the folders above that has one.
std::optional<std::string> flagsFileFor(const std::string& modelPath);
// The arguments of a flags file: one a line, without the line's end and
// trailing blanks; empty lines are skipped.
std::vector<std::string> argumentsOfFlagsFile(const std::string& text);

#endif
