#include "mcgen/CommandLine.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <string_view>

#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "mcgen/GeneratorNames.h"

namespace {

// The generator of that name among those of the command line, added when
// it is not there yet.
GeneratorChoice& generatorNamed(CommandLine& line, const std::string& name) {
  for (GeneratorChoice& choice : line.generators) {
    if (choice.name == name) return choice;
  }
  line.generators.push_back({name, "", "", false});
  return line.generators.back();
}

// One option of the command line: one row of this table is all there is
// of an option. The parser, the help, the manual page, the documentation's
// list of options and the shell completion are all made from it. The
// options that say how a model is checked are rows of the table of model
// options, which mcgen-lsp reads too; they stand here where mcgen's help
// lists them.
struct Option {
  OptionForm form;
  // Takes the option into `line`; a choice's value is already one of the
  // choices. On a bad value, false with `error` set. Null for a model
  // option, which `model` takes.
  bool (*apply)(CommandLine& line, const std::string& value, std::string& error);
  const ModelOption* model = nullptr;
};

Option modelOption(std::string_view name) {
  const ModelOption& option = modelOptionNamed(name);
  return {option.form, nullptr, &option};
}

const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {{"--out-dir", "-o", OptionValue::Folder, "DIR", {}, nullptr,
        "write the headers into DIR (created if missing; default: the current folder)"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.outDir = value;
         return true;
       }},
      modelOption("--import-dir"),
      {{"--model", nullptr, OptionValue::File, "FILE", {}, "--model=FILE",
        "a model file, as if named after the options (for a build system that takes every "
        "argument naming a file for a file that its configuration reads)"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.modelFiles.push_back(value);
         return true;
       }},
      {{"--depfile", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "after a successful run, write FILE, a Make rule: the stamp and every header depend on "
        "every model file read, imports included"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.depfile = value;
         return true;
       }},
      {{"--depfile-target", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "the dependency file's one target is FILE, in place of the stamp and the headers "
        "(Ninja accepts only targets that its build declares)"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.depfileTarget = value;
         return true;
       }},
      {{"--stamp", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "after a successful run, create FILE or set its modification time to now"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.stamp = value;
         return true;
       }},
      {{"--if-unstamped", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "do nothing when the stamp is there: the build's own run after a run ahead of it, which "
        "removes the stamp on errors"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.ifUnstamped = true;
         return true;
       }},
      {{"--ahead-of-build", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "run as a build's early check: exit with 0 whatever happens; on an error show it, remove "
        "the stamp, and write a dependency file that names the model files and FILE/failed, "
        "which never exists, so that the next build runs mcgen again; create FILE, an anchor for "
        "the build, when it is missing"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.aheadOfBuild = value;
         return true;
       }},
      {{"--umbrella", nullptr, OptionValue::FileName, "NAME", {}, nullptr,
        "also write NAME into the output folder: one header that includes the support header "
        "and every header of the model in an order that compiles, and defines each refined "
        "component's layer stack"},
       [](CommandLine& line, const std::string& value, std::string& error) {
         const std::string problem = umbrellaNameProblem(value);
         if (!problem.empty()) {
           error = "option '--umbrella': '" + value + "' " + problem;
           return false;
         }
         line.umbrella = value;
         return true;
       }},
      {{"--mocks", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "also write COMPONENT_mock.H for each component with top services: a gmock class "
        "COMPONENT_mock deriving from the class that a provider derives from, with a MOCK_METHOD "
        "for each top service (include <gmock/gmock.h> before it)"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.mocks = true;
         return true;
       }},
      {{"--doc", nullptr, OptionValue::Choice, "FORMAT", {"markdown", "html"}, "--doc=FORMAT",
        "write, in place of headers, a reference page of each model file named here into the "
        "output folder, FORMAT markdown (FILE.md for FILE.mc) or html (FILE.html, a page that "
        "holds all it needs, its diagram inline SVG): its status types, components, services, "
        "triggers, doc comments, headers and diagram; pages are listed, pruned and in the "
        "dependency file as headers are"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.doc = value;
         return true;
       }},
      {{"--doc-comments", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "write the model's doc comments into the headers as '///' comments, each above the "
        "class, typedef, function or layer of its declaration, for Doxygen and editors"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.docComments = true;
         return true;
       }},
      {{"--prune", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "after a successful run, remove the headers that earlier runs on the same model files "
        "wrote into the output folder and this one no longer writes"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.prune = true;
         return true;
       }},
      {{"--list-outputs", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "print the paths of the headers, one a line, and write nothing (no dependency file, no "
        "stamp)"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.listOutputs = true;
         return true;
       }},
      {{"--outputs-file", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "after a successful run, or with --list-outputs, write the paths of the headers into "
        "FILE, one a line; a FILE that holds them already is left alone"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.outputsFile = value;
         return true;
       }},
      {{"--names-file", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "after a successful run, or with --list-outputs, write the names of the headers, without "
        "the output folder, into FILE, one a line; a FILE that holds them already is left alone"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.namesFile = value;
         return true;
       }},
      {{"--commands-out", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "merge the build's command of each model file (the folder, the import folders and the "
        "warning options of this run) into FILE, a JSON compilation database such as "
        "mcgen_commands.json, keeping those of other model files; under a lock on FILE.lock, and "
        "whatever the check of the model finds"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.commandsOut = value;
         return true;
       }},
      {{"--graph", nullptr, OptionValue::Choice, "FORMAT", {"dot", "mermaid", "svg"}, "--graph=FORMAT",
        "print a graph of the model's components and triggers, FORMAT dot, mermaid or svg (a "
        "picture that mcgen lays out itself), and write "
        "no header (so not with --list-outputs, --depfile, --stamp or --prune)"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.graph = value == "dot"       ? GraphFormat::Dot
                      : value == "mermaid" ? GraphFormat::Mermaid
                                           : GraphFormat::Svg;
         return true;
       }},
      {{"--graph-out", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "write the graph into FILE instead"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.graphOut = value;
         return true;
       }},
      {{"--describe", nullptr, OptionValue::Choice, "FORMAT", {"json"}, "--describe=FORMAT",
        "print the checked model as one JSON document, FORMAT json (described by "
        "model.schema.json, installed with mcgen), and write no header"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.describe = true;
         return true;
       }},
      {{"--describe-out", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "write the model's JSON into FILE instead, all at once and only when it changed; the "
        "dependency file names FILE as a target"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.describeOut = value;
         return true;
       }},
      {{"--generator", nullptr, OptionValue::Generator, "NAME[=OPTIONS]", {},
        "--generator=NAME[=OPTIONS]",
        "also run the generator NAME, the program mcgen-gen-NAME on the PATH: it reads the "
        "model's JSON and OPTIONS, and answers with files that mcgen writes into the output "
        "folder with the headers, and diagnostics; repeatable"},
       [](CommandLine& line, const std::string& value, std::string& error) {
         const std::string name = value.substr(0, value.find('='));
         if (const std::string problem = generatorNameProblem(name); !problem.empty()) {
           error = "option '--generator': '" + name + "' " + problem;
           return false;
         }
         GeneratorChoice& choice = generatorNamed(line, name);
         if (choice.named) {
           error = "option '--generator': the generator '" + name + "' is given twice";
           return false;
         }
         choice.named = true;
         if (value.size() > name.size()) choice.options = value.substr(name.size() + 1);
         return true;
       }},
      {{"--generator-path", nullptr, OptionValue::File, "FILE", {}, nullptr,
        "the program of the generator that FILE's name names (mcgen-gen-NAME, with an extension "
        "or not), instead of looking for it on the PATH; runs it also without --generator=NAME"},
       [](CommandLine& line, const std::string& value, std::string& error) {
         std::string name, problem;
         if (!generatorNameOfPath(value, name, problem)) {
           error = "option '--generator-path': '" + value + "' " + problem;
           return false;
         }
         GeneratorChoice& choice = generatorNamed(line, name);
         if (!choice.program.empty()) {
           error = "option '--generator-path': two programs of the generator '" + name + "'";
           return false;
         }
         choice.program = value;
         return true;
       }},
      {{"--generator-timeout", nullptr, OptionValue::Number, "SECONDS", {},
        "--generator-timeout=SECONDS",
        "stop a generator that has not answered after SECONDS, and fail (default: 60; 0: no "
        "limit)"},
       [](CommandLine& line, const std::string& value, std::string& error) {
         if (value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) {
           error = "option '--generator-timeout' takes a number of seconds, not '" + value + "'";
           return false;
         }
         line.generatorTimeout = static_cast<unsigned>(std::stoul(value));
         line.generatorTimeoutGiven = true;
         return true;
       }},
      modelOption("--werror"),
      modelOption("-W"),
      {{"--color", nullptr, OptionValue::Choice, "WHEN", {"auto", "always", "never"},
        "--color=WHEN",
        "colour diagnostics: auto (the default: when standard error is a terminal, TERM is not "
        "'dumb' and NO_COLOR is not set), always or never"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.colour = value == "auto"     ? ColourChoice::Auto
                       : value == "always" ? ColourChoice::Always
                                           : ColourChoice::Never;
         return true;
       }},
      {{"--no-source", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "print only the first line of each diagnostic and note, without the source line and "
        "caret"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.showSource = false;
         return true;
       }},
      modelOption("-fmax-errors"),
      {{"--diagnostics-format", nullptr, OptionValue::Choice, "FORMAT",
       {"text", "sarif", "github"}, "--diagnostics-format=FORMAT",
        "text (the default); sarif: one SARIF 2.1.0 log on standard error; github: one GitHub "
        "Actions workflow command a diagnostic on standard error (::error file=...,line=...::...), "
        "which the runner shows as annotations"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.diagnosticsFormat = value == "text"    ? DiagnosticOutput::Format::Text
                                  : value == "sarif" ? DiagnosticOutput::Format::Sarif
                                                     : DiagnosticOutput::Format::Github;
         return true;
       }},
      {{"--against", nullptr, OptionValue::Revision, "OLD", {}, "--against=OLD",
        "compare the models with their versions in OLD and report what the change breaks (see "
        "--breaking), writing nothing; exit with 3 on a finding. OLD is a git revision of the "
        "repository that holds the models (HEAD~1, main, origin/main, a tag, a commit), read "
        "through git with the working tree untouched, or a folder that holds the old models at "
        "the same paths"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.against = value;
         return true;
       }},
      {{"--breaking", nullptr, OptionValue::ChoiceList, "CATEGORIES",
       {"source", "provider", "build", "behaviour", "all"}, "--breaking=CATEGORY[,CATEGORY...]",
        "with --against, the categories of findings: source (the default: code that uses the "
        "headers no longer compiles or means something else), provider (classes that implement "
        "a component's services must follow), build (the set of headers changes), behaviour (it "
        "compiles and does something else), or all"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.breakingGiven = true;
         BreakingSelection selection;
         selection.categories[0] = false;
         for (const std::string& name : commaSeparated(value)) {
           for (std::size_t c = 0; c < BREAKING_CATEGORY_COUNT; ++c) {
             if (name == "all" || name == nameOf(static_cast<BreakingCategory>(c))) {
               selection.categories[c] = true;
             }
           }
         }
         line.breaking = selection;
         return true;
       }},
      {{"--lint", nullptr, OptionValue::OptionalChoice, "SET", {"minimal", "standard", "comments"},
        "--lint[=SET]",
        "report what the lint rules of SET find, writing nothing; exit with 3 on a finding. SET "
        "is minimal (declarations and imports that nothing uses), standard (the default: also "
        "the naming conventions of the language's documentation) or comments (also a doc "
        "comment for each status type, component, service and refinement)"},
       [](CommandLine& line, const std::string& value, std::string&) {
         line.lint = value.empty() ? LintSet::Standard : *lintSetNamed(value);
         return true;
       }},
      {{"--format", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "print each model file formatted ('-': standard input), and write no header; a file "
        "that does not parse is reported and not printed"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.format = true;
         return true;
       }},
      {{"--in-place", "-i", OptionValue::None, nullptr, {}, nullptr,
        "with --format: rewrite the files that are not formatted, each in place, so that it "
        "stays the file it was (owner, mode, ACLs, hard links)"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.inPlace = true;
         return true;
       }},
      {{"--check", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "with --format: change nothing, print a unified diff of what formatting would change, "
        "and exit with 1 when a file is not formatted"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.check = true;
         return true;
       }},
      {{"--help", "-h", OptionValue::None, nullptr, {}, nullptr, "print this help and exit"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.help = true;
         return true;
       }},
      {{"--version", nullptr, OptionValue::None, nullptr, {}, nullptr,
        "print the version and exit"},
       [](CommandLine& line, const std::string&, std::string&) {
         line.version = true;
         return true;
       }},
  };
  return table;
}


