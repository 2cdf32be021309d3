#ifndef MCGEN_INPLACEREWRITE_H
#define MCGEN_INPLACEREWRITE_H

#include <string>

#include "language/sources/ModelFile.h"

// What a run says of a file that changed after it was read: it is left as
// it is.
extern const char* const CHANGED_WHILE_FORMATTING;

// Puts `formatted` in place of the text of the model file at `path` (the file
// a symbolic link names, the link left as it is), which was read as `read`
// from the file `identity`. The file is rewritten in place, so that it stays
// the file it was: its owner, group, mode, ACLs and extended attributes are
// kept, and every hard link to it sees the new text. A rename would keep
// none of these for a user who does not own the file, and none of the
// appends of a process that holds the file open.
//
// The new text is first made durable in a copy, beside the file where its
// folder may be written (else in the folder of temporary files), which is
// removed once the file holds the new text: a run killed while it rewrites
// the file leaves the copy. While the file is rewritten, a write lease keeps
// other processes' opens of it waiting, so that none reads half of it and an
// append by one lands after the new text; without a lease to be had (the
// file is not the user's, or its file system has none) the file is rewritten
// all the same.
//
// Not rewritten, with `reason` saying why: a file that is not a regular
// file, one that its mode makes read-only (no write permission for anyone,
// as editors refuse it even to root), one that the user may not write, and
// one that changed since it was read (CHANGED_WHILE_FORMATTING).
bool rewriteInPlace(const std::string& path, const std::string& read, const FileIdentity& identity,
                    const std::string& formatted, std::string& reason);

#endif
