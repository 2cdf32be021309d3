#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Golden.h"
#include "emit/GenCppClassDeclaration.h"
#include "emit/GenMixinLayer.h"
#include "emit/UninitializedClassGeneratorException.h"
#include "emit/VariableIndent.h"

namespace {

// Opens up the writer's protected members for the tests.
class Writer : public GenMixinLayer {
 public:
  Writer() : GenMixinLayer(out) {}
  std::string text() const { return out.str(); }
  using GenCppClassDeclaration::indent;
  using GenCppClassDeclaration::outputStream;

 private:
  std::ostringstream out;
};

std::string lines(std::initializer_list<const char*> list) {
  std::string text;
  for (const char* line : list) text += std::string(line) + "\n";
  return text;
}

std::string shown(const VariableIndent& indent) {
  std::ostringstream out;
  out << indent << "|";
  return out.str();
}

TEST(Indent, TwoBlanksPerLevelAndNothingAtZeroOrBelow) {
  EXPECT_EQ("      |", shown(VariableIndent(3)));
  EXPECT_EQ("|", shown(VariableIndent(0)));
  EXPECT_EQ("|", shown(VariableIndent(-2)));
}

TEST(Indent, StepsReturnTheObjectItself) {
  VariableIndent indent(0);
  VariableIndent& raised = indent++;
  EXPECT_EQ(&indent, &raised);
  indent++;
  EXPECT_EQ("    |", shown(indent));
  indent--;
  indent--;
  indent--;
  EXPECT_EQ("|", shown(indent));
  indent++;
  EXPECT_EQ("|", shown(indent)) << "back at level 0 from -1";
}

TEST(Writer, ClassInsideIncludeGuard) {
  Writer w;
  w.openMultipleIncludeProtection("sb");
  w.openClassDeclaration("sb");
  w.closeClassDeclaration();
  w.closeMultipleIncludeProtection();
  EXPECT_TRUE(sameText(
      lines({"#ifndef SB_H", "#define SB_H", "", "class sb { ", " public  : ", "} ;", "", "#endif"}),
      w.text()));
}

TEST(Writer, MixinLayerInsideIncludeGuard) {
  Writer w;
  w.openMultipleIncludeProtection("sb_status_type_refinement");
  w.openMixinLayerClassDeclaration("sb_status_type_refinement");
  w.closeClassDeclaration();
  w.closeMultipleIncludeProtection();
  EXPECT_TRUE(sameText(lines({"#ifndef SB_STATUS_TYPE_REFINEMENT_H",
                              "#define SB_STATUS_TYPE_REFINEMENT_H", "",
                              "template  < typename MIXIN_LAYER_PARAMETER > ",
                              "class sb_status_type_refinement :  public MIXIN_LAYER_PARAMETER { ",
                              " public  : ", "} ;", "", "#endif"}),
                       w.text()));
}

TEST(Writer, NestedClassesAreIndentedByLevel) {
  Writer w;
  w.openClassDeclaration("sb");
  w.openClassDeclaration("vp", "sb");
  w.closeClassDeclaration();
  w.closeClassDeclaration();
  EXPECT_TRUE(sameText(lines({"class sb { ", " public  : ", "  class vp :  public sb { ",
                              "   public  : ", "  } ;", "} ;"}),
                       w.text()));
}

TEST(Writer, GuardKeepsDigitsUnderscoresAndDots) {
  Writer w;
  w.openMultipleIncludeProtection("a1_b.c");
  EXPECT_TRUE(sameText(lines({"#ifndef A1_B.C_H", "#define A1_B.C_H", ""}), w.text()));
}

TEST(Writer, OwnLinesShareTheStreamAndTheLevel) {
  Writer w;
  w.openClassDeclaration("outer");
  w.indent++;
  w.outputStream << w.indent << "x;" << std::endl;
  w.indent--;
  w.closeClassDeclaration();
  w.closeMultipleIncludeProtection();
  EXPECT_TRUE(
      sameText(lines({"class outer { ", " public  : ", "    x;", "} ;", "", "#endif"}), w.text()));
}

TEST(Writer, CloseOnAFreshWriterGoesBelowZeroAndBack) {
  Writer w;
  w.closeClassDeclaration();
  w.openClassDeclaration("sb");
  w.openClassDeclaration("inner");
  EXPECT_TRUE(sameText(
      lines({"} ;", "class sb { ", " public  : ", "class inner { ", " public  : "}), w.text()));
}

TEST(Writer, EmptySuperclassIsWrittenButNotReported) {
  Writer w;
  w.openClassDeclaration("sb", "");
  EXPECT_TRUE(sameText(lines({"class sb :  public  { ", " public  : "}), w.text()));
  std::string super = "unchanged";
  EXPECT_FALSE(w.superClassName(super));
  EXPECT_EQ("unchanged", super);
}

template <typename Call>
void expectUninitialized(Call call) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (UninitializedClassGeneratorException* e) {
    delete e;
  }
}

TEST(WriterClassStack, AccessorsThrowWhenNoClassIsOpen) {
  Writer w;
  std::string super;
  expectUninitialized([&] { w.className(); });
  expectUninitialized([&] { w.superClassName(super); });
}

TEST(WriterClassStack, ReportsTheInnermostOpenClass) {
  Writer w;
  std::string super = "unchanged";
  w.openClassDeclaration("sb");
  EXPECT_EQ("sb", w.className());
  EXPECT_FALSE(w.superClassName(super));
  EXPECT_EQ("unchanged", super);

  w.openClassDeclaration("vp", "sb");
  EXPECT_EQ("vp", w.className());
  EXPECT_TRUE(w.superClassName(super));
  EXPECT_EQ("sb", super);

  w.openMixinLayerClassDeclaration("layer");
  EXPECT_EQ("layer", w.className());
  EXPECT_TRUE(w.superClassName(super));
  EXPECT_EQ("MIXIN_LAYER_PARAMETER", super);

  w.closeClassDeclaration();
  w.closeClassDeclaration();
  EXPECT_EQ("sb", w.className());
  w.closeClassDeclaration();
  expectUninitialized([&] { w.className(); });
}

}  // namespace
