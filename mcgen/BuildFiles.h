#ifndef MCGEN_BUILDFILES_H
#define MCGEN_BUILDFILES_H

#include <string>

// The files besides the headers that a build reads of a successful run: the
// dependency file and the stamp. The folder of either is created if missing.

// Puts `text` at `path` the way headers are put in place: all at once, and
// not at all where the file holds exactly the text already. What stands at
// `path` decides how (see OutputTarget): a link to a regular file has its
// target replaced, a character device or FIFO is written through, and a
// folder, a link that leads nowhere and the like are refused. On failure
// returns false with `reason` set; the file is then as it was.
bool writeWholeFile(const std::string& path, const std::string& text, std::string& reason);

// Creates the file at `path` if it is not there, empty, and sets its
// modification time to now; what it holds is left alone. A character device
// or FIFO is only opened, and refused what writeWholeFile refuses. On
// failure returns false with `reason` set.
bool touchStamp(const std::string& path, std::string& reason);

#endif
