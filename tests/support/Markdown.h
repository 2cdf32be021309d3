#ifndef TESTS_SUPPORT_MARKDOWN_H
#define TESTS_SUPPORT_MARKDOWN_H

#include <string>

// The text of the first fenced block after `marker` in the document at
// `path` (relative to the source tree), without its fences; empty when there
// is none.
std::string snippetAfter(const std::string& path, const std::string& marker);

#endif
