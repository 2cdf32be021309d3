// The text of a type as the headers write it: valid C++ types in any spacing
// are accepted and written canonically, literals whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "generators/HeaderKinds.h"
#include "language/checks/Checker.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"

namespace {

struct Case {
  const char* written;
  const char* canonical;
};

// The diagnostics of a model, read and checked.
std::string diagnosticsOf(const std::string& text, ModelAst& model) {
  SourceFiles files;
  Diagnostics diagnostics(files);
  const std::size_t file = files.add("m.mc", text);
  Lexer lexer(files.text(file), file, diagnostics);
  parseModel(lexer, model, diagnostics);
  if (!diagnostics.hasErrors()) checkModel(model, diagnostics, generatedCode());
  std::ostringstream printed;
  diagnostics.print(printed, DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  return printed.str();
}

// The type text of a status type, a return type and a parameter in a model
// checked without error, or the diagnostics.
std::string typesOf(const std::string& type) {
  ModelAst model;
  const std::string diagnostics = diagnosticsOf(
      "status S : " + type + ";\ncomponent c { top { " + type + " f(" + type + " x); } }\n",
      model);
  if (!diagnostics.empty()) return diagnostics;
  const ServiceDecl& service = model.components.at(0).top->services.at(0);
  return model.statusTypes.at(0).wrapped.text + " | " + service.returnType.text + " | " +
         service.parameters.at(0).type.text;
}

TEST(TypeGrammar, ValidTypesAreAcceptedInCanonicalSpacing) {
  const Case cases[] = {
      {"int", "int"},
      {"unsigned long long", "unsigned long long"},
      {"long  unsigned\tint", "long unsigned int"},
      {"long double", "long double"},
      {"signed char", "signed char"},
      {"const char *", "const char*"},
      {"char const * const *", "char const* const*"},
      {"std :: vector < int >", "std::vector<int>"},
      {"std::map<std::string,std::vector<int>>", "std::map<std::string, std::vector<int>>"},
      {"::std::string", "::std::string"},
      {"const ::std::string *", "const::std::string*"},
      {"std::vector<int>::size_type", "std::vector<int>::size_type"},
      {"typename std::vector<int>::size_type", "typename std::vector<int>::size_type"},
      {"struct tm *", "struct tm*"},
      {"std::array<int,0x10>", "std::array<int, 0x10>"},
      {"std::array<int, 10u>", "std::array<int, 10u>"},
      {"std::array<int, 1'000>", "std::array<int, 1'000>"},
      {"std::array<int, 0b1010'1010ull>", "std::array<int, 0b1010'1010ull>"},
      {"std::array<int, 2*N+1>", "std::array<int, 2 * N + 1>"},
      {"std::array<int, N * 2>", "std::array<int, N * 2>"},
      {"std::array<char, sizeof ( long )>", "std::array<char, sizeof(long)>"},
      {"std::integral_constant<int,-1>", "std::integral_constant<int, -1>"},
      {"std::integral_constant<int, - -1>", "std::integral_constant<int, - -1>"},
      {"std::integral_constant<char, 'a'>", "std::integral_constant<char, 'a'>"},
      {"std::integral_constant<char, ' '>", "std::integral_constant<char, ' '>"},
      {"std::integral_constant<wchar_t, L'\\''>", "std::integral_constant<wchar_t, L'\\''>"},
      {"std::integral_constant<bool, true>", "std::integral_constant<bool, true>"},
      {"std::function<void(int, const char*)>", "std::function<void(int, const char*)>"},
      {"std::function<void()>", "std::function<void()>"},
      {"std::function<void(void)>", "std::function<void(void)>"},
      {"std::shared_ptr<int[]>", "std::shared_ptr<int[]>"},
      {"std::array<int[2][3], 4>", "std::array<int[2][3], 4>"},
      {"std::less<>", "std::less<>"},
      {"std::tuple<>", "std::tuple<>"},
      {"user::widget<>", "user::widget<>"},
      {"std::pair<int&, int>", "std::pair<int&, int>"},
      {"std::shared_ptr<std::mutex>", "std::shared_ptr<std::mutex>"},
      {"handle<std::unique_ptr<int>>", "handle<std::unique_ptr<int>>"},
  };
  for (const Case& c : cases) {
    const std::string canonical = c.canonical;
    EXPECT_EQ(canonical + " | " + canonical + " | " + canonical, typesOf(c.written))
        << "written: " << c.written;
  }
}

// Services take what a status type cannot: references, top-level const,
// types that cannot be copied; a service returns them too, but for a
// top-level const, which has no effect on a returned value.
TEST(TypeGrammar, ServicesTakeTypesThatAStatusTypeCannot) {
  const struct {
    const char* type;
    bool returned;
  } cases[] = {{"const int&", true},           {"int&&", true},
               {"std::unique_ptr<int>", true}, {"std::atomic<int>", true},
               {"const std::string", false},   {"int* const", false}};
  for (const auto& c : cases) {
    ModelAst model;
    const std::string type = c.type;
    EXPECT_EQ("", diagnosticsOf("component c { top { " + (c.returned ? type : "void") + " f(" +
                                    type + " x, " + type + " y); } }\n",
                                model))
        << type;
  }
}

}  // namespace
