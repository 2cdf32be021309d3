#ifndef GENERATORS_UMBRELLAHEADER_H
#define GENERATORS_UMBRELLAHEADER_H

#include <ostream>

#include "generators/UmbrellaContents.h"
#include "language/checks/GeneratedCode.h"

// Writes the umbrella header `header` that holds `contents`.
void writeUmbrellaHeader(const HeaderName& header, const UmbrellaContents& contents,
                         std::ostream& out);

#endif
