/*
 * Compares an old and a new version of a checked model and reports the differences that can break
 * code or builds relying on the generated headers. Each side is indexed by name; the comparison
 * then marks what went with removed files, walks the components that both versions have, and ends
 * with the status types and the lists of written headers. Findings point into one joint list of
 * files, the new ones first, so each location in the old model is shifted by an offset. A finding
 * goes out only when the selection has the category of its rule.
 */
#include "findings/BreakingChanges.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "findings/ModelUses.h"
#include "findings/TypeIdentity.h"
#include "language/diagnostics/QuotedText.h"

namespace {

// Changes ASCII letters only, whatever the locale. It gives the nested class its name: component
// `lamp` has the class `lamp::LAMP`.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// "'a'", "'a' and 'b'", "'a', 'b' and 2 more".
std::string listed(const std::vector<std::string>& names) {
  // The names come in quoted already. Three of them read "'a', 'b' and 'c'"; five read "'a', 'b',
  // 'c' and 2 more", where the third name is joined with a comma because the count takes the
  // "and".
  constexpr std::size_t MOST = 3;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < MOST; ++i) {
    const bool last = i + 1 == names.size() || i + 1 == MOST;
    text += (i == 0 ? "" : last && names.size() <= MOST ? " and " : ", ") + names[i];
  }
  if (names.size() > MOST) text += " and " + std::to_string(names.size() - MOST) + " more";
  return text;
}

enum class Section { Top, Bottom };

// One side of the comparison, indexed by name.
class ModelIndex {
 public:
  // The maps hold string views and pointers into the data of `check`, so it must outlive the index
  // and its model must not change meanwhile. emplace keeps the first entry of a name, so a later
  // duplicate is not found by name.
  ModelIndex(const ModelCheck& check, const GeneratedCode& code) : check(check) {
    const ModelAst& model = check.model;
    for (const ComponentDecl& component : model.components) {
      components.emplace(component.name.text, &component);
    }
    for (const StatusTypeDecl& type : model.statusTypes) statusTypes.emplace(type.name.text, &type);
    // Indices are kept rather than pointers, because the resolution's links and the trigger
    // headers are looked up by the same index. They are added in model order, so each component's
    // list rises.
    for (std::size_t r = 0; r < model.refinements.size(); ++r) {
      refinementsOf[model.refinements[r].component.text].push_back(r);
    }
    for (const HeaderName& header : check.resolution.headers) {
      const HeaderKindFacts& facts = code.factsOf(header.kind);
      // `declaration` is looked up later as a refinement index for a trigger layer and as a
      // component index for a status layer. One map for both would mix up refinement 0 and
      // component 0.
      if (facts.role == HeaderRole::TriggerLayer) {
        triggerHeaders[header.declaration] = header.fileName;
      } else if (facts.role == HeaderRole::StatusLayer) {
        statusLayers[header.declaration] = header.fileName;
      }
      // The headers of the files named, which a run writes; a refinement's
      // belongs to the file of the refinement.
      if (facts.source == HeaderSource::Model || !check.sources.imported(header.where.file)) {
        outputs.push_back(&header);
      }
    }
    for (std::size_t file = 0; file < check.paths.size(); ++file) {
      filesByPath.emplace(check.paths[file], static_cast<std::uint32_t>(file));
    }
  }

