#include "mcgen/OptionDocuments.h"

#include <cstddef>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "findings/Rules.h"
#include "language/diagnostics/DiagnosticKind.h"
#include "language/options/OptionSyntax.h"
#include "mcgen/CommandLine.h"

namespace {

// The texts that the help and the manual page share.
const char* const SUMMARY =
    "Reads the model files and the files they import as one model, checks it, and writes the "
    "headers of the components and refinements that the named files declare. With --format, "
    "lays each model file out in the canonical layout instead.";
const char* const END_OF_OPTIONS_SYNOPSIS = "--";
const char* const END_OF_OPTIONS_HELP = "end of options: what follows are model files";
const char* const EXIT_STATUS =
    "0 on success (warnings included), and with --against or --lint when nothing is found; 3 "
    "with --against or --lint when something is found; 1 on errors in the model (with "
    "--against, also in its earlier version, or when that cannot be read) or a failed write; "
    "2 on a usage error";

// The warnings of the checks: not the rules of --against and --lint, which
// are listed by category and set.
std::vector<std::string_view> checkWarningIds() {
  std::vector<std::string_view> ids;
  for (const std::string_view id : warningIds()) {
    if (!isRule(*warningNamed(id))) ids.push_back(id);
  }
  return ids;
}

std::string warningList() {
  std::string list;
  for (const std::string_view id : checkWarningIds()) {
    list += (list.empty() ? "" : ", ") + std::string(id);
  }
  return list;
}

// Each group of rules: its heading ("source", "minimal") and its rules.
struct RuleGroup {
  std::string name;
  std::vector<DiagnosticKind> kinds;
};

std::vector<RuleGroup> breakingGroups() {
  std::vector<RuleGroup> groups;
  for (std::size_t c = 0; c < BREAKING_CATEGORY_COUNT; ++c) {
    const auto category = static_cast<BreakingCategory>(c);
    RuleGroup group{std::string(nameOf(category)), {}};
    for (const BreakingRule& rule : breakingRules()) {
      if (rule.category == category) group.kinds.push_back(rule.kind);
    }
    groups.push_back(group);
  }
  return groups;
}

std::vector<RuleGroup> lintGroups() {
  std::vector<RuleGroup> groups;
  for (const std::string_view name : lintSetNames()) {
    const LintSet set = *lintSetNamed(name);
    RuleGroup group{std::string(name), {}};
    for (const LintRule& rule : lintRules()) {
      if (rule.set == set) group.kinds.push_back(rule.kind);
    }
    if (!group.kinds.empty()) groups.push_back(group);
  }
  return groups;
}

const char* const BREAKING_HEADING = "rules of --against, by category";
const char* const LINT_HEADING = "rules of --lint, by the smallest set that holds them";

// Text for troff: backslashes and minus signs escaped, and a line that
// would start with a control character made plain.
std::string roff(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped = "\\&" + escaped;
  return escaped;
}

// The words a completion offers for a word starting with "-": a long option
// whose help writes it with "=" is offered with it ("--graph=").
std::vector<std::string> optionWords(const std::vector<OptionDoc>& docs) {
  std::vector<std::string> words;
  for (const OptionDoc& doc : docs) {
    for (const std::string& name : doc.names) {
      if (doc.value == OptionValue::Warning) continue;
      const bool withEquals = doc.synopsis.find(name + "=") != std::string::npos;
      words.push_back(withEquals ? name + "=" : name);
    }
  }
  words.emplace_back("--");
  return words;
}

// The names of an option as a pattern of the completion's case: a long
// name also with the "=" that may follow it.
std::string casePattern(const OptionDoc& doc) {
  std::string pattern;
  for (const std::string& name : doc.names) {
    // An optional value stands only after "=".
    if (doc.value == OptionValue::OptionalChoice) {
      pattern += (pattern.empty() ? "" : "|") + name + "=";
      continue;
    }
    pattern += (pattern.empty() ? "" : "|") + name;
    const bool takesEquals =
        name.rfind("--", 0) == 0 || doc.synopsis.find(name + "=") != std::string::npos;
    if (takesEquals) pattern += "|" + name + "=";
  }
  return pattern;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::string helpText() {
  std::ostringstream out;
  out << "usage: mcgen [options] MODEL...\n"
      << "       mcgen --format [-i | --check] MODEL...\n";
  for (const std::string& line : wrappedText(SUMMARY, HELP_WIDTH - 5)) out << line << '\n';
  out << "\noptions:\n";
  for (const OptionDoc& doc : optionDocs()) writeHelpEntry(out, doc.synopsis, doc.help);
  writeHelpEntry(out, END_OF_OPTIONS_SYNOPSIS, END_OF_OPTIONS_HELP);
  out << '\n';
  for (const std::string& line : wrappedText("warnings: " + warningList(), HELP_WIDTH - 5)) {
    out << line << '\n';
  }
  for (const auto& [heading, groups] : {std::pair{BREAKING_HEADING, breakingGroups()},
                                        std::pair{LINT_HEADING, lintGroups()}}) {
    // Their names; the manual page describes each.
    out << '\n' << heading << ":\n";
    for (const RuleGroup& group : groups) {
      std::string names;
      for (const DiagnosticKind kind : group.kinds) {
        names += (names.empty() ? "" : ", ") + std::string(infoOf(kind).id);
      }
      writeHelpEntry(out, group.name + ":", names);
    }
  }
  out << '\n';
  for (const std::string& line : wrappedText(std::string("exit status: ") + EXIT_STATUS, HELP_WIDTH - 5)) {
    out << line << '\n';
  }
  return out.str();
}

std::string manualPage(const std::string& version) {
  std::ostringstream out;
  out << ".\\\" Made from mcgen's options table; the tests compare it with it.\n"
      << ".TH MCGEN 1 \"\" \"modegen " << roff(version) << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << "mcgen \\- generate the C++ headers of mode components from model files\n"
      << ".SH SYNOPSIS\n"
      << ".B mcgen\n"
      << "[\\fIoptions\\fR] \\fIMODEL\\fR...\n"
      << ".br\n"
      << ".B mcgen \\-\\-format\n"
      << "[\\fB\\-i\\fR | \\fB\\-\\-check\\fR] \\fIMODEL\\fR...\n"
      << ".SH DESCRIPTION\n"
      << roff(SUMMARY) << '\n'
      << ".PP\n"
      << roff("The whole model is checked before anything is written: with any error, no file is "
              "created or changed. A header whose file already holds the same bytes is left "
              "untouched. Options and model files may come in any order. An option's value is "
              "the next argument, or stands in the same argument right after a short option "
              "(-ogen) or after '=' of a long one (--out-dir=gen).")
      << '\n'
      << ".SH OPTIONS\n";
  for (const OptionDoc& doc : optionDocs()) {
    out << ".TP\n.B " << roff(doc.synopsis) << '\n' << roff(doc.help) << '\n';
  }
  out << ".TP\n.B " << roff(END_OF_OPTIONS_SYNOPSIS) << '\n' << roff(END_OF_OPTIONS_HELP) << '\n';
  out << ".SH WARNINGS\n"
      << roff("Each warning is named in its diagnostic, [-WNAME]: " + warningList() + ".") << '\n';
  for (const auto& [section, groups] :
       {std::pair{"BREAKING-CHANGE RULES", breakingGroups()}, std::pair{"LINT RULES", lintGroups()}}) {
    out << ".SH " << section << '\n'
        << roff(section == std::string("LINT RULES")
                    ? "The rules of --lint, each a warning of its name ([-WNAME], -Wno-NAME), "
                      "by the smallest set that holds them; a comment '// mcgen: allow NAME' "
                      "on the line of a finding or the line above it allows it there."
                    : "The rules of --against, each a warning of its name ([-WNAME], "
                      "-Wno-NAME), by category; a comment '// mcgen: allow NAME' on the line "
                      "of a finding or the line above it allows it there.")
        << '\n';
    for (const RuleGroup& group : groups) {
      out << ".SS " << roff(group.name) << '\n';
      for (const DiagnosticKind kind : group.kinds) {
        out << ".TP\n.B " << roff(std::string(infoOf(kind).id)) << '\n'
            << roff(std::string(infoOf(kind).description)) << '\n';
      }
    }
  }
  out
      << ".SH EXIT STATUS\n"
      << roff(EXIT_STATUS) << ".\n"
      << ".SH EXAMPLES\n"
      << "Write the headers of a model into gen/:\n"
      << ".PP\n.RS\n" << roff("mcgen -o gen model.mc") << "\n.RE\n"
      << ".PP\n"
      << "Draw the model with Graphviz:\n"
      << ".PP\n.RS\n" << roff("mcgen --graph=dot model.mc | dot -Tsvg -o model.svg") << "\n.RE\n"
      << ".SH SEE ALSO\n"
      << roff("The model language, the command line and the use of the generated code are "
              "described in docs/ of modegen's source tree.")
      << '\n';
  return out.str();
}

std::string markdownOptionList() {
  std::ostringstream out;
  for (const OptionDoc& doc : optionDocs()) {
    out << "- `" << doc.synopsis << "`: " << doc.help << '\n';
  }
  out << "- `" << END_OF_OPTIONS_SYNOPSIS << "`: " << END_OF_OPTIONS_HELP << '\n';
  std::string warnings;
  for (const std::string_view id : checkWarningIds()) {
    warnings += (warnings.empty() ? "`" : ", `") + std::string(id) + "`";
  }
  out << "\nThe warnings' names: " << warnings << ".\n";
  for (const auto& [option, groups] :
       {std::pair{"--against", breakingGroups()}, std::pair{"--lint", lintGroups()}}) {
    std::string rules;
    for (const RuleGroup& group : groups) {
      for (const DiagnosticKind kind : group.kinds) {
        rules += (rules.empty() ? "`" : ", `") + std::string(infoOf(kind).id) + "`";
      }
    }
    out << "\nThe rules of `" << option << "`: " << rules
        << " (see [Evolving models](evolving-models.md#the-rules)).\n";
  }
  return out.str();
}

std::string markdownRuleTable() {
  std::ostringstream out;
  out << "| Rule | Of | What it finds |\n|---|---|---|\n";
  for (const auto& [option, groups] :
       {std::pair{"--against", breakingGroups()}, std::pair{"--lint", lintGroups()}}) {
    for (const RuleGroup& group : groups) {
      for (const DiagnosticKind kind : group.kinds) {
        out << "| `[-W" << infoOf(kind).id << "]` | `" << option << "`, " << group.name << " | "
            << infoOf(kind).description << " |\n";
      }
    }
  }
  return out.str();
}

std::string bashCompletion() {
  const std::vector<OptionDoc> docs = optionDocs();
  std::vector<std::string> warningWords;
  std::vector<std::string> warningNames;
  for (const std::string_view id : warningIds()) {
    const std::string name(id);
    warningNames.push_back(name);
    for (const char* form : {"-W", "-Wno-", "-Werror=", "-Wno-error="}) {
      warningWords.push_back(form + name);
    }
  }
  warningWords.emplace_back("-Werror");

  std::ostringstream out;
  out << "# bash completion for mcgen: its options, their values and model files.\n"
         "# Made from mcgen's options table; the tests compare it with it.\n"
         "\n"
         "# COMPREPLY: the values of option $1 that start with $2; fails for an\n"
         "# option that takes none.\n"
         "_mcgen_values() {\n"
         "  case \"$1\" in\n";
  const auto namesOf = [&](OptionValue value) {
    std::string names;
    for (const OptionDoc& doc : docs) {
      if (doc.value == value) names += (names.empty() ? "" : "|") + casePattern(doc);
    }
    return names;
  };
  for (const auto& [value, compgen] :
       {std::pair<OptionValue, const char*>{OptionValue::Folder, "-d"}, {OptionValue::File, "-f"},
        {OptionValue::Revision, "-d"}}) {
    if (namesOf(value).empty()) continue;
    out << "    " << namesOf(value) << ")\n"
        << "      compopt -o filenames 2>/dev/null\n"
        << "      mapfile -t COMPREPLY < <(compgen " << compgen << " -- \"$2\") ;;\n";
  }
  for (const OptionDoc& doc : docs) {
    if (doc.value != OptionValue::Choice && doc.value != OptionValue::OptionalChoice &&
        doc.value != OptionValue::ChoiceList) {
      continue;
    }
    out << "    " << casePattern(doc) << ") mapfile -t COMPREPLY < <(compgen -W '" << joined(doc.choices)
        << "' -- \"$2\") ;;\n";
  }
  for (const auto& [value, what] :
       {std::pair<OptionValue, const char*>{OptionValue::Number, "a number"},
        {OptionValue::FileName, "a new name"}, {OptionValue::Generator, "a generator"}}) {
    if (namesOf(value).empty()) continue;
    out << "    " << namesOf(value) << ") ;;  # " << what << ": nothing to offer\n";
  }
  out << "    -Werror=|-Wno-error=) mapfile -t COMPREPLY < <(compgen -W '" << joined(warningNames)
      << "' -- \"$2\") ;;\n"
      << "    *) return 1 ;;\n"
      << "  esac\n"
      << "}\n"
      << "\n"
      << "# COMPREPLY: model files that start with $1, and folders to look in.\n"
      << "_mcgen_models() {\n"
      << "  compopt -o filenames 2>/dev/null\n"
      << "  mapfile -t COMPREPLY < <(compgen -d -- \"$1\"; compgen -f -X '!*.mc' -- \"$1\")\n"
      << "}\n"
      << "\n"
      << "_mcgen() {\n"
      << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" option i\n"
      << "  ((COMP_CWORD > 0)) && prev=\"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
      << "  COMPREPLY=()\n"
      << "  # After \"--\" every word is a model file.\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
      << "      _mcgen_models \"$cur\"\n"
      << "      return 0\n"
      << "    fi\n"
      << "  done\n"
      << "  # \"--color=al\": with \"=\" among COMP_WORDBREAKS, as by default, the \"=\"\n"
      << "  # is a word of its own; without, the value is completed inside the word.\n"
      << "  if [[ $cur == = ]]; then\n"
      << "    _mcgen_values \"$prev=\" \"\"\n"
      << "    return 0\n"
      << "  fi\n"
      << "  if [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      << "    _mcgen_values \"${COMP_WORDS[COMP_CWORD - 2]}=\" \"$cur\"\n"
      << "    return 0\n"
      << "  fi\n"
      << "  if [[ $cur == -*=* ]]; then\n"
      << "    option=\"${cur%%=*}\"\n"
      << "    _mcgen_values \"$option=\" \"${cur#*=}\" && COMPREPLY=(\"${COMPREPLY[@]/#/$option=}\")\n"
      << "    return 0\n"
      << "  fi\n"
      << "  [[ $prev == -* ]] && _mcgen_values \"$prev\" \"$cur\" && return 0\n"
      << "  case \"$cur\" in\n"
      << "    -W*) mapfile -t COMPREPLY < <(compgen -W '" << joined(warningWords)
      << "' -- \"$cur\") ;;\n"
      << "    -*)\n"
      << "      mapfile -t COMPREPLY < <(compgen -W '" << joined(optionWords(docs))
      << "' -- \"$cur\")\n"
      << "      [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null ;;\n"
      << "    *) _mcgen_models \"$cur\" ;;\n"
      << "  esac\n"
      << "  return 0\n"
      << "}\n"
      << "complete -F _mcgen mcgen\n";
  return out.str();
}
