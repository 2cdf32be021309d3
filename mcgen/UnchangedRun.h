#ifndef MCGEN_UNCHANGEDRUN_H
#define MCGEN_UNCHANGEDRUN_H

#include <cstdint>
#include <memory>
#include <string>

#include "mcgen/HeaderFolder.h"
#include "mcgen/RecordedSources.h"

// Whether a run that writes headers into `dir` for the runs on `runs`
// (see OutputRecord), with the settings `settings` (see RunInputs), would
// change no file there: the folder's record keeps the inputs of an earlier
// run on the same model files with the same settings; the files still give
// that run's check the same answers, so this run would check the same
// model, find nothing to report and write the same headers; and the record
// is as this version writes it, each of those runs' lines still true of the
// folder, which holds no file of another run, going on or killed. Such a
// run need not check the model at all: a component of 10^5 status
// variables checked and rendered again took 15 times as long as reading
// its 18 MB of headers. With `prune`, the record must name no header that
// the run no longer writes.
//
// The texts that the replay read are kept by `sources` for the check of a
// run that must go on; so is the folder's listing, in `listed`, when it was
// made.
bool foundUnchanged(const std::string& dir, const std::string& runs, std::uint64_t settings,
                    bool prune, RecordedSources& sources,
                    std::unique_ptr<HeaderFolder>& listed);

#endif
