// The checker records what each name refers to; loading and drawing the
// model go by that record alone.
#include <gtest/gtest.h>

#include <string>

#include "generators/HeaderKinds.h"
#include "language/checks/Checker.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"

namespace {

TEST(Resolution, RecordsWhatEachNameRefersTo) {
  SourceFiles files;
  Diagnostics diagnostics(files);
  ModelAst model;
  const std::size_t file = files.add(
      "m.mc",
      "status S : int; status T : long;\n"
      "component p { top { void a(); void b(); } bottom { void b(); void c(int x); T t(S s); } }\n"
      "component c { status { T t; S s; } }\n"
      "refine c { demon S invokes p.c; references p; }\n"
      "refine c { demon T invokes p.b; }\n");
  Lexer lexer(files.text(file), file, diagnostics);
  parseModel(lexer, model, diagnostics);
  const ModelResolution resolution = checkModel(model, diagnostics, generatedCode());
  ASSERT_FALSE(diagnostics.hasErrors());

  EXPECT_EQ((std::vector<std::uint32_t>{1, 0}), resolution.variableTypes);
  ASSERT_EQ(2u, resolution.refinements.size());
  // p.c is the second bottom service; p.b is found among the top ones first.
  const ModelResolution::Refinement& first = resolution.refinements[0];
  EXPECT_EQ(1u, first.refined);
  EXPECT_EQ(0u, first.referenced);
  EXPECT_EQ(0u, first.statusType);
  EXPECT_EQ(0u, first.provider);
  EXPECT_TRUE(first.bottom);
  EXPECT_EQ(1u, first.service);
  const ModelResolution::Refinement& second = resolution.refinements[1];
  EXPECT_EQ(1u, second.refined);
  EXPECT_EQ(0u, second.referenced) << "the provider, as none is named";
  EXPECT_EQ(1u, second.statusType);
  EXPECT_FALSE(second.bottom);
  EXPECT_EQ(1u, second.service);

  // Of the services' types only "T" and "S" are status types.
  const ServiceDecl& t = model.components[0].bottom->services[2];
  ASSERT_EQ(2u, resolution.statusTypeTexts.size());
  EXPECT_EQ(1u, resolution.statusTypeTexts.at(&t.returnType));
  EXPECT_EQ(0u, resolution.statusTypeTexts.at(&t.parameters[0].type));
}

}  // namespace
