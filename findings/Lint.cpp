/*
 * Walks a checked model and reports unused imports, unused declarations, names in the wrong case
 * and missing doc comments. lintModel builds one Linter per run, which works out the model's uses
 * once and then runs the groups of rules that the chosen set takes in. Declarations in files that
 * the sources mark as imported are skipped, and the rest go to the reporter, which decides whether
 * a finding becomes a warning.
 */
#include "findings/Lint.h"

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "findings/ModelUses.h"
#include "language/diagnostics/QuotedText.h"

namespace {

// Plain ranges keep the result independent of the locale. A byte of a non-ASCII letter fits none
// of the three, so a name holding one is in neither case.
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "lower_case" or "UPPER_CASE": a letter, then letters of that case, digits
// and underscores.
bool inCase(std::string_view name, bool upper) {
  // The empty test has to come first, as name[0] needs a character to read.
  if (name.empty() || !(upper ? isUpper(name[0]) : isLower(name[0]))) return false;
  for (const char c : name) {
    if (!(upper ? isUpper(c) : isLower(c)) && !isDigit(c) && c != '_') return false;
  }
  return true;
}

// The name in that case, words of camelCase split with underscores; none
// when that is no name in the case either.
std::optional<std::string> inCaseSpelling(std::string_view name, bool upper) {
  // Example: "maxSize2Go" in upper case becomes "MAX_SIZE2_GO", because S follows a small letter
  // and G a digit. A run of capitals is not split: "HTTPServer" in lower case becomes
  // "httpserver".
  std::string spelt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool wordStart = i > 0 && isUpper(c) && (isLower(name[i - 1]) || isDigit(name[i - 1]));
    // A word start has i > 0, so spelt already holds a character and back() is valid.
    if (wordStart && spelt.back() != '_') spelt += '_';
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values other than EOF, which a plain char may hold.
    spelt += static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                     : std::tolower(static_cast<unsigned char>(c)));
  }
  // Changing case cannot mend a bad first character: "2fast" and "_x" end here without a spelling.
  if (!inCase(spelt, upper)) return std::nullopt;
  return spelt;
}

class Linter {
 public:
  Linter(const ModelCheck& check, LintSet set, FindingReporter& findings)
      : check(check), model(check.model), set(set), findings(findings), uses(check) {}

  void run() {
    if (wanted(LintSet::Minimal)) {
      unusedImports();
      unusedStatusTypes();
    }
    if (wanted(LintSet::Standard)) {
      names();
      unusedComponents();
    }
    if (wanted(LintSet::Comments)) docComments();
  }

 private:
  // Depends on the order of LintSet's values: a group runs when its value is not above the chosen
  // one, so reordering them changes which rules run.
  bool wanted(LintSet rules) const { return rules <= set; }
  bool named(const SourceLocation& where) const { return !check.sources.imported(where.file); }

  // `what` opens the message, so callers pass the kind of declaration with its quoted name.
  void nameInCase(DiagnosticKind kind, const Name& name, const std::string& what, bool upper) {
    if (!named(name.where) || inCase(name.text, upper)) return;
    findings
        .report(kind, name.range(),
                what + " is not named in " + (upper ? "upper" : "lower") +
                    " case with underscores")
        .suggest(inCaseSpelling(name.text, upper));
  }

  void names() {
    for (const StatusTypeDecl& type : model.statusTypes) {
      nameInCase(DiagnosticKind::LintStatusTypeName, type.name,
                 "status type " + quote(type.name.text), true);
    }
    for (const ComponentDecl& component : model.components) {
      const std::string of = " of component " + quote(component.name.text);
      nameInCase(DiagnosticKind::LintComponentName, component.name,
                 "component " + quote(component.name.text), false);
      if (component.status) {
        for (const VariableDecl& variable : component.status->variables) {
          nameInCase(DiagnosticKind::LintVariableName, variable.name,
                     "status variable " + quote(variable.name.text) + of, false);
        }
      }
      // Either section may be absent, hence the test of *section before its services are read.
      // Pointers avoid copying the sections.
      for (const auto* section : {&component.top, &component.bottom}) {
        if (!*section) continue;
        for (const ServiceDecl& service : (*section)->services) {
          nameInCase(DiagnosticKind::LintServiceName, service.name,
                     "service " + quote(service.name.text) + of, false);
          for (const ParameterDecl& parameter : service.parameters) {
            nameInCase(DiagnosticKind::LintParameterName, parameter.name,
                       "parameter " + quote(parameter.name.text) + " of service " +
                           quote(std::string(component.name.text) + "." +
                                  std::string(service.name.text)),
                       false);
          }
        }
      }
    }
  }