  const ComponentDecl* component(std::string_view name) const {
    const auto found = components.find(name);
    return found == components.end() ? nullptr : found->second;
  }
  const StatusTypeDecl* statusType(std::string_view name) const {
    const auto found = statusTypes.find(name);
    return found == statusTypes.end() ? nullptr : found->second;
  }
  const std::vector<std::size_t>& refinements(std::string_view component) const {
    // One shared empty vector stands in for a component without refinements, so callers can hold
    // the returned reference in either case.
    static const std::vector<std::size_t> NONE;
    const auto found = refinementsOf.find(component);
    return found == refinementsOf.end() ? NONE : found->second;
  }
  const RefineDecl& refinement(std::size_t index) const { return check.model.refinements[index]; }
  const ModelResolution::Refinement& links(std::size_t index) const {
    return check.resolution.refinements[index];
  }
  std::string_view provider(std::size_t index) const {
    return check.model.components[links(index).provider].name.text;
  }
  std::string_view referenced(std::size_t index) const {
    return check.model.components[links(index).referenced].name.text;
  }
  // `demon` is read without a check, here and in demonType, so the refinement at `index` must have
  // one.
  std::string_view serviceOf(std::size_t index) const { return refinement(index).demon->service.text; }
  std::string_view demonType(std::size_t index) const {
    return refinement(index).demon->statusType.text;
  }
  // at() throws std::out_of_range for an index without an entry, so each refinement asked about
  // must have a trigger layer header in the resolution.
  const std::string& triggerHeader(std::size_t index) const { return triggerHeaders.at(index); }
  std::string statusLayer(const ComponentDecl& component) const {
    // The index is the distance from the start of the model's vector. `component` must therefore
    // be a reference into this side's own model; a copy, or a component of the other version,
    // would give a meaningless number.
    const auto index = static_cast<std::size_t>(&component - check.model.components.data());
    const auto found = statusLayers.find(index);
    return found == statusLayers.end() ? "" : found->second;
  }

  // The variable of component `component` of status type `type`.
  static const VariableDecl* variableOf(const ComponentDecl& component, std::string_view type) {
    if (!component.status) return nullptr;
    for (const VariableDecl& variable : component.status->variables) {
      if (variable.type.text == type) return &variable;
    }
    return nullptr;
  }
  static const VariableDecl* variableNamed(const ComponentDecl& component, std::string_view name) {
    if (!component.status) return nullptr;
    for (const VariableDecl& variable : component.status->variables) {
      if (variable.name.text == name) return &variable;
    }
    return nullptr;
  }
  static const std::optional<ServicesSection>& section(const ComponentDecl& component,
                                                       Section which) {
    return which == Section::Top ? component.top : component.bottom;
  }
  static const ServiceDecl* service(const ComponentDecl& component, Section which,
                                    std::string_view name) {
    const std::optional<ServicesSection>& services = section(component, which);
    if (!services) return nullptr;
    for (const ServiceDecl& service : services->services) {
      if (service.name.text == name) return &service;
    }
    return nullptr;
  }

  // A type as the generated class sees it: its spelling, and which of the
  // names in it are the component's status types, which the class declares.
  static std::string typeSeenBy(const ComponentDecl& component, const TypeText& type,
                                bool parameter) {
    // When a component holds a variable of status type LEVEL, a type text that names LEVEL gets "
    // |LEVEL" added. If the variable goes while the type's spelling stays, the two versions still
    // compare as different, since the name no longer means the class nested in the component.
    std::string seen = typeIdentity(type.text, parameter);
    for (const std::string_view name : namesInTypeText(type.text)) {
      if (variableOf(component, name)) seen += " |" + std::string(name);
    }
    return seen;
  }
  // Return type, then each parameter's type.
  static std::vector<std::string> signatureOf(const ComponentDecl& component,
                                              const ServiceDecl& service) {
    std::vector<std::string> signature{typeSeenBy(component, service.returnType, false)};
    for (const ParameterDecl& parameter : service.parameters) {
      signature.push_back(typeSeenBy(component, parameter.type, true));
    }
    return signature;
  }
  static std::string spelt(const ServiceDecl& service) {
    // Takes the types as the source spells them, unlike signatureOf, because this text is for the
    // reader of a message. Parameter names are left out, as in `int f(int, char)`.
    std::string text = service.returnType.text + " " + std::string(service.name.text) + "(";
    for (std::size_t i = 0; i < service.parameters.size(); ++i) {
      text += (i == 0 ? "" : ", ") + service.parameters[i].type.text;
    }
    return text + ")";
  }

  const std::vector<const HeaderName*>& written() const { return outputs; }

  std::optional<std::uint32_t> fileAt(const std::string& path) const {
    // Paths are compared as exact text, so a file counts as the same one in both versions only
    // when its entry in `paths` is spelt the same.
    const auto found = filesByPath.find(path);
    if (found == filesByPath.end()) return std::nullopt;
    return found->second;
  }

  const ModelCheck& check;

