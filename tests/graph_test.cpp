#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "RandomModels.h"
#include "graph/DotWriter.h"
#include "graph/MermaidWriter.h"
#include "graph/ModelGraph.h"
#include "graph/SvgWriter.h"

namespace fs = std::filesystem;

namespace {

const std::string THERMOSTAT =
    std::string(MODEGEN_TEST_SOURCE_DIR) + "/../examples/thermostat/thermostat.mc";

// `dir` becomes the working folder, so bare file names in the arguments, and a relative output
// path, are resolved inside it.
ProcessResult mcgen(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runProcess(MCGEN_PATH, arguments, dir.path());
}

struct Format {
  const char* option;
  const char* extension;  // of its expected files
};

const Format FORMATS[] = {
    {"--graph=dot", "dot"}, {"--graph=mermaid", "mmd"}, {"--graph=svg", "svg"}};

TEST(Graph, ThermostatInEachFormatAndNoHeader) {
  for (const Format& format : FORMATS) {
    SCOPED_TRACE(format.option);
    TempDir dir;
    const auto run = mcgen({format.option, THERMOSTAT}, dir);
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(matchesGolden(run.out, std::string("graph/thermostat.") + format.extension));
    EXPECT_TRUE(listFolder(dir.path()).empty());
  }
}

// Angle brackets, ampersands and commas in C++ types, a bottom service with
// parameters (a dashed edge) and a refinement that references a third
// component.
TEST(Graph, TypesThatNeedEscapingInEachFormatWithTheWarningsOfANormalRun) {
  TempDir dir;
  fs::copy_file(dataPath("models/escaping.mc"), dir / "escaping.mc");
  // --list-outputs gives the diagnostics of a normal run without leaving headers behind, which the
  // folder listing at the end confirms.
  const auto normal = mcgen({"--list-outputs", "escaping.mc"}, dir);
  ASSERT_EQ(0, normal.exitStatus);
  // The model has to cause a warning, or the comparisons below would only match one empty text
  // with another.
  ASSERT_NE("", normal.err);
  for (const Format& format : FORMATS) {
    SCOPED_TRACE(format.option);
    const auto run = mcgen({format.option, "escaping.mc"}, dir);
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ(normal.err, run.err);
    EXPECT_TRUE(matchesGolden(run.out, std::string("graph/escaping.") + format.extension));
  }
  EXPECT_EQ(std::vector<std::string>{"escaping.mc"}, listFolder(dir.path()));
}

// A component of an imported file is drawn, marked as imported, and no
// header of the model is written.
TEST(Graph, ImportedComponentsAreDrawnAndMarked) {
  for (const Format& format : FORMATS) {
    SCOPED_TRACE(format.option);
    TempDir dir;
    fs::create_directory(dir / "lib");
    fs::copy_file(dataPath("graph/imported/app.mc"), dir / "app.mc");
    fs::copy_file(dataPath("graph/imported/lib/display.mc"), dir / "lib/display.mc");
    const auto run = mcgen({format.option, "app.mc"}, dir);
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(matchesGolden(run.out, std::string("graph/imported.") + format.extension));
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ((std::vector<std::string>{"app.mc", "lib"}), listFolder(dir.path()));
  }
}

TEST(Graph, WarningsAsErrorsGiveNoGraph) {
  TempDir dir;
  fs::copy_file(dataPath("models/example.mc"), dir / "example.mc");
  const auto run = mcgen({"--werror", "--graph=mermaid", "example.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(0u, run.err.find("example.mc:18:36: error: service 'vp.update_view' takes"));
  EXPECT_EQ("", run.out);
}

TEST(Graph, GraphOutWritesTheFileWholeInsteadOfStandardOutput) {
  TempDir dir;
  const auto first = mcgen({"--graph=mermaid", "--graph-out", "model.mmd", THERMOSTAT}, dir);
  EXPECT_EQ(0, first.exitStatus) << first.err;
  EXPECT_EQ("", first.out);
  EXPECT_TRUE(matchesGolden(readFile((dir / "model.mmd").string()), "graph/thermostat.mmd"));

  // The same graph leaves the file alone; another replaces it, and no
  // file of the writing is left behind.
  const timespec written = modificationTime(dir / "model.mmd");
  ASSERT_EQ(0, mcgen({"--graph=mermaid", "--graph-out=model.mmd", THERMOSTAT}, dir).exitStatus);
  const timespec after = modificationTime(dir / "model.mmd");
  EXPECT_EQ(written.tv_sec, after.tv_sec);
  EXPECT_EQ(written.tv_nsec, after.tv_nsec);
  ASSERT_EQ(0, mcgen({"--graph", "dot", "--graph-out", "model.mmd", THERMOSTAT}, dir).exitStatus);
  EXPECT_TRUE(matchesGolden(readFile((dir / "model.mmd").string()), "graph/thermostat.dot"));
  EXPECT_EQ(std::vector<std::string>{"model.mmd"}, listFolder(dir.path()));

  // As for headers, a missing folder is made.
  ASSERT_EQ(0, mcgen({"--graph=dot", "--graph-out", "sub/model.dot", THERMOSTAT}, dir).exitStatus);
  EXPECT_TRUE(matchesGolden(readFile((dir / "sub/model.dot").string()), "graph/thermostat.dot"));
}

TEST(Graph, AGraphThatCannotBeWrittenIsReported) {
  // In the first path a plain file stands where a folder is needed; the others name a folder that
  // exists, plainly, with a trailing slash and as the working folder itself.
  const std::pair<const char*, const char*> cases[] = {
      {"file/model.dot", "Not a directory"},
      {"folder", "is a folder"},
      {"folder/", "is a folder"},
      {".", "is a folder"},
  };
  for (const auto& [path, reason] : cases) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    writeFile(dir / "file", "");
    const auto run = mcgen({"--graph=dot", "--graph-out", path, THERMOSTAT}, dir);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ(std::string("mcgen: cannot write ") + path + ": " + reason + "\n", run.err);
    EXPECT_EQ((std::vector<std::string>{"file", "folder"}), listFolder(dir.path()));
    EXPECT_TRUE(listFolder(dir / "folder").empty());
  }
}

TEST(Graph, TheReadmeAndTheCommandLineDocumentShowTheThermostatsGraph) {
  for (const char* name : {"README.md", "docs/command-line.md"}) {
    SCOPED_TRACE(name);
    const std::string text = readFile(std::string(MODEGEN_TEST_SOURCE_DIR) + "/../" + name);
    const std::string opening = "```mermaid\n";
    const auto start = text.find(opening);
    ASSERT_NE(std::string::npos, start);
    // Searching past the opening line finds the closing fence. With the opening at 100 and its 11
    // characters, a fence at 300 gives the 189 characters from 111 on.
    const auto end = text.find("```\n", start + opening.size());
    ASSERT_NE(std::string::npos, end);
    EXPECT_TRUE(matchesGolden(text.substr(start + opening.size(), end - start - opening.size()),
                              "graph/thermostat.mmd"));
  }
}

// Whether `text` is well-formed XML, as Python's parser reads it; the
// parser's complaint otherwise.
std::string xmlProblem(const std::string& text) {
  TempDir dir;
  writeFile(dir / "file.xml", text);
  const ProcessResult parsed = runProcess(
      "python3", {"-c", "import sys, xml.etree.ElementTree as e; e.parse(sys.argv[1])", "file.xml"},
      dir.path());
  return parsed.exitStatus == 0 ? "" : parsed.err;
}

TEST(Graph, TheSvgPicturesAreWellFormedXml) {
  for (const char* name : {"thermostat", "escaping", "imported"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ("", xmlProblem(readFile(dataPath(std::string("graph/") + name + ".svg"))));
  }
}

// The boxes of the components of a picture, from its rects of class
// "component": x, y, width, height.
std::vector<std::vector<int>> componentBoxes(const std::string& svg) {
  std::vector<std::vector<int>> boxes;
  const std::string opening = "<rect class=\"component\"";
  for (std::size_t at = svg.find(opening); at != std::string::npos;
       at = svg.find(opening, at + 1)) {
    const std::string element = svg.substr(at, svg.find("/>", at) - at);
    std::vector<int> box;
    for (const char* attribute : {" x=\"", " y=\"", " width=\"", " height=\""}) {
      const std::size_t value = element.find(attribute) + std::string(attribute).size();
      box.push_back(std::stoi(element.substr(value)));
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Fifty components, each triggering one before it, and two cycles: no two
// boxes overlap, and each lies inside the picture.
TEST(Graph, TheSvgBoxesOfFiftyComponentsDoNotOverlap) {
  std::string model = "status LEVEL : int;\n";
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    model += "component c" + n + " {\n  status { LEVEL level; }\n  top { void run" + n +
             "(); }\n}\n";
    if (i > 0) {
      const std::string to = std::to_string((i * 7) % i);
      model += "refine c" + n + " { demon LEVEL invokes c" + to + ".run" + to + "; }\n";
    }
  }
  model += "refine c0 { demon LEVEL invokes c49.run49; }\nrefine c3 { demon LEVEL invokes "
           "c3.run3; }\n";
  TempDir dir;
  writeFile(dir / "fifty.mc", model);
  const auto run = mcgen({"--graph=svg", "fifty.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", xmlProblem(run.out));
  const std::vector<std::vector<int>> boxes = componentBoxes(run.out);
  ASSERT_EQ(50u, boxes.size());
  const std::size_t sizeAt = run.out.find("<svg ");
  const int width = std::stoi(run.out.substr(run.out.find("width=\"", sizeAt) + 7));
  const int height = std::stoi(run.out.substr(run.out.find("height=\"", sizeAt) + 8));
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    EXPECT_TRUE(boxes[a][0] >= 0 && boxes[a][1] >= 0 && boxes[a][0] + boxes[a][2] <= width &&
                boxes[a][1] + boxes[a][3] <= height)
        << "box " << a << " outside the picture";
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      const bool apart = boxes[a][0] + boxes[a][2] <= boxes[b][0] ||
                         boxes[b][0] + boxes[b][2] <= boxes[a][0] ||
                         boxes[a][1] + boxes[a][3] <= boxes[b][1] ||
                         boxes[b][1] + boxes[b][3] <= boxes[a][1];
      EXPECT_TRUE(apart) << "boxes " << a << " and " << b << " overlap";
    }
  }
}

// Every character that means something to one of the formats, in every
// place where text goes; and a name that is a word of Mermaid's own.
ModelGraph reservedCharacters() {
  ModelGraph graph;
  // In these literals `\\n` is a backslash and the letter n, which DOT would read as a line break
  // unless the backslash is escaped. `#quot;` and `#35;` already look like Mermaid entities, so
  // their own # has to be escaped for them to be shown as written.
  graph.components.push_back(
      {"end", false, {{"v", "S\"q\"", "a<b>&c|{d}\\l#quot;`e`"}},
       {{"void f(x<\"y\"> z)", false}, {"{ | } & # \\n", true}}});
  graph.components.push_back({"graph \"g\" {x|y} <p>", true, {}, {}});
  // One trigger holds 0 in the optional field and the other nullopt, so that zero cannot pass for
  // a missing value.
  graph.triggers.push_back({0, 1, "S\"q\"", "f<&>", 0, true});
  graph.triggers.push_back({1, 1, "T|{}", "\\g#35;", std::nullopt, false});
  return graph;
}

// Every line the graph shows, sorted.
std::vector<std::string> shownLines(const ModelGraph& graph) {
  std::vector<std::string> lines;
  for (const GraphComponent& component : graph.components) {
    for (const auto& part :
         {headingLines(component), variableLines(component), serviceLines(component)}) {
      lines.insert(lines.end(), part.begin(), part.end());
    }
  }
  for (const GraphTrigger& trigger : graph.triggers) {
    const auto label = triggerLabelLines(graph, trigger);
    lines.insert(lines.end(), label.begin(), label.end());
  }
  // Graphviz writes its texts in an order of its own, so both sides are sorted; a line that
  // appears twice still has to be drawn twice.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The texts of an SVG that Graphviz drew, unescaped and sorted, leaving out
// the blank ones of empty record fields.
std::vector<std::string> textsOf(const std::string& svg) {
  std::vector<std::string> texts;
  // After each text `at` stands on the closing tag, which the search does not match because of its
  // slash, so it goes on to the next element.
  for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at)) {
    const auto start = svg.find('>', at) + 1;
    at = svg.find("</text>", start);
    const std::string escaped = svg.substr(start, at - start);
    std::string text;
    // Undoes the XML escaping. In `a&lt;b` the ampersand is at 1 and the semicolon at 4, so the
    // entity is the two characters `lt`; i moves to 4 and the loop's step takes it to `b`. A
    // numeric entity such as `#45` gives the character with that code, a hyphen.
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] != '&') {
        text += escaped[i];
        continue;
      }
      const auto semicolon = escaped.find(';', i);
      const std::string entity = escaped.substr(i + 1, semicolon - i - 1);
      if (entity == "lt") text += '<';
      else if (entity == "gt") text += '>';
      else if (entity == "amp") text += '&';
      else if (entity == "quot") text += '"';
      else if (entity[0] == '#') text += static_cast<char>(std::stoi(entity.substr(1)));
      else ADD_FAILURE() << "unknown entity &" << entity << ";";
      i = semicolon;
    }
    if (text.find_first_not_of(' ') != std::string::npos) texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

bool graphvizInstalled() {
  TempDir dir;
  return runProcess("dot", {"-V"}, dir.path()).exitStatus == 0;
}

// Graphviz reads the graph and draws each line as it was before escaping.
void expectGraphvizDraws(const std::string& dot, const std::vector<std::string>& lines) {
  TempDir dir;
  writeFile(dir / "model.dot", dot);
  const auto drawn = runProcess("dot", {"-Tsvg", "model.dot", "-o", "model.svg"}, dir.path());
  // Fatal because there would be no drawing to read. The return leaves this helper only; the
  // calling test goes on.
  ASSERT_EQ(0, drawn.exitStatus) << drawn.err;
  // Graphviz can complain about a graph and still exit with 0, so its error output has to be empty
  // too.
  EXPECT_EQ("", drawn.err);
  EXPECT_EQ(lines, textsOf(readFile((dir / "model.svg").string())));
}

TEST(Graph, GraphvizDrawsTheTypesThatNeedEscapingAsWritten) {
  if (!graphvizInstalled()) MODEGEN_SKIP_WITHOUT("Graphviz's dot is not installed");
  TempDir dir;
  fs::copy_file(dataPath("models/escaping.mc"), dir / "escaping.mc");
  const auto run = mcgen({"--graph=dot", "escaping.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus);
  std::vector<std::string> lines{
      "store",
      "TABLE table (std::map<int, std::string>)",
      "NAME name (const char*)",
      "PAIRS pairs (std::vector<std::pair<int, char*>>)",
      "std::map<int, std::string> lookup(const std::string& key, std::vector<int>* out)",
      "\xC2\xAB" "bottom\xC2\xBB void flush(std::map<int, std::string>& pending)",
      "journal",
      "void append()",
      "audit",
      "TABLE \xE2\x86\x92 append",
      "NAME \xE2\x86\x92 flush",
      "references audit"};
  std::sort(lines.begin(), lines.end());
  expectGraphvizDraws(run.out, lines);
}

TEST(GraphWriters, GraphvizDrawsEveryReservedCharacterAsWritten) {
  if (!graphvizInstalled()) MODEGEN_SKIP_WITHOUT("Graphviz's dot is not installed");
  const ModelGraph graph = reservedCharacters();
  std::ostringstream dot;
  DotWriter(dot).write(graph);
  expectGraphvizDraws(dot.str(), shownLines(graph));
}

TEST(GraphWriters, MermaidWritesEveryReservedCharacterAsAnEntity) {
  std::ostringstream mermaid;
  MermaidWriter(mermaid).write(reservedCharacters());
  EXPECT_TRUE(matchesGolden(mermaid.str(), "graph/reserved.mmd"));
}

// As text of an XML document, well-formed, standalone and inline alike.
TEST(GraphWriters, SvgWritesEveryReservedCharacterAsXmlText) {
  for (const bool standalone : {true, false}) {
    std::ostringstream svg;
    SvgWriter(svg, standalone).write(reservedCharacters());
    EXPECT_EQ("", xmlProblem(svg.str())) << svg.str();
    EXPECT_EQ(standalone, svg.str().rfind("<?xml ", 0) == 0);
    EXPECT_NE(std::string::npos, svg.str().find("a&lt;b&gt;&amp;c|{d}\\l#quot;`e`"));
  }
}

// Random models, valid and mutated: a graph run reports exactly what a run
// that writes headers reports, and whatever it accepts Graphviz reads
// without a complaint.
TEST(Graph, RandomModelsGiveTheDiagnosticsOfANormalRunOrGraphsThatGraphvizReads) {
  if (!graphvizInstalled()) MODEGEN_SKIP_WITHOUT("Graphviz's dot is not installed");
  int drawn = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const RandomModel valid = randomModel(seed);
    for (const RandomModel& model : {valid, mutated(valid, seed)}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + model.text());
      TempDir dir;
      writeFile(dir / "m.mc", model.text());
      const auto normal = mcgen({"--list-outputs", "m.mc"}, dir);
      const auto graph = mcgen({"--graph=dot", "--graph-out", "m.dot", "m.mc"}, dir);
      EXPECT_EQ(normal.exitStatus, graph.exitStatus);
      EXPECT_EQ(normal.err, graph.err);
      if (graph.exitStatus != 0) continue;
      const auto read = runProcess("dot", {"-Tsvg", "m.dot", "-o", "m.svg"}, dir.path());
      EXPECT_EQ(0, read.exitStatus);
      EXPECT_EQ("", read.err);
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 10);  // the test is not vacuous
}

}  // namespace
