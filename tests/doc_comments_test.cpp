// Doc comments: which declaration each comment of a model file documents, and
// its text with the markers stripped; the headers that hold them, and what
// Doxygen makes of those.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Ast.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"

namespace {

// One line per documented declaration, in file order within each kind:
// "KIND NAME: TEXT", the text's line breaks written "|".
std::string documented(const std::string& text) {
  SourceFiles files;
  Diagnostics diagnostics(files);
  ModelAst model;
  Lexer lexer(text, files.add("m.mc", text), diagnostics);
  parseModel(lexer, model, diagnostics);
  std::string listed;
  // A parse error puts a line of its own in front of the listing. No expected text in PLACEMENTS
  // has that line, so a model that stops parsing fails its case even when it expects no documented
  // declaration.
  if (diagnostics.hasErrors()) listed += "(errors)\n";
  // The comment is looked up by the location of the declaration, not read from its node. A
  // declaration without a comment leaves no line, so an empty result means that nothing was
  // documented.
  const auto add = [&](const char* kind, const std::string& name, const SourceLocation& declared) {
    if (model.docOf(declared).empty()) return;
    std::string docText(model.docOf(declared));
    // Keeps each declaration on a single line of the listing, which the Doxygen test needs when it
    // splits the listing at line ends. An empty line inside a comment shows as two bars: "A
    // lamp.", an empty line and "It shines." give "A lamp.||It shines.".
    for (char& c : docText) c = c == '\n' ? '|' : c;
    listed += std::string(kind) + " " + name + ": " + docText + "\n";
  };
  for (const StatusTypeDecl& type : model.statusTypes) {
    add("status", std::string(type.name.text), type.name.where);
  }
  for (const ComponentDecl& component : model.components) {
    const std::string name(component.name.text);
    add("component", name, component.name.where);
    // The status section may be absent, as in `component lamp { }`, so it is tested before its
    // variables are read.
    if (component.status) {
      for (const VariableDecl& variable : component.status->variables) {
        add("variable", name + "." + std::string(variable.name.text), variable.name.where);
      }
    }
    // Both sections are walked through pointers, so neither is copied, and an absent one is
    // skipped. The listing does not tell them apart: a service f of lamp is "lamp.f" from either.
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        const std::string serviceName = name + "." + std::string(service.name.text);
        add("service", serviceName, service.name.where);
        for (const ParameterDecl& parameter : service.parameters) {
          add("parameter", serviceName + "." + std::string(parameter.name.text), parameter.name.where);
        }
      }
    }
  }
  // A refinement is listed under the name of the component it refines, but its comment is found at
  // the location of the refinement itself. Refinements come last, after all components, wherever
  // they stand in the model.
  for (const RefineDecl& refinement : model.refinements) {
    add("refinement", std::string(refinement.component.text), refinement.where);
  }
  return listed;
}

// One case: the name is shown when it fails, the model is parsed from memory, and the last field
// is the whole listing expected, with "" for no documented declaration and no error.
struct Placement {
  const char* name;
  const char* model;
  const char* documented;
};

