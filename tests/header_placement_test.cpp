#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "language/system/PosixFiles.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/HeaderPlacement.h"

namespace {

// Larger than a header that is collected whole, so that it is compared and
// written as it comes, block by block.
std::string largeText() {
  std::string text;
  for (int line = 0; text.size() < 9 * 1024 * 1024; ++line) {
    text += "  typedef S" + std::to_string(line) + " SUPERCLASS_S" + std::to_string(line) + ";\n";
  }
  return text;
}

// Gives `text` to a placement in pieces of uneven sizes, as a stream does.
HeaderWrite place(HeaderFolder& folder, const std::string& fileName, const std::string& text,
                  std::string& reason) {
  std::string buffer;
  HeaderPlacement placement(folder, fileName, buffer);
  // Pieces run 1, 7, 49, 343, 2401, 16807, 17646 and so on, and the last is cut to what remains.
  // 100003 is prime, so the remainder is never 0 and the loop moves on each time.
  for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 7 % 100003) {
    placement.append(text.data() + at, std::min(piece, text.size() - at));
  }
  return placement.finish(reason);
}

ino_t inodeOf(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The header that is there before, against the one rendered.
TEST(HeaderPlacement, ALargeHeaderEndsUpAsRenderedWhateverWasThere) {
  const std::string text = largeText();
  std::string early = text, late = text;
  early[100] = '#';
  late[text.size() - 1] = '#';
  struct Case {
    const char* what;
    bool exists;
    std::string before;
    HeaderWrite expected;
  };
  const std::vector<Case> cases = {
      {"no header", false, "", HeaderWrite::Written},
      {"the same header", true, text, HeaderWrite::Unchanged},
      {"one differing early", true, early, HeaderWrite::Written},
      {"one differing in its last byte", true, late, HeaderWrite::Written},
      {"one cut short", true, text.substr(0, text.size() - 5000), HeaderWrite::Written},
      {"one longer", true, text + "more", HeaderWrite::Written},
      {"an empty file", true, "", HeaderWrite::Written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.exists) writeFile(dir / "big.H", c.before);
    const ino_t inodeBefore = inodeOf(dir / "big.H");
    {
      // The braces end the folder object's life before the checks below look at the disk.
      HeaderFolder folder(dir.path().string());
      std::string reason;
      EXPECT_EQ(c.expected, place(folder, "big.H", text, reason)) << reason;
    }
    // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(readFile((dir / "big.H").string()) == text) << "the header is not as rendered";
    if (c.expected == HeaderWrite::Unchanged) {
      // A header replaced by a new file would have the same bytes but another inode.
      EXPECT_EQ(inodeBefore, inodeOf(dir / "big.H")) << "an unchanged header was replaced";
    }
    EXPECT_EQ(std::vector<std::string>{"big.H"}, listFolder(dir.path()))
        << "the run left temporaries behind";
  }
}

// A large header is written on a thread of its own: a write that fails
// there (the file would pass the size that a process may write) fails the
// header, which is then not put in place, and leaves nothing behind.
TEST(HeaderPlacement, ALargeHeaderThatCannotBeWrittenWholeIsNotPutInPlace) {
  const std::string text = largeText();
  TempDir dir;
  writeFile(dir / "big.H", "// before\n");
  struct rlimit before {};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
  struct rlimit limited = before;
  limited.rlim_cur = 3 * 1024 * 1024;
  void (*const previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
  HeaderWrite result;
  std::string reason;
  {
    HeaderFolder folder(dir.path().string());
    result = place(folder, "big.H", text, reason);
  }
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &before));
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(HeaderWrite::Failed, result);
  EXPECT_EQ(reasonOf(EFBIG), reason);
  EXPECT_EQ("// before\n", readFile((dir / "big.H").string()));
  EXPECT_EQ(std::vector<std::string>{"big.H"}, listFolder(dir.path()))
      << "the run left temporaries behind";
}

// Paths are joined by hand, as the standard library joins them.
TEST(HeaderPath, JoinsAsFilesystemPathsDo) {
  for (const std::string dir : {"out", "out/", "a/b", "/", "./x", "x//", "../up"}) {
    EXPECT_EQ((std::filesystem::path(dir) / "c_status_type_refinement.H").string(),
              headerPath(dir, "c_status_type_refinement.H"))
        << dir;
  }
  // An empty folder adds no slash, which would turn the name into a path from the root.
  EXPECT_EQ("c.H", headerPath("", "c.H"));
}

}  // namespace
