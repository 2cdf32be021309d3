#ifndef MCGEN_OUTPUTPATHS_H
#define MCGEN_OUTPUTPATHS_H

#include <string>
#include <vector>

#include "language/sources/ModelFile.h"
#include "language/sources/SourceFiles.h"

// What stands at a path that mcgen is to write a file at (the dependency
// file, the graph, the stamp), symbolic links followed:
// - nothing: the file is made;
// - a regular file, or a link to one: the file is replaced whole, and for a
//   link its target, so that the link stays;
// - a character device or a FIFO, or a link to one (/dev/null, /dev/stdout
//   on a pipe or a terminal): it is opened and written, as a shell's '>'
//   does, never replaced;
// - anything else is refused: a folder, a block device, a socket, a link
//   that leads nowhere or in a loop.
struct OutputTarget {
  enum class Kind { Missing, Regular, Stream, Refused };
  Kind kind = Kind::Missing;
  std::string path;         // Regular: the file to replace; otherwise as given
  FileIdentity identity{};  // Regular and Stream: which file it is
  std::string reason;       // Refused: why, as "is a folder"
};

OutputTarget outputTargetAt(const std::string& path);

// Why a run may not write `path`, empty when it may: it is refused (see
// above), or it is one of the model files read, `inputs` by their index
// in `sources`.
std::string outputProblem(const std::string& path, const std::vector<FileIdentity>& inputs,
                          const SourceFiles& sources);

// Why headers cannot go into the folder `dir`, empty when they can: it is
// there and no folder, or a link that leads nowhere.
std::string outputFolderProblem(const std::string& dir);

#endif
