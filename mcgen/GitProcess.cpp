#include "mcgen/GitProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace {

const char* const GIT = "git";

std::vector<char*> argumentVector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts git with its standard input, output and error on the given
// descriptors (-1: /dev/null), closing `closeInChild` there.
bool spawnGit(const std::vector<std::string>& arguments, int in, int out, int err,
              const std::vector<int>& closeInChild, pid_t& pid, std::string& reason) {
  std::vector<std::string> words{GIT};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argumentVector(words);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::pair<int, int> streams[] = {{in, STDIN_FILENO}, {out, STDOUT_FILENO},
                                         {err, STDERR_FILENO}};
  for (const auto& [from, to] : streams) {
    if (from < 0) {
      posix_spawn_file_actions_addopen(&actions, to, "/dev/null", to == STDIN_FILENO ? O_RDONLY
                                                                                       : O_WRONLY,
                                       0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, from, to);
    }
  }
  for (const int fd : closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
  // git gets the default action for SIGPIPE whatever this process does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int failed = posix_spawnp(&pid, GIT, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    reason = std::string("cannot run git: ") + std::strerror(failed);
    return false;
  }
  return true;
}

int exitStatusOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

GitResult runGit(const std::vector<std::string>& arguments) {
  GitResult result;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.err = std::string("cannot run git: ") + std::strerror(errno);
    return result;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    result.err = std::string("cannot run git: ") + std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  pid_t pid = -1;
  result.started = spawnGit(arguments, -1, out[1], err[1], {out[0], err[0]}, pid, result.err);
  ::close(out[1]);
  ::close(err[1]);
  // Both streams are read as they come, so that git never waits on a full
  // pipe that is not being read.
  pollfd streams[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[] = {&result.out, &result.err};
  int open = result.started ? 2 : 0;
  while (open > 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        streams[i].fd = -1;
        --open;
      } else {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  if (result.started) result.exitStatus = exitStatusOf(pid);
  return result;
}

GitObjects::GitObjects(std::string repository, bool followSymlinks, bool contents)
    : repository(std::move(repository)), followSymlinks(followSymlinks), contents(contents) {}

GitObjects::~GitObjects() { stop(); }

bool GitObjects::start(std::string& reason) {
  started = true;
  // Its input is a socket, which this end writes with MSG_NOSIGNAL: a git
  // that ended gives an error to report, not a SIGPIPE that ends mcgen.
  int in[2], out[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    reason = std::string("cannot run git: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    reason = std::string("cannot run git: ") + std::strerror(errno);
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  std::vector<std::string> arguments{"-C", repository, "cat-file",
                                     contents ? "--batch" : "--batch-check"};
  if (followSymlinks) arguments.emplace_back("--follow-symlinks");
  const bool spawned = spawnGit(arguments, in[1], out[1], -1, {in[0], out[0]}, pid, reason);
  ::close(in[1]);
  ::close(out[1]);
  input = in[0];
  output = out[0];
  if (!spawned) {
    pid = -1;
    stop();
  }
  return spawned;
}

void GitObjects::stop() {
  if (input >= 0) ::close(input);  // git ends at the end of its input
  if (output >= 0) ::close(output);
  input = output = -1;
  if (pid > 0) exitStatusOf(pid);
  pid = -1;
}

bool GitObjects::fill() {
  if (consumed > 0) {
    buffered.erase(0, consumed);
    consumed = 0;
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

bool GitObjects::lookUp(const std::string& name, Object& object, std::string& reason) {
  object = Object{};
  if (name.find('\n') != std::string::npos || name.find('\r') != std::string::npos) return true;
  if (!started && !start(reason)) {
    broken = true;
    return false;
  }
  if (broken || input < 0) {
    reason = "git cat-file has ended";
    return false;
  }
  const std::string request = name + "\n";
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t wrote =
        ::send(input, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      broken = true;
      reason = "git cat-file has ended";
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
    reason = "git cat-file has ended";
    return false;
  }
  if (head.size() >= 8 && head.compare(head.size() - 8, 8, " missing") == 0) return true;
  const auto lastBlank = head.rfind(' ');
  const std::string size = lastBlank == std::string::npos ? "" : head.substr(lastBlank + 1);
  if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos ||
      size.size() > 18) {
    broken = true;
    reason = "git cat-file answered '" + head + "'";
    return false;
  }
  const auto firstBlank = head.find(' ');
  const std::string first = head.substr(0, firstBlank);
  const bool linkProblem =
      first == "symlink" || first == "dangling" || first == "loop" || first == "notdir";
  const std::string type =
      linkProblem ? "" : head.substr(firstBlank + 1, lastBlank - firstBlank - 1);
  if (contents || linkProblem) {
    std::string bytes, end;
    if (!readBytes(std::stoull(size), bytes) || !readBytes(1, end)) {
      broken = true;
      reason = "git cat-file has ended";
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
