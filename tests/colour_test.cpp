// Whether "--color=auto" colours depends on standard error being a terminal,
// so these runs give mcgen a pseudo-terminal as standard error. Every other
// run of the tests writes into a pipe or a file, where auto gives no colour
// (the diagnostics cases show that, and what always and never give).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace {

struct TerminalRun {
  bool started = false;
  int exitStatus = -1;
  std::string err;  // what reached the terminal
};

// Runs mcgen in `dir` with a terminal as standard error and exactly the
// environment `environment`.
TerminalRun runOnTerminal(const std::vector<std::string>& arguments,
                          std::vector<std::string> environment, const TempDir& dir) {
  TerminalRun result;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
  const std::string script = "cd \"$0\" && exec \"$@\"";
  std::vector<std::string> argvStrings{"/bin/sh", "-c", script, dir.path().string(), MCGEN_PATH};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  if (spawned == 0) {
    // Read while the child writes: a terminal holds only a few kilobytes.
    // Once the child is gone, reading the master fails (EIO).
    char buffer[4096];
    while (true) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      result.err.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.started = true;
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  }
  ::close(master);
  return result;
}

bool coloured(const std::string& text) { return text.find("\033[") != std::string::npos; }

TEST(Colour, AutoColoursOnATerminalUnlessTermIsDumbOrNoColorIsSet) {
  TempDir dir;
  writeFile(dir / "m.mc", "component lamp { status { BRIGHTNESS level; } }\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool colour;
  };
  const Case cases[] = {
      {"auto on a terminal", {"--color=auto", "m.mc"}, {"TERM=xterm"}, true},
      {"auto is the default", {"m.mc"}, {"TERM=xterm"}, true},
      {"NO_COLOR wins over auto", {"m.mc"}, {"TERM=xterm", "NO_COLOR=1"}, false},
      {"NO_COLOR set but empty", {"m.mc"}, {"TERM=xterm", "NO_COLOR="}, false},
      {"a dumb terminal", {"m.mc"}, {"TERM=dumb"}, false},
      {"no TERM", {"m.mc"}, {}, false},
      {"never on a terminal", {"--color=never", "m.mc"}, {"TERM=xterm"}, false},
      {"always wins over NO_COLOR", {"--color=always", "m.mc"}, {"NO_COLOR=1"}, true},
  };
  for (const Case& c : cases) {
    const TerminalRun run = runOnTerminal(c.arguments, c.environment, dir);
    if (!run.started) MODEGEN_SKIP_WITHOUT("no pseudo-terminal to be had");
    EXPECT_EQ(1, run.exitStatus) << c.name;
    EXPECT_NE(std::string::npos, run.err.find("unknown status type 'BRIGHTNESS'")) << c.name;
    EXPECT_EQ(c.colour, coloured(run.err)) << c.name << ":\n" << run.err;
  }
}

}  // namespace
