/*
 * Builds the table that gives each kind of header or page its naming function, its render function
 * and its facts, and answers lookups from it. A naming function takes a declaration's index and
 * returns false when that declaration gives no header of the kind. A render function gets the
 * resulting HeaderName later and uses header.declaration to find the same declaration again. A
 * HeaderKind is the index of its row, so the table, the lookups and the facts handed to the checks
 * must keep the same order. The table and what is derived from it are made on first use and then
 * kept.
 */
#include "generators/HeaderKinds.h"

#include "emit/GenCppClassDeclaration.h"
#include "emit/Naming.h"
#include "emit/tolv.h"
#include "generators/GenComponentMock.h"
#include "generators/GenConstraintTriggerRefinements.h"
#include "generators/GenModeComponentInterface.h"
#include "generators/GenStatusTypeRefinement.h"
#include "generators/HeaderNames.h"
#include "generators/PageWriters.h"
#include "generators/ReferencePage.h"
#include "generators/UmbrellaHeader.h"

namespace {

bool interfaceHeader(const ModelAst& model, std::size_t declaration, std::string& name,
                     SourceLocation& where) {
  const ComponentDecl& component = model.components[declaration];
  name = CG_InterfaceHeaderFileName(std::string(component.name.text));
  where = component.name.where;
  return true;
}

bool statusTypeRefinementHeader(const ModelAst& model, std::size_t declaration,
                                std::string& name, SourceLocation& where) {
  const ComponentDecl& component = model.components[declaration];
  // On false, name and where are left as they were, so a caller must read them only after true.
  // The test also has to come before component.status is dereferenced below.
  if (!component.status) return false;
  name = CG_StatusTypeRefinementFileName(std::string(component.name.text));
  where = component.status->where;
  return true;
}

bool mockHeader(const ModelAst& model, std::size_t declaration, std::string& name,
                SourceLocation& where) {
  const ComponentDecl& component = model.components[declaration];
  // Without top services there is nothing to mock, and component.top is dereferenced only past
  // this test.
  if (!hasTopServices(component)) return false;
  name = CG_MockFileName(std::string(component.name.text));
  where = component.top->where;
  return true;
}

bool constraintTriggerHeader(const ModelAst& model, std::size_t declaration, std::string& name,
                             SourceLocation& where) {
  const RefineDecl& refinement = model.refinements[declaration];
  // Only a refinement with a demon gives this header. The test also makes the dereference of
  // referencedComponent below valid: with a demon present it falls back to the demon's provider
  // and cannot return null.
  if (!refinement.demon) return false;
  name = CG_ConstraintUpdateRefinementFileName(std::string(refinement.component.text),
                                               std::string(refinement.demon->statusType.text),
                                               std::string(referencedComponent(refinement)->text));
  where = refinement.where;
  return true;
}

void renderInterface(const HeaderName& header, const HeaderSources& sources, std::ostream& out) {
  GenModeComponentInterface generator(out, header.baseName);
  // The settings are made before Accept, which runs the generator over the component.
  generator.writeDocComments(sources.options.docComments);
  generator.reportOriginsTo(sources.options.origins);
  sources.model.component(header.declaration).Accept(generator);
}

void renderStatusTypeRefinement(const HeaderName& header, const HeaderSources& sources,
                                std::ostream& out) {
  GenStatusTypeRefinement generator(out, header.baseName);
  generator.reportOriginsTo(sources.options.origins);
  sources.model.component(header.declaration).Accept(generator);
}

void renderMock(const HeaderName& header, const HeaderSources& sources, std::ostream& out) {
  GenComponentMock generator(out, header.baseName);
  // The mock generator is given neither the doc comment setting nor the origins, so those options
  // do not reach mock headers.
  sources.model.component(header.declaration).Accept(generator);
}

void renderConstraintTrigger(const HeaderName& header, const HeaderSources& sources,
                             std::ostream& out) {
  GenConstraintTriggerRefinements generator(out, header.baseName);
  generator.writeDocComments(sources.options.docComments);
  generator.reportOriginsTo(sources.options.origins);
  sources.model.refinement(header.declaration).Accept(generator);
}

void renderUmbrella(const HeaderName& header, const HeaderSources& sources, std::ostream& out) {
  // The umbrella option is null by default; a run that asks for this kind must have set it.
  writeUmbrellaHeader(header, *sources.options.umbrella, out);
}

// For a page, header.declaration is the index of a model file, as pageNamesOf stores it, not that
// of a component or refinement.
ReferencePage pageOf(const HeaderName& header, const PageSources& pages) {
  return referencePageOf(pages.model, pages.resolution, pages.files, pages.importedFiles,
                         header.declaration);
}

void renderMarkdownPage(const HeaderName& header, const HeaderSources& sources, std::ostream& out) {
  // As with the umbrella, options.pages must be set before a page is rendered.
  const PageSources& pages = *sources.options.pages;
  writeMarkdownPage(pageOf(header, pages), pages.diagram, out);
}

void renderHtmlPage(const HeaderName& header, const HeaderSources& sources, std::ostream& out) {
  const PageSources& pages = *sources.options.pages;
  writeHtmlPage(pageOf(header, pages), pages.diagram, out);
}

// Makes an owned string of a view for the helpers that take a std::string. The mock row also uses
// it directly, as the function that leaves a service's name unchanged.
std::string name(std::string_view text) { return std::string(text); }

// What gmock's MOCK_METHOD declares beside the function NAME: gmock_NAME,
// which EXPECT_CALL calls.
const std::string GMOCK_EXPECTATION_PREFIX = "gmock_";

// The position of a row is its HeaderKind, and headerNamesOf gives the headers of one declaration
// in this order, so moving a row changes both. The rows without a naming function, the umbrella
// and the pages, are passed over by headerNamesOf's loop and get their names elsewhere.
std::vector<HeaderKindRow> makeRows() {
  using Of = DeclaredName::Of;
  // The ranks put the interface headers in block 1 of the umbrella header, then the status type
  // refinements (2, 0) ahead of the constraint triggers (2, 1) in block 2, and the mocks in block
  // 3.
  return {
      {{"interface header", HeaderSource::Component, HeaderRole::InterfaceClass, true, {}},
       interfaceHeader,
       renderInterface,
       {1, 0},
       nullptr},
      {{"status type refinement header", HeaderSource::Component, HeaderRole::StatusLayer, true,
        {}},
       statusTypeRefinementHeader,
       renderStatusTypeRefinement,
       {2, 0},
       nullptr},
      {{"mock header",
        HeaderSource::Component,
        HeaderRole::Declarations,
        false,
        {{Of::WithTopServices,
          [](std::string_view component) { return CG_MockClassName(name(component)); },
          "mock class",
          {name, [](std::string_view service) { return GMOCK_EXPECTATION_PREFIX + name(service); }},
          true}}},
       mockHeader,
       renderMock,
       {3, 0, "The mock headers need <gmock/gmock.h>, included before this header."},
       "--mocks"},
      {{"constraint trigger header", HeaderSource::Refinement, HeaderRole::TriggerLayer, true, {}},
       constraintTriggerHeader,
       renderConstraintTrigger,
       {2, 1},
       nullptr},
      {{"umbrella header",
        HeaderSource::Model,
        HeaderRole::Umbrella,
        false,
        {{Of::RefinedWithStatus,
          [](std::string_view component) { return stackBaseName(component); },
          "base of the stack"},
         {Of::RefinedWithStatus, [](std::string_view component) { return stackName(component); },
          "layer stack"},
         {Of::WithTopServices, [](std::string_view component) { return providerName(component); },
          "provider base"}}},
       nullptr,
       renderUmbrella,
       {0, 0},
       nullptr},
      {{"markdown page", HeaderSource::ModelFile, HeaderRole::Declarations, false, {}},
       nullptr,
       renderMarkdownPage,
       {0, 0},
       "--doc=markdown",
       ".md"},
      {{"html page", HeaderSource::ModelFile, HeaderRole::Declarations, false, {}},
       nullptr,
       renderHtmlPage,
       {0, 0},
       "--doc=html",
       ".html"},
  };
}

}  // namespace