// The option of the first of `options` that is given; null for none.
const char* firstGiven(std::initializer_list<std::pair<bool, const char*>> options) {
  for (const auto& [given, name] : options) {
    if (given) return name;
  }
  return nullptr;
}

// A format run reads each file alone and writes no header, so nothing of a
// run that does applies; -i and --check say how to format.
bool formatOptionsFit(const CommandLine& line, std::string& error) {
  if (!line.format) {
    if (line.inPlace || line.check) {
      error = std::string("option '") + (line.inPlace ? "--in-place" : "--check") +
              "' needs '--format'";
      return false;
    }
    return true;
  }
  if (line.inPlace && line.check) {
    error = "options '--in-place' and '--check' cannot be given together";
    return false;
  }
  if (const char* name = firstGiven(
          {{!line.outDir.empty(), "--out-dir"},  {!line.model.importDirs.empty(), "--import-dir"},
           {!line.depfile.empty(), "--depfile"}, {!line.stamp.empty(), "--stamp"},
           {line.prune, "--prune"},              {line.listOutputs, "--list-outputs"},
           {line.graph.has_value(), "--graph"},  {!line.graphOut.empty(), "--graph-out"},
           {line.describe, "--describe"},        {!line.generators.empty(), "--generator"},
           {!line.commandsOut.empty(), "--commands-out"}})) {
    error = std::string("options '--format' and '") + name + "' cannot be given together";
    return false;
  }
  for (const std::string& file : line.modelFiles) {
    if (line.inPlace && file == "-") {
      error = "standard input ('-') cannot be rewritten in place";
      return false;
    }
  }
  return true;
}