 private:
  std::unordered_map<std::string_view, const ComponentDecl*> components;
  std::unordered_map<std::string_view, const StatusTypeDecl*> statusTypes;
  std::unordered_map<std::string_view, std::vector<std::size_t>> refinementsOf;
  std::unordered_map<std::size_t, std::string> triggerHeaders;
  std::unordered_map<std::size_t, std::string> statusLayers;
  std::unordered_map<std::string, std::uint32_t> filesByPath;
  std::vector<const HeaderName*> outputs;
};

// Carries what one step of a comparison learns to the steps after it, so an object serves a single
// run(): a second one would add the entries of `heldInBoth` again. The selection and the reporter
// are held by reference and must outlive the object.
class Comparison {
 public:
  Comparison(const ModelCheck& old, const ModelCheck& now, std::uint32_t oldOffset,
             const GeneratedCode& code, const BreakingSelection& selection,
             FindingReporter& findings)
      : old(old, code),
        now(now, code),
        oldOffset(oldOffset),
        selection(selection),
        findings(findings) {
    // Findings carry a kind while the selection speaks of categories; this table joins the two. A
    // kind that breakingRules() does not list finds no category and is therefore never reported.
    for (const BreakingRule& rule : breakingRules()) {
      categoryOf.emplace(static_cast<int>(rule.kind), rule.category);
    }
  }

  void run() {
    // Must run first: the loop below reads `gone` and refinements() reads `goneRefinements`.
    // Filled any later, they would let each lost component be reported on its own as well.
    removedFiles();
    for (const ComponentDecl& was : old.check.model.components) {
      if (gone.count(&was)) continue;
      const ComponentDecl* is = now.component(was.name.text);
      if (!is) {
        report(DiagnosticKind::BreakingComponentRemoved, atOld(was.name.range()),
               "component " + quote(was.name.text) + " was removed: its class " +
                   quote(was.name.text) + ", its nested class " + nestedClass(was) +
                   " and its headers are gone");
        continue;
      }
      variables(was, *is);
      // The top section goes before the bottom one, because the top pass records in
      // `movedToBottom` the services that the bottom pass must not report as new.
      services(was, *is, Section::Top);
      services(was, *is, Section::Bottom);
      statusSection(was, *is);
      refinements(was, *is);
    }
    // Needs the finished loop: variables() collects in `heldInBoth` the classes that a changed
    // status type affects, and a type may be held by several components.
    statusTypes();
    outputs();
  }

 private:
  // Every range taken from the old model must pass through here before it is reported or noted.
  // Unshifted, its file index would name one of the new files.
  SourceRange atOld(SourceRange range) const {
    range.start.file += oldOffset;
    return range;
  }
  static std::string nestedClass(const ComponentDecl& component) {
    return quote(std::string(component.name.text) + "::" + upper(component.name.text));
  }

  bool wanted(DiagnosticKind kind) const {
    const auto found = categoryOf.find(static_cast<int>(kind));
    return found != categoryOf.end() && selection.has(found->second);
  }
  // Callers chain notes to the result, so an unwanted kind still gets a report object, the
  // reporter's none(). A removal inside a component that still exists is located in the old text;
  // such callers pass the component's name in the new text as `alsoAllowedAt`.
  Diagnostics::Report report(DiagnosticKind kind, SourceRange where, std::string message,
                             std::optional<SourceLocation> alsoAllowedAt = std::nullopt) {
    if (!wanted(kind)) return findings.none();
    return findings.report(kind, where, std::move(message), alsoAllowedAt);
  }

