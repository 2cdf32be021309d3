#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "emit/tolv.h"

namespace {

struct TokenCase {
  tolv::CppGenerationConstants token;
  const char* text;
};

const TokenCase TOKENS[] = {
    {tolv::AMPERSAND, "& "},
    {tolv::CLASS, "class "},
    {tolv::CLOSE_BRACE, "} "},
    {tolv::CLOSE_PAREN, ")"},
    {tolv::CLOSE_TEMPLATE_PARAMS, " > "},
    {tolv::COLON, " : "},
    {tolv::COMMA, ", "},
    {tolv::CONST, " const "},
    {tolv::DEFINE, "#define "},
    {tolv::DOUBLE_COLON, "::"},
    {tolv::ENDIF, "#endif"},
    {tolv::GETS, " = "},
    {tolv::IF, "if"},
    {tolv::IFNDEF, "#ifndef "},
    {tolv::OPEN_BRACE, " { "},
    {tolv::OPEN_PAREN, "("},
    {tolv::OPEN_TEMPLATE_PARAMS, " < "},
    {tolv::OPERATOR_ASSIGN, "operator="},
    {tolv::PRIVATE, " private "},
    {tolv::PUBLIC, " public "},
    {tolv::RIGHT_ARROW, "->"},
    {tolv::SEMI_COLON, ";"},
    {tolv::STAR, "* "},
    {tolv::TAB, "  "},
    {tolv::TEMPLATE, "template "},
    {tolv::TILDE, "~"},
    {tolv::TYPEDEF, "typedef "},
    {tolv::TYPENAME, "typename "},
    {tolv::VIRTUAL, "virtual "},
    {tolv::VOID, "void "},
};

TEST(Tokens, EachWritesExactlyItsTextInValueOrder) {
  int expectedValue = 0;
  for (const auto& c : TOKENS) {
    EXPECT_EQ(expectedValue++, static_cast<int>(c.token)) << c.text;
    std::ostringstream out;
    out << c.token;
    EXPECT_EQ(c.text, out.str()) << "token " << static_cast<int>(c.token);
    EXPECT_EQ(c.text, tolv::toString(c.token));
  }
  EXPECT_EQ(30, expectedValue);
}

TEST(Tokens, ToStringReturnsTheSameObjectEachTime) {
  EXPECT_EQ(&tolv::toString(tolv::TAB), &tolv::toString(tolv::TAB));
}

TEST(Tokens, ChainsAddNothingBetweenPieces) {
  std::ostringstream out;
  out << tolv::CLOSE_BRACE << tolv::SEMI_COLON << "|" << tolv::PUBLIC << tolv::COLON << "|"
      << tolv::TEMPLATE << tolv::OPEN_TEMPLATE_PARAMS << tolv::TYPENAME;
  EXPECT_EQ("} ;| public  : |template  < typename ", out.str());
}

TEST(TokensDeathTest, ValueOutsideTheEnumerationFailsTheAssertion) {
  const auto outOfRange = static_cast<tolv::CppGenerationConstants>(30);
  EXPECT_DEATH(tolv::toString(outOfRange), "tolv");
}

struct UpperCaseCase {
  std::string text;
  std::string expected;
};

TEST(UpperCase, ChangesOnlyAsciiLetters) {
  const UpperCaseCase cases[] = {
      {"", ""},
      {"sb", "SB"},
      {"vp", "VP"},
      {"sb_status_type_refinement", "SB_STATUS_TYPE_REFINEMENT"},
      {"STATUS_POSITION", "STATUS_POSITION"},
      {"a1.b-c d", "A1.B-C D"},
      {"\xe9t\xff", "\xe9T\xff"},
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& c : cases) {
    const std::string original = c.text;
    EXPECT_EQ(c.expected, tolv::upperCase(c.text)) << c.text;
    EXPECT_EQ(original, c.text);
  }
}

}  // namespace
