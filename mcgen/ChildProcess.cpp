#include "mcgen/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "language/PosixFiles.h"

extern char** environ;

namespace {

// The start of a program's standard error that is kept: enough for any
// message, and a program that prints without end costs no memory for it.
constexpr std::size_t KEPT_ERROR_BYTES = 64 * 1024;
constexpr std::size_t READ_BLOCK = 64 * 1024;

using Clock = std::chrono::steady_clock;

// A pipe whose ends are above the standard streams, so that putting an end
// in place of one of them always makes a new descriptor (one of 0, 1, 2
// closed in this process would otherwise be reused), and closed in the
// program but for the ends put in place.
bool makePipe(FileDescriptor& readEnd, FileDescriptor& writeEnd) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  FileDescriptor first(ends[0]), second(ends[1]);
  readEnd = FileDescriptor(::fcntl(first.get(), F_DUPFD_CLOEXEC, 3));
  writeEnd = FileDescriptor(::fcntl(second.get(), F_DUPFD_CLOEXEC, 3));
  return readEnd.isOpen() && writeEnd.isOpen();
}

bool setNonBlocking(const FileDescriptor& fd) {
  const int flags = ::fcntl(fd.get(), F_GETFL);
  return flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) == 0;
}

// SIGPIPE blocked on this thread while the object lives: writing to a
// program that has stopped reading then fails with EPIPE instead of ending
// this process. One raised meanwhile is taken off before it is unblocked.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
  }
  ~SigpipeBlocked() {
    if (sigismember(&before, SIGPIPE)) return;
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec now{0, 0};
      sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

 private:
  sigset_t before;
};

// Reads what is there from `fd` into `into`, up to `most` bytes kept (the
// rest read and dropped); false once the pipe is at its end or broken.
bool readSome(FileDescriptor& fd, std::string& into, std::size_t most, bool& cut) {
  char block[READ_BLOCK];
  for (;;) {
    const ssize_t got = ::read(fd.get(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got <= 0) {
      fd.close();
      return false;
    }
    const auto count = static_cast<std::size_t>(got);
    const std::size_t kept = into.size() < most ? std::min(count, most - into.size()) : 0;
    into.append(block, kept);
    if (kept < count) cut = true;
    return true;
  }
}

// The milliseconds left until `deadline`, for poll: -1 without one.
int millisecondsLeft(const Clock::time_point* deadline) {
  if (!deadline) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000 * 1000));
}

// The signals that a terminal (Ctrl-C, Ctrl-\\, a closed window) or a build
// tool sends to end a run.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr std::size_t ENDING_SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

// The process group that they are passed on to; 0 for none.
std::atomic<pid_t> forwardedGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");

void forwardToGroup(int signal) {
  const int saved = errno;
  const pid_t group = forwardedGroup.load();
  if (group > 0) ::kill(-group, signal);
  // SA_RESETHAND made its action the default again: raised once more, the
  // signal ends this process as it would have, once this handler returns.
  ::raise(signal);
  errno = saved;
}

// The process group of a program that runChild runs, led by it: the signals
// that end a run are passed on to it while it runs, and a run that is
// stopped kills it whole, with all that the program started.
class ChildGroup {
 public:
  ChildGroup() {
    for (std::size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
      struct sigaction current {};
      if (::sigaction(ENDING_SIGNALS[i], nullptr, &current) != 0) continue;
      // One that this process ignores, or handles itself, is left so.
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction forward {};
      forward.sa_handler = forwardToGroup;
      sigemptyset(&forward.sa_mask);
      forward.sa_flags = SA_RESETHAND;
      installed[i] = ::sigaction(ENDING_SIGNALS[i], &forward, &before[i]) == 0;
    }
  }
  ~ChildGroup() {
    forwardedGroup.store(0);
    for (std::size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
      if (installed[i]) ::sigaction(ENDING_SIGNALS[i], &before[i], nullptr);
    }
  }
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;

  // Starts the program as the group's leader. The ending signals wait
  // meanwhile, so that none comes between its start and its group being
  // known.
  bool start(const std::string& path, ProgramLookup lookup,
             const std::vector<std::string>& arguments, int in, int out, int err,
             std::string& reason) {
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (const int signal : ENDING_SIGNALS) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    const bool started = spawnChild(path, lookup, arguments, in, out, err, true, leader, reason);
    if (started) forwardedGroup.store(leader);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
  }

  // Kills the group and reaps its leader. Until the leader is reaped its
  // id names this group and no other.
  void killAndReap() {
    ::kill(-leader, SIGKILL);
    forwardedGroup.store(0);
    waitForChild(leader);
  }

