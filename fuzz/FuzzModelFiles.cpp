// The fuzz target: one or several model files go through everything that
// mcgen does to them short of writing files (reading, checking, loading,
// rendering every header and the graphs in memory), and what comes out is
// held to what the tool promises. A broken promise aborts, which the fuzzer
// reports as a crash. The formatter is held to its promises on each file.
//
// The input is split into files m0.mc, m1.mc, ... at each NUL byte (a byte
// that a model file may hold only in a comment). As with mcgen, the files are
// one model: m0.mc and every file that no file imports are named on the
// command line, and the others are read when `import "mN.mc";` reaches them,
// once each, by the same workspace as mcgen's, from memory; an import of any
// other path is found nowhere.
//
// Each input also seeds a draw of C++ types from the grammar of types, in a
// model of their own: they must be accepted, and the text of every accepted
// type must be canonical.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FormattingPromises.h"
#include "RandomCppTypes.h"
#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "graph/GraphFormat.h"
#include "graph/ModelGraph.h"
#include "language/Workspace.h"
#include "language/checks/Checker.h"
#include "language/checks/LoadedModel.h"
#include "language/cpp/StandardLibraryNames.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/sources/MemorySources.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Ast.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"
#include "language/syntax/TypeGrammar.h"
#include "mcgen/HeaderRendering.h"

