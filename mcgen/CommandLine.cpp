#include "mcgen/CommandLine.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <string_view>

#include "generators/HeaderNames.h"
#include "language/DiagnosticKind.h"
#include "language/Suggestions.h"
#include "mcgen/GeneratorNames.h"

namespace {

std::string didYouMean(const std::optional<std::string>& name) {
  return name ? "; did you mean '" + *name + "'?" : "";
}

// The warning option closest to `-W` + `option`, written in the same form
// ("no-", "error=" or "no-error=" and a warning's name).
std::optional<std::string> closestWarning(const std::string& option) {
  std::string form;
  for (const char* prefix : {"no-error=", "error=", "no-"}) {
    if (option.rfind(prefix, 0) == 0) {
      form = prefix;
      break;
    }
  }
  std::vector<std::string> candidates;
  for (const std::string_view id : warningIds()) candidates.push_back("-W" + form + std::string(id));
  return closestName("-W" + option, candidates);
}

// "'a', 'b' or 'c'": the values an option takes, for messages.
std::string listedChoices(const std::vector<std::string_view>& choices) {
  std::string listed;
  for (std::size_t index = 0; index < choices.size(); ++index) {
    const bool last = index + 1 == choices.size();
    listed += std::string(index == 0 ? "" : last ? " or " : ", ") + "'" +
              std::string(choices[index]) + "'";
  }
  return listed;
}

// The index of `value` among `choices`; -1 when it is none of them.
int choiceIndex(const std::vector<std::string_view>& choices, const std::string& value) {
  for (std::size_t index = 0; index < choices.size(); ++index) {
    if (choices[index] == value) return static_cast<int>(index);
  }
  return -1;
}

// "a,b" as "a" and "b"; "a," as "a" and "".
std::vector<std::string> commaSeparated(const std::string& text) {
  std::vector<std::string> items;
  for (std::string::size_type start = 0; start <= text.size();) {
    const auto end = std::min(text.find(',', start), text.size());
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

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
// list of options and the shell completion are all made from it. An option
// with a value takes it as the next argument or after '=' (long form) or
// directly after the letter (short form): "-o DIR", "-oDIR", "--out-dir DIR",
// "--out-dir=DIR".
struct Option {
  const char* longName;   // null: none
  const char* shortName;  // null: none
  OptionValue value;
  const char* metavar;    // the value's name in the help ("DIR"); null without a value
  std::vector<std::string_view> choices;  // with OptionValue::Choice, the values it takes
  const char* synopsis;   // how the help writes it; null: from the names and the metavar
  const char* help;       // one paragraph, unwrapped
  // Takes the option into `line`; a choice's value is already one of the
  // choices. On a bad value, false with `error` set.
  bool (*apply)(CommandLine& line, const std::string& value, std::string& error);
};

const Option OPTIONS[] = {
    {"--out-dir", "-o", OptionValue::Folder, "DIR", {}, nullptr,
     "write the headers into DIR (created if missing; default: the current folder)",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.outDir = value;
       return true;
     }},
    {"--import-dir", "-I", OptionValue::Folder, "DIR", {}, nullptr,
     "look for imported files in DIR, after the importing file's folder; repeatable, "
     "searched in order",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.importDirs.push_back(value);
       return true;
     }},
    {"--model", nullptr, OptionValue::File, "FILE", {}, "--model=FILE",
     "a model file, as if named after the options (for a build system that takes every "
     "argument naming a file for a file that its configuration reads)",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.modelFiles.push_back(value);
       return true;
     }},
    {"--depfile", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "after a successful run, write FILE, a Make rule: the stamp and every header depend on "
     "every model file read, imports included",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.depfile = value;
       return true;
     }},
    {"--depfile-target", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "the dependency file's one target is FILE, in place of the stamp and the headers "
     "(Ninja accepts only targets that its build declares)",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.depfileTarget = value;
       return true;
     }},
    {"--stamp", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "after a successful run, create FILE or set its modification time to now",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.stamp = value;
       return true;
     }},
    {"--if-unstamped", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "do nothing when the stamp is there: the build's own run after a run ahead of it, which "
     "removes the stamp on errors",
     [](CommandLine& line, const std::string&, std::string&) {
       line.ifUnstamped = true;
       return true;
     }},
    {"--ahead-of-build", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "run as a build's early check: exit with 0 whatever happens; on an error show it, remove "
     "the stamp, and write a dependency file that names the model files and FILE/failed, "
     "which never exists, so that the next build runs mcgen again; create FILE, an anchor for "
     "the build, when it is missing",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.aheadOfBuild = value;
       return true;
     }},
    {"--umbrella", nullptr, OptionValue::FileName, "NAME", {}, nullptr,
     "also write NAME into the output folder: one header that includes the support header "
     "and every header of the model in an order that compiles, and defines each refined "
     "component's layer stack",
     [](CommandLine& line, const std::string& value, std::string& error) {
       const std::string problem = umbrellaNameProblem(value);
       if (!problem.empty()) {
         error = "option '--umbrella': '" + value + "' " + problem;
         return false;
       }
       line.umbrella = value;
       return true;
     }},
    {"--mocks", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "also write COMPONENT_mock.H for each component with top services: a gmock class "
     "COMPONENT_mock deriving from the class that a provider derives from, with a MOCK_METHOD "
     "for each top service (include <gmock/gmock.h> before it)",
     [](CommandLine& line, const std::string&, std::string&) {
       line.mocks = true;
       return true;
     }},
    {"--doc", nullptr, OptionValue::Choice, "FORMAT", {"markdown", "html"}, "--doc=FORMAT",
     "write, in place of headers, a reference page of each model file named here into the "
     "output folder, FORMAT markdown (FILE.md for FILE.mc) or html (FILE.html, a page that "
     "holds all it needs, its diagram inline SVG): its status types, components, services, "
     "triggers, doc comments, headers and diagram; pages are listed, pruned and in the "
     "dependency file as headers are",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.doc = value;
       return true;
     }},
    {"--doc-comments", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "write the model's doc comments into the headers as '///' comments, each above the "
     "class, typedef, function or layer of its declaration, for Doxygen and editors",
     [](CommandLine& line, const std::string&, std::string&) {
       line.docComments = true;
       return true;
     }},
    {"--prune", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "after a successful run, remove the headers that earlier runs on the same model files "
     "wrote into the output folder and this one no longer writes",
     [](CommandLine& line, const std::string&, std::string&) {
       line.prune = true;
       return true;
     }},
    {"--list-outputs", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "print the paths of the headers, one a line, and write nothing (no dependency file, no "
     "stamp)",
     [](CommandLine& line, const std::string&, std::string&) {
       line.listOutputs = true;
       return true;
     }},
    {"--outputs-file", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "after a successful run, or with --list-outputs, write the paths of the headers into "
     "FILE, one a line; a FILE that holds them already is left alone",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.outputsFile = value;
       return true;
     }},
    {"--names-file", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "after a successful run, or with --list-outputs, write the names of the headers, without "
     "the output folder, into FILE, one a line; a FILE that holds them already is left alone",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.namesFile = value;
       return true;
     }},
    {"--commands-out", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "merge the build's command of each model file (the folder, the import folders and the "
     "warning options of this run) into FILE, a JSON compilation database such as "
     "mcgen_commands.json, keeping those of other model files; under a lock on FILE.lock, and "
     "whatever the check of the model finds",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.commandsOut = value;
       return true;
     }},
    {"--graph", nullptr, OptionValue::Choice, "FORMAT", {"dot", "mermaid", "svg"}, "--graph=FORMAT",
     "print a graph of the model's components and triggers, FORMAT dot, mermaid or svg (a "
     "picture that mcgen lays out itself), and write "
     "no header (so not with --list-outputs, --depfile, --stamp or --prune)",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.graph = value == "dot"       ? GraphFormat::Dot
                    : value == "mermaid" ? GraphFormat::Mermaid
                                         : GraphFormat::Svg;
       return true;
     }},
    {"--graph-out", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "write the graph into FILE instead",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.graphOut = value;
       return true;
     }},
    {"--describe", nullptr, OptionValue::Choice, "FORMAT", {"json"}, "--describe=FORMAT",
     "print the checked model as one JSON document, FORMAT json (described by "
     "model.schema.json, installed with mcgen), and write no header",
     [](CommandLine& line, const std::string&, std::string&) {
       line.describe = true;
       return true;
     }},
    {"--describe-out", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "write the model's JSON into FILE instead, all at once and only when it changed; the "
     "dependency file names FILE as a target",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.describeOut = value;
       return true;
     }},
    {"--generator", nullptr, OptionValue::Generator, "NAME[=OPTIONS]", {},
     "--generator=NAME[=OPTIONS]",
     "also run the generator NAME, the program mcgen-gen-NAME on the PATH: it reads the "
     "model's JSON and OPTIONS, and answers with files that mcgen writes into the output "
     "folder with the headers, and diagnostics; repeatable",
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
    {"--generator-path", nullptr, OptionValue::File, "FILE", {}, nullptr,
     "the program of the generator that FILE's name names (mcgen-gen-NAME, with an extension "
     "or not), instead of looking for it on the PATH; runs it also without --generator=NAME",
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
    {"--generator-timeout", nullptr, OptionValue::Number, "SECONDS", {},
     "--generator-timeout=SECONDS",
     "stop a generator that has not answered after SECONDS, and fail (default: 60; 0: no "
     "limit)",
     [](CommandLine& line, const std::string& value, std::string& error) {
       if (value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) {
         error = "option '--generator-timeout' takes a number of seconds, not '" + value + "'";
         return false;
       }
       line.generatorTimeout = static_cast<unsigned>(std::stoul(value));
       line.generatorTimeoutGiven = true;
       return true;
     }},
    {"--werror", nullptr, OptionValue::None, nullptr, {}, "--werror, -Werror",
     "treat warnings as errors",
     [](CommandLine& line, const std::string&, std::string&) {
       line.warnings.setAllAreErrors(true);
       return true;
     }},
    // "-Wno-NAME", "-Werror=NAME", "-Werror"...: the value follows the "-W".
    {nullptr, "-W", OptionValue::Warning, "NAME", {},
     "-Wno-NAME, -WNAME, -Werror=NAME, -Wno-error=NAME",
     "do not give the warning NAME, or give it again; make it an error, or keep it a warning "
     "despite --werror",
     [](CommandLine& line, const std::string& value, std::string& error) {
       if (line.warnings.apply(value)) return true;
       error = "unknown warning option '-W" + value + "'" + didYouMean(closestWarning(value));
       return false;
     }},
    {"--color", nullptr, OptionValue::Choice, "WHEN", {"auto", "always", "never"},
     "--color=WHEN",
     "colour diagnostics: auto (the default: when standard error is a terminal, TERM is not "
     "'dumb' and NO_COLOR is not set), always or never",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.colour = value == "auto"     ? ColourChoice::Auto
                     : value == "always" ? ColourChoice::Always
                                         : ColourChoice::Never;
       return true;
     }},
    {"--no-source", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "print only the first line of each diagnostic and note, without the source line and "
     "caret",
     [](CommandLine& line, const std::string&, std::string&) {
       line.showSource = false;
       return true;
     }},
    {"-fmax-errors", nullptr, OptionValue::Number, "N", {}, "-fmax-errors=N",
     "stop reading the model after N errors (default: 20; 0: no limit)",
     [](CommandLine& line, const std::string& value, std::string& error) {
       // Digits only, as a count is written; up to nine of them.
       if (value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
         error = "option '-fmax-errors' takes a number of errors, not '" + value + "'";
         return false;
       }
       line.maxErrors = std::stoul(value);
       return true;
     }},
    {"--diagnostics-format", nullptr, OptionValue::Choice, "FORMAT",
     {"text", "sarif", "github"}, "--diagnostics-format=FORMAT",
     "text (the default); sarif: one SARIF 2.1.0 log on standard error; github: one GitHub "
     "Actions workflow command a diagnostic on standard error (::error file=...,line=...::...), "
     "which the runner shows as annotations",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.diagnosticsFormat = value == "text"    ? DiagnosticOutput::Format::Text
                                : value == "sarif" ? DiagnosticOutput::Format::Sarif
                                                   : DiagnosticOutput::Format::Github;
       return true;
     }},
    {"--against", nullptr, OptionValue::Revision, "OLD", {}, "--against=OLD",
     "compare the models with their versions in OLD and report what the change breaks (see "
     "--breaking), writing nothing; exit with 3 on a finding. OLD is a git revision of the "
     "repository that holds the models (HEAD~1, main, origin/main, a tag, a commit), read "
     "through git with the working tree untouched, or a folder that holds the old models at "
     "the same paths",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.against = value;
       return true;
     }},
    {"--breaking", nullptr, OptionValue::ChoiceList, "CATEGORIES",
     {"source", "provider", "build", "behaviour", "all"}, "--breaking=CATEGORY[,CATEGORY...]",
     "with --against, the categories of findings: source (the default: code that uses the "
     "headers no longer compiles or means something else), provider (classes that implement "
     "a component's services must follow), build (the set of headers changes), behaviour (it "
     "compiles and does something else), or all",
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
    {"--lint", nullptr, OptionValue::OptionalChoice, "SET", {"minimal", "standard", "comments"},
     "--lint[=SET]",
     "report what the lint rules of SET find, writing nothing; exit with 3 on a finding. SET "
     "is minimal (declarations and imports that nothing uses), standard (the default: also "
     "the naming conventions of the language's documentation) or comments (also a doc "
     "comment for each status type, component, service and refinement)",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.lint = value.empty() ? LintSet::Standard : *lintSetNamed(value);
       return true;
     }},
    {"--format", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "print each model file formatted ('-': standard input), and write no header; a file "
     "that does not parse is reported and not printed",
     [](CommandLine& line, const std::string&, std::string&) {
       line.format = true;
       return true;
     }},
    {"--in-place", "-i", OptionValue::None, nullptr, {}, nullptr,
     "with --format: rewrite the files that are not formatted, each in place as a header "
     "is written",
     [](CommandLine& line, const std::string&, std::string&) {
       line.inPlace = true;
       return true;
     }},
    {"--check", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "with --format: change nothing, print a unified diff of what formatting would change, "
     "and exit with 1 when a file is not formatted",
     [](CommandLine& line, const std::string&, std::string&) {
       line.check = true;
       return true;
     }},
    {"--help", "-h", OptionValue::None, nullptr, {}, nullptr, "print this help and exit",
     [](CommandLine& line, const std::string&, std::string&) {
       line.help = true;
       return true;
     }},
    {"--version", nullptr, OptionValue::None, nullptr, {}, nullptr,
     "print the version and exit",
     [](CommandLine& line, const std::string&, std::string&) {
       line.version = true;
       return true;
     }},
};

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
          {{!line.outDir.empty(), "--out-dir"},  {!line.importDirs.empty(), "--import-dir"},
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
           {!line.generators.empty(), "--generator"}})) {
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

// What a message says that an option needs.
std::string neededValue(const Option& option) {
  switch (option.value) {
    case OptionValue::Folder: return "a folder";
    case OptionValue::File: return "a file";
    case OptionValue::FileName: return "a file name";
    case OptionValue::Generator: return "a generator's name";
    case OptionValue::Warning: return "a warning name";
    case OptionValue::Number: return "a number";
    case OptionValue::Revision: return "a git revision or a folder";
    case OptionValue::Choice:
    case OptionValue::OptionalChoice:
    case OptionValue::ChoiceList: return listedChoices(option.choices);
    case OptionValue::None: break;
  }
  return "";
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The option that `argument` names, with its value when the argument holds
// one ("--out-dir=DIR", "-oDIR"); null when it names none.
const Option* optionOf(const std::string& argument, std::string& attached, bool& hasAttached) {
  hasAttached = false;
  for (const Option& option : OPTIONS) {
    const std::string longName = option.longName ? option.longName : "";
    if ((option.longName && argument == longName) ||
        (option.shortName && argument == option.shortName)) {
      return &option;
    }
    if (option.longName && startsWith(argument, longName + "=")) {
      attached = argument.substr(longName.size() + 1);
      hasAttached = true;
      return &option;
    }
    if (option.shortName && option.value != OptionValue::None &&
        startsWith(argument, option.shortName)) {
      attached = argument.substr(std::string(option.shortName).size());
      hasAttached = true;
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<OptionDoc> optionDocs() {
  std::vector<OptionDoc> docs;
  for (const Option& option : OPTIONS) {
    OptionDoc doc;
    if (option.shortName) doc.names.emplace_back(option.shortName);
    if (option.longName) doc.names.emplace_back(option.longName);
    doc.value = option.value;
    if (option.metavar) doc.metavar = option.metavar;
    for (const std::string_view choice : option.choices) doc.choices.emplace_back(choice);
    if (option.synopsis) {
      doc.synopsis = option.synopsis;
    } else {
      for (const std::string& name : doc.names) {
        if (!doc.synopsis.empty()) doc.synopsis += ", ";
        doc.synopsis += name + (doc.metavar.empty() ? "" : " " + doc.metavar);
      }
    }
    doc.help = option.help;
    docs.push_back(doc);
  }
  return docs;
}

std::vector<std::string> optionNames() {
  std::vector<std::string> names;
  for (const Option& option : OPTIONS) {
    if (option.longName) names.emplace_back(option.longName);
    if (option.shortName) names.emplace_back(option.shortName);
  }
  return names;
}

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error) {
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
    std::string value;
    bool hasAttached = false;
    const Option* option = optionOf(argument, value, hasAttached);
    if (!option) {
      const std::string name = argument.substr(0, argument.find('='));
      error = "unknown option '" + argument + "'" + didYouMean(closestName(name, optionNames()));
      return false;
    }
    // The name as the user wrote it, for messages: "-o" or "--out-dir".
    const std::string written = option->longName && startsWith(argument, option->longName)
                                    ? option->longName
                                    : option->shortName;
    // An optional value stands after '=' only, so that "--lint app.mc" lints app.mc.
    const bool optional = option->value == OptionValue::OptionalChoice;
    const bool takesValue = option->value != OptionValue::None && (!optional || hasAttached);
    if (!takesValue && hasAttached) {
      error = "option '" + written + "' takes no value";
      return false;
    }
    if (takesValue && !hasAttached && i + 1 < arguments.size()) value = arguments[++i];
    if (takesValue && value.empty()) {
      error = "option '" + written + "' needs " + neededValue(*option);
      return false;
    }
    std::vector<std::string> chosen;
    if (option->value == OptionValue::ChoiceList) {
      chosen = commaSeparated(value);
    } else if (option->value == OptionValue::Choice || (optional && takesValue)) {
      chosen.push_back(value);
    }
    for (const std::string& choice : chosen) {
      if (choiceIndex(option->choices, choice) >= 0) continue;
      error = "option '" + written + "' takes " + listedChoices(option->choices) + ", not '" +
              choice + "'" + didYouMean(closestName(choice, option->choices));
      return false;
    }
    if (!option->apply(line, value, error)) return false;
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