  // Whether the leader has ended (with `wait`, once it has), and then how,
  // reaped; false with `error` set when the system cannot tell.
  bool ended(bool wait, siginfo_t& how, int& error) {
    for (;;) {
      how = siginfo_t{};
      // WNOWAIT: seen, not reaped, so that its id stays its group's while
      // nothing more is passed on to it.
      if (::waitid(P_PID, static_cast<id_t>(leader), &how,
                   WEXITED | WNOWAIT | (wait ? 0 : WNOHANG)) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        return false;
      }
      if (how.si_pid == 0) return false;
      forwardedGroup.store(0);
      waitForChild(leader);
      return true;
    }
  }

 private:
  pid_t leader = 0;
  struct sigaction before[ENDING_SIGNAL_COUNT] {};
  bool installed[ENDING_SIGNAL_COUNT] = {};
};

}  // namespace

bool spawnChild(const std::string& program, ProgramLookup lookup,
                const std::vector<std::string>& arguments, int in, int out, int err,
                bool ownGroup, pid_t& child, std::string& reason) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (const auto& [from, to] :
       {std::pair<int, int>{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {err, STDERR_FILENO}}) {
    if (from < 0) {
      posix_spawn_file_actions_addopen(&actions, to, "/dev/null",
                                       to == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, from, to);
    }
  }
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (ownGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int failed =
      lookup == ProgramLookup::OnSearchPath
          ? ::posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ)
          : ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) reason = reasonOf(failed);
  return failed == 0;
}

int waitForChild(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildRun runChild(const std::string& path, const std::vector<std::string>& arguments,
                  std::string_view input, std::chrono::milliseconds timeLimit,
                  std::size_t outputLimit, ProgramLookup lookup) {
  ChildRun run;
  FileDescriptor inRead(-1), inWrite(-1), outRead(-1), outWrite(-1), errRead(-1), errWrite(-1);
  if (!makePipe(inRead, inWrite) || !makePipe(outRead, outWrite) || !makePipe(errRead, errWrite) ||
      !setNonBlocking(inWrite) || !setNonBlocking(outRead) || !setNonBlocking(errRead)) {
    run.reason = reasonOf(errno);
    return run;
  }
  const SigpipeBlocked blocked;
  ChildGroup group;
  if (!group.start(path, lookup, arguments, inRead.get(), outWrite.get(), errWrite.get(),
                   run.reason)) {
    return run;
  }
  inRead.close();
  outWrite.close();
  errWrite.close();

  const Clock::time_point deadline = Clock::now() + timeLimit;
  const Clock::time_point* const limit = timeLimit.count() > 0 ? &deadline : nullptr;
  std::size_t written = 0;
  if (input.empty()) inWrite.close();
  bool outputCut = false;
  while (outRead.isOpen() || errRead.isOpen()) {
    pollfd watched[3];
    nfds_t count = 0;
    for (const auto& [fd, events] : {std::pair<const FileDescriptor*, short>{&inWrite, POLLOUT},
                                     {&outRead, POLLIN},
                                     {&errRead, POLLIN}}) {
      if (fd->isOpen()) watched[count++] = {fd->get(), events, 0};
    }
    const int ready = ::poll(watched, count, millisecondsLeft(limit));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      run.reason = reasonOf(errno);
      group.killAndReap();
      return run;
    }
    if (ready == 0 && limit && Clock::now() >= deadline) {
      group.killAndReap();
      run.end = ChildRun::End::TimedOut;
      return run;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (inWrite.isOpen() && watched[i].fd == inWrite.get()) {
        const ssize_t sent = ::write(inWrite.get(), input.data() + written, input.size() - written);
        if (sent > 0) written += static_cast<std::size_t>(sent);
        // A program that reads no more of its input is heard out all the same.
        if ((sent < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
          inWrite.close();
        }
      } else if (outRead.isOpen() && watched[i].fd == outRead.get()) {
        readSome(outRead, run.out, outputLimit + 1, outputCut);
        if (run.out.size() > outputLimit) {
          group.killAndReap();
          run.end = ChildRun::End::TooMuchOutput;
          return run;
        }
      } else if (errRead.isOpen() && watched[i].fd == errRead.get()) {
        readSome(errRead, run.err, KEPT_ERROR_BYTES, run.errCut);
      }
    }
  }
  inWrite.close();
  // Both streams are closed: the program is ending, or has closed them and
  // goes on, which the time limit still bounds.
  siginfo_t how{};
  for (;;) {
    int error = 0;
    if (group.ended(!limit, how, error)) break;
    if (error != 0) {
      run.reason = reasonOf(error);
      return run;
    }
    if (Clock::now() >= deadline) {
      group.killAndReap();
      run.end = ChildRun::End::TimedOut;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (how.si_code == CLD_EXITED) {
    run.end = ChildRun::End::Exited;
  } else {
    run.end = ChildRun::End::Signalled;
  }
  run.status = how.si_status;
  return run;
}
