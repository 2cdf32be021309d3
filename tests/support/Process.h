#ifndef TESTS_SUPPORT_PROCESS_H
#define TESTS_SUPPORT_PROCESS_H

#include <time.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir; }
  std::filesystem::path operator/(const std::string& name) const { return dir / name; }

 private:
  std::filesystem::path dir;
};

struct ProcessResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `workingDir`, no shell involved, and
// collects its exit status and both output streams.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingDir);

// Names of the entries of a folder, sorted.
std::vector<std::string> listFolder(const std::filesystem::path& dir);

void writeFile(const std::filesystem::path& path, const std::string& text);

// The modification time of the file at `path`; zero when there is none.
timespec modificationTime(const std::filesystem::path& path);
inline bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Writes each file under `dir`, making its folders; a path that ends in '/'
// is a folder.
void writeFiles(const std::filesystem::path& dir,
                const std::vector<std::pair<std::string, std::string>>& files);

// Whether `tool` is a command on the PATH.
bool onPath(const std::string& tool);

// Whether a test must fail, not skip, when a tool it needs is missing:
// MODEGEN_REQUIRE_INTEGRATIONS=1, as CI sets it.
bool integrationsRequired();

// Skips the calling test because of what `why` says is missing, or fails it
// where integrations are required.
#define MODEGEN_SKIP_WITHOUT(why)                \
  do {                                            \
    ASSERT_FALSE(integrationsRequired()) << why; \
    GTEST_SKIP() << why;                          \
  } while (false)

#endif
