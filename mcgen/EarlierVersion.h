#ifndef MCGEN_EARLIERVERSION_H
#define MCGEN_EARLIERVERSION_H

#include <string>

#include "language/SourceProvider.h"

// The model files of an earlier version, which the current ones are
// compared with: a file is read at its place in that version, and a file
// that has no place there (an import folder of a system library) from the
// disk, as it is.
class EarlierVersion : public SourceProvider {
 public:
  // Why the model file named `path` on the command line has no place in the
  // earlier version (what follows "it" in a message); empty when it has
  // one. A file with no place there would be compared with itself.
  virtual std::string unplaced(const std::string& path) = 0;
};

#endif
