#ifndef MCGEN_HEADERFILE_H
#define MCGEN_HEADERFILE_H

#include <string>

enum class HeaderWrite { Written, Unchanged, Failed };

// Puts `text` at `path` so that no reader ever sees part of it: the text
// goes to a new file beside it, which is then renamed over `path`. A file
// that already holds exactly `text` is left alone, modification time and
// all. On failure, `reason` says why and `path` is as it was.
HeaderWrite writeHeader(const std::string& path, const std::string& text, std::string& reason);

#endif