  // A file of the old model that the model no longer reads, with components
  // or refinements that went with it: one finding at the import that read it
  // (or its first line), in place of one for each of them.
  void removedFiles() {
    const ModelAst& model = old.check.model;
    for (std::uint32_t file = 0; file < old.check.paths.size(); ++file) {
      if (now.fileAt(old.check.paths[file])) continue;
      std::vector<std::string> names;
      std::vector<Note> notes;
      for (const ComponentDecl& component : model.components) {
        // The lookup is by name over the whole new model, so a component that only moved to
        // another file is not lost; the usual comparison handles it.
        if (component.name.where.file != file || now.component(component.name.text)) continue;
        gone.insert(&component);
        names.push_back("component " + quote(component.name.text));
        notes.push_back({atOld(component.name.range()), names.back() + " was declared here"});
      }
      for (std::size_t r = 0; r < model.refinements.size(); ++r) {
        const RefineDecl& refinement = model.refinements[r];
        if (refinement.component.where.file != file) continue;
        goneRefinements.insert(r);
        if (!now.component(refinement.component.text)) continue;  // counted with its component
        names.push_back("a refinement of " + quote(refinement.component.text));
        notes.push_back({atOld(refinement.component.range()), names.back() + " was here"});
      }
      // A file that took no component or refinement with it gives no finding.
      if (names.empty() || !wanted(DiagnosticKind::BreakingFileRemoved)) continue;
      SourceRange where = atOld(SourceRange({file, 1, 1}));
      // Entry i of `importedFiles` is the file that import i read, so the two lists are walked
      // together, bounded by the shorter. A file that no import read keeps the start position set
      // above.
      for (std::size_t i = 0; i < model.imports.size() && i < old.check.importedFiles.size(); ++i) {
        if (old.check.importedFiles[i] == file) {
          where = atOld(model.imports[i].range());
          break;
        }
      }
      report(DiagnosticKind::BreakingFileRemoved, where,
             quote(old.check.paths[file]) + " is no longer part of the model, and with it went " +
                 listed(names))
          .notes(notes);
    }
  }

  void variables(const ComponentDecl& was, const ComponentDecl& is) {
    if (!was.status) return;
    for (const VariableDecl& variable : was.status->variables) {
      // The generated class is named after the status type, not after the variable. Renaming a
      // variable `level` of type LEVEL to `brightness` thus breaks nothing, while giving `level`
      // the type DEPTH removes the class LEVEL, unless another variable of the component has that
      // type.
      if (ModelIndex::variableOf(is, variable.type.text)) {
        heldInBoth.emplace(variable.type.text, std::string(was.name.text));
        continue;
      }
      const std::string lost = quote(std::string(was.name.text) + "::" + std::string(variable.type.text));
      const std::string what = "status variable " + quote(variable.name.text) + " of component " +
                               quote(was.name.text);
      // A variable of the same name but another type is still there to point at, so the finding
      // goes to its new type. Otherwise only the old declaration is left to show.
      if (const VariableDecl* same = ModelIndex::variableNamed(is, variable.name.text)) {
        report(DiagnosticKind::BreakingStatusVariableRemoved, same->type.range(),
               what + " is of status type " + quote(same->type.text) + " now, so " + lost +
                   " is gone")
            .note(atOld(variable.type.range()),
                  "it was of status type " + quote(variable.type.text));
      } else {
        report(DiagnosticKind::BreakingStatusVariableRemoved, atOld(variable.name.range()),
               what + " was removed, so " + lost + " is gone", is.name.where);
      }
    }
  }

  // A status type that a class of both versions declares, wrapping another type.
  void statusTypes() {
    // Grouped by type, so that one changed declaration gives one finding that lists the classes of
    // all its holders, rather than one finding for each component.
    std::map<std::string_view, std::vector<std::string>> holders;
    for (const auto& [type, component] : heldInBoth) holders[type].push_back(quote(component + "::" + std::string(type)));
    for (const auto& [name, classes] : holders) {
      const StatusTypeDecl* was = old.statusType(name);
      const StatusTypeDecl* is = now.statusType(name);
      // A name without a declaration on either side has nothing to compare. The wrapped types are
      // compared by identity, so two spellings that typeIdentity makes equal are no change.
      if (!was || !is ||
          typeIdentity(was->wrapped.text, false) == typeIdentity(is->wrapped.text, false)) {
        continue;
      }
      report(DiagnosticKind::BreakingStatusTypeChanged, is->wrapped.range(),
             "status type " + quote(name) + " wraps " + quote(is->wrapped.text) + " now, " +
                 quote(was->wrapped.text) + " before, so " + listed(classes) +
                 (classes.size() == 1 ? " changes" : " change"))
          .note(atOld(was->wrapped.range()), "it wrapped " + quote(was->wrapped.text));
    }
  }