// A run that reports findings writes nothing, so nothing of a run that
// does applies.
bool findingOptionsFit(const CommandLine& line, std::string& error) {
  if (line.breakingGiven && line.against.empty()) {
    error = "option '--breaking' needs '--against'";
    return false;
  }
  if (line.against.empty() && !line.lint) return true;
  const char* const option = line.against.empty() ? "--lint" : "--against";
  // A build may run it with a stamp and a dependency file, of the stamp.
  if (!line.depfile.empty() && line.stamp.empty() && line.depfileTarget.empty()) {
    error = std::string("option '--depfile' needs '--stamp' or '--depfile-target' with '") +
            option + "'";
    return false;
  }
  if (const char* name = firstGiven(
          {{!line.outDir.empty(), "--out-dir"},     {line.prune, "--prune"},
           {line.listOutputs, "--list-outputs"},    {!line.outputsFile.empty(), "--outputs-file"},
           {!line.namesFile.empty(), "--names-file"},
           {line.graph.has_value(), "--graph"},     {line.format, "--format"},
           {!line.aheadOfBuild.empty(), "--ahead-of-build"}, {line.describe, "--describe"},
           {!line.generators.empty(), "--generator"},  {!line.doc.empty(), "--doc"}})) {
    error = std::string("options '") + option + "' and '" + name + "' cannot be given together";
    return false;
  }
  return true;
}

