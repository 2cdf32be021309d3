#include "mcgen/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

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

// Starts the program with the pipes' ends as its standard streams.
bool spawn(const std::string& path, const std::vector<std::string>& arguments,
           const FileDescriptor& input, const FileDescriptor& output,
           const FileDescriptor& error, pid_t& child, std::string& reason) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, input.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error.get(), STDERR_FILENO);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int failed = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) reason = reasonOf(failed);
  return failed == 0;
}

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

void killAndReap(pid_t child) {
  ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

ChildRun runChild(const std::string& path, const std::vector<std::string>& arguments,
                  std::string_view input, std::chrono::milliseconds timeLimit,
                  std::size_t outputLimit) {
  ChildRun run;
  FileDescriptor inRead(-1), inWrite(-1), outRead(-1), outWrite(-1), errRead(-1), errWrite(-1);
  if (!makePipe(inRead, inWrite) || !makePipe(outRead, outWrite) || !makePipe(errRead, errWrite) ||
      !setNonBlocking(inWrite) || !setNonBlocking(outRead) || !setNonBlocking(errRead)) {
    run.reason = reasonOf(errno);
    return run;
  }
  const SigpipeBlocked blocked;
  pid_t child = 0;
  if (!spawn(path, arguments, inRead, outWrite, errWrite, child, run.reason)) return run;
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
      killAndReap(child);
      return run;
    }
    if (ready == 0 && limit && Clock::now() >= deadline) {
      killAndReap(child);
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
          killAndReap(child);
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
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, limit ? WNOHANG : 0);
    if (ended == child) break;
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) {
      run.reason = reasonOf(errno);
      return run;
    }
    if (Clock::now() >= deadline) {
      killAndReap(child);
      run.end = ChildRun::End::TimedOut;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(status)) {
    run.end = ChildRun::End::Exited;
    run.status = WEXITSTATUS(status);
  } else {
    run.end = ChildRun::End::Signalled;
    run.status = WTERMSIG(status);
  }
  return run;
}