  // Pairs the services of one section by name and then reports what is left on either side. Old
  // services without a partner come first: moved to the bottom section, renamed or removed. What
  // is new and still unpaired is reported as added, so a rename must enter `matched`, or it would
  // be reported twice.
  void services(const ComponentDecl& was, const ComponentDecl& is, Section which) {
    const bool top = which == Section::Top;
    const std::optional<ServicesSection>& wasSection = ModelIndex::section(was, which);
    const std::optional<ServicesSection>& isSection = ModelIndex::section(is, which);
    const std::string component = std::string(was.name.text);
    std::set<const ServiceDecl*> matched;
    std::vector<std::size_t> lost;  // old services without a new one of their name
    if (wasSection) {
      for (std::size_t i = 0; i < wasSection->services.size(); ++i) {
        const ServiceDecl& service = wasSection->services[i];
        const ServiceDecl* same = ModelIndex::service(is, which, service.name.text);
        if (!same) {
          lost.push_back(i);
          continue;
        }
        matched.insert(same);
        signature(was, service, is, *same, top);
      }
    }
    // Waits until the loop above is done, so that `matched` already holds every new service taken
    // by its name before a rename looks for a candidate.
    for (const std::size_t i : lost) {
      const ServiceDecl& service = wasSection->services[i];
      // A renamed bottom service is not recognized as such: its old name is dropped here and its
      // new name is reported further down as an addition.
      if (!top) continue;  // a bottom service gone asks nothing of anyone
      const std::string name = quote(component + "." + std::string(service.name.text));
      const std::string notDeclared = nestedClass(was) + " no longer declares it";
      if (const ServiceDecl* moved = ModelIndex::service(is, Section::Bottom, service.name.text)) {
        movedToBottom.insert(moved);
        report(DiagnosticKind::BreakingServiceRemoved, moved->name.range(),
               "service " + name + " is a bottom service now: " + notDeclared)
            .note(atOld(service.name.range()), "it was a top service here");
        continue;
      }
      // A service of the same signature in its place is the same one renamed.
      const ServiceDecl* renamed = nullptr;
      // A rename needs the same position, the same signature and a name that the old section did
      // not have. From `on, off` to `on, stop`, `off` meets `stop` at position 1 and counts as
      // renamed. From `on, off` to `dim, on, stop`, position 1 holds `on`, which is taken, so
      // `off` is reported as removed and `dim` and `stop` as added.
      if (isSection && i < isSection->services.size()) {
        const ServiceDecl& candidate = isSection->services[i];
        if (!matched.count(&candidate) &&
            !ModelIndex::service(was, which, candidate.name.text) &&
            ModelIndex::signatureOf(was, service) == ModelIndex::signatureOf(is, candidate)) {
          renamed = &candidate;
        }
      }
      if (renamed) {
        matched.insert(renamed);
        report(DiagnosticKind::BreakingServiceRemoved, renamed->name.range(),
               "service " + name + " was renamed " + quote(renamed->name.text) + ": " +
                   nestedClass(was) + " no longer declares " + quote(service.name.text))
            .note(atOld(service.name.range()), "it was declared here");
        continue;
      }
      report(DiagnosticKind::BreakingServiceRemoved, atOld(service.name.range()),
             "service " + name + " was removed: " + notDeclared, is.name.where);
    }
    if (!isSection) return;
    for (const ServiceDecl& service : isSection->services) {
      if (matched.count(&service) || movedToBottom.count(&service)) continue;
      // A name that the old top section had is not new to the component, so it makes no addition
      // to the bottom one.
      if (!top && ModelIndex::service(was, Section::Top, service.name.text)) continue;
      if (top) {
        report(DiagnosticKind::BreakingTopServiceAdded, service.name.range(),
               "component " + quote(component) + " has a new top service " +
                   quote(service.name.text) + ": classes that implement " + nestedClass(is) +
                   " must implement it")
            .note(atOld(was.name.range()), nestedClass(was) + " was declared here without it");
      } else {
        report(DiagnosticKind::BreakingBottomServiceAdded, service.name.range(),
               "component " + quote(component) + " has a new bottom service " +
                   quote(service.name.text) + ": the layers below it must provide it")
            .note(atOld(was.name.range()), "component " + quote(component) +
                                                " was declared here without it");
      }
    }
  }

