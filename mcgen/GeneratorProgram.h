#ifndef MCGEN_GENERATORPROGRAM_H
#define MCGEN_GENERATORPROGRAM_H

#include <string>

#include "mcgen/GeneratorNames.h"

// Generators of the user's own: where the program of one is.

// The program "mcgen-gen-NAME" in the first folder of `searchPath` (a
// colon-separated list, as PATH; an empty entry is the current folder) that
// holds a regular file of that name that this process may run. False with
// `reason` set when none does.
bool findGeneratorProgram(const std::string& name, const std::string& searchPath,
                          std::string& program, std::string& reason);

#endif
