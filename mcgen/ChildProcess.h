#ifndef MCGEN_CHILDPROCESS_H
#define MCGEN_CHILDPROCESS_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a program that mcgen ran ended, and what it printed.
struct ChildRun {
  enum class End : std::uint8_t {
    Exited,        // `status` is its exit status
    Signalled,     // `status` is the signal that ended it
    TimedOut,      // it ran past the time limit and was killed
    TooMuchOutput, // it printed more than the limit and was killed
    NotStarted     // `reason` says why
  };
  End end = End::NotStarted;
  int status = 0;
  std::string out;     // its standard output, whole
  std::string err;     // the start of its standard error, up to a limit
  bool errCut = false;  // its standard error went on past that
  std::string reason;
};

// Runs the program at `path` with `arguments` (argv[0] first): no shell, in
// this process's folder and environment, `input` on its standard input, its
// standard output and error read as it runs (so it may print before it has
// read all its input). A run that takes longer than `timeLimit` (zero: no
// limit), or prints more than `outputLimit` bytes on its standard output, is
// killed. Signals that a shell would leave as they were (SIGPIPE and those
// this process blocks) are the program's defaults again; a SIGPIPE that
// writing to it raises is not this process's death.
ChildRun runChild(const std::string& path, const std::vector<std::string>& arguments,
                  std::string_view input, std::chrono::milliseconds timeLimit,
                  std::size_t outputLimit);

#endif
