// mcgen run in memory, as the playground runs it: the same answers as the
// mcgen program for the same files and arguments; the options that would
// touch files refused; which declaration each stretch of a header comes
// from; and the bytes that the page hands the engine and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "playground/Engine.h"
#include "playground/EngineWire.h"
#include "playground/Netstrings.h"

extern "C" {
// Hands models to runEngine, which works in memory, and holds the result against a run of the
// mcgen program on the same files or against values written out here. A request is a list of named
// texts and arguments; the result carries exit code, output, errors, generated files with their
// spans, and diagnostics. Spans and places are byte offsets, which the tests check by cutting that
// stretch out of the model's text. The last tests cover the netstring form of requests and
// results, and modegen_run, which takes a request as bytes and returns zero when it cannot be
// read.
std::size_t modegen_run(const char* request, std::size_t size);
const char* modegen_result();
}

namespace fs = std::filesystem;

namespace {

const std::string LAMP = readFile(dataPath("../../examples/lamp/lamp.mc"));
const std::string THERMOSTAT = readFile(dataPath("../../examples/thermostat/thermostat.mc"));

const std::string MISSPELT =
    "status BRIGHTNESS : int;\n"
    "component lamp {\n"
    "  status {\n"
    "    BRIGTHNESS level;\n"
    "  }\n"
    "}\n";

struct Case {
  const char* name;
  std::vector<EngineFile> files;
  // Without "-o out": the engine refuses -o, so the comparison adds it for the program alone.
  std::vector<std::string> arguments;
};

std::vector<Case> cases() {
  // Lies in lib/ while app.mc imports plain "types.mc", so the same importing file serves a case
  // that finds it through -I lib and one that does not find it.
  const EngineFile imported{"lib/types.mc", "status LEVEL : int;\n"};
  const EngineFile importing{"app.mc",
                             "import \"types.mc\";\n"
                             "component dimmer {\n  status {\n    LEVEL level;\n  }\n}\n"};
  // Failing runs belong here as much as good ones, since exit status and error text are compared
  // too. The error limit case doubles MISSPELT to have more than one error to cut off. Graphs are
  // tested apart, because there the program and the engine put the text in different places.
  return {
      {"headers", {{"lamp.mc", LAMP}}, {"lamp.mc"}},
      {"doc comments",
       {{"lamp.mc", "/// What the dimmer sets.\n" + LAMP}},
       {"--doc-comments", "lamp.mc"}},
      {"umbrella", {{"thermostat.mc", THERMOSTAT}}, {"--umbrella", "all.h", "thermostat.mc"}},
      {"import folder", {imported, importing}, {"-I", "lib", "app.mc"}},
      {"import not found", {importing}, {"app.mc"}},
      {"unknown name", {{"lamp.mc", MISSPELT}}, {"lamp.mc"}},
      {"no source lines", {{"lamp.mc", MISSPELT}}, {"--no-source", "lamp.mc"}},
      {"colour", {{"lamp.mc", MISSPELT}}, {"--color=always", "lamp.mc"}},
      {"sarif", {{"lamp.mc", MISSPELT}}, {"--diagnostics-format=sarif", "lamp.mc"}},
      {"github", {{"lamp.mc", MISSPELT}}, {"--diagnostics-format=github", "lamp.mc"}},
      {"github, a file not given", {}, {"--diagnostics-format=github", "absent.mc"}},
      {"error limit", {{"lamp.mc", MISSPELT + MISSPELT}}, {"-fmax-errors=1", "lamp.mc"}},
      {"warning made an error",
       {{"lamp.mc", LAMP + "component bulb {\n  bottom {\n    void glow();\n  }\n}\n"
                           "refine dimmer {\n  demon LEVEL invokes bulb.glow;\n}\n"}},
       {"-Werror=bottom-service", "lamp.mc"}},
      {"unknown warning", {{"lamp.mc", LAMP}}, {"-Wno-trigger-argument", "lamp.mc"}},
      {"no model", {}, {"--werror"}},
      {"model not given", {}, {"absent.mc"}},
      {"format", {{"lamp.mc", "status  LEVEL:int;"}}, {"--format", "lamp.mc"}},
      {"format error", {{"lamp.mc", MISSPELT + "}"}}, {"--format", "lamp.mc"}},
      {"format sarif", {{"lamp.mc", "component {"}}, {"--format", "--diagnostics-format=sarif",
                                                    "lamp.mc"}},
      {"version", {}, {"--version"}},
      {"model as JSON", {{"thermostat.mc", THERMOSTAT}}, {"--describe=json", "thermostat.mc"}},
      {"mocks", {{"thermostat.mc", THERMOSTAT}}, {"--mocks", "--umbrella", "all.h", "thermostat.mc"}},
  };
}

// What mcgen writes into an empty folder, by name, in the order of the names.
std::vector<std::pair<std::string, std::string>> writtenFiles(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : listFolder(dir)) {
    // rfind from position 0 can match only at the start, so this is a test for a prefix.
    if (name.rfind(".mcgen", 0) == 0) continue;  // the output record
    files.emplace_back(name, readFile((dir / name).string()));
  }
  return files;
}