  // A service of both versions whose types changed, reported at the first
  // type that did.
  void signature(const ComponentDecl& wasComponent, const ServiceDecl& was,
                 const ComponentDecl& isComponent, const ServiceDecl& is, bool top) {
    // Parameter names take no part in the comparison, so renaming a parameter is no change. Each
    // side is read with its own component, because the status types that a component holds affect
    // how its types compare.
    const std::vector<std::string> before = ModelIndex::signatureOf(wasComponent, was);
    const std::vector<std::string> after = ModelIndex::signatureOf(isComponent, is);
    if (before == after) return;
    SourceRange where = is.name.range(), oldWhere = was.name.range();
    if (before[0] != after[0]) {
      where = is.returnType.range();
      oldWhere = was.returnType.range();
    } else {
      // Element 0 is the return type, so element p belongs to `parameters[p - 1]`. When `(int)`
      // becomes `(int, int)`, the elements that both sides have are equal and the loop finds
      // nothing; the finding then stays at the service's name.
      for (std::size_t p = 1; p < before.size() && p < after.size(); ++p) {
        if (before[p] == after[p]) continue;
        where = is.parameters[p - 1].type.range();
        oldWhere = was.parameters[p - 1].type.range();
        break;
      }
    }
    const std::string name =
        quote(std::string(wasComponent.name.text) + "." + std::string(was.name.text));
    const std::string change =
        " is " + quote(ModelIndex::spelt(is)) + " now, " + quote(ModelIndex::spelt(was)) + " before";
    if (top) {
      report(DiagnosticKind::BreakingServiceChanged, where,
             "service " + name + change +
                 ": the functions that implement or call it no longer match")
          .note(atOld(oldWhere), "it was declared so here");
    } else {
      report(DiagnosticKind::BreakingBottomServiceChanged, where,
             "bottom service " + name + change + ": the layers below it must follow")
          .note(atOld(oldWhere), "it was declared so here");
    }
  }

  void statusSection(const ComponentDecl& was, const ComponentDecl& is) {
    // A section that is new breaks nothing here. The variables of a lost one get findings of their
    // own from variables(); this one is about the header.
    if (!was.status || is.status) return;
    report(DiagnosticKind::BreakingHeaderRemoved, atOld({was.status->where, 6}),
           "component " + quote(was.name.text) + " has no status section now, so its header " +
               quote(old.statusLayer(was)) + " is no longer written",
           is.name.where);
  }

  // The refinements of one component in both versions, matched as the same
  // header, else as the same demon, else as a demon on the same status type.
  void refinements(const ComponentDecl& was, const ComponentDecl& is) {
    const std::vector<std::size_t>& before = old.refinements(was.name.text);
    const std::vector<std::size_t>& after = now.refinements(is.name.text);
    std::map<std::size_t, std::size_t> pairs;  // old index to new
    std::set<std::size_t> taken;
    // Each old refinement without a partner takes the first free new one that `same` accepts.
    // Pairs are never undone, so a later call only sees what the earlier ones left over.
    const auto match = [&](auto same) {
      for (const std::size_t o : before) {
        if (pairs.count(o) || goneRefinements.count(o)) continue;
        for (const std::size_t n : after) {
          if (taken.count(n) || !same(o, n)) continue;
          pairs.emplace(o, n);
          taken.insert(n);
          break;
        }
      }
    };
    // The strictest test goes first. Take two demons on LEVEL, one for `lamp` and one for `fan`,
    // whose order was swapped: matched by status type alone, each would pair with the other and be
    // reported with a changed provider, though only the order differs.
    match([&](std::size_t o, std::size_t n) { return old.triggerHeader(o) == now.triggerHeader(n); });
    match([&](std::size_t o, std::size_t n) {
      return old.demonType(o) == now.demonType(n) && old.provider(o) == now.provider(n) &&
             old.serviceOf(o) == now.serviceOf(n);
    });
    // What is left may share only the status type. Pairing it lets compareRefinement report a
    // changed provider or service, where the old refinement would otherwise count as removed.
    match([&](std::size_t o, std::size_t n) { return old.demonType(o) == now.demonType(n); });

    for (const std::size_t o : before) {
      // Gone with a removed file and reported there, so it must not be reported here as a removed
      // header too.
      if (goneRefinements.count(o)) continue;
      const RefineDecl& refinement = old.refinement(o);
      const auto pair = pairs.find(o);
      if (pair == pairs.end()) {
        report(DiagnosticKind::BreakingHeaderRemoved, atOld(refinement.component.range()),
               "this refinement of " + quote(was.name.text) +
                   " was removed, so its header " + quote(old.triggerHeader(o)) +
                   " is no longer written",
               is.name.where);
        continue;
      }
      compareRefinement(o, pair->second);
    }
    // Needs the complete pairs, as the order can only be judged among refinements that both
    // versions have.
    demonOrder(pairs);
  }

