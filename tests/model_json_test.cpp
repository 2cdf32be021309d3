// mcgen --describe=json: the document of the tests' models validates against
// docs/model.schema.json, which describes every member; golden documents
// catch any change of shape; the headers that the document lists are the
// files that mcgen writes, on random models too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Golden.h"
#include "generators/HeaderKinds.h"
#include "language/ModelJson.h"
#include "JsonSchema.h"
#include "Process.h"
#include "RandomModels.h"

namespace fs = std::filesystem;

namespace {

const std::string SCHEMA = std::string(MODEGEN_TEST_SOURCE_DIR) + "/../docs/model.schema.json";
const fs::path SOURCE = fs::path(MODEGEN_TEST_SOURCE_DIR) / "..";

ProcessResult mcgen(const std::vector<std::string>& arguments, const fs::path& dir) {
  return runProcess(MCGEN_PATH, arguments, dir);
}

TEST(ModelJson, TheSchemaIsOneAndDescribesEveryMember) {
  TempDir dir;
  expectValidAgainstSchema(SCHEMA, {}, dir.path(), JsonCheck::Described);
}

// The kinds of header that the schema names are those of the table of
// header kinds, a new kind included.
TEST(ModelJson, TheSchemasKindsOfHeaderAreTheTables) {
  const std::string schema = readFile(SCHEMA);
  const std::size_t kind = schema.find("\"header_kind\": {");
  ASSERT_NE(std::string::npos, kind);
  const std::size_t open = schema.find("\"enum\": [", kind);
  const std::size_t close = schema.find(']', open);
  ASSERT_NE(std::string::npos, close);
  const std::string listed = schema.substr(open, close - open);
  static const std::regex quoted("\"([a-z_]+)\"");
  std::set<std::string> inSchema;
  for (auto match = std::sregex_iterator(listed.begin(), listed.end(), quoted);
       match != std::sregex_iterator(); ++match) {
    if ((*match)[1] != "enum") inSchema.insert((*match)[1]);
  }
  std::set<std::string> inTable;
  for (const HeaderKindRow& row : headerKinds()) inTable.insert(headerKindName(row.facts));
  EXPECT_EQ(inTable, inSchema);
}

// Models whose documents hold every member: the thermostat, one whose every
// declaration has a doc comment, and one that imports another, with an
// umbrella header, which comes from no declaration.
TEST(ModelJson, GoldenDocuments) {
  struct Case {
    const char* golden;
    fs::path dir;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"json/thermostat.json", SOURCE / "examples/thermostat", {"thermostat.mc"}},
      // Every kind of declaration with a doc comment.
      {"json/documented.json", fs::path(MODEGEN_TEST_DATA_DIR) / "doc_comments",
       {"-Wno-trigger-arguments", "documented.mc"}},
      {"json/alarm_importing_devices.json",
       SOURCE / "tests/consumer/project",
       {"-I", "devices", "--umbrella=panel.h", "alarm/alarm.mc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::vector<std::string> arguments{"--describe=json"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = mcgen(arguments, c.dir);
    EXPECT_EQ(0, run.exitStatus) << run.err;
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(matchesGolden(run.out, c.golden));
  }
}

// The diagnostics cases that check without an error, the examples, the
// models of the tests and models with imports: each document validates. A
// case with an error prints nothing on standard output.
TEST(ModelJson, TheDocumentsOfTheTestsModelsValidate) {
  TempDir dir;
  std::vector<std::string> documents;
  std::size_t rejected = 0;
  const auto describe = [&](const fs::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--describe=json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ProcessResult run = mcgen(all, folder);
    if (run.exitStatus != 0) {
      EXPECT_EQ(1, run.exitStatus) << arguments.back() << run.err;
      EXPECT_EQ("", run.out) << arguments.back();
      EXPECT_NE(std::string::npos, run.err.find("error: ")) << arguments.back();
      ++rejected;
      return;
    }
    const std::string name = std::to_string(documents.size()) + ".json";
    writeFile(dir / name, run.out);
    documents.push_back(name);
  };
  const fs::path cases = fs::path(MODEGEN_TEST_DATA_DIR) / "diagnostics";
  fs::copy(cases / "files", dir / "files", fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.path().extension() != ".mc") continue;
    fs::copy_file(entry.path(), dir / entry.path().filename());
    describe(dir.path(), {entry.path().filename().string()});
  }
  for (const auto& entry : fs::directory_iterator(fs::path(MODEGEN_TEST_DATA_DIR) / "models")) {
    describe(entry.path().parent_path(), {entry.path().filename().string()});
  }
  describe(SOURCE / "examples/lamp", {"lamp.mc"});
  describe(fs::path(MODEGEN_TEST_DATA_DIR) / "doc_comments", {"documented.mc"});
  describe(SOURCE / "examples/thermostat", {"thermostat.mc"});
  describe(SOURCE / "tests/consumer/project", {"-I", "devices", "alarm/alarm.mc"});
  describe(SOURCE / "tests/consumer/project",
           {"devices/devices.mc", "--umbrella=all.h", "alarm/alarm.mc"});
  describe(dir.path(), {"files/lamp.mc", "files/types.mc"});
  // Both kinds must be there for the test to mean something.
  EXPECT_GE(documents.size(), 10u);
  EXPECT_GE(rejected, 20u);
  expectValidAgainstSchema(SCHEMA, documents, dir.path());
}

TEST(ModelJson, DescribeOutIsWrittenWholeOnlyWhenItChangesAndIsATargetOfTheDependencyFile) {
  TempDir dir;
  const std::string model = "status LEVEL : int;\ncomponent lamp { status { LEVEL level; } }\n";
  writeFile(dir / "lamp.mc", model);
  const std::vector<std::string> arguments{"--describe=json", "--describe-out=gen/lamp.json",
                                           "--depfile=gen/lamp.d", "--stamp=gen/lamp.stamp",
                                           "lamp.mc"};
  const ProcessResult first = mcgen(arguments, dir.path());
  ASSERT_EQ(0, first.exitStatus) << first.err;
  EXPECT_EQ("", first.out);
  EXPECT_EQ("gen/lamp.stamp \\\n gen/lamp.json: \\\n lamp.mc\n\nlamp.mc:\n",
            readFile((dir / "gen/lamp.d").string()));
  EXPECT_EQ(mcgen({"--describe=json", "lamp.mc"}, dir.path()).out,
            readFile((dir / "gen/lamp.json").string()));
  EXPECT_EQ((std::vector<std::string>{"lamp.d", "lamp.json", "lamp.stamp"}),
            listFolder(dir / "gen"));

  const timespec before = modificationTime(dir / "gen/lamp.json");
  const ProcessResult again = mcgen(arguments, dir.path());
  ASSERT_EQ(0, again.exitStatus) << again.err;
  const timespec after = modificationTime(dir / "gen/lamp.json");
  EXPECT_TRUE(sameTime(before, after));

  const std::string json = readFile((dir / "gen/lamp.json").string());
  writeFile(dir / "lamp.mc", model + "component lamp { }\n");
  const ProcessResult broken = mcgen(arguments, dir.path());
  EXPECT_EQ(1, broken.exitStatus);
  EXPECT_EQ("", broken.out);
  EXPECT_NE(std::string::npos, broken.err.find("lamp.mc:3:11: error: "));
  EXPECT_EQ(json, readFile((dir / "gen/lamp.json").string()));
}

// The header file names of a document: those listed for its declarations
// and those that the run writes, as the document lays them out.
struct ListedHeaders {
  std::multiset<std::string> ofDeclarations;
  std::multiset<std::string> written;
};

ListedHeaders listedHeaders(const std::string& json) {
  static const std::regex header(R"re(\{"file": "([^"]+)", "kind": "[a-z_]+"(, "declaration")?)re");
  ListedHeaders listed;
  for (auto match = std::sregex_iterator(json.begin(), json.end(), header);
       match != std::sregex_iterator(); ++match) {
    ((*match)[2].matched ? listed.written : listed.ofDeclarations).insert((*match)[1].str());
  }
  return listed;
}

// Random models (and one mutation of each, often rejected): the document of
// each accepted one validates, and the headers it lists, for its
// declarations and for the run, are exactly the files that mcgen writes; a
// rejected one prints nothing.
TEST(ModelJson, RandomModelsListTheHeadersThatMcgenWrites) {
  constexpr std::uint32_t SEEDS = 80;
  TempDir dir;
  std::vector<std::string> documents;
  std::size_t models = 0;
  for (std::uint32_t seed = 1; seed <= SEEDS; ++seed) {
    const RandomModel valid = randomModel(seed);
    for (const RandomModel& model : {valid, mutated(valid, seed)}) {
      const fs::path folder = dir / ("m" + std::to_string(models++));
      fs::create_directory(folder);
      writeFile(folder / "m.mc", model.text());
      const ProcessResult described = mcgen({"--describe=json", "m.mc"}, folder);
      const ProcessResult written = mcgen({"-o", "out", "m.mc"}, folder);
      ASSERT_EQ(written.exitStatus, described.exitStatus) << "seed " << seed << "\n"
                                                          << model.text();
      if (described.exitStatus != 0) {
        EXPECT_EQ("", described.out) << "seed " << seed;
        continue;
      }
      std::multiset<std::string> files;
      for (const std::string& name : listFolder(folder / "out")) {
        if (name != ".mcgen-outputs") files.insert(name);
      }
      const ListedHeaders listed = listedHeaders(described.out);
      EXPECT_EQ(files, listed.ofDeclarations) << "seed " << seed << "\n" << model.text();
      EXPECT_EQ(files, listed.written) << "seed " << seed << "\n" << model.text();
      const std::string name = "m" + std::to_string(documents.size()) + ".json";
      writeFile(dir / name, described.out);
      documents.push_back(name);
    }
  }
  EXPECT_GE(documents.size(), SEEDS / 2);
  expectValidAgainstSchema(SCHEMA, documents, dir.path());
}

}  // namespace
