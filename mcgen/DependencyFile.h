#ifndef MCGEN_DEPENDENCYFILE_H
#define MCGEN_DEPENDENCYFILE_H

#include <string>
#include <vector>

// A path as a Make rule writes it, so that GNU Make and Ninja's depfile
// parser both read it back as the same path: a blank as "\ " (backslashes
// right before it doubled), '#' as "\#", ':' as "\:", '$' as "$$". False,
// with nothing written, for a path that the two cannot both read as it is:
// one with a control character or one of " ' * ; < > ? [ & | ^ ` ( ) (which
// Ninja takes for the end of a path or Make for a pattern), one that starts
// with '~', ends with ':' or '\', or has '\' right before '#', ':' or '$',
// and, for a target, one with '%' or '='.
bool writeMakePath(const std::string& path, bool target, std::string& written);

// A dependency file in Make syntax: one rule whose targets are `targets` and
// whose prerequisites are `prerequisites`, one path a line, and an empty rule
// for each prerequisite, so that Make does not stop when one is gone (a file
// no longer imported). On a path that writeMakePath refuses, returns false
// with `unwritable` set to it.
bool dependencyFileText(const std::vector<std::string>& targets,
                        const std::vector<std::string>& prerequisites, std::string& text,
                        std::string& unwritable);

#endif
