#ifndef MCGEN_LARGEMODELMEMORY_H
#define MCGEN_LARGEMODELMEMORY_H

#include <cstddef>

// Readies the heap for a run that will hold about `bytes` at once: the
// memory is taken from the system in one piece, in pages of 2 MiB where the
// system has them. A large model is millions of small objects, and each
// page of 4 KiB that a run touches first costs a fault of the system's:
// a component of 10^5 status variables touched 20,000 of them, more
// processor time than all the parsing, checking and rendering. Call it
// before any thread is started; it does nothing where the C library or the
// system has no such means.
void prepareMemoryFor(std::size_t bytes);

#endif
