/*
 * Runs git as a child process in two ways: once to its end with its output collected, or as one
 * lasting cat-file process that answers look-ups in turn. A look-up starts that process if need
 * be, sends one line, then reads a head line and, where the head calls for it, a body, both out of
 * one shared buffer. Requests and answers must stay in step, so an exchange that fails marks the
 * object broken, and later look-ups report that instead of asking git again. Nothing here locks
 * this state, so look-ups on one object must not overlap.
 */
#include "mcgen/GitProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "language/PosixFiles.h"
#include "mcgen/ChildProcess.h"

namespace {

const char* const GIT = "git";

// What git prints here is a few lines (rev-parse, remote).
constexpr std::size_t MOST_GIT_OUTPUT_BYTES = std::size_t{16} << 20;

std::vector<std::string> gitCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{GIT};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// Whole seconds are told as such: 120000 ms gives "120 s", 1500 ms gives "1500 ms".
std::string stopped(std::chrono::milliseconds timeLimit) {
  const auto count = timeLimit.count();
  return "did not answer within " +
         (count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms") +
         ", and was stopped";
}

}  // namespace

GitResult runGit(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit) {
  ChildRun run = runChild(GIT, gitCommand(arguments), "", timeLimit, MOST_GIT_OUTPUT_BYTES,
                          ProgramLookup::OnSearchPath);
  GitResult result;
  switch (run.end) {
    case ChildRun::End::NotStarted:
      result.err = "cannot run git: " + run.reason;
      return result;
    case ChildRun::End::TimedOut:
      result.err = "git " + stopped(timeLimit);
      return result;
    case ChildRun::End::TooMuchOutput:
      result.err = "git answered with more than " + std::to_string(MOST_GIT_OUTPUT_BYTES >> 20) +
                   " MiB, and was stopped";
      return result;
    case ChildRun::End::Signalled:
    case ChildRun::End::Exited:
      break;
  }
  result.ran = true;
  // A git killed by a signal still counts as run, with status -1, so a caller that tests for a
  // status other than 0 catches it too.
  result.exitStatus = run.end == ChildRun::End::Exited ? run.status : -1;
  result.out = std::move(run.out);
  result.err = std::move(run.err);
  return result;
}

GitObjects::GitObjects(std::string repository, bool followSymlinks, bool contents,
                       std::chrono::milliseconds timeLimit)
    : repository(std::move(repository)),
      followSymlinks(followSymlinks),
      contents(contents),
      timeLimit(timeLimit) {}

GitObjects::~GitObjects() { stop(); }

// `started` is set before anything can fail, so a start that failed is not tried again by the next
// look-up.
bool GitObjects::start(std::string& reason) {
  started = true;
  // Its input is a socket, which this end writes with MSG_NOSIGNAL: a git
  // that ended gives an error to report, not a SIGPIPE that ends mcgen.
  int in[2], out[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    reason = "cannot run git: " + reasonOf(errno);
    return false;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    reason = "cannot run git: " + reasonOf(errno);
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  std::vector<std::string> arguments{"-C", repository, "cat-file",
                                     contents ? "--batch" : "--batch-check"};
  if (followSymlinks) arguments.emplace_back("--follow-symlinks");
  const bool spawned = spawnChild(GIT, ProgramLookup::OnSearchPath, gitCommand(arguments), in[1],
                                  out[1], -1, false, pid, reason);
  // The child has its own copies of in[1] and out[1]. Ours are closed in either case: while this
  // process held out[1], a git that ended would never show as end of file on out[0].
  if (!spawned) reason = "cannot run git: " + reason;
  ::close(in[1]);
  ::close(out[1]);
  input = in[0];
  output = out[0];
  if (!spawned) {
    // With no child to wait for, stop() only closes our two ends.
    pid = -1;
    stop();
  }
  return spawned;
}

// Both ends are closed before the wait: a git still waiting for requests would otherwise never
// end, and the wait would not return. The reset to -1 lets a second call do nothing.
void GitObjects::stop() {
  if (input >= 0) ::close(input);  // git ends at the end of its input
  if (output >= 0) ::close(output);
  input = output = -1;
  if (pid > 0) waitForChild(pid);
  pid = -1;
}

// Drops the bytes already handed out, then waits for one read's worth of new ones. Offsets into
// `buffered` from before the call are void after it.
bool GitObjects::fill() {
  if (consumed > 0) {
    buffered.erase(0, consumed);
    consumed = 0;
  }
  pollfd answer{output, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&answer, 1, static_cast<int>(timeLimit.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      // endedReason() tells a timeout from a plain end by this flag. The killed process is still
      // reaped by stop(), so `pid` is kept.
      stuck = true;
      ::kill(pid, SIGKILL);
      return false;
    }
    break;
  }
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffered.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
}

std::string GitObjects::endedReason() const {
  return stuck ? "git cat-file " + stopped(timeLimit) : "git cat-file has ended";
}

// Gives the line without its '\n'. Bytes after it stay buffered, as one read may bring the head
// and part of the body together.
bool GitObjects::readLine(std::string& line) {
  while (true) {
    const auto end = buffered.find('\n', consumed);
    if (end != std::string::npos) {
      line = buffered.substr(consumed, end - consumed);
      consumed = end + 1;
      return true;
    }
    if (!fill()) return false;
  }
}

bool GitObjects::readBytes(std::size_t count, std::string& bytes) {
  while (buffered.size() - consumed < count) {
    if (!fill()) return false;
  }
  bytes = buffered.substr(consumed, count);
  consumed += count;
  return true;
}

// True means that the question was settled, even when the object is missing; false means that git
// could not answer, and `reason` is set.
bool GitObjects::lookUp(const std::string& name, Object& object, std::string& reason) {
  object = Object{};
  // A line end inside the name would make two requests of one, and each later look-up would read
  // the answer to an earlier one.
  if (name.find('\n') != std::string::npos || name.find('\r') != std::string::npos) return true;
  if (!started && !start(reason)) {
    broken = true;
    return false;
  }
  if (broken || input < 0) {
    reason = endedReason();
    return false;
  }
  const std::string request = name + "\n";
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t wrote =
        ::send(input, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      broken = true;
      reason = endedReason();
      return false;
    }
    sent += static_cast<std::size_t>(wrote);
  }
  // "OID TYPE SIZE", then with contents SIZE bytes and a line end; or
  // "NAME missing"; or, following links, "symlink SIZE" (a link out of the
  // tree), "dangling SIZE", "loop SIZE" or "notdir SIZE", then SIZE bytes
  // and a line end.
  std::string head;
  if (!readLine(head)) {
    broken = true;
    reason = endedReason();
    return false;
  }
  // Tested at the end of the line, since the name that git repeats may itself hold blanks.
  if (head.size() >= 8 && head.compare(head.size() - 8, 8, " missing") == 0) return true;
  const auto lastBlank = head.rfind(' ');
  const std::string size = lastBlank == std::string::npos ? "" : head.substr(lastBlank + 1);
  // Eighteen digits always fit the 64 bits of std::stoull, so it cannot throw below. After a head
  // that makes no sense, the start of the next answer is unknown, hence `broken`.
  if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos ||
      size.size() > 18) {
    broken = true;
    reason = "git cat-file answered '" + head + "'";
    return false;
  }
  // For "5f3a blob 12" the blanks are at 4 and 9, so the type is the 4 characters from 5: "blob".
  const auto firstBlank = head.find(' ');
  const std::string first = head.substr(0, firstBlank);
  const bool linkProblem =
      first == "symlink" || first == "dangling" || first == "loop" || first == "notdir";
  const std::string type =
      linkProblem ? "" : head.substr(firstBlank + 1, lastBlank - firstBlank - 1);
  // The body is read even when it is not kept, as for a tree or a link problem; left in the
  // buffer, it would be taken for the next head.
  if (contents || linkProblem) {
    std::string bytes, end;
    if (!readBytes(std::stoull(size), bytes) || !readBytes(1, end)) {
      broken = true;
      reason = endedReason();
      return false;
    }
    if (type == "blob") object.text = std::move(bytes);
  }
  object.kind = type == "blob"   ? Kind::Blob
                : type == "tree" ? Kind::Tree
                : linkProblem    ? Kind::Missing
                                 : Kind::Other;
  return true;
}
