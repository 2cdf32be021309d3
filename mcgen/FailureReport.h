#ifndef MCGEN_FAILUREREPORT_H
#define MCGEN_FAILUREREPORT_H

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "language/checks/GeneratedCode.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/HeaderWriting.h"

// Headers that failed are reported one a line up to this many; a folder that
// refuses every header would otherwise bury everything else in the output.
constexpr std::size_t MOST_REPORTED_FAILURES = 20;

// Reports the files (headers and generators' files, by their names in the
// folder) that could not be written, in the order of `files`: the first
// MOST_REPORTED_FAILURES as "mcgen: cannot write PATH: REASON", then one
// line with how many more failed and why. Returns whether any did.
bool reportFailedHeaders(std::ostream& out, const std::vector<std::string_view>& files,
                         const std::vector<HeaderOutcome>& outcomes,
                         const HeaderFolder& folder);

#endif
