// git as mcgen runs it: a git that hangs (a file system that hangs, a
// wrapper that waits) is stopped at the time limit and reported, for a
// single run as for git cat-file between its answers. The git here is a
// script of the test's, first on the PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Process.h"
#include "mcgen/GitProcess.h"

namespace fs = std::filesystem;

namespace {

// PATH with `folder` first while the object lives.
class PathFirst {
 public:
  explicit PathFirst(const fs::path& folder) {
    const char* const path = std::getenv("PATH");
    if (path) before = path;
    ::setenv("PATH", (folder.string() + ":" + before).c_str(), 1);
  }
  ~PathFirst() { ::setenv("PATH", before.c_str(), 1); }
  PathFirst(const PathFirst&) = delete;
  PathFirst& operator=(const PathFirst&) = delete;

 private:
  std::string before;
};

TEST(GitProcess, AGitThatHangsIsStoppedAtTheTimeLimit) {
  TempDir dir;
  // It answers one look-up of cat-file, then no more; any other command it
  // never answers.
  writeFile(dir / "git",
            "#!/bin/sh\n"
            "case \"$*\" in\n"
            "  *cat-file*) read request; echo \"$request missing\"; read request ;;\n"
            "esac\n"
            "exec sleep 1000\n");
  fs::permissions(dir / "git", fs::perms::owner_all);
  const PathFirst path(dir.path());
  const auto limit = std::chrono::milliseconds(500);

  const GitResult run = runGit({"rev-parse", "--show-toplevel"}, limit);
  EXPECT_FALSE(run.ran);
  EXPECT_EQ("git did not answer within 500 ms, and was stopped", run.err);

  GitObjects objects(dir.path().string(), false, true, limit);
  GitObjects::Object object;
  std::string reason;
  EXPECT_TRUE(objects.lookUp("HEAD:first.mc", object, reason)) << reason;
  EXPECT_EQ(GitObjects::Kind::Missing, object.kind);
  EXPECT_FALSE(objects.lookUp("HEAD:second.mc", object, reason));
  EXPECT_EQ("git cat-file did not answer within 500 ms, and was stopped", reason);
}

}  // namespace