namespace {

constexpr char FILE_SEPARATOR = '\0';

void require(bool holds, const char* promise, const std::string& detail = "") {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
  std::abort();
}

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Every diagnostic line names one of the files and a place in it that is
// there, "FILE:LINE:COLUMN: error: ..." (or warning, or note; columns in
// bytes, one past the end of a line included), and diagnostics come in the
// order of the places they are about, each followed by its notes.
void requireLocatedDiagnostics(const std::string& printed, const SourceFiles& files) {
  std::istringstream lines(printed);
  std::tuple<std::size_t, long, long> previous{0, 0, 0};
  for (std::string line; std::getline(lines, line);) {
    std::size_t file = 0;
    while (file < files.size() && !startsWith(line, files.name(file) + ":")) ++file;
    require(file < files.size(), "every diagnostic names a file", line);
    const char* place = line.c_str() + files.name(file).size() + 1;
    char* end = nullptr;
    const long lineNumber = std::strtol(place, &end, 10);
    require(*end == ':', "every diagnostic has a line", line);
    const long column = std::strtol(end + 1, &end, 10);
    const std::string_view rest(end);
    const bool note = startsWith(rest, ": note: ");
    require(note || startsWith(rest, ": error: ") || startsWith(rest, ": warning: "),
            "every diagnostic has a column and a kind", line);

    // A line ends at "\n", "\r\n" or a '\r' alone.
    const std::string_view text = files.text(file);
    const auto endOfLine = [&](std::size_t from) {
      return std::min(text.find_first_of("\r\n", from), text.size());
    };
    std::size_t start = 0;
    for (long n = 1; n < lineNumber && start != std::string_view::npos; ++n) {
      const std::size_t end = endOfLine(start);
      start = end == text.size() ? std::string_view::npos
                                 : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    require(lineNumber >= 1 && start != std::string_view::npos, "the line is in the file", line);
    const std::size_t lineLength = endOfLine(start) - start;
    require(column >= 1 && static_cast<std::size_t>(column) <= lineLength + 1,
            "the column is on the line", line);

    if (note) continue;
    const std::tuple<std::size_t, long, long> here{file, lineNumber, column};
    require(!(here < previous), "diagnostics come in the order of their places", line);
    previous = here;
  }
}

// A header is whole lines of printable text inside its include guard; a
// doc comment's lines may hold UTF-8 too, and none ends in a backslash,
// which would join the next line to it.
void requireWellFormed(const HeaderName& header, const std::string& text) {
  require(startsWith(text, "#ifndef " + header.guard + "\n"), "a header opens its guard",
          header.fileName);
  require(text.size() >= 7 && text.compare(text.size() - 7, 7, "#endif\n") == 0,
          "a header ends with its guard", header.fileName);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line(text.data() + start, end - start);
    const std::size_t first = line.find_first_not_of(' ');
    const bool docComment = first != std::string_view::npos && line.substr(first, 3) == "///";
    for (const char c : line) {
      const bool printable = c >= 0x20 && c < 0x7f;
      require(printable || (docComment && static_cast<unsigned char>(c) >= 0x80),
              "a header holds printable text only", header.fileName);
    }
    require(!docComment || line.back() != '\\', "no doc comment line ends in a backslash",
            header.fileName);
    start = end + 1;
  }
}

// The names of the files that `text` imports, as a parse of it alone finds them.
std::set<std::string> importsOf(std::string_view text) {
  SourceFiles scratchFiles;
  Diagnostics scratch(scratchFiles);
  ModelAst model;
  Lexer lexer(text, scratchFiles.add("scratch.mc", std::string(text)), scratch);
  parseModel(lexer, model, scratch);
  std::set<std::string> paths;
  for (const ImportDecl& import : model.imports) paths.insert(import.path);
  return paths;
}

// The files m0.mc, m1.mc, ... of the input; m0.mc and every file that no
// file imports are the named ones, read as mcgen reads the files it is
// given and those they import.
std::vector<std::string> namedFiles(const std::vector<std::string_view>& files,
                                    MemorySources& sources) {
  const auto nameOf = [](std::size_t file) { return "m" + std::to_string(file) + ".mc"; };
  std::set<std::string> imported;
  for (std::size_t file = 0; file < files.size(); ++file) {
    sources.set(nameOf(file), std::string(files[file]));
    const std::set<std::string> paths = importsOf(files[file]);
    imported.insert(paths.begin(), paths.end());
  }
  std::vector<std::string> named;
  for (std::size_t file = 0; file < files.size(); ++file) {
    if (file == 0 || !imported.count(nameOf(file))) named.push_back(nameOf(file));
  }
  return named;
}

std::vector<Token> tokensOf(std::string_view text, SourceFiles& files, Diagnostics& diagnostics) {
  Lexer lexer(text, files.add("type", std::string(text)), diagnostics);
  std::vector<Token> tokens;
  for (Token token{}; lexer.next(token), token.kind != TokenKind::EndOfFile;) {
    tokens.push_back(token);
  }
  return tokens;
}

// The text of an accepted type is canonical: read again, it gives itself.
void requireCanonical(const std::string& type) {
  SourceFiles files;
  Diagnostics scratch(files);
  const std::vector<Token> tokens = tokensOf(type, files, scratch);
  const TypeReading reading = readType(tokens.data(), tokens.size());
  require(!scratch.hasErrors() && reading.ok() && reading.end == tokens.size() &&
              reading.text == type,
          "the text of an accepted type reads again as itself", type + " -> " + reading.text);
}

void requireCanonicalTypes(const ModelAst& model) {
  for (const StatusTypeDecl& type : model.statusTypes) requireCanonical(type.wrapped.text);
  for (const ComponentDecl& component : model.components) {
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        requireCanonical(service.returnType.text);
        for (const ParameterDecl& parameter : service.parameters) {
          requireCanonical(parameter.type.text);
        }
      }
    }
  }
}

