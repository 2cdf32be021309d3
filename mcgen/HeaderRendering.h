#ifndef MCGEN_HEADERRENDERING_H
#define MCGEN_HEADERRENDERING_H

#include <string>

#include "language/HeaderNames.h"
#include "language/LoadedModel.h"

// Puts the text of one header, as its generator writes it, into `text`,
// replacing what it held. Reusing one string for every header saves
// allocating and faulting in fresh memory for each.
void renderHeader(const HeaderName& header, LoadedModel& model, std::string& text);

#endif
