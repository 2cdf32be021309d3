// mcgen --format -i on a real file system, as root and as another user: the
// file a user has stays theirs (owner, group, mode, ACLs, extended
// attributes, hard links), a read-only file is refused, a file that changes
// while it is formatted is left as it is, and no append of another process
// is lost. Needs root (to give files owners and to run mcgen as `nobody`)
// and the tools of the packages acl and attr; skipped without them, but
// for MODEGEN_REQUIRE_INTEGRATIONS=1.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const char* const MESSY = "status A:int;\ncomponent c{status{A a;}}\n";
const char* const FORMATTED = "status A : int;\ncomponent c {\n  status {\n    A a;\n  }\n}\n";

const char* const OTHER_USER = "nobody";

// Why these tests cannot run here, or "".
std::string obstacle() {
  if (::geteuid() != 0) return "needs root, to give files owners and to run mcgen as another user";
  if (!::getpwnam(OTHER_USER)) return std::string("no user ") + OTHER_USER;
  for (const char* tool : {"setpriv", "setfacl", "getfacl", "setfattr", "getfattr"}) {
    if (!onPath(tool)) return std::string("no ") + tool + " (packages util-linux, acl, attr)";
  }
  return "";
}

ProcessResult shell(const std::string& command, const fs::path& dir) {
  return runProcess("/bin/sh", {"-c", command}, dir);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// What a user has of a file besides its text.
struct Metadata {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  std::string acl, attributes;

  bool operator==(const Metadata& other) const {
    return owner == other.owner && group == other.group && mode == other.mode &&
           inode == other.inode && links == other.links && acl == other.acl &&
           attributes == other.attributes;
  }
};

std::ostream& operator<<(std::ostream& out, const Metadata& m) {
  return out << "owner " << m.owner << ", group " << m.group << ", mode " << std::oct << m.mode
             << std::dec << ", inode " << m.inode << ", links " << m.links << "\nACL:\n"
             << m.acl << "attributes:\n"
             << m.attributes;
}

Metadata metadataOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
  Metadata m{status.st_uid, status.st_gid, status.st_mode, status.st_ino, status.st_nlink, "", ""};
  m.acl = shell("getfacl -c -p " + quoted(path.string()), path.parent_path()).out;
  // Every namespace, the ACL's own attribute among them.
  m.attributes = shell("getfattr -d -m - -e hex " + quoted(path.string()), path.parent_path()).out;
  return m;
}

struct stat statusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
  return status;
}

class FormatInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = obstacle();
    if (!why.empty()) {
      ASSERT_FALSE(integrationsRequired()) << why;
      GTEST_SKIP() << why;
    }
    // Open to the other user, with programs of its own there: the build's
    // folders need not be.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::copy_file(MCGEN_PATH, dir / "mcgen");
    fs::copy_file(MCGEN_KILLABLE_PATH, dir / "mcgen_killable");
    fs::create_directory(work);
    fs::create_directory(temporaries);
    fs::permissions(temporaries, fs::perms(01777));
    writeFile(model, MESSY);
  }
  void TearDown() override {
    // Folders made read-only must be removable.
    if (fs::exists(work)) fs::permissions(work, fs::perms(0755));
  }

  // The lambdas of the cases below prepare the files through these.
 public:
  // `mcgen --format -i m.mc` in `work`, as root or as the other user, with
  // `environment` ("NAME=VALUE ...") and temporary files in `temporaries`.
  ProcessResult run(bool asOther, const std::string& environment = "",
                    const std::string& program = "mcgen") {
    const std::string user =
        asOther
            ? std::string("setpriv --reuid=") + OTHER_USER +
                  " --regid=" + std::to_string(::getpwnam(OTHER_USER)->pw_gid) + " --clear-groups "
            : "";
    return shell(user + "env TMPDIR=" + quoted(temporaries.string()) + " " + environment + " " +
                     quoted((dir / program).string()) + " --format -i m.mc",
                 work);
  }

  void setfacl(const std::string& entries) {
    ASSERT_EQ(0, shell("setfacl -m " + entries + " m.mc", work).exitStatus)
        << "this file system takes no ACLs";
  }
  void setfattr(const std::string& name, const std::string& value) {
    ASSERT_EQ(0, shell("setfattr -n " + name + " -v " + value + " m.mc", work).exitStatus)
        << "this file system takes no extended attributes";
  }

  TempDir dir;
  const fs::path work = dir / "work";
  const fs::path model = work / "m.mc";
  const fs::path temporaries = dir / "tmp";
};

