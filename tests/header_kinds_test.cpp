// The table of header kinds: each kind's file name and renderer agree, the
// umbrella header includes every header, and the checks take the names a
// kind declares from the description of the generated code alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "generators/UmbrellaContents.h"
#include "language/Workspace.h"
#include "language/checks/Checker.h"
#include "language/checks/LoadedModel.h"
#include "language/sources/MemorySources.h"
#include "mcgen/HeaderRendering.h"

namespace {

// A model that gives a header of every kind.
const char* const EVERY_KIND_MODEL = R"(status LEVEL : int;
component lamp {
  status { LEVEL level; }
  top { void shine(); LEVEL brightness(int step); }
}
component dimmer {
  status { LEVEL level; }
  top { int steps(); }
}
refine dimmer {
  demon LEVEL invokes lamp.shine;
}
)";

// Every header kind that a run may write beside the headers of every run
// (pages come from model files, in a run of their own).
HeaderChoice everyKind() {
  // The umbrella header is asked for by its file name here, not through the list of optional
  // kinds, so the loop below passes over its role.
  HeaderChoice choice{"all.h", {}};
  for (std::size_t kind = 0; kind < headerKinds().size(); ++kind) {
    const HeaderKindFacts& facts = headerKinds()[kind].facts;
    if (!facts.byDefault && facts.role != HeaderRole::Umbrella &&
        facts.source != HeaderSource::ModelFile) {
      // A kind's value is its index in the table, which is what makes this cast valid.
      choice.optional.push_back(static_cast<HeaderKind>(kind));
    }
  }
  return choice;
}

// The two vectors run in parallel: texts[i] is the text rendered for headers[i]. Both stay empty
// when the model fails its check.
struct Rendered {
  std::vector<HeaderName> headers;
  std::vector<std::string> texts;
};

