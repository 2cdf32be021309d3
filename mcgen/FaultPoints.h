#ifndef MCGEN_FAULTPOINTS_H
#define MCGEN_FAULTPOINTS_H

// Steps of a run at which a test may stop the process, to show that what a
// run killed there leaves behind is set right by the next run. mcgen itself
// sets no hook, so in it a step costs one test of a pointer.
using FaultHook = void (*)(const char* step);
extern FaultHook faultHook;

inline void faultPoint(const char* step) {
  if (faultHook) faultHook(step);
}

#endif
