#ifndef MCGEN_UNIFIEDDIFF_H
#define MCGEN_UNIFIEDDIFF_H

#include <string>
#include <string_view>

// The difference between two texts of a file as a unified diff with three
// lines of context, as `diff -u` writes it and `patch` and `git apply`
// read it: "--- NAME", "+++ NAME", then "@@ -L,N +L,N @@" hunks, and
// "\ No newline at end of file" after a last line that has none. Empty when
// the texts are the same. Lines are compared whole, a CR before the newline
// included.
//
// The edit is a shortest one where the texts differ in up to a few
// thousand lines, after their common first and last lines; beyond that,
// every line in between counts as changed, which is still a correct diff.
std::string unifiedDiff(std::string_view before, std::string_view after, const std::string& name);

#endif
