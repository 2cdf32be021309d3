#ifndef LANGUAGE_MODELFILE_H
#define LANGUAGE_MODELFILE_H

#include <cstdint>
#include <string>
#include <utility>

// Tells files apart whatever path reaches them: device and inode.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

struct stat;
// The identity of the file that `status` (of stat, fstat or lstat)
// describes.
FileIdentity identityOf(const struct stat& status);

// What a model file may be. A file named on the command line may be anything
// that can be read (a pipe, say); a file that a model imports must be a
// regular file, so that a model's text cannot make mcgen wait on a FIFO or
// read a device.
enum class ModelFileKind { Any, Regular };

// Reads a whole file, opened for reading only, and tells which file it was.
// On failure returns false with the system's reason.
bool readModelFile(const std::string& path, ModelFileKind kind, std::string& text,
                   FileIdentity& identity, std::string& reason);

// The same of a file open for reading as `fd` (standard input, say): a pipe
// or a socket, which has no path to open, is read as a file named is.
bool readOpenModelFile(int fd, ModelFileKind kind, std::string& text, FileIdentity& identity,
                       std::string& reason);

// The identity of the regular file at `path`, if there is one there.
bool regularFileAt(const std::string& path, FileIdentity& identity);

// Why `path` cannot be looked at, in the system's words, unless it is only
// that nothing is there (ENOENT, ENOTDIR): empty then, and when it can.
std::string obstacleToFileAt(const std::string& path);

// Whether `path` is a folder itself, not a symbolic link to one.
bool plainFolderAt(const std::string& path);

#endif
