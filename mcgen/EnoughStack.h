#ifndef MCGEN_ENOUGHSTACK_H
#define MCGEN_ENOUGHSTACK_H

#include <cstddef>
#include <functional>
#include <string>

// The stack that mcgen needs at the least, on any of its threads: the test
// of small stacks shows it working on half of this.
constexpr std::size_t LEAST_STACK_BYTES = 64 * 1024;

// Runs `body` with a stack of LEAST_STACK_BYTES at the least: on this
// thread when the stack limit (ulimit -s) allows as much, else on a thread
// of its own, whose stack the limit does not bound. Threads started from
// then on get as much at the least too (a thread's stack is by default as
// large as the limit). False, with `reason`, when no such thread could be
// started; `body` has then not run.
bool runOnEnoughStack(const std::function<void()>& body, std::string& reason);

#endif