  // Uses are looked up by the text of the name, as for components below, not by the place of the
  // declaration.
  void unusedStatusTypes() {
    for (const StatusTypeDecl& type : model.statusTypes) {
      if (!named(type.name.where) || uses.statusTypeUsed(type.name.text)) continue;
      findings.report(DiagnosticKind::LintUnusedStatusType, type.name.range(),
                      "status type " + quote(type.name.text) +
                          " is used by no status variable, service or demon");
    }
  }

  void unusedComponents() {
    for (const ComponentDecl& component : model.components) {
      if (!named(component.name.where) || uses.componentUsed(component.name.text)) continue;
      findings.report(DiagnosticKind::LintUnusedComponent, component.name.range(),
                      "no refinement refines or references component " +
                          quote(component.name.text) + ", and no demon invokes its services");
    }
  }

  // The declarations that a reader of the headers or a reference page looks
  // up: status variables and parameters are read with what holds them.
  void docComments() {
    // `where` is the range the finding marks, while `declared` is the place whose file is tested
    // and whose doc comment is looked up.
    const auto undocumented = [&](SourceRange where, const SourceLocation& declared,
                                  const std::string& what) {
      if (!named(declared) || !model.docOf(declared).empty()) return;
      findings.report(DiagnosticKind::LintMissingDocComment, where,
                      what + " has no doc comment ('///' on the line before it)");
    };
    for (const StatusTypeDecl& type : model.statusTypes) {
      undocumented(type.name.range(), type.name.where, "status type " + quote(type.name.text));
    }
    for (const ComponentDecl& component : model.components) {
      undocumented(component.name.range(), component.name.where,
                   "component " + quote(component.name.text));
      for (const auto* section : {&component.top, &component.bottom}) {
        if (!*section) continue;
        for (const ServiceDecl& service : (*section)->services) {
          undocumented(service.name.range(), service.name.where,
                       "service " + quote(std::string(component.name.text) + "." +
                                           std::string(service.name.text)));
        }
      }
    }
    for (const RefineDecl& refinement : model.refinements) {
      // The finding marks the refinement itself, though the message quotes the name of the
      // component it refines.
      undocumented({refinement.where, 6}, refinement.where,
                   "the refinement of " + quote(refinement.component.text));
    }
  }

  void unusedImports() {
    // imports and importedFiles run in parallel: entry i of the second is the file that import i
    // led to. The loop ends with the shorter of the two.
    for (std::size_t i = 0; i < model.imports.size() && i < check.importedFiles.size(); ++i) {
      const ImportDecl& import = model.imports[i];
      const std::uint32_t importing = import.where.file;
      const std::uint32_t imported = check.importedFiles[i];
      if (!named(import.where) || imported == ModelCheck::NO_FILE) continue;
      // An import counts as used when the importing file uses something from any file reached
      // through it. If a imports b, b imports c and a uses only what c declares, the import of b
      // is not reported. A file that imports itself skips this test and is reported.
      if (imported != importing && uses.fileUsesAny(importing, uses.reachedFrom(imported, importing))) {
        continue;
      }
      findings.report(DiagnosticKind::LintUnusedImport, import.range(),
                      quote(check.sources.name(importing)) + " uses nothing that " +
                          quote(check.sources.name(imported)) +
                          " or the files it imports declare");
    }
  }

  // Held by reference, so the check and the reporter must outlive the Linter.
  const ModelCheck& check;
  const ModelAst& model;
  const LintSet set;
  FindingReporter& findings;
  const ModelUses uses;
};

}  // namespace

void lintModel(const ModelCheck& check, LintSet set, FindingReporter& findings) {
  // Without a resolved check nothing is reported, and no uses are worked out from it.
  if (!check.resolved) return;
  Linter(check, set, findings).run();
}
