#include <type_traits>

#include "mode_support.h"
#include "meter.H"
#include "meter_probe.h"

bool meterIsAnInterface() { return std::is_abstract<meter::METER>::value; }
