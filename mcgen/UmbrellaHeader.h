#ifndef MCGEN_UMBRELLAHEADER_H
#define MCGEN_UMBRELLAHEADER_H

#include <ostream>

#include "language/HeaderNames.h"
#include "language/UmbrellaContents.h"

// Writes the umbrella header `header` that holds `contents`.
void writeUmbrellaHeader(const HeaderName& header, const UmbrellaContents& contents,
                         std::ostream& out);

#endif