TEST(PlaygroundEngine, AnswersAsMcgenDoes) {
  for (const Case& test : cases()) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    for (const EngineFile& file : test.files) writeFiles(dir.path(), {{file.name, file.text}});
    // Made beforehand so that there is a folder to list even when the run fails or only formats.
    fs::create_directory(dir / "out");
    const bool formats =
        std::find(test.arguments.begin(), test.arguments.end(), "--format") != test.arguments.end();
    std::vector<std::string> arguments;
    // A formatting run gets no output folder, so `out` stays empty and the engine must return no
    // files either.
    if (!formats) arguments = {"-o", "out"};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    const ProcessResult mcgen = runProcess(MCGEN_PATH, arguments, dir.path());

    const EngineResult engine = runEngine({test.files, test.arguments});
    EXPECT_EQ(mcgen.exitStatus, engine.exitCode);
    EXPECT_TRUE(sameText(mcgen.out, engine.out));
    EXPECT_TRUE(sameText(mcgen.err, engine.errors));
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const EngineOutput& output : engine.outputs) outputs.emplace_back(output.name, output.text);
    // The engine has an order of its own, with a graph last for instance, while the folder is
    // listed by name.
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(writtenFiles(dir / "out"), outputs);
  }
}

TEST(PlaygroundEngine, TheGraphComesBesideTheHeaders) {
  for (const char* format : {"dot", "mermaid"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    writeFile(dir / "thermostat.mc", THERMOSTAT);
    const std::string option = std::string("--graph=") + format;
    // Without -o the program prints the graph to standard output; the engine returns that same
    // text as the last of its outputs.
    const ProcessResult mcgen = runProcess(MCGEN_PATH, {option, "thermostat.mc"}, dir.path());
    ASSERT_EQ(0, mcgen.exitStatus);

    const EngineResult engine = runEngine({{{"thermostat.mc", THERMOSTAT}}, {option, "thermostat.mc"}});
    ASSERT_EQ(0, engine.exitCode);
    // Three interface headers, a status type refinement layer, two triggers.
    ASSERT_EQ(7u, engine.outputs.size());
    EXPECT_EQ(graphFileName(format == std::string("dot") ? GraphFormat::Dot : GraphFormat::Mermaid),
              engine.outputs.back().name);
    EXPECT_TRUE(sameText(mcgen.out, engine.outputs.back().text));
    ASSERT_TRUE(engine.graph);
    EXPECT_EQ(3u, engine.graph->components.size());
    EXPECT_EQ(2u, engine.graph->triggers.size());
  }
}

TEST(PlaygroundEngine, RefusesWhatWouldReadOrWriteFiles) {
  // Some options are refused only in company: --describe=json alone is among the cases that must
  // work, while with --describe-out it is refused. The same goes for --format with -i or --check,
  // and --graph with --graph-out.
  const std::vector<std::vector<std::string>> refused = {
      {"-o", "out"},          {"--depfile", "a.d"},      {"--stamp", "s"},
      {"--names-file", "n"},
      {"--prune"},            {"--list-outputs"},        {"--outputs-file", "o"},
      {"--ahead-of-build=a"}, {"--graph=dot", "--graph-out", "g.dot"},
      {"--format", "-i"},     {"--format", "--check"},   {"--help"},
      {"--describe=json", "--describe-out", "m.json"},   {"--generator=registry"},
      {"--generator-path", "mcgen-gen-x"},                {"--against=HEAD"},
      {"--lint"},                                          {"--doc=html"}};
  for (std::vector<std::string> arguments : refused) {
    SCOPED_TRACE(arguments.front());
    // A model that is given and valid, so that the refusal can only come from the option.
    arguments.push_back("lamp.mc");
    const EngineResult result = runEngine({{{"lamp.mc", LAMP}}, arguments});
    EXPECT_EQ(2, result.exitCode);
    EXPECT_NE(std::string::npos, result.errors.find("is not for a run in memory"))
        << result.errors;
    EXPECT_TRUE(result.outputs.empty());
  }
}

TEST(PlaygroundEngine, DiagnosticsAsDataPointAtTheirBytes) {
  const EngineResult result = runEngine({{{"lamp.mc", MISSPELT}}, {"lamp.mc"}});
  ASSERT_EQ(1u, result.diagnostics.size());
  const EngineDiagnostic& unknown = result.diagnostics[0];
  EXPECT_TRUE(unknown.error);
  EXPECT_EQ("", unknown.name);
  EXPECT_EQ("lamp.mc", unknown.body.place.file);
  // Line and column count from 1, the offset from 0 over the whole text. The first three lines
  // take 25, 17 and 11 bytes, newlines included, and four blanks follow, so the name begins at
  // offset 57.
  EXPECT_EQ(4, unknown.body.place.line);
  EXPECT_EQ(5, unknown.body.place.column);
  EXPECT_EQ("BRIGTHNESS", MISSPELT.substr(unknown.body.place.offset, unknown.body.place.length));
  EXPECT_EQ("BRIGHTNESS", unknown.body.fix);
  ASSERT_EQ(1u, unknown.notes.size());
  EXPECT_EQ("BRIGHTNESS", MISSPELT.substr(unknown.notes[0].place.offset, unknown.notes[0].place.length));
  EXPECT_EQ("'BRIGHTNESS' declared here", unknown.notes[0].message);

  // After lines that end in CRLF and in a lone CR, as the lexer counts them.
  const std::string mixed = "status A : int;\r\n\rcomponent c {\r\n  status {\r\n    B b;\n  }\n}\n";
  const EngineResult crlf = runEngine({{{"m.mc", mixed}}, {"m.mc"}});
  ASSERT_FALSE(crlf.diagnostics.empty());
  const EnginePlace& place = crlf.diagnostics[0].body.place;
  EXPECT_EQ(5, place.line);
  EXPECT_EQ("B", mixed.substr(place.offset, place.length));
}

// Each span of each header of a model as "LINES <- DECLARATION": the header
// lines it covers and the declaration's text on one line.
std::string spansText(const EngineResult& result,
                      const std::vector<EngineFile>& files) {
  std::string text;
  for (const EngineOutput& output : result.outputs) {
    text += output.name + "\n";
    for (const EngineSpan& span : output.spans) {
      const auto lineOf = [&](std::size_t at) {
        return 1 + std::count(output.text.begin(), output.text.begin() + at, '\n');
      };
      const auto model = std::find_if(files.begin(), files.end(),
                                      [&](const EngineFile& file) { return file.name == span.file; });
      // A span that names a file not among `files` shows as "?" in the text, so the golden
      // comparison reports it.
      std::string declaration = model == files.end() ? "?" : model->text.substr(
          span.declarationBegin, span.declarationEnd - span.declarationBegin);
      std::string oneLine;
      for (const char c : declaration) {
        const bool blank = c == ' ' || c == '\n';
        // Drops leading blanks and shrinks each run of blanks and newlines to one space: "{\n
        // void run();" becomes "{ void run();".
        if (blank && (oneLine.empty() || oneLine.back() == ' ')) continue;
        oneLine += blank ? ' ' : c;
      }
      const long first = lineOf(span.begin);
      const long last = lineOf(span.end > span.begin ? span.end - 1 : span.begin);
      text += "  " + std::to_string(first) + "-" + std::to_string(last) + " <- " + span.file +
              ": " + oneLine + "\n";
    }
  }
  return text;
}

TEST(PlaygroundEngine, SpansTellTheDeclarationOfEachPartOfAHeader) {
  // The second model uses SETPOINT of the first as a parameter type, a status type and a demon's
  // type, so that spans are tried across an import.
  const std::vector<EngineFile> files = {
      {"thermostat.mc", THERMOSTAT},
      {"parts.mc",
       "import \"thermostat.mc\";\n"
       "component pump {\n  bottom {\n    void run();\n  }\n}\n"
       "component valve {\n  top {\n    int open(int by, SETPOINT at);\n  }\n"
       "  status {\n    SETPOINT wanted;\n  }\n}\n"
       "refine valve {\n  demon SETPOINT invokes pump.run;\n}\n"}};
  const EngineResult result =
      runEngine({files, {"-Wno-bottom-service", "thermostat.mc", "parts.mc"}});
  ASSERT_EQ(0, result.exitCode) << result.errors;
  EXPECT_TRUE(matchesGolden(spansText(result, files), "playground/spans.txt"));
}

TEST(PlaygroundEngine, ResultsPassAsNetstrings) {
  EngineResult result = runEngine({{{"lamp.mc", MISSPELT}}, {"lamp.mc"}});
  // The misspelt model yields no outputs, so one is added by hand, with a single span, to give the
  // writer a list to pass.
  result.outputs.push_back({"a.H", "text", {{1, 2, "lamp.mc", 3, 4}}});
  const std::string bytes = writeEngineResult(result);
  // The reads below follow the order of the bytes: exit code, standard output, errors, then the
  // outputs and the diagnostics, each list led by its count. A field added to the writer shifts
  // all reads after it.
  NetstringReader in(bytes);
  EXPECT_EQ(1u, in.number());
  EXPECT_EQ("", in.bytes());
  EXPECT_EQ(result.errors, in.bytes());
  EXPECT_EQ(1u, in.number());
  EXPECT_EQ("a.H", in.bytes());
  EXPECT_EQ("text", in.bytes());
  EXPECT_EQ(1u, in.number());
  // A braced list is evaluated from left to right, so the span's begin is read before its end; as
  // arguments of a function call the two reads could come in either order.
  const std::vector<std::size_t> numbers{in.number(), in.number()};
  EXPECT_EQ((std::vector<std::size_t>{1, 2}), numbers);
  EXPECT_EQ("lamp.mc", in.bytes());
  EXPECT_EQ(3u, in.number());
  EXPECT_EQ(4u, in.number());
  EXPECT_EQ(1u, in.number());  // one diagnostic
  EXPECT_EQ("1", in.bytes());
  EXPECT_EQ("", in.bytes());
  EXPECT_EQ("lamp.mc", in.bytes());
  EXPECT_EQ(4u, in.number());
  // Reading stops at the diagnostic's line, so this vouches for the fields read so far and not for
  // the end of the bytes.
  EXPECT_FALSE(in.failed());
}

TEST(PlaygroundEngine, TakesWholeRequestsOnly) {
  NetstringWriter whole;
  // A count of files, each file's name and text, then a count of arguments and the arguments. The
  // text's length is given because its NUL byte would otherwise end the literal; it shows that a
  // file's bytes pass unchanged.
  whole.put(std::size_t{1}).put("lamp.mc").put(std::string("\0\xff", 2)).put(std::size_t{1}).put("lamp.mc");
  EngineRequest request;
  ASSERT_TRUE(readEngineRequest(whole.text(), request));
  ASSERT_EQ(1u, request.files.size());
  EXPECT_EQ(std::string("\0\xff", 2), request.files[0].text);
  EXPECT_EQ(std::vector<std::string>{"lamp.mc"}, request.arguments);
  // The file's text is no model, yet the call does not return zero: that value is kept for
  // requests that cannot be read, not for models with errors.
  EXPECT_NE(0u, modegen_run(whole.text().data(), whole.text().size()));

  // In turn: nothing at all, a length without bytes, a count of one with no file after it, a
  // length that is no number, a wrong closing mark, a length past the end, a length too large for
  // a std::size_t, a request short of its last byte, and one with an extra empty string behind it.
  const std::string broken[] = {"", "1:", "1:1,", "x:1,", "1:1;", "2:1,", "99999999999999999999999:1,",
                                whole.text().substr(0, whole.text().size() - 1),
                                whole.text() + "0:,"};
  for (const std::string& bytes : broken) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(readEngineRequest(bytes, request));
    EXPECT_EQ(0u, modegen_run(bytes.data(), bytes.size()));
  }
}

}  // namespace
