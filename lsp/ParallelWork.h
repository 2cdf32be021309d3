#ifndef LSP_PARALLELWORK_H
#define LSP_PARALLELWORK_H

#include <cstddef>
#include <functional>

// Runs work(0) to work(count - 1), each once, on up to `threads` threads (this
// one among them), and returns when all are done; once `stop` says so, the
// items not yet begun are left out. `work` must not throw.
void inParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<bool()>& stop = {});

#endif