  // The header's name is checked apart from the demon, so one pair can give two findings. Provider
  // and service exclude each other: under another provider, a service of the same name is a
  // different one anyway, so its name is compared only when the provider stayed.
  void compareRefinement(std::size_t o, std::size_t n) {
    const RefineDecl& was = old.refinement(o);
    const RefineDecl& is = now.refinement(n);
    const std::string demon = "the demon on status type " + quote(now.demonType(n)) + " of " +
                              quote(is.component.text);
    if (old.triggerHeader(o) != now.triggerHeader(n)) {
      // At what named the header anew: the status type, the reference, or the
      // provider that the reference defaults to.
      SourceRange where = is.demon->statusType.range(), oldWhere = was.demon->statusType.range();
      if (old.demonType(o) == now.demonType(n)) {
        where = is.references ? is.references->range() : is.demon->provider.range();
        oldWhere = was.references ? was.references->range() : was.demon->provider.range();
      }
      report(DiagnosticKind::BreakingHeaderRenamed, where,
             "the header of this refinement of " + quote(is.component.text) + " is " +
                 quote(now.triggerHeader(n)) + " now, " + quote(old.triggerHeader(o)) +
                 " before: what includes it or names its layer must follow")
          .note(atOld(oldWhere), "it was named after this");
    }
    if (old.provider(o) != now.provider(n)) {
      report(DiagnosticKind::BreakingDemonProviderChanged, is.demon->provider.range(),
             demon + " invokes a service of " + quote(now.provider(n)) + " now, of " +
                 quote(old.provider(o)) + " before: its trigger's initializeConstraint takes a " +
                 quote(std::string(now.provider(n)) + "::" + upper(now.provider(n)) + "*"))
          .note(atOld(was.demon->provider.range()), "it invoked a service of " +
                                                        quote(old.provider(o)) + " here");
    } else if (old.serviceOf(o) != now.serviceOf(n)) {
      report(DiagnosticKind::BreakingDemonServiceChanged, is.demon->service.range(),
             demon + " invokes " +
                 quote(std::string(now.provider(n)) + "." + std::string(now.serviceOf(n))) +
                 " now, " +
                 quote(std::string(old.provider(o)) + "." + std::string(old.serviceOf(o))) +
                 " before: the code compiles and calls another service")
          .note(atOld(was.demon->service.range()), "it invoked this service");
    }
  }

  // The trigger layers of one status type stack in the order of their
  // refinements, and an assignment calls their services in that order.
  void demonOrder(const std::map<std::size_t, std::size_t>& pairs) {
    std::map<std::string_view, std::vector<std::pair<std::size_t, std::size_t>>> byType;
    // `pairs` is sorted by old index, so each group comes out in the old order without a sort of
    // its own.
    for (const auto& [o, n] : pairs) byType[now.demonType(n)].emplace_back(o, n);
    for (auto& [type, matched] : byType) {
      // In old order; the new indices must rise too.
      std::vector<std::size_t> ranks;
      // Say old refinements 0, 1 and 2 are now 1, 2 and 0: `ranks` is {1, 2, 0} and `sorted` {0,
      // 1, 2}. They differ at place 0, where new index 0 now stands; it is at position 2 in
      // `ranks`, so the message says that it ran third of 3 and runs first. Refinements without a
      // partner are not counted, so adding or removing one does not by itself look like a new
      // order.
      for (const auto& pair : matched) ranks.push_back(pair.second);
      std::vector<std::size_t> sorted = ranks;
      std::sort(sorted.begin(), sorted.end());
      if (ranks == sorted) continue;
      for (std::size_t place = 0; place < ranks.size(); ++place) {
        if (ranks[place] == sorted[place]) continue;
        // The refinement that now stands at `place` ran elsewhere before.
        const std::size_t n = sorted[place];
        const auto was = std::find(ranks.begin(), ranks.end(), n) - ranks.begin();
        const std::size_t o = matched[static_cast<std::size_t>(was)].first;
        const RefineDecl& is = now.refinement(n);
        report(DiagnosticKind::BreakingDemonOrderChanged, is.component.range(),
               "the demons on status type " + quote(type) + " of " + quote(is.component.text) +
                   " run in another order: this one ran " + ordinal(static_cast<std::size_t>(was)) +
                   " of " + std::to_string(ranks.size()) + " and runs " + ordinal(place))
            .note(atOld(old.refinement(o).component.range()), "it stood here");
        // One moved demon shifts others too, so only the first place that differs is reported for
        // a status type.
        break;
      }
    }
  }