// A describe run writes the model's JSON and no header; a build may still
// have it write a dependency file and a stamp, whose targets are the JSON's
// file and the stamp.
bool describeOptionsFit(const CommandLine& line, std::string& error) {
  if (!line.describe) {
    if (!line.describeOut.empty()) error = "option '--describe-out' needs '--describe'";
    return line.describeOut.empty();
  }
  const std::pair<bool, const char*> headerRunOnly[] = {
      {line.graph.has_value(), "--graph"},  {line.listOutputs, "--list-outputs"},
      {line.prune, "--prune"},              {!line.outputsFile.empty(), "--outputs-file"},
      {!line.namesFile.empty(), "--names-file"},
      {!line.aheadOfBuild.empty(), "--ahead-of-build"}, {!line.generators.empty(), "--generator"}};
  for (const auto& [given, name] : headerRunOnly) {
    if (given) {
      error = std::string("options '--describe' and '") + name + "' cannot be given together";
      return false;
    }
  }
  if (!line.depfile.empty() && line.depfileTarget.empty() && line.describeOut.empty() &&
      line.stamp.empty()) {
    error = "option '--depfile' with '--describe' needs '--describe-out' or '--stamp'";
    return false;
  }
  return true;
}

}  // namespace

std::vector<OptionDoc> optionDocs() {
  std::vector<OptionDoc> docs;
  for (const Option& option : options()) {
    const OptionForm& form = option.form;
    OptionDoc doc;
    doc.names = form.names();
    doc.value = form.value;
    if (form.metavar) doc.metavar = form.metavar;
    for (const std::string_view choice : form.choices) doc.choices.emplace_back(choice);
    doc.synopsis = form.synopsisText();
    doc.help = form.help;
    docs.push_back(doc);
  }
  return docs;
}

