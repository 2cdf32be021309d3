#include "mcgen/FaultPoints.h"

FaultHook faultHook = nullptr;