// Where a comment stands against the punctuation decides its owner. In the case with every kind of
// declaration, R comes before the ')' and goes to the parameter `more`, while G comes after ");"
// and joins the leading F of the service as "F|G".
const Placement PLACEMENTS[] = {
    {"leading, on the line before",
     "/// The level of light.\nstatus LEVEL : int;\n", "status LEVEL: The level of light.\n"},
    {"trailing, on the declaration's line", "status LEVEL : int;  ///< The level of light.\n",
     "status LEVEL: The level of light.\n"},
    {"consecutive lines make one",
     "/// A lamp.\n///\n/// It shines.\ncomponent lamp { }\n", "component lamp: A lamp.||It shines.\n"},
    {"a blank line detaches", "/// Detached.\n\ncomponent lamp { }\n", ""},
    {"a blank line between groups keeps the group next to the declaration",
     "/// Detached.\n\n/// A lamp.\ncomponent lamp { }\n", "component lamp: A lamp.\n"},
    {"a plain comment between detaches",
     "/// Detached.\n// plain\ncomponent lamp { }\n", ""},
    {"a plain comment is no doc comment", "// plain\ncomponent lamp { }  // plain\n", ""},
    {"four slashes and an empty block are plain",
     "//// plain\ncomponent lamp { }\n/**/\ncomponent dimmer { }\n/***/\ncomponent fan { }\n",
     ""},
    {"a block, its stars stripped",
     "/**\n * A lamp.\n *\n * It shines.\n */\ncomponent lamp { }\n",
     "component lamp: A lamp.||It shines.\n"},
    {"a block on the declaration's line", "/** A lamp. */ component lamp { }\n",
     "component lamp: A lamp.\n"},
    {"a block across lines, with CRLF line ends",
     "/** A lamp\r\n    that shines. */\r\ncomponent lamp { }\r\n",
     "component lamp: A lamp|that shines.\n"},
    {"leading and trailing make one, leading first",
     "/// A lamp.\ncomponent lamp { ///< It shines.\n}\n", "component lamp: A lamp.|It shines.\n"},
    {"a trailing comment before a declaration documents nothing",
     "///< Nothing.\ncomponent lamp { }\n", ""},
    {"a doc comment after a declaration's line is the next one's",
     "status LEVEL : int;\n/// Of the lamp.\ncomponent lamp { }\n",
     "component lamp: Of the lamp.\n"},
    {"a leading doc comment on the line of the token before trails it, and is dropped",
     "status LEVEL : int; /// Not a trailing one.\ncomponent lamp { }\n", ""},
    {"at the end of the file, no declaration", "component lamp { }\n/// The end.\n", ""},
    {"at the end of the file, without a line end", "component lamp { } ///< A lamp.", "component lamp: A lamp.\n"},
    {"every kind of declaration",
     "/// S\nstatus LEVEL : int;\n"
     "/// C\ncomponent lamp {\n"
     "  status {\n    /// V\n    LEVEL level;\n    LEVEL other; ///< W\n  }\n"
     "  top {\n    /// F\n    void shine(/** P */ int times, ///< Q\n"
     "               int more ///< R\n    ); ///< G\n  }\n}\n"
     "/// D\nrefine lamp {\n  demon LEVEL invokes lamp.shine;\n}\n",
     "status LEVEL: S\ncomponent lamp: C\nvariable lamp.level: V\nvariable lamp.other: W\n"
     "service lamp.shine: F|G\nparameter lamp.shine.times: P|Q\nparameter lamp.shine.more: R\n"
     "refinement lamp: D\n"},
    {"a parameter's comment after the ',' on its line",
     "component lamp { top { void f(int a, ///< A\n int b); } }\n",
     "parameter lamp.f.a: A\n"},
    {"a trailing comment after ')' and ';' is the service's",
     "component lamp { top { void f(int a); ///< F\n } }\n", "service lamp.f: F\n"},
    {"markers and blanks stripped, inner blanks kept",
     "///   indented  \ncomponent lamp { }\n", "component lamp:   indented\n"},
    {"an empty doc comment is none", "///\n/** */\ncomponent lamp { }\n", ""},
};

// The check does not end the test, so one run reports every placement that fails.
TEST(DocComments, EachDeclarationGetsTheCommentOfItsPlacement) {
  for (const Placement& placement : PLACEMENTS) {
    SCOPED_TRACE(placement.name);
    EXPECT_TRUE(sameText(placement.documented, documented(placement.model)));
  }
}

const std::string DOCUMENTED_MODEL = "doc_comments/documented.mc";

// The headers that mcgen writes for the documented model into `dir`, with
// `arguments` before the model.
std::vector<std::string> headersOf(const std::filesystem::path& dir, const std::string& model,
                                   std::vector<std::string> arguments) {
  // The caller's options come first and the model last. The run starts in the parent of `dir`,
  // which must therefore exist already.
  arguments.insert(arguments.end(), {"-Wno-trigger-arguments", "-o", dir.string(), model});
  const ProcessResult run = runProcess(MCGEN_PATH, arguments, dir.parent_path());
  // An ASSERT would not compile here, since it returns without a value and this function returns a
  // list. After a failed run the caller still gets whatever headers are found.
  EXPECT_EQ(0, run.exitStatus) << run.err;
  std::vector<std::string> headers;
  for (const std::string& name : listFolder(dir)) {
    // The size test keeps `size() - 2` from wrapping around on shorter names. For "lamp.H", of 6
    // characters, the comparison starts at 4. Case matters, so a ".h" file is left out.
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".H") == 0) headers.push_back(name);
  }
  return headers;
}

TEST(DocComments, TheHeadersWithDocCommentsAreTheGoldenOnes) {
  TempDir dir;
  const std::vector<std::string> headers =
      headersOf(dir / "out", dataPath(DOCUMENTED_MODEL), {"--doc-comments"});
  // The loop below sees only the headers that were written, so the count is what notices a missing
  // one.
  EXPECT_EQ(4u, headers.size());
  for (const std::string& header : headers) {
    EXPECT_TRUE(matchesGolden(readFile((dir / "out" / header).string()), "doc_comments/" + header));
  }
}

