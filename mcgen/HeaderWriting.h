#ifndef MCGEN_HEADERWRITING_H
#define MCGEN_HEADERWRITING_H

#include <string>
#include <vector>

#include "language/HeaderNames.h"
#include "language/LoadedModel.h"
#include "mcgen/HeaderFolder.h"

struct HeaderOutcome {
  HeaderWrite result = HeaderWrite::Failed;
  std::string reason;  // why it failed
};

// Renders every header of `model` and puts it in `folder`, on up to
// `workers` threads, each header by one of them. The outcomes are in the
// order of `headers`, so whatever the threads did first, what is reported of
// a run is the same every time. An exception on a thread (out of memory)
// stops the others taking new headers and is thrown again here.
std::vector<HeaderOutcome> writeHeaders(const std::vector<HeaderName>& headers,
                                        LoadedModel& model, HeaderFolder& folder,
                                        unsigned workers);

// The threads worth starting to put `headers`, from a model of `modelBytes`
// bytes of text, into `folder` on this machine.
unsigned headerWorkers(const std::vector<HeaderName>& headers, const HeaderFolder& folder,
                       std::size_t modelBytes);

#endif
