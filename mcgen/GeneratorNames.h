#ifndef MCGEN_GENERATORNAMES_H
#define MCGEN_GENERATORNAMES_H

#include <string>

// Generators of the user's own: their names, and the names of their programs.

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

#endif