// Without --doc-comments, the doc comments change no byte of any header.
TEST(DocComments, WithoutTheOptionTheHeadersAreThoseOfTheModelWithoutThem) {
  TempDir dir;
  const std::string documented = readFile(dataPath(DOCUMENTED_MODEL));
  // The inner replacement cuts line comments, "///<" included, up to the line end and leaves the
  // line break. The outer one then cuts whole blocks with their line breaks; its group lets a
  // block contain stars, as long as no '/' follows them directly.
  const std::string plain =
      std::regex_replace(std::regex_replace(documented, std::regex("///[^\n]*"), ""),
                         std::regex("/\\*\\*[^*]*(\\*[^/][^*]*)*\\*/"), "");
  // A marker left behind would mean that the model still holds a doc comment, and equal headers
  // would then prove less.
  ASSERT_EQ(std::string::npos, plain.find("///"));
  ASSERT_EQ(std::string::npos, plain.find("/**"));
  writeFile(dir / "plain.mc", plain);
  const std::vector<std::string> headers =
      headersOf(dir / "documented", dataPath(DOCUMENTED_MODEL), {});
  // The lists of names must agree first, since the loop below goes by the names from the
  // documented model alone. The two models also differ in file name and output folder, so neither
  // may show in a header.
  EXPECT_EQ(headers, headersOf(dir / "plain", (dir / "plain.mc").string(), {}));
  for (const std::string& header : headers) {
    SCOPED_TRACE(header);
    EXPECT_TRUE(sameText(readFile((dir / "plain" / header).string()),
                         readFile((dir / "documented" / header).string())));
  }
}

// Doxygen, over the headers with their doc comments, finds each of the
// model's doc comments on the class or member that it documents.
TEST(DocComments, DoxygenFindsEachCommentOnItsMember) {
  // A missing tool skips the test, except where integrations are required: there the assertion
  // fails and returns before the skip.
  if (!onPath("doxygen") || !onPath("python3")) {
    ASSERT_FALSE(integrationsRequired()) << "no doxygen or no python3";
    GTEST_SKIP() << "no doxygen or no python3 here";
  }
  TempDir dir;
  headersOf(dir / "out", dataPath(DOCUMENTED_MODEL), {"--doc-comments"});
  // The paths are relative to the temporary folder, where Doxygen runs. The mapping makes it read
  // .H files as C++, and EXTRACT_ALL brings in members without a comment too.
  writeFile(dir / "Doxyfile",
            "INPUT = out\nFILE_PATTERNS = *.H\nEXTENSION_MAPPING = H=C++\n"
            "OUTPUT_DIRECTORY = doxygen\nGENERATE_XML = YES\nGENERATE_HTML = NO\n"
            "GENERATE_LATEX = NO\nEXTRACT_ALL = YES\nQUIET = YES\nWARN_IF_UNDOCUMENTED = NO\n");
  const ProcessResult doxygen = runProcess("doxygen", {"Doxyfile"}, dir.path());
  ASSERT_EQ(0, doxygen.exitStatus) << doxygen.err;
  // Doxygen reports a comment it cannot make sense of as a warning on standard error and by
  // default still exits with 0, so the exit status alone would not show it.
  EXPECT_EQ("", doxygen.err);
  const ProcessResult members =
      runProcess("python3", {MODEGEN_TEST_SOURCE_DIR "/doxygen_members.py", "doxygen/xml"},
                 dir.path());
  ASSERT_EQ(0, members.exitStatus) << members.err;
  EXPECT_TRUE(matchesGolden(members.out, "doc_comments/doxygen.txt"));
  // Each doc comment of the model is there, as Doxygen joins its lines.
  const std::string listed = documented(readFile(dataPath(DOCUMENTED_MODEL)));
  std::size_t comments = 0;
  // Each round takes one line of the listing. For "component lamp: A lamp.||It shines." the
  // separator is at 14, the text runs from 16 up to 35, and the next line starts at 36.
  for (std::size_t at = 0; at < listed.size(); ++comments) {
    const std::size_t colon = listed.find(": ", at) + 2;
    const std::size_t end = listed.find('\n', colon);
    std::string text = listed.substr(colon, end - colon);
    // A run of bars becomes one space, so "A lamp.||It shines." is looked for as "A lamp. It
    // shines.".
    text = std::regex_replace(text, std::regex("\\|+"), " ");
    // This finds the text anywhere in the output; that it stands at the right member is checked by
    // the golden file above.
    EXPECT_NE(std::string::npos, members.out.find(text)) << text;
    at = end + 1;
  }
  // With an empty listing the loop would check nothing and pass, so the number of comments is
  // fixed here and changes with the documented model.
  EXPECT_EQ(11u, comments);
}

}  // namespace
