#ifndef MCGEN_CHILDPROCESS_H
#define MCGEN_CHILDPROCESS_H

#include <sys/types.h>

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

// Where a program is: at the path given, or, for git, by its name in the
// folders of PATH, as a shell finds a command.
enum class ProgramLookup : std::uint8_t { AtPath, OnSearchPath };

// Starts `program` with `arguments` (argv[0] first), no shell, in this
// process's folder and environment, with the descriptors `in`, `out` and
// `err` as its standard streams (-1: /dev/null), no signal blocked and
// SIGPIPE at its default action, whatever this process does with them.
// With `ownGroup` it leads a process group of its own, whose id is its
// process id. False with `reason` when it cannot be started.
bool spawnChild(const std::string& program, ProgramLookup lookup,
                const std::vector<std::string>& arguments, int in, int out, int err,
                bool ownGroup, pid_t& child, std::string& reason);

// Waits for `child` to end, and reaps it: its exit status, -1 when it did
// not exit (a signal ended it).
int waitForChild(pid_t child);

// Runs the program with `arguments`, as spawnChild does, with `input` on its
// standard input, its standard output and error read as it runs (so it may
// print before it has read all its input). A run that takes longer than
// `timeLimit` (zero: no limit), or prints more than `outputLimit` bytes on
// its standard output, is killed with every process it started: it runs in
// a process group of its own, which is killed whole. That group is not the
// terminal's, so SIGINT, SIGQUIT, SIGTERM and SIGHUP that reach this process
// while the program runs are passed on to the group, and then end this
// process as they would have (those that this process ignores are left
// so). A SIGPIPE that writing to the program raises is not this process's
// death. One program at a time is run so: mcgen runs them one after the
// other.
ChildRun runChild(const std::string& path, const std::vector<std::string>& arguments,
                  std::string_view input, std::chrono::milliseconds timeLimit,
                  std::size_t outputLimit, ProgramLookup lookup = ProgramLookup::AtPath);

#endif
