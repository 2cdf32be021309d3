#ifndef LANGUAGE_OPTIONS_MODELOPTIONS_H
#define LANGUAGE_OPTIONS_MODELOPTIONS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "language/diagnostics/WarningSettings.h"
#include "language/options/OptionSyntax.h"

// How a model is checked, as the options that mcgen and mcgen-lsp share set
// it: the import folders, searched in order, the warning settings, and the
// errors after which a check stops.
struct ModelOptions {
  std::vector<std::string> importDirs;
  WarningSettings warnings;
  std::size_t maxErrors = 20;  // 0: no limit
};

// One of those options: one row of this table is all there is of it. Both
// command lines read it (mcgen's options table takes these rows in), and
// both helps describe it from it, with mcgen's manual page, documentation
// and completion.
struct ModelOption {
  OptionForm form;
  // Takes the option's value into `options`; false with `error` set for a
  // value it cannot take.
  bool (*apply)(ModelOptions& options, const std::string& value, std::string& error);
};

// "-I DIR" and "--import-dir DIR", "--werror", "-W..." and "-fmax-errors=N".
const std::vector<ModelOption>& modelOptionTable();
// The row of the option named `name` (long or short); there must be one.
const ModelOption& modelOptionNamed(std::string_view name);

// Takes `arguments`, each an option of the table (with its value), into
// `options`, folders relative to `base` when it is not empty; false, with
// `problem` set, for anything else.
bool readModelOptions(const std::vector<std::string>& arguments, const std::string& base,
                      ModelOptions& options, std::string& problem);

// The help's entries of the table's options, in its order.
std::string modelOptionsHelp();

#endif
