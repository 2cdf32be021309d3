#ifndef MCGEN_BUILDIDENTITY_H
#define MCGEN_BUILDIDENTITY_H

#include <string>

// The bytes that the linker put in this program to tell its build apart
// from any other (the GNU build ID, a hash of the program's contents);
// empty where the program has none. A run that takes the headers of an
// earlier one for its own must know that the same program made them.
const std::string& buildIdentity();

#endif
