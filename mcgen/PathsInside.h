#ifndef MCGEN_PATHSINSIDE_H
#define MCGEN_PATHSINSIDE_H

#include <string>

// The current folder, absolute, as the system has it (no symbolic link in
// it); empty when it cannot be told.
std::string currentFolderPath();

// Where `path` (relative to `currentFolder`, or absolute) lies in `folder`
// (absolute, no symbolic link in it), as a path from it: the path as written,
// its "." and "NAME/.." taken out as text, when that is inside; else the path
// with the symbolic links of its folders resolved, so that a link to the
// folder from outside it, or an absolute path that is not the system's own,
// leads inside all the same. False when neither is inside; "." for the
// folder itself.
bool pathInside(const std::string& folder, const std::string& currentFolder,
                const std::string& path, std::string& inside);

#endif