const std::vector<HeaderKindRow>& headerKinds() {
  // A local static is initialized once, at the first call, so the returned reference and the rows
  // behind it stay valid for later callers.
  static const std::vector<HeaderKindRow> rows = makeRows();
  return rows;
}

// Searches by role instead of fixing a number, so rows may be added before the umbrella's. With
// the present table the result is 4. The search has no end test: one row must keep the Umbrella
// role.
HeaderKind umbrellaHeaderKind() {
  static const HeaderKind kind = [] {
    const std::vector<HeaderKindRow>& rows = headerKinds();
    std::size_t row = 0;
    while (rows[row].facts.role != HeaderRole::Umbrella) ++row;
    return static_cast<HeaderKind>(row);
  }();
  return kind;
}

HeaderKind headerKindAskedBy(std::string_view option) {
  const std::vector<HeaderKindRow>& rows = headerKinds();
  // The null test comes first because rows without an option hold a null pointer, which must not
  // be compared as text. The loop ends only at a match: "--mocks" gives 2 and "--doc=html" gives
  // 6.
  std::size_t row = 0;
  while (!rows[row].option || rows[row].option != option) ++row;
  return static_cast<HeaderKind>(row);
}

const GeneratedCode& generatedCode() {
  static const GeneratedCode code = [] {
    GeneratedCode made;
    // Copied in row order, so that a HeaderKind indexes made.kinds as it does the table.
    for (const HeaderKindRow& row : headerKinds()) made.kinds.push_back(row.facts);
    made.headersOf = headerNamesOf;
    // The same includeGuard function names the guards in HeaderNames.cpp, so the checks see the
    // guards that the headers are given.
    made.includeGuard = [](std::string_view stem) {
      return GenCppClassDeclaration::includeGuard(name(stem));
    };
    made.nestedClassOf = [](std::string_view component) { return tolv::upperCase(name(component)); };
    made.statusLayerOf = [](std::string_view component) {
      return name(component) + CG_STATUS_TYPE_REFINEMENTS_SUFFIX;
    };
    made.headerSuffix = DOT_H;
    made.belowPrefix = CG_SUPERCLASS_PREFIX;
    made.triggerMember = CG_INITIALIZE_CONSTRAINT;
    made.providerPointer = [](std::string_view provider) {
      return name(provider) + CG_POINTER_SUFFIX;
    };
    return made;
  }();
  return code;
}
