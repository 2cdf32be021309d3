#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "Sanitizers.h"

namespace fs = std::filesystem;

namespace {

ProcessResult mcgen(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runProcess(MCGEN_PATH, arguments, dir.path());
}

void copyModel(const std::string& name, const TempDir& dir) {
  fs::copy_file(dataPath("models/" + name), dir / name);
}

const char* const EXAMPLE_WARNINGS =
    "example.mc:18:36: warning: service 'vp.update_view' takes 2 parameters, but the trigger "
    "calls it with none\n"
    "example.mc:6:10: note: declared here\n"
    "example.mc:18:36: warning: service 'vp.update_view' is a bottom service, but the trigger "
    "calls it through 'vp::VP', which declares only top services\n"
    "example.mc:6:10: note: declared here\n";

const std::vector<std::string> EXAMPLE_HEADERS{
    "sb.H", "sb_status_constraint_STATUS_POSITION_updates_vp.H", "sb_status_type_refinement.H",
    "vp.H"};

// Expected files for each header of the example model: the driver's where
// the driver writes the same header.
const std::map<std::string, std::string> EXAMPLE_GOLDEN{
    {"sb.H", "driver/sb.H"},
    {"sb_status_type_refinement.H", "driver/sb_status_type_refinement.H"},
    {"sb_status_constraint_STATUS_POSITION_updates_vp.H",
     "driver/sb_status_constraint__updates_.H"},
    {"vp.H", "mcgen/vp.H"},
};

// Each header of the example in `folder` holds its expected bytes.
void expectExampleHeaders(const fs::path& folder) {
  for (const auto& [header, golden] : EXAMPLE_GOLDEN) {
    EXPECT_TRUE(matchesGolden(readFile((folder / header).string()), golden));
  }
}

TEST(Mcgen, ExampleModelGivesTheDriversHeadersAndWarnsTwice) {
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = mcgen({"-o", "out/include", "example.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(EXAMPLE_WARNINGS, run.err);
  ASSERT_EQ(EXAMPLE_HEADERS, listFolder(dir / "out/include"));
  expectExampleHeaders(dir / "out/include");
}

TEST(Mcgen, WritesIntoTheCurrentFolderByDefault) {
  TempDir dir;
  copyModel("example.mc", dir);
  ASSERT_EQ(0, mcgen({"example.mc"}, dir).exitStatus);
  std::vector<std::string> expected = EXAMPLE_HEADERS;
  expected.insert(expected.begin(), "example.mc");
  EXPECT_EQ(expected, listFolder(dir.path()));
}

TEST(Mcgen, ListOutputsPrintsThePathsAndWritesNothing) {
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = mcgen({"--list-outputs", "--out-dir", "gen", "example.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ(
      "gen/vp.H\ngen/sb.H\ngen/sb_status_type_refinement.H\n"
      "gen/sb_status_constraint_STATUS_POSITION_updates_vp.H\n",
      run.out);
  EXPECT_EQ(std::vector<std::string>{"example.mc"}, listFolder(dir.path()));
}

TEST(Mcgen, WerrorTurnsTheWarningsIntoErrorsAndWritesNothing) {
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = mcgen({"--werror", "example.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  std::string expected = EXAMPLE_WARNINGS;
  for (auto at = expected.find("warning:"); at != std::string::npos;
       at = expected.find("warning:"))
    expected.replace(at, 8, "error:");
  EXPECT_EQ(expected, run.err);
  EXPECT_EQ(std::vector<std::string>{"example.mc"}, listFolder(dir.path()));
}

TEST(Mcgen, VariablesAndServicesComeInFileOrder) {
  TempDir dir;
  copyModel("order.mc", dir);
  ASSERT_EQ(0, mcgen({"order.mc"}, dir).exitStatus);
  EXPECT_TRUE(matchesGolden(readFile((dir / "panel.H").string()), "mcgen/panel.H"));
}

TEST(Mcgen, SeveralFilesAreOneModelAndTypeTextsAreNormalised) {
  TempDir dir;
  copyModel("types_use.mc", dir);
  copyModel("types_decl.mc", dir);
  const auto run = mcgen({"types_use.mc", "types_decl.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_TRUE(matchesGolden(readFile((dir / "io.H").string()), "mcgen/io.H"));
  EXPECT_TRUE(matchesGolden(readFile((dir / "meter.H").string()), "mcgen/meter.H"));
}

TEST(Mcgen, EachDemonCallsTheServiceItNames) {
  TempDir dir;
  writeFile(dir / "m.mc",
            "status S : int; status T : int;\n"
            "component q { top { void x(); } }\n"
            "component p { top { void a(); void b(); } bottom { void c(); void d(); } }\n"
            "component c { status { S s; T t; } }\n"
            "refine c { demon S invokes p.b; }\n"
            "refine c { demon T invokes p.d; }\n");
  const auto run = mcgen({"m.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_NE(std::string::npos,
            readFile((dir / "c_status_constraint_S_updates_p.H").string()).find("pP->b();"));
  EXPECT_NE(std::string::npos,
            readFile((dir / "c_status_constraint_T_updates_p.H").string()).find("pP->d();"));
}

// Bad models: the exact diagnostics, exit status 1, and an output folder
// left exactly as it was.
struct BadModel {
  const char* name;
  const char* model;
  const char* diagnostics;
};

const BadModel BAD_MODELS[] = {
    {"missing semicolon at the end", "status A : int",
     "m.mc:1:15: error: expected a type, found end of file\n"},
    {"unterminated comment", "component sb { } /* never closed",
     "m.mc:1:18: error: unterminated comment\n"},
    {"bytes outside printable ASCII and stray characters",
     "component \xc3\xa9t\xc3\xa9 { }\n#define X\ncomponent a$b { }",
     "m.mc:1:11: error: unexpected byte 0xC3 (only printable ASCII may stand outside comments)\n"
     "m.mc:1:14: error: unexpected byte 0xC3 (only printable ASCII may stand outside comments)\n"
     "m.mc:2:1: error: unexpected character '#'\n"
     "m.mc:2:2: error: expected 'status', 'component', 'refine' or 'import', found 'define'\n"
     "m.mc:3:12: error: unexpected character '$'\n"
     "m.mc:3:13: error: expected '{', found 'b'\n"},
    {"several syntax errors, each reported",
     "component sb { status { x; y z; } top { int g(; void f(int); } }\nstatus T : int>;",
     "m.mc:1:26: error: expected a name, found ';'\n"
     "m.mc:1:47: error: expected a type, found ';'\n"
     "m.mc:1:56: error: expected a name after 'int'\n"
     "m.mc:2:15: error: expected a type, found '>'\n"},
    {"unclosed template argument list and an incomplete type",
     "status S : std::vector<int;\nstatus U : a::;",
     "m.mc:1:27: error: expected '>', found ';'\n"
     "m.mc:2:12: error: 'a::' is not a type\n"},
    {"CRLF line ends and tabs: a tab is one column", "component a {\r\n\tstatus { X y; }\r\n}",
     "m.mc:2:11: error: unknown status type 'X'\n"},
    {"unexpected declaration", "components sb { }",
     "m.mc:1:1: error: expected 'status', 'component', 'refine' or 'import', found 'components'\n"},
    {"second sections and demons",
     "component sb { status { } status { } }\n"
     "refine sb { demon A invokes b.c; demon A invokes b.c; references x; references y; }",
     "m.mc:1:27: error: component 'sb' has a second status section\n"
     "m.mc:1:16: note: the first is here\n"
     "m.mc:2:34: error: refinement of 'sb' has a second demon; write a refinement for each\n"
     "m.mc:2:13: note: the first is here\n"
     "m.mc:2:80: error: refinement of 'sb' references a second component\n"
     "m.mc:2:66: note: the first is here\n"},
    {"keywords and names of the generated code",
     "status class : int; status S : int;\n"
     "component status { }\n"
     "component c { status { S int; } top { void delete(); void f(int new); } }",
     "m.mc:1:8: error: 'class' is a C++ keyword and cannot name a status type\n"
     "m.mc:2:11: error: 'status' is used by the generated code and cannot name a component\n"
     "m.mc:3:26: error: 'int' is a C++ keyword and cannot name a status variable\n"
     "m.mc:3:44: error: 'delete' is a C++ keyword and cannot name a service\n"
     "m.mc:3:65: error: 'new' is a C++ keyword and cannot name a parameter\n"},
    {"duplicates",
     "status S : int; status S2 : long; status S : char;\n"
     "component c { status { S a; S2 a; } top { void f(); void f(int x, int x); } }\n"
     "component c { }",
     "m.mc:1:42: error: status type 'S' is already declared\n"
     "m.mc:1:8: note: previous declaration is here\n"
     "m.mc:2:32: error: status variable 'a' is already declared in component 'c'\n"
     "m.mc:2:26: note: previous declaration is here\n"
     "m.mc:2:58: error: service 'f' is already declared in the top services of 'c'\n"
     "m.mc:2:48: note: previous declaration is here\n"
     "m.mc:2:71: error: parameter 'x' is already declared in service 'f'\n"
     "m.mc:2:64: note: previous declaration is here\n"
     "m.mc:3:11: error: component 'c' is already declared\n"
     "m.mc:2:11: note: previous declaration is here\n"},
    {"names used but never declared",
     "component sb { status { NOPE a; } top { void f(); } }\n"
     "refine nope { demon S invokes sb.f; references nope2; }\n"
     "refine sb { demon NOPE invokes vp.g; }\n"
     "refine sb { demon NOPE invokes sb.g; }",
     "m.mc:1:25: error: unknown status type 'NOPE'\n"
     "m.mc:2:8: error: unknown component 'nope'\n"
     "m.mc:2:21: error: unknown status type 'S'\n"
     "m.mc:2:48: error: unknown component 'nope2'\n"
     "m.mc:3:19: error: unknown status type 'NOPE'\n"
     "m.mc:3:32: error: unknown component 'vp'\n"
     "m.mc:4:19: error: unknown status type 'NOPE'\n"
     "m.mc:4:35: error: component 'sb' has no service 'g'\n"},
    {"names that would clash inside the generated classes",
     "status SB : int; status sb : int; status T : int; status SUPERCLASS_T : int;\n"
     "component sb { status { SB a; sb b; T c; SUPERCLASS_T d; } top { void SB(); } }\n"
     "component XY { }",
     "m.mc:2:25: error: status type 'SB' would share its name with the nested class 'sb::SB'\n"
     "m.mc:2:31: error: status type 'sb' would share its name with the interface class 'sb'\n"
     "m.mc:2:42: error: status type 'SUPERCLASS_T' would share its name with the refinement "
     "layer's name for 'T' below it\n"
     "m.mc:2:71: error: service 'SB' would share its name with the nested class 'sb::SB'\n"
     "m.mc:3:11: error: component 'XY' is its own name upper-cased, so its interface class and "
     "the nested class in it would share the name; use a lower-case letter\n"},
    {"two variables of one status type in a component",
     "status S : int; component c { status { S a; S b; } }",
     "m.mc:1:45: error: component 'c' already has a variable of status type 'S'; its interface "
     "class would declare 'S' twice\n"
     "m.mc:1:40: note: the first is here\n"},
    {"headers that would share a file or an include guard",
     "status S : int; component c { status { S a; } } component p { top { void f(); } }\n"
     "refine c { demon S invokes p.f; }\n"
     "refine c { demon S invokes p.f; references p; }\n"
     "component Ab { } component aB { }\n"
     "component a_status_type_refinement { } component a { status { } }",
     "m.mc:3:1: error: header 'c_status_constraint_S_updates_p.H' would be written twice\n"
     "m.mc:2:1: note: 'c_status_constraint_S_updates_p.H' comes from here\n"
     "m.mc:4:28: error: header 'aB.H' would have the include guard 'AB_H' of header 'Ab.H'\n"
     "m.mc:4:11: note: 'Ab.H' comes from here\n"
     "m.mc:5:54: error: header 'a_status_type_refinement.H' would be written twice\n"
     "m.mc:5:11: note: 'a_status_type_refinement.H' comes from here\n"},
    {"refinements that cannot be made",
     "status S : int; component c { top { void f(); } } component d { status { } }\n"
     "refine c { demon S invokes c.f; }\n"
     "refine d { demon S invokes c.f; }\n"
     "refine d { references c; }",
     "m.mc:2:8: error: component 'c' has no status section to refine\n"
     "m.mc:3:18: error: component 'd' has no status variable of type 'S'\n"
     "m.mc:4:1: error: refinement of 'd' has no demon\n"},
    {"types that cannot be used",
     "status S : void; status T : S; component c { top { void f(void x); } }",
     "m.mc:1:12: error: status type 'S' cannot wrap void\n"
     "m.mc:1:29: error: status type 'T' wraps status type 'S'; a status type wraps a plain C++ "
     "type\n"
     "m.mc:1:59: error: parameter 'x' cannot be of type void\n"},
    {"service types that are status types the component has no variable of",
     "status LEVEL : int; status S : int;\n"
     "component io { status { S s; } top { LEVEL level(); void f(const S& s, "
     "std::vector<LEVEL> l); } }",
     "m.mc:2:38: error: type 'LEVEL' names status type 'LEVEL', but component 'io' has no "
     "variable of it; its interface class declares only the status types of its variables\n"
     "m.mc:1:8: note: declared here\n"
     "m.mc:2:72: error: type 'std::vector<LEVEL>' names status type 'LEVEL', but component "
     "'io' has no variable of it; its interface class declares only the status types of its "
     "variables\n"
     "m.mc:1:8: note: declared here\n"},
    {"names that are include guard macros, also of another component's header",
     "status VP_H : int; component vp { status { VP_H v; } }\n"
     "component vp_h { top { void MODE_SUPPORT_H(); } }",
     "m.mc:1:8: error: 'VP_H' is the include guard of header 'vp.H' and cannot name a "
     "status type\n"
     "m.mc:1:30: note: 'vp.H' comes from here\n"
     "m.mc:2:11: error: component 'vp_h' would give its nested class the name 'VP_H', the "
     "include guard of header 'vp.H'\n"
     "m.mc:1:30: note: 'vp.H' comes from here\n"
     "m.mc:2:29: error: 'MODE_SUPPORT_H' is the include guard of header 'mode_support.h' "
     "and cannot name a service\n"},
    {"demon status types named like the trigger class's members",
     "status initializeConstraint : int; status pP : int; component p { top { void f(); } "
     "}\n"
     "component c { status { initializeConstraint i; pP q; } }\n"
     "refine c { demon initializeConstraint invokes p.f; }\n"
     "refine c { demon pP invokes p.f; }",
     "m.mc:3:18: error: status type 'initializeConstraint' would give the trigger class the "
     "name of its member function 'initializeConstraint'\n"
     "m.mc:4:18: error: status type 'pP' would give the trigger class the name of its "
     "pointer to 'p::P'\n"},
    {"status types named like the layers that declare them",
     "status c_status_type_refinement : int; status SUPERCLASS_x : int; status x : int;\n"
     "component c { status { c_status_type_refinement v; } }\n"
     "component SUPERCLASS_x { status { x v; } }",
     "m.mc:2:24: error: status type 'c_status_type_refinement' would share its name with "
     "the status type refinement layer 'c_status_type_refinement' that declares it\n"
     "m.mc:3:35: error: the refinement layer's name for status type 'x' below it, "
     "'SUPERCLASS_x', would be the name of component 'SUPERCLASS_x', which it re-exports\n"},
    {"a top service named like a status type its class holds",
     "status S : int; component c { status { S v; } top { S S(); } bottom { void S(); } }",
     "m.mc:1:55: error: service 'S' would hide status type 'S' of the interface class 'c' "
     "in its nested class\n"},
    {"providers hidden inside the trigger class",
     "status p : int; status q : int; component p { top { void f(); } }\n"
     "component c { status { p v; } }\n"
     "refine c { demon p invokes p.f; }\n"
     "component SUPERCLASS_q { top { void f(); } } component d { status { q v; } }\n"
     "refine d { demon q invokes SUPERCLASS_q.f; }",
     "m.mc:3:28: error: component 'p' would be hidden inside the trigger class by the "
     "trigger class's own name, where the trigger names 'p::P'\n"
     "m.mc:5:28: error: component 'SUPERCLASS_q' would be hidden inside the trigger class "
     "by its name for the status type below, where the trigger names "
     "'SUPERCLASS_q::SUPERCLASS_Q'\n"},
    {"names the compilers define as macros",
     "component unix { } component linux { } component i386 { }\n"
     "component __y { } component _Zz { } component _x { }\n"
     "status _S : int; component c { top { void f(int __x); } }",
     "m.mc:1:11: error: 'unix' is a macro that g++ and clang++ predefine in their GNU "
     "dialects and cannot name a component\n"
     "m.mc:1:30: error: 'linux' is a macro that g++ and clang++ predefine in their GNU "
     "dialects and cannot name a component\n"
     "m.mc:1:50: error: 'i386' is a macro that g++ and clang++ predefine in their GNU "
     "dialects and cannot name a component\n"
     "m.mc:2:11: error: '__y' is reserved for the C++ implementation and cannot name a "
     "component\n"
     "m.mc:2:29: error: '_Zz' is reserved for the C++ implementation and cannot name a "
     "component\n"
     "m.mc:2:47: error: component '_x' would give its nested class the reserved name '_X'\n"
     "m.mc:3:8: error: '_S' is reserved for the C++ implementation and cannot name a status "
     "type\n"
     "m.mc:3:49: error: '__x' is reserved for the C++ implementation and cannot name a "
     "parameter\n"},
    {"types that name what the headers declare",
     "status S : vp*; status T : std::vector<S>; status U : linux;\n"
     "component vp { status { S s; } top { void f(int x, x y); VP g(unsigned long VP_H); } "
     "}\n"
     "component c { status { } top { c_status_type_refinement h(); void g(); g k(); } }",
     "m.mc:1:12: error: status type 'S' wraps 'vp*', which names component 'vp'; an "
     "interface header cannot refer to a component's class\n"
     "m.mc:2:11: note: declared here\n"
     "m.mc:1:28: error: status type 'T' wraps 'std::vector<S>', which names status type "
     "'S'; a status type wraps a plain C++ type\n"
     "m.mc:1:8: note: declared here\n"
     "m.mc:1:55: error: status type 'U' wraps 'linux', which names 'linux', a macro that "
     "g++ and clang++ predefine in their GNU dialects\n"
     "m.mc:2:52: error: type 'x' names parameter 'x' before it\n"
     "m.mc:2:49: note: declared here\n"
     "m.mc:2:58: error: type 'VP' names 'VP', the nested class 'vp::VP', which an interface "
     "header cannot refer to\n"
     "m.mc:2:11: note: 'vp.H' comes from here\n"
     "m.mc:2:77: error: 'VP_H' is the include guard of header 'vp.H' and cannot name a "
     "parameter\n"
     "m.mc:2:11: note: 'vp.H' comes from here\n"
     "m.mc:3:32: error: type 'c_status_type_refinement' names the layer template "
     "'c_status_type_refinement', which no interface header can see\n"
     "m.mc:3:15: note: 'c_status_type_refinement.H' comes from here\n"
     "m.mc:3:72: error: type 'g' names service 'c.g', which the nested class declares\n"
     "m.mc:3:67: note: declared here\n"},
    {"names that clash with mode_support.h or the standard library",
     "component mode_support_h { } component mode_support { }\n"
     "component std { }",
     "m.mc:1:11: error: component 'mode_support_h' would give its nested class the name "
     "'MODE_SUPPORT_H', the include guard of header 'mode_support.h'\n"
     "m.mc:1:40: error: header 'mode_support.H' would have the include guard "
     "'MODE_SUPPORT_H' of header 'mode_support.h'\n"
     "m.mc:2:11: error: component 'std' would share its name with the namespace of the C++ "
     "standard library\n"},
    {"a status type that hides a namespace in a service's type",
     "status std : int; component c { status { std s; } top { std::size_t size(); } }",
     "m.mc:1:57: error: type 'std::size_t' names status type 'std' before '::'; the "
     "interface class declares it, so the name looks into it\n"
     "m.mc:1:8: note: declared here\n"},
    {"the refinement layer's name for a status type that is an include guard",
     "status R_H : long; component SUPERCLASS_r { status { R_H v; } }",
     "m.mc:1:54: error: the refinement layer's name for status type 'R_H' below it, "
     "'SUPERCLASS_R_H', is the include guard of header 'SUPERCLASS_r.H'\n"
     "m.mc:1:30: note: 'SUPERCLASS_r.H' comes from here\n"},
    {"a name that makes a header file name longer than a file system allows",
     "component "
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     " { status { } }",
     "m.mc:1:11: error: header file name '"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "_status_type_refinement.H' would be 265 bytes long; a file system allows at most 255\n"},
};

struct FolderState {
  std::vector<std::string> names;
  std::string keptText;
  timespec keptTime;
};

FolderState stateOf(const TempDir& dir) {
  struct stat info {};
  stat((dir / "out/kept.H").c_str(), &info);
  return {listFolder(dir / "out"), readFile((dir / "out/kept.H").string()), info.st_mtim};
}

TEST(Mcgen, BadModelsAreReportedInFullAndChangeNothing) {
  for (const BadModel& bad : BAD_MODELS) {
    SCOPED_TRACE(bad.name);
    TempDir dir;
    fs::create_directory(dir / "out");
    writeFile(dir / "out/kept.H", "// an earlier header\n");
    writeFile(dir / "m.mc", bad.model);
    const FolderState before = stateOf(dir);
    const auto run = mcgen({"-o", "out", "m.mc"}, dir);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_TRUE(sameText(bad.diagnostics, run.err));
    EXPECT_EQ("", run.out);
    const FolderState after = stateOf(dir);
    EXPECT_EQ(before.names, after.names);
    EXPECT_EQ(before.keptText, after.keptText);
    EXPECT_EQ(before.keptTime.tv_sec, after.keptTime.tv_sec);
    EXPECT_EQ(before.keptTime.tv_nsec, after.keptTime.tv_nsec);
    EXPECT_EQ((std::vector<std::string>{"m.mc", "out"}), listFolder(dir.path()));
  }
}

TEST(Mcgen, BadModelsGiveTheSameDiagnosticsAndNoGraph) {
  for (const BadModel& bad : BAD_MODELS) {
    SCOPED_TRACE(bad.name);
    TempDir dir;
    writeFile(dir / "m.mc", bad.model);
    const auto printed = mcgen({"--graph=mermaid", "m.mc"}, dir);
    EXPECT_EQ(1, printed.exitStatus);
    EXPECT_TRUE(sameText(bad.diagnostics, printed.err));
    EXPECT_EQ("", printed.out);
    const auto filed = mcgen({"--graph=dot", "--graph-out", "m.dot", "m.mc"}, dir);
    EXPECT_EQ(1, filed.exitStatus);
    EXPECT_TRUE(sameText(bad.diagnostics, filed.err));
    EXPECT_EQ(std::vector<std::string>{"m.mc"}, listFolder(dir.path()));
  }
}

TEST(Mcgen, DiagnosticsNameEachFileAsGiven) {
  TempDir dir;
  fs::create_directory(dir / "models");
  writeFile(dir / "models/a.mc", "component a { status { T x; } }\n");
  writeFile(dir / "models/b.mc", "status T : int;\ncomponent b { status { T y; U z; } }\n");
  const auto run = mcgen({"models/a.mc", "./models/b.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ("./models/b.mc:2:29: error: unknown status type 'U'\n", run.err);
}

TEST(Mcgen, FilesThatCannotBeReadAreReportedAndNothingIsWritten) {
  TempDir dir;
  copyModel("example.mc", dir);
  fs::create_directory(dir / "folder.mc");
  const auto run = mcgen({"missing.mc", "example.mc", "folder.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(
      "mcgen: cannot read missing.mc: No such file or directory\n"
      "mcgen: cannot read folder.mc: Is a directory\n",
      run.err);
  EXPECT_EQ((std::vector<std::string>{"example.mc", "folder.mc"}), listFolder(dir.path()));
}

TEST(Mcgen, UsageErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  const Case cases[] = {
      {{}, "mcgen: no model file given\n"},
      {{"--werror"}, "mcgen: no model file given\n"},
      {{"--frobnicate", "m.mc"}, "mcgen: unknown option '--frobnicate'\n"},
      {{"m.mc", "-o"}, "mcgen: option '-o' needs a folder\n"},
      {{"--out-dir=", "m.mc"}, "mcgen: option '--out-dir' needs a folder\n"},
      {{"--werror=yes", "m.mc"}, "mcgen: option '--werror' takes no value\n"},
      {{"--list", "m.mc"}, "mcgen: unknown option '--list'\n"},
      {{"--graph=svg", "m.mc"}, "mcgen: option '--graph' needs dot or mermaid, not 'svg'\n"},
      {{"m.mc", "--graph"}, "mcgen: option '--graph' needs a format, dot or mermaid\n"},
      {{"--graph-out", "g.dot", "m.mc"}, "mcgen: option '--graph-out' needs '--graph'\n"},
      {{"--graph=dot", "--list-outputs", "m.mc"},
       "mcgen: options '--graph' and '--list-outputs' cannot be given together\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto run = mcgen(c.arguments, dir);
    EXPECT_EQ(2, run.exitStatus) << c.error;
    EXPECT_EQ(std::string(c.error) + "Try 'mcgen --help'.\n", run.err);
    EXPECT_TRUE(listFolder(dir.path()).empty());
  }
}

TEST(Mcgen, HelpAndVersion) {
  TempDir dir;
  const auto help = mcgen({"--help"}, dir);
  EXPECT_EQ(0, help.exitStatus);
  EXPECT_EQ(0u, help.out.rfind("usage: mcgen [options] MODEL...\n", 0));
  const auto version = mcgen({"--version"}, dir);
  EXPECT_EQ(0, version.exitStatus);
  EXPECT_EQ("mcgen " MCGEN_VERSION "\n", version.out);
}

TEST(Mcgen, EveryFormOfAnOptionWithAValue) {
  const std::vector<std::vector<std::string>> forms = {
      {"-o", "gen"}, {"-ogen"}, {"--out-dir", "gen"}, {"--out-dir=gen"}};
  for (const auto& form : forms) {
    TempDir dir;
    copyModel("example.mc", dir);
    std::vector<std::string> arguments = form;
    arguments.insert(arguments.begin(), "--list-outputs");
    arguments.push_back("example.mc");
    const auto run = mcgen(arguments, dir);
    EXPECT_EQ(0, run.exitStatus) << form[0];
    EXPECT_EQ(0u, run.out.rfind("gen/vp.H\n", 0)) << form[0];
  }
}

TEST(Mcgen, OptionsEndAtDoubleDash) {
  TempDir dir;
  writeFile(dir / "-odd.mc", "component odd { }\n");
  const auto run = mcgen({"--list-outputs", "--", "-odd.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("odd.H\n", run.out);
}

timespec mtimeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtim;
}

void setOldMtime(const fs::path& path) {
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), old, 0);
}

TEST(Mcgen, UnchangedHeadersKeepTheirTimeAndChangedOnesAreReplaced) {
  TempDir dir;
  copyModel("example.mc", dir);
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& header : EXAMPLE_HEADERS) setOldMtime(dir / "out" / header);

  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& header : EXAMPLE_HEADERS) {
    EXPECT_EQ(1000000000, mtimeOf(dir / "out" / header).tv_sec) << header << " was rewritten";
  }

  // vp gains a top service: only its interface header changes.
  std::string model = readFile((dir / "example.mc").string());
  const std::string bottom = "  bottom {";
  model.replace(model.find(bottom), bottom.size(), "  top { void ping(); }\n  bottom {");
  writeFile(dir / "example.mc", model);
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& header : EXAMPLE_HEADERS) {
    const bool changed = mtimeOf(dir / "out" / header).tv_sec != 1000000000;
    EXPECT_EQ(header == "vp.H", changed) << header;
  }
  EXPECT_NE(std::string::npos,
            readFile((dir / "out/vp.H").string()).find("    virtual void ping() = 0;\n"));
  EXPECT_EQ(EXAMPLE_HEADERS, listFolder(dir / "out")) << "no temporary file is left";
}

// Only a file of exactly the header's bytes counts as unchanged; whatever
// else stands under a header's name is replaced, and nothing is read from a
// FIFO, which would never end.
TEST(Mcgen, FilesThatDifferOrAreNoFilesAreReplaced) {
  TempDir dir;
  copyModel("example.mc", dir);
  fs::create_directory(dir / "out");
  const std::string vp = readFile(dataPath("mcgen/vp.H"));
  const std::string sb = readFile(dataPath("driver/sb.H"));
  writeFile(dir / "out/vp.H", vp + "\n");
  writeFile(dir / "out/sb.H", sb.substr(0, sb.size() - 1));
  ASSERT_EQ(0, mkfifo((dir / "out/sb_status_type_refinement.H").c_str(), 0644));
  const auto run = mcgen({"-o", "out", "example.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ(EXAMPLE_HEADERS, listFolder(dir / "out"));
  for (const auto& header : EXAMPLE_HEADERS) {
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / header)) << header;
  }
  expectExampleHeaders(dir / "out");
}

// Headers are written on several threads; what fails is still reported in
// the order of the headers, the same on every run.
TEST(Mcgen, HeadersThatCannotBeWrittenAreReportedInOrderAndTheOthersAreWritten) {
  TempDir dir;
  copyModel("example.mc", dir);
  const char* const blocked[] = {"vp.H", "sb_status_type_refinement.H",
                                 "sb_status_constraint_STATUS_POSITION_updates_vp.H"};
  for (const char* header : blocked) fs::create_directories(dir / "out" / header);
  const std::string expected = std::string(EXAMPLE_WARNINGS) +
                               "mcgen: cannot write out/vp.H: Is a directory\n"
                               "mcgen: cannot write out/sb_status_type_refinement.H: "
                               "Is a directory\n"
                               "mcgen: cannot write out/"
                               "sb_status_constraint_STATUS_POSITION_updates_vp.H: "
                               "Is a directory\n";
  for (int run = 0; run < 5; ++run) {
    fs::remove(dir / "out/sb.H");
    const auto result = mcgen({"-o", "out", "example.mc"}, dir);
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ(expected, result.err) << "run " << run;
    EXPECT_EQ(EXAMPLE_HEADERS, listFolder(dir / "out")) << "no temporary file is left";
    EXPECT_TRUE(matchesGolden(readFile((dir / "out/sb.H").string()), "driver/sb.H"));
  }
}

// Without room for a thread's stack, mcgen does the work on its own thread.
// Threads take stacks of the stack limit's size; where the hard limit keeps it
// below 8 MiB, some threads may start, and the outcome must be the same.
TEST(Mcgen, HeadersAreWrittenWhenNoThreadCanBeStarted) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
#endif
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = runProcess(
      "/bin/sh",
      {"-c", "ulimit -s 8192 2>/dev/null; ulimit -v 12000 && exec \"$0\" \"$@\"", MCGEN_PATH,
       "-o", "out", "example.mc"},
      dir.path());
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ(EXAMPLE_WARNINGS, run.err);
  ASSERT_EQ(EXAMPLE_HEADERS, listFolder(dir / "out"));
  expectExampleHeaders(dir / "out");
}

// A header of many blocks is compared with its file to the last byte: a
// difference far into it, or a byte too many or too few, rewrites it.
TEST(Mcgen, LargeHeadersAreComparedToTheLastByte) {
  TempDir dir;
  std::string types, variables;
  for (int i = 0; i < 4000; ++i) {
    types += "status S" + std::to_string(i) + " : long;\n";
    variables += "    S" + std::to_string(i) + " v" + std::to_string(i) + ";\n";
  }
  writeFile(dir / "big.mc", types + "component big {\n  status {\n" + variables + "  }\n}\n");
  ASSERT_EQ(0, mcgen({"big.mc"}, dir).exitStatus);
  const std::string header = readFile((dir / "big.H").string());
  ASSERT_GT(header.size(), 100000u);

  // A new header is a plain file that the umask governs, like any other.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(0, ::stat((dir / "big.H").c_str(), &status));
  EXPECT_EQ(0666 & ~mask, status.st_mode & 07777);

  std::string changedLate = header;
  changedLate[header.size() - 20] = '#';
  const std::string variants[] = {header, changedLate, header + "\n",
                                  header.substr(0, header.size() - 1)};
  for (const std::string& variant : variants) {
    writeFile(dir / "big.H", variant);
    setOldMtime(dir / "big.H");
    ASSERT_EQ(0, mcgen({"big.mc"}, dir).exitStatus);
    const bool rewritten = mtimeOf(dir / "big.H").tv_sec != 1000000000;
    EXPECT_EQ(variant != header, rewritten) << variant.size() << " bytes";
    EXPECT_TRUE(readFile((dir / "big.H").string()) == header) << variant.size() << " bytes";
  }
}

// Hostile inputs end in diagnostics, never in a crash, with a 1 MiB stack.
TEST(Mcgen, HostileInputsNeitherCrashNorExhaustTheStack) {
  std::string noise;
  unsigned state = 12345;
  for (int i = 0; i < (1 << 20); ++i) {
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>(state >> 16);
  }
  const std::string inputs[] = {
      "status S : " + std::string(1000000, '<') + ";",
      "component c { " + std::string(1000000, '{'),
      std::string(1000000, '}'),
      "component c { top { void f(" + std::string(500000, ',') + "); } }",
      "/*" + std::string(1000000, '*'),
      noise,
  };
  for (const std::string& input : inputs) {
    TempDir dir;
    writeFile(dir / "m.mc", input);
    const auto run = runProcess(
        "/bin/sh", {"-c", "ulimit -s 1024 && exec \"$0\" \"$@\"", MCGEN_PATH, "m.mc"}, dir.path());
    EXPECT_EQ(1, run.exitStatus) << input.substr(0, 40);
    EXPECT_EQ(0u, run.err.rfind("m.mc:", 0)) << input.substr(0, 40);
    EXPECT_EQ(std::vector<std::string>{"m.mc"}, listFolder(dir.path()));
  }
}

}  // namespace
