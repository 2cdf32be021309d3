#ifndef MCGEN_MODELFILE_H
#define MCGEN_MODELFILE_H

#include <string>

// Reads a whole file. On failure returns false with the system's reason.
bool readModelFile(const std::string& path, std::string& text, std::string& reason);

#endif