std::string joined(const CppTypeText& type) {
  std::string text;
  for (const std::string& word : type.words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Types drawn from the grammar of types, by a seed that the input gives, are
// accepted where they are drawn for, in their canonical text.
void requireDrawnTypesAccepted(std::string_view input) {
  Choices choose(nameHash(input));
  const std::string model =
      "status FUZZ_STATUS : " + joined(randomCppType(choose, CppTypePlace::StatusType)) +
      ";\ncomponent fuzz_types {\n  status { FUZZ_STATUS s; }\n  top { " +
      joined(randomCppType(choose, CppTypePlace::ReturnType)) + " f(" +
      joined(randomCppType(choose, CppTypePlace::Parameter)) + " p); }\n}\n";
  SourceFiles files;
  Diagnostics diagnostics(files);
  ModelAst ast;
  Lexer lexer(model, files.add("drawn.mc", model), diagnostics);
  parseModel(lexer, ast, diagnostics);
  if (!diagnostics.hasErrors()) checkModel(ast, diagnostics, generatedCode());
  std::ostringstream printed;
  diagnostics.print(printed, DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  require(!diagnostics.hasErrors(), "a type drawn from the grammar is accepted",
          model + printed.str());
  requireCanonicalTypes(ast);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> files;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find(FILE_SEPARATOR, start), input.size());
    files.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  MemorySources memory;
  const std::vector<std::string> named = namedFiles(files, memory);

  // The formatter's promises, of each file and of the model it is part of.
  ModelFiles texts;
  for (const std::string_view text : files) {
    const std::string broken = brokenFormattingPromise(text);
    require(broken.empty(), "the formatter keeps its promises", broken);
    texts.emplace_back("m" + std::to_string(texts.size()) + ".mc", std::string(text));
  }
  const std::string broken = brokenModelPromise(texts, named);
  require(broken.empty(), "a formatted model gives the same headers and diagnostics", broken);

  Workspace workspace(memory, generatedCode(), {});
  ModelCheck& check = workspace.check(named);
  require(check.unreadable.empty(), "every named file is read");
  const SourceFiles& sources = check.sources;
  const Diagnostics& diagnostics = check.diagnostics;
  const ModelAst& model = check.model;
  const ModelResolution& resolution = check.resolution;
  // Source lines and carets, and a SARIF log, are rendered too, to be
  // exercised; the first lines are checked.
  std::ostringstream rendered;
  diagnostics.print(rendered, DiagnosticOutput{DiagnosticOutput::Format::Text, true, true, ""});
  diagnostics.print(rendered, DiagnosticOutput{DiagnosticOutput::Format::Sarif, false, true, ""});
  std::ostringstream printed;
  diagnostics.print(printed, DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  requireLocatedDiagnostics(printed.str(), sources);
  requireDrawnTypesAccepted(input);
  if (diagnostics.hasErrors()) return 0;
  requireCanonicalTypes(model);

  // Every header of the model is rendered, those of imported files too: they
  // are included together with the others.
  const std::vector<HeaderName> headers = headerNamesOf(model);
  std::set<std::string> fileNames;
  for (const HeaderName& header : headers) {
    require(fileNames.insert(header.fileName).second, "no two headers share a file",
            header.fileName);
  }
  for (const HeaderName& header : headerNamesOfNamedFiles(model, sources)) {
    require(fileNames.count(header.fileName) == 1, "the headers to write are the model's",
            header.fileName);
  }
  const ModelGraph graph = graphOf(model, resolution, sources);
  for (const GraphFormat format : {GraphFormat::Dot, GraphFormat::Mermaid, GraphFormat::Svg}) {
    require(!graphText(graph, format).empty(), "a model has a graph");
  }
  LoadedModel loaded(model, resolution);
  std::string text;
  for (const HeaderName& header : headers) {
    renderHeader(header, loaded, text, RenderOptions{nullptr, true});
    requireWellFormed(header, text);
  }
  // The reference pages, in each format, of every named file.
  const PageSources pages{model, resolution, sources, check.importedFiles, inlineSvgOf(graph)};
  for (std::size_t kind = 0; kind < headerKinds().size(); ++kind) {
    if (headerKinds()[kind].facts.source != HeaderSource::ModelFile) continue;
    for (const HeaderName& page : pageNamesOf(sources, static_cast<HeaderKind>(kind))) {
      renderHeader(page, loaded, text, RenderOptions{nullptr, false, &pages});
      require(text.find(sources.name(page.declaration).substr(
                  sources.name(page.declaration).find_last_of('/') + 1)) != std::string::npos,
              "a page names its file", page.fileName);
    }
  }
  return 0;
}
