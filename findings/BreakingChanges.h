#ifndef FINDINGS_BREAKINGCHANGES_H
#define FINDINGS_BREAKINGCHANGES_H

#include <cstdint>

#include "findings/FindingReporter.h"
#include "findings/Rules.h"
#include "language/Workspace.h"
#include "language/checks/GeneratedCode.h"
#include "language/sources/SourceFiles.h"

// The files that the findings of a comparison refer to: those of the model
// as it is now, at their indices, then those of the earlier version, from
// `oldOffset` on, under the names their check gave them.
struct ComparedFiles {
  SourceFiles files;
  std::uint32_t oldOffset = 0;
};
ComparedFiles comparedFiles(const ModelCheck& old, const ModelCheck& now);

// Compares the model as it is now with an earlier version of it, both
// checks that succeeded, and reports what the change breaks for code built
// on the headers, in the selected categories: a finding is placed where the
// change is, in `now`, with a note at the old declaration; a removed
// declaration is placed at its old place. Declarations are matched by their
// names across the whole model, whatever file they are in; the headers of
// the build category are those the run writes, of the named files.
// `code` tells the kinds of the headers apart.
void compareModels(const ModelCheck& old, const ModelCheck& now, std::uint32_t oldOffset,
                   const GeneratedCode& code, const BreakingSelection& selection,
                   FindingReporter& findings);

#endif
