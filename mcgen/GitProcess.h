#ifndef MCGEN_GITPROCESS_H
#define MCGEN_GITPROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// How long a run of git, or an answer of git cat-file, may take. git reads
// the repository's own files here, which takes it milliseconds; one that
// has not answered in two minutes is stuck (a file system that hangs, a
// hook of a wrapper that waits), and is stopped and reported instead of
// holding the run, and the build, up for ever.
constexpr std::chrono::seconds GIT_TIME_LIMIT{120};

// How a run of git ended, and what it wrote.
struct GitResult {
  bool ran = false;     // false: git could not be run, or was stopped (`err` says why)
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs git with `arguments` (an argument vector: no shell, so nothing in an
// argument can change what runs), found on PATH, with no input, as
// runChild runs a program, and waits for it to end, or stops it at
// `timeLimit`.
GitResult runGit(const std::vector<std::string>& arguments,
                 std::chrono::milliseconds timeLimit = GIT_TIME_LIMIT);

// One `git cat-file` process of a repository, asked for one object after
// another ("COMMIT:PATH") on its input and answering on its output: a run
// that reads a hundred files of a revision starts git once.
class GitObjects {
 public:
  enum class Kind { Blob, Tree, Other, Missing };
  struct Object {
    Kind kind = Kind::Missing;
    std::string text;  // a blob's bytes, with `contents`
  };

  // `git -C REPOSITORY cat-file --batch` (or --batch-check, without
  // `contents`), following symbolic links inside the tree with
  // `followSymlinks`. Started on the first look-up; one that has not
  // answered a look-up within `timeLimit` is killed.
  GitObjects(std::string repository, bool followSymlinks, bool contents,
             std::chrono::milliseconds timeLimit = GIT_TIME_LIMIT);
  ~GitObjects();
  GitObjects(const GitObjects&) = delete;
  GitObjects& operator=(const GitObjects&) = delete;

  // The object `name`; false when git could not be asked, with the reason.
  // A name that holds a line end names no object.
  bool lookUp(const std::string& name, Object& object, std::string& reason);

 private:
  bool start(std::string& reason);
  void stop();
  std::string endedReason() const;
  bool readLine(std::string& line);
  bool readBytes(std::size_t count, std::string& bytes);
  bool fill();

  const std::string repository;
  const bool followSymlinks;
  const bool contents;
  const std::chrono::milliseconds timeLimit;
  bool started = false;
  bool broken = false;
  bool stuck = false;  // it did not answer within the time limit, and was killed
  pid_t pid = -1;
  int input = -1;   // our end of git's standard input
  int output = -1;  // our end of git's standard output
  std::string buffered;
  std::size_t consumed = 0;
};

#endif