struct Case {
  const char* name;
  bool asOther;
  std::function<void(FormatInPlace&)> prepare;
  const char* refusal;  // the end of the error; none: the file is rewritten
};

TEST_F(FormatInPlace, TheFileStaysTheUsersOrIsRefusedAsItIs) {
  const uid_t other = ::getpwnam(OTHER_USER)->pw_uid;
  const gid_t otherGroup = ::getpwnam(OTHER_USER)->pw_gid;
  const auto own = [&](const fs::path& path, uid_t user, gid_t group) {
    ASSERT_EQ(0, ::chown(path.c_str(), user, group));
  };
  const Case cases[] = {
      {"as root, another user's file with an ACL and extended attributes", false,
       [&](FormatInPlace& t) {
         own(t.model, other, otherGroup);
         fs::permissions(t.model, fs::perms(0640));
         t.setfacl("u:daemon:rw-,g:adm:r--");
         t.setfattr("user.origin", "kept");
       },
       nullptr},
      {"as root, a file of two names", false,
       [&](FormatInPlace& t) { fs::create_hard_link(t.model, t.work / "other.mc"); }, nullptr},
      {"as root, in a folder that its mode makes read-only, which stays as it is", false,
       [&](FormatInPlace& t) { fs::permissions(t.work, fs::perms(0555)); }, nullptr},
      {"as root, a file that its mode makes read-only", false,
       [&](FormatInPlace& t) { fs::permissions(t.model, fs::perms(0444)); },
       "the file is read-only (mode 0444)"},
      {"as another user, root's file that an ACL lets them write", true,
       [&](FormatInPlace& t) {
         fs::permissions(t.model, fs::perms(0644));
         t.setfacl(std::string("u:") + OTHER_USER + ":rw-");
         t.setfattr("user.origin", "kept");
       },
       nullptr},
      {"as another user, a file in a folder that they may not write", true,
       [&](FormatInPlace& t) { fs::permissions(t.model, fs::perms(0666)); }, nullptr},
      {"as another user, a file that an ACL keeps them from writing", true,
       [&](FormatInPlace& t) {
         fs::permissions(t.model, fs::perms(0666));
         t.setfacl(std::string("u:") + OTHER_USER + ":r--");
       },
       "Permission denied"},
      {"as another user, their own file that its mode makes read-only", true,
       [&](FormatInPlace& t) {
         own(t.model, other, otherGroup);
         fs::permissions(t.model, fs::perms(0444));
       },
       "the file is read-only (mode 0444)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(work, fs::perms(0755));
    for (const auto& entry : fs::directory_iterator(work)) fs::remove(entry.path());
    writeFile(model, MESSY);
    c.prepare(*this);
    if (HasFatalFailure()) return;
    const Metadata before = metadataOf(model);
    const std::vector<std::string> folderBefore = listFolder(work);
    const struct stat workBefore = statusOf(work);

    const ProcessResult result = run(c.asOther);
    EXPECT_EQ("", result.out);
    if (c.refusal) {
      EXPECT_EQ(1, result.exitStatus);
      EXPECT_EQ("mcgen: cannot write m.mc: " + std::string(c.refusal) + "\n", result.err);
      EXPECT_EQ(MESSY, readFile(model.string()));
    } else {
      EXPECT_EQ(0, result.exitStatus) << result.err;
      EXPECT_EQ("", result.err);
      EXPECT_TRUE(sameText(FORMATTED, readFile(model.string())));
      if (fs::exists(work / "other.mc")) {
        EXPECT_EQ(FORMATTED, readFile((work / "other.mc").string()));
      }
    }
    EXPECT_EQ(before, metadataOf(model));
    // Nothing left beside it, nor in the temporary folder; a folder that is
    // read-only to the user is not written at all.
    EXPECT_EQ(folderBefore, listFolder(work));
    EXPECT_TRUE(listFolder(temporaries).empty());
    if (c.asOther || (workBefore.st_mode & 0222) == 0) {
      const struct stat workAfter = statusOf(work);
      EXPECT_EQ(workBefore.st_mtim.tv_sec, workAfter.st_mtim.tv_sec);
      EXPECT_EQ(workBefore.st_mtim.tv_nsec, workAfter.st_mtim.tv_nsec);
    }
  }
}

// Another process appends to the file after mcgen has read it: the file is
// left as it is, the append kept, as root and as another user.
TEST_F(FormatInPlace, AFileThatChangedWhileFormattingIsLeftAsItIs) {
  for (const bool asOther : {false, true}) {
    SCOPED_TRACE(asOther ? "as another user" : "as root");
    writeFile(model, MESSY);
    fs::permissions(model, fs::perms(0666));
    const ProcessResult result =
        run(asOther, "MCGEN_RUN_AT='rewrite:echo \"status B:int;\" >> m.mc'", "mcgen_killable");
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ("mcgen: cannot write m.mc: changed while formatting\n", result.err);
    EXPECT_EQ(std::string(MESSY) + "status B:int;\n", readFile(model.string()));
    EXPECT_EQ(std::vector<std::string>{"m.mc"}, listFolder(work));
  }
}

// The new text is on the disk before the file is rewritten: a run killed
// half way through leaves it in a copy beside the file.
TEST_F(FormatInPlace, ARunKilledWhileItRewritesLeavesTheNewTextInACopy) {
  const ProcessResult result = run(false, "MCGEN_KILL_AT=rewritten:1", "mcgen_killable");
  EXPECT_NE(0, result.exitStatus);
  const std::vector<std::string> left = listFolder(work);
  ASSERT_EQ(2u, left.size());
  EXPECT_EQ("m.mc", left[1]);
  EXPECT_TRUE(std::regex_match(left[0], std::regex("\\.m\\.mc\\.mcgen-formatted-.{6}"))) << left[0];
  EXPECT_TRUE(sameText(FORMATTED, readFile((work / left[0]).string())));
}

// A writer that holds the file open and appends to it after mcgen has
// rewritten it: its line stands after the new text. A rename had given the
// file a new body, and the line went to the old one, which no name reached.
TEST_F(FormatInPlace, AWriterThatHoldsTheFileOpenAppendsAfterTheNewText) {
  const ProcessResult result = shell("exec 3>>m.mc && " + quoted((dir / "mcgen").string()) +
                                         " --format -i m.mc && echo 'status  B:int;' >&3",
                                     work);
  EXPECT_EQ(0, result.exitStatus) << result.err;
  EXPECT_TRUE(sameText(std::string(FORMATTED) + "status  B:int;\n", readFile(model.string())));
}

// A writer that appends line after line, opening the file for each, while
// mcgen rewrites it again and again: every line is there at the end, in
// order. A rename lost those appended to the file it had replaced.
TEST_F(FormatInPlace, NoAppendOfAnotherProcessIsLost) {
  // The writer appends as fast as it can, up to LINES lines, while mcgen
  // runs RUNS times: each run meets appends, however fast either goes.
  constexpr int RUNS = 20;
  constexpr int LINES = 3000;
  const std::string script =
      "( i=0; while [ ! -e stop ] && [ $i -lt " + std::to_string(LINES) +
      " ]; do i=$((i+1)); echo \"status  S$i:int;\" >> m.mc; done; echo $i ) & writer=$!\n"
      "runs=0\n"
      "while [ $runs -lt " +
      std::to_string(RUNS) +
      " ]; do\n"
      "  " +
      quoted((dir / "mcgen").string()) +
      " --format -i m.mc 2>>errors.txt; runs=$((runs+1))\n"
      "done\n"
      "touch stop\n"
      "wait $writer\n";
  const ProcessResult result = shell(script, work);
  ASSERT_EQ(0, result.exitStatus) << result.err;
  const int lines = std::stoi(result.out);
  EXPECT_GE(lines, 1) << "the writer wrote nothing";
  const std::string text = readFile(model.string());
  std::string found;
  int expected = 1;
  for (std::size_t at = text.find(" S"); at != std::string::npos; at = text.find(" S", at + 1)) {
    const int number = std::atoi(text.c_str() + at + 2);
    if (number != expected) {
      ADD_FAILURE() << "status S" << expected << " is missing, S" << number << " stands there:\n"
                    << text;
      break;
    }
    ++expected;
  }
  EXPECT_EQ(lines + 1, expected) << text;
  // What the runs said: each rewrote the file, or found it changed.
  const std::string errors = readFile((work / "errors.txt").string());
  EXPECT_TRUE(std::regex_match(
      errors, std::regex("(mcgen: cannot write m\\.mc: changed while formatting\n)*")))
      << errors;
}

}  // namespace