namespace {

// The options that change neither what a check reports nor a header.
bool shapesNothing(const OptionForm& form) {
  static const std::string_view NAMES[] = {
      "--out-dir",     "--depfile",      "--depfile-target", "--stamp",
      "--if-unstamped", "--prune",       "--outputs-file",   "--names-file",
      "--commands-out", "--color",       "--no-source",      "--diagnostics-format"};
  return form.longName &&
         std::find(std::begin(NAMES), std::end(NAMES), form.longName) != std::end(NAMES);
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error) {
  static const std::vector<const OptionForm*> forms = [] {
    std::vector<const OptionForm*> made;
    for (const Option& option : options()) made.push_back(&option.form);
    return made;
  }();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.modelFiles.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::size_t form = 0;
    std::string value;
    if (!readOption(forms, arguments, i, form, value, error)) return false;
    const Option& option = options()[form];
    const bool applied = option.model ? option.model->apply(line.model, value, error)
                                      : option.apply(line, value, error);
    if (!applied) return false;
    if (!shapesNothing(option.form)) {
      line.shaping.push_back(std::string(option.form.longName ? option.form.longName
                                                              : option.form.shortName) +
                             "=" + value);
    }
  }
  if (line.modelFiles.empty() && !line.help && !line.version) {
    error = "no model file given";
    return false;
  }
  if (!formatOptionsFit(line, error)) return false;
  if (!findingOptionsFit(line, error)) return false;
  if (line.ifUnstamped && line.stamp.empty()) {
    error = "option '--if-unstamped' needs '--stamp'";
    return false;
  }
  if (!line.depfileTarget.empty() && line.depfile.empty()) {
    error = "option '--depfile-target' needs '--depfile'";
    return false;
  }
  if (line.generatorTimeoutGiven && line.generators.empty()) {
    error = "option '--generator-timeout' needs '--generator'";
    return false;
  }
  if (!line.graphOut.empty() && !line.graph) {
    error = "option '--graph-out' needs '--graph'";
    return false;
  }
  // A page run writes pages in place of headers, and nothing else.
  if (const char* name = firstGiven({{!line.umbrella.empty(), "--umbrella"},
                                     {line.mocks, "--mocks"},
                                     {line.docComments, "--doc-comments"},
                                     {line.graph.has_value(), "--graph"},
                                     {line.describe, "--describe"},
                                     {!line.generators.empty(), "--generator"},
                                     {line.lint.has_value(), "--lint"},
                                     {!line.against.empty(), "--against"}});
      !line.doc.empty() && name) {
    error = std::string("options '--doc' and '") + name + "' cannot be given together";
    return false;
  }
  // A graph run writes no header, so nothing of a run that does applies.
  if (const char* name = firstGiven({{line.listOutputs, "--list-outputs"},
                                     {!line.depfile.empty(), "--depfile"},
                                     {!line.stamp.empty(), "--stamp"},
                                     {line.prune, "--prune"},
                                     {!line.outputsFile.empty(), "--outputs-file"},
                                     {!line.namesFile.empty(), "--names-file"},
                                     {!line.aheadOfBuild.empty(), "--ahead-of-build"},
                                     {!line.generators.empty(), "--generator"}});
      line.graph && name) {
    error = std::string("options '--graph' and '") + name + "' cannot be given together";
    return false;
  }
  return describeOptionsFit(line, error);
}

HeaderChoice headerChoiceOf(const CommandLine& line) {
  HeaderChoice choice{line.umbrella, {}};
  if (line.mocks) choice.optional.push_back(headerKindAskedBy("--mocks"));
  return choice;
}