// Checks the model in memory, then renders each header that the check resolved, followed by the
// pages, which are added by hand.
Rendered renderedEveryKind() {
  MemorySources memory;
  memory.set("m.mc", EVERY_KIND_MODEL);
  Workspace workspace(memory, generatedCode(), {}, {}, 0, everyKind());
  ModelCheck& check = workspace.check({"m.mc"});
  std::ostringstream diagnostics;
  check.diagnostics.print(diagnostics,
                          DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  EXPECT_TRUE(check.succeeded()) << diagnostics.str();
  Rendered rendered;
  // ASSERT_TRUE needs a function that returns void, so a failed check is recorded with EXPECT_TRUE
  // and the early return is written out. Callers then get no headers.
  if (!check.succeeded()) return rendered;
  const UmbrellaContents umbrella = umbrellaContentsOf(
      check.model, check.resolution.headers, [](const ComponentDecl&) { return true; });
  LoadedModel loaded(check.model, check.resolution);
  // A copy, because the pages are appended to it below while the resolution keeps its own list.
  rendered.headers = check.resolution.headers;
  const PageSources pages{check.model, check.resolution, check.sources, check.importedFiles,
                          "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"};
  for (std::size_t kind = 0; kind < headerKinds().size(); ++kind) {
    if (headerKinds()[kind].facts.source != HeaderSource::ModelFile) continue;
    for (const HeaderName& page : pageNamesOf(check.sources, static_cast<HeaderKind>(kind))) {
      rendered.headers.push_back(page);
    }
  }
  for (const HeaderName& header : rendered.headers) {
    // emplace_back adds an empty string and returns a reference to it, which the renderer fills.
    // One string per header, in the loop's order, keeps texts in step with headers.
    renderHeader(header, loaded, rendered.texts.emplace_back(),
                 RenderOptions{&umbrella, true, &pages});
  }
  return rendered;
}

TEST(HeaderKinds, EveryKindWritesTheHeaderThatItsFileNameAndGuardSay) {
  const Rendered rendered = renderedEveryKind();
  std::vector<bool> seen(headerKinds().size(), false);
  for (std::size_t i = 0; i < rendered.headers.size(); ++i) {
    const HeaderName& header = rendered.headers[i];
    const std::string& text = rendered.texts[i];
    SCOPED_TRACE(header.fileName);
    seen[header.kind] = true;
    // A page, of no C++, bears its file's name as its title.
    if (header.guard.empty()) {
      // Only the first 200 characters go into the failure message, as a whole page would bury it.
      EXPECT_NE(std::string::npos, text.find("m.mc")) << text.substr(0, 200);
      continue;
    }
    const std::string opening = "#ifndef " + header.guard + "\n#define " + header.guard + "\n";
    // substr stops at the end of the text, so a text shorter than the opening fails the comparison
    // instead of throwing.
    EXPECT_EQ(opening, text.substr(0, opening.size()));
    const std::string closing = "#endif\n";
    // The min keeps the start position from wrapping below zero: a text of 3 characters gives
    // substr(0), which differs from the closing, where 3 - 7 would make substr throw.
    EXPECT_EQ(closing, text.substr(text.size() - std::min(closing.size(), text.size())));
  }
  // A kind added to the table without a matching construct in the model fails here, so no kind
  // goes unrendered unnoticed.
  for (std::size_t kind = 0; kind < seen.size(); ++kind) {
    EXPECT_TRUE(seen[kind]) << "the test's model gives no " << headerKinds()[kind].facts.what
                            << ": extend it";
  }
}

TEST(HeaderKinds, TheUmbrellaHeaderIncludesEveryOtherHeaderOnce) {
  const Rendered rendered = renderedEveryKind();
  std::string umbrella;
  for (std::size_t i = 0; i < rendered.headers.size(); ++i) {
    if (rendered.headers[i].kind == umbrellaHeaderKind()) umbrella = rendered.texts[i];
  }
  // Also stops the test when the model failed its check, since no umbrella text was found then.
  ASSERT_FALSE(umbrella.empty());
  for (const HeaderName& header : rendered.headers) {
    if (header.kind == umbrellaHeaderKind() || header.guard.empty()) continue;
    // The opening quote and the line end make this match a whole include line, so a file name that
    // merely ends in this one does not count.
    const std::string include = "#include \"" + header.fileName + "\"\n";
    const std::size_t at = umbrella.find(include);
    EXPECT_NE(std::string::npos, at) << header.fileName;
    if (at != std::string::npos) {
      // The search resumes one character past the first hit, so it finds only a second include.
      EXPECT_EQ(std::string::npos, umbrella.find(include, at + 1)) << header.fileName;
    }
  }
}

// The checks know a kind only by its description: a kind that no generator
// has, handed to them, has its names checked like those of every kind.
constexpr HeaderKind PROBE_KIND = 100;

// Adds to the usual headers one probe header for each component with top services: lamp gives
// lamp_p.H with the guard PROBE_lamp.
std::vector<HeaderName> withProbeHeaders(const ModelAst& model, const HeaderChoice& choice) {
  std::vector<HeaderName> headers = headerNamesOf(model, choice);
  for (std::size_t i = 0; i < model.components.size(); ++i) {
    const ComponentDecl& component = model.components[i];
    if (!hasTopServices(component)) continue;
    const std::string name(component.name.text);
    headers.push_back({PROBE_KIND, i, name, name + "_p.H", "PROBE_" + name, component.name.where});
  }
  return headers;
}

std::string diagnosticsWithProbe(const char* model) {
  GeneratedCode code = generatedCode();
  // Makes index 100 valid by growing the table to 101 entries, the gap filled with copies of the
  // first description. PROBE_KIND must stay above the real kinds, or the probe would overwrite one
  // of them.
  code.kinds.resize(PROBE_KIND + 1, code.kinds.front());
  code.kinds[PROBE_KIND] = {
      "probe header",
      HeaderSource::Component,
      HeaderRole::Declarations,
      false,
      {{DeclaredName::Of::WithTopServices,
        [](std::string_view component) { return std::string(component) + "_probe"; },
        "probe class"}}};
  // Both halves are needed: the description says which names the kind declares, and this function
  // makes headers of that kind exist.
  code.headersOf = withProbeHeaders;
  MemorySources memory;
  memory.set("m.mc", model);
  Workspace workspace(memory, code, {});
  std::ostringstream out;
  workspace.check({"m.mc"}).diagnostics.print(
      out, DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  return out.str();
}

TEST(HeaderKinds, TheChecksRefuseANameThatAKindDeclaresFromItsDescriptionAlone) {
  struct Case {
    const char* name;
    const char* model;
    const char* diagnostics;
  };
  // In the first case lamp has top services, so its probe header declares lamp_probe, the second
  // component's name. Both places are column 11, just after the ten characters of "component ".
  // The second case differs by one final letter, so a match on a mere prefix would show.
  const Case cases[] = {
      {"a component of the declared name",
       "component lamp { top { void shine(); } }\ncomponent lamp_probe { }\n",
       "m.mc:1:11: error: the probe header 'lamp_p.H' would define 'lamp_probe', the probe class "
       "of component 'lamp', which is the name of component 'lamp_probe'\n"
       "m.mc:2:11: note: declared here\n"},
      {"no clash", "component lamp { top { void shine(); } }\ncomponent lamp_probes { }\n",
       ""},
      {"declared only for a component with top services",
       "component lamp { }\ncomponent lamp_probe { }\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sameText(c.diagnostics, diagnosticsWithProbe(c.model)));
  }
}

}  // namespace
