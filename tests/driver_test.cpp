/*
 * Runs the driver in temporary folders and compares its exit status, console text and headers with
 * fixed texts and golden files. Two tests take the successful path, into an empty folder and over
 * existing files. The other two make one header impossible to create or to write in full, and
 * expect exit status 1, one error line and golden contents in the headers they still read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace {

// Compared as a whole with the folder listing, so the order counts: '.' sorts before '_', which
// puts sb.H first.
const std::vector<std::string> HEADERS{"sb.H", "sb_status_constraint__updates_.H",
                                       "sb_status_type_refinement.H"};
const char* const CONSOLE =
    "++ Found parameter named: index in update_view\n"
    "++ Found parameter named: offset in update_view\n";

void expectHeadersAsGolden(const TempDir& dir) {
  for (const auto& name : HEADERS) {
    EXPECT_TRUE(matchesGolden(readFile((dir / name).string()), "driver/" + name)) << name;
  }
}

// Arguments are ignored: every run gives the same console lines and files.
TEST(Driver, WritesTheConsoleLinesAndExactlyTheThreeHeaders) {
  const std::vector<std::vector<std::string>> argumentLists{
      {}, {"--help", "-o", "elsewhere", "x.model"}};
  for (const auto& arguments : argumentLists) {
    SCOPED_TRACE(arguments.size());
    TempDir dir;
    const auto run = runProcess(DRIVER_PATH, arguments, dir.path());
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ(CONSOLE, run.out);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(HEADERS, listFolder(dir.path()));
    expectHeadersAsGolden(dir);
  }
}

TEST(Driver, LongerFilesOfTheSameNamesAreEmptiedFirstAndRunsRepeat) {
  TempDir dir;
  // Written over without being emptied, a header shorter than this would keep a tail of x's and
  // miss its golden file.
  const std::string filler(100000, 'x');
  for (const auto& name : HEADERS) writeFile(dir / name, filler);
  ASSERT_EQ(0, runProcess(DRIVER_PATH, {}, dir.path()).exitStatus);
  expectHeadersAsGolden(dir);
  ASSERT_EQ(0, runProcess(DRIVER_PATH, {}, dir.path()).exitStatus);
  expectHeadersAsGolden(dir);
}

TEST(Driver, AHeaderThatCannotBeCreatedIsReportedAndTheOthersAreWritten) {
  TempDir dir;
  // A folder under the header's name makes opening it for writing fail whatever the user's
  // permissions.
  std::filesystem::create_directory(dir / "sb.H");
  const auto run = runProcess(DRIVER_PATH, {}, dir.path());
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(CONSOLE, run.out);
  EXPECT_EQ("driver: cannot write sb.H: Is a directory\n", run.err);
  for (const auto& name : {"sb_status_type_refinement.H", "sb_status_constraint__updates_.H"}) {
    EXPECT_TRUE(matchesGolden(readFile((dir / name).string()), std::string("driver/") + name));
  }
}

TEST(Driver, AHeaderThatCannotBeWrittenInFullIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  // Opening /dev/full succeeds but writing to it fails for lack of space, an error that buffered
  // output may meet only at a flush or close.
  std::filesystem::create_symlink("/dev/full", dir / "sb_status_type_refinement.H");
  const auto run = runProcess(DRIVER_PATH, {}, dir.path());
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ("driver: cannot write sb_status_type_refinement.H: No space left on device\n",
            run.err);
  EXPECT_TRUE(matchesGolden(readFile((dir / "sb.H").string()), "driver/sb.H"));
}

}  // namespace
