#ifndef MCGEN_HEADERRENDERING_H
#define MCGEN_HEADERRENDERING_H

#include <string>

#include "language/HeaderNames.h"
#include "language/LoadedModel.h"

// The text of one header, as its generator writes it.
std::string renderHeader(const HeaderName& header, LoadedModel& model);

#endif