  static std::string ordinal(std::size_t index) {
    static const char* const WORDS[] = {"first", "second", "third", "fourth", "fifth"};
    if (index < std::size(WORDS)) return WORDS[index];
    return std::to_string(index + 1) + "th";
  }

  // The headers that a run on the named files writes.
  void outputs() {
    // The sets serve the lookup by file name, while the loops walk the headers themselves, which
    // keeps the findings in the order of the headers and gives each one a location. Only names are
    // compared, so a header that kept its name but changed its content gives nothing here.
    std::set<std::string> beforeNames, afterNames;
    for (const HeaderName* header : old.written()) beforeNames.insert(header->fileName);
    for (const HeaderName* header : now.written()) afterNames.insert(header->fileName);
    for (const HeaderName* header : now.written()) {
      if (beforeNames.count(header->fileName)) continue;
      report(DiagnosticKind::BreakingOutputsAdded, {header->where, 0},
             "the run writes " + quote(header->fileName) +
                 " now: build files that list the headers must name it");
    }
    for (const HeaderName* header : old.written()) {
      if (afterNames.count(header->fileName)) continue;
      report(DiagnosticKind::BreakingOutputsRemoved, atOld({header->where, 0}),
             "the run no longer writes " + quote(header->fileName) +
                 ": build files that list the headers must drop it");
    }
  }

  const ModelIndex old, now;
  const std::uint32_t oldOffset;
  const BreakingSelection& selection;
  FindingReporter& findings;
  std::map<int, BreakingCategory> categoryOf;
  std::set<const ComponentDecl*> gone;     // with a removed file
  std::set<std::size_t> goneRefinements;   // with a removed file
  std::set<const ServiceDecl*> movedToBottom;
  // Filled by variables() and read by statusTypes(). The keys are views into the old model's text;
  // a type held by two components has two entries.
  std::multimap<std::string_view, std::string> heldInBoth;  // status type, component
};

}  // namespace

ComparedFiles comparedFiles(const ModelCheck& old, const ModelCheck& now) {
  ComparedFiles compared;
  // The new files go in first and keep their indices, so locations in the new model hold in the
  // joint list as they are.
  for (std::size_t file = 0; file < now.sources.size(); ++file) {
    compared.files.add(now.sources.name(file), std::string(now.sources.text(file)),
                       now.sources.imported(file));
  }
  // Taken between the two loops, this is the index that the first old file is about to get. With
  // three new files it is 3, and file 1 of the old model becomes file 4 of the list.
  compared.oldOffset = static_cast<std::uint32_t>(compared.files.size());
  for (std::size_t file = 0; file < old.sources.size(); ++file) {
    compared.files.add(old.sources.name(file), std::string(old.sources.text(file)),
                       old.sources.imported(file));
  }
  return compared;
}

// `oldOffset` must be the one that comparedFiles returned for the same two checks, and `findings`
// must report against that list of files; otherwise old locations would point into the wrong file.
void compareModels(const ModelCheck& old, const ModelCheck& now, std::uint32_t oldOffset,
                   const GeneratedCode& code, const BreakingSelection& selection,
                   FindingReporter& findings) {
  // The comparison reads links and header names from both resolutions, so when either model did
  // not resolve, nothing is compared and nothing reported.
  if (!old.resolved || !now.resolved) return;
  Comparison(old, now, oldOffset, code, selection, findings).run();
}
