#ifndef MCGEN_GENERATORFILES_H
#define MCGEN_GENERATORFILES_H

#include <string>
#include <string_view>

// The files that generators ask mcgen to write into the output folder: what
// their names may be, and the folders they stand in.

// Why a generator's file may not be named `name`; empty when it may. A name
// is a path relative to the output folder, parts separated by '/': each
// part of letters, digits, '_', '-', '+' and '.', starting with none of '.'
// and '-' (so no "..", no hidden file, none of mcgen's own files, which
// start with ".mcgen"), at most 255 bytes; the whole at most 1024.
std::string generatorFileNameProblem(std::string_view name);

// Why the folders of `name` (a name that generatorFileNameProblem takes)
// under the output folder `dir` cannot hold it ("stands in out/a, a symbolic
// link"): one of them is there and is no folder, or a symbolic link, which
// could lead out of the output folder. Empty when they can (those missing
// are made when the file is written).
std::string generatorFoldersProblem(const std::string& dir, std::string_view name);

class FilesMcgenWrote;
class HeaderFolder;

// Why a generator's file `name` with `content` may not be put in `folder`
// (what follows "it" in a message): a file of that name is there that
// mcgen did not write (one that `written` does not list, or that has
// changed since), and it holds other bytes, which would be lost. Empty when
// it may.
std::string generatorReplacementProblem(const HeaderFolder& folder, FilesMcgenWrote& written,
                                        const std::string& name, const std::string& content);

// Makes the folders of `name` under `dir` that are missing; false with
// `reason` set when one cannot be made, or is no plain folder.
bool makeGeneratorFolders(const std::string& dir, std::string_view name, std::string& reason);

#endif
