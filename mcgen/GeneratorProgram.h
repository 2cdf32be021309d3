#ifndef MCGEN_GENERATORPROGRAM_H
#define MCGEN_GENERATORPROGRAM_H

#include <string>

// Generators of the user's own: which program one is.

// The program of generator NAME is named "mcgen-gen-NAME".
extern const char* const GENERATOR_PROGRAM_PREFIX;

// Why `name` cannot name a generator; empty when it can. A name is letters,
// digits, '_' and '-', starting with a letter, at most 64 bytes: so that
// "mcgen-gen-NAME" is a plain file name, found on the PATH and nowhere else.
std::string generatorNameProblem(const std::string& name);

// The name of the generator whose program is the file at `path`: NAME of a
// file named "mcgen-gen-NAME" or "mcgen-gen-NAME.EXTENSION"
// (mcgen-gen-registry.py is the generator "registry"). False, with
// `problem` set, for a file named otherwise.
bool generatorNameOfPath(const std::string& path, std::string& name, std::string& problem);

// The program "mcgen-gen-NAME" in the first folder of `searchPath` (a
// colon-separated list, as PATH; an empty entry is the current folder) that
// holds a regular file of that name that this process may run. False with
// `reason` set when none does.
bool findGeneratorProgram(const std::string& name, const std::string& searchPath,
                          std::string& program, std::string& reason);

#endif
