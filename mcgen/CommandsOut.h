#ifndef MCGEN_COMMANDSOUT_H
#define MCGEN_COMMANDSOUT_H

#include <string>
#include <vector>

#include "language/diagnostics/WarningSettings.h"
#include "language/options/BuildCommands.h"

// The build's commands of a run, for --commands-out: one for each model file
// named, run in `currentFolder` (absolute), with the run's import folders as
// it was given them and its warning settings as options. The file is
// absolute, so that it names the model wherever the commands file is.
std::vector<BuildCommand> commandsOfRun(const std::vector<std::string>& modelFiles,
                                        const std::vector<std::string>& importDirs,
                                        const WarningSettings& warnings,
                                        const std::string& currentFolder);

// Merges `added` into the commands file at `path`, keeping the commands of
// other model files, under an flock() on PATH.lock (made when missing, and
// left there: a lock file that is removed can be locked by two runs at
// once), so that runs side by side lose none of each other's commands. The
// file is replaced whole (see writeWholeFile), so that a reader sees the old
// commands or the new, and left alone when it holds them already. A file
// that holds no commands (not a JSON array of them) is left as it is and
// refused, as is one that is no regular file: it may be anything but a
// commands file gone bad; so is any of `modelFiles`, the files that the run
// reads. On failure returns false with `reason` set.
bool mergeIntoCommandsFile(const std::string& path, const std::vector<BuildCommand>& added,
                           const std::vector<std::string>& modelFiles, std::string& reason);

#endif
