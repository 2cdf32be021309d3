// The promise of the rules of C++ types, shown with the compilers: a type
// that mcgen accepts without a warning compiles with g++ and clang++ where
// it stands (as a status type, made and assigned; as a service's return
// type and parameter type in the headers), and a type that mcgen refuses or
// warns of does not compile with at least one of them where it stands.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace {

// The standard headers that the types below name.
const char* const HEADERS[] = {
    "array",   "bitset",          "chrono", "cstddef",     "cstdint",       "cstdio",
    "cstdlib", "cerrno",          "ctime",  "functional",  "iostream",      "map",
    "memory",  "memory_resource", "mutex",  "optional",    "ratio",         "set",
    "string",  "string_view",     "tuple",  "type_traits", "unordered_map", "utility",
    "variant", "vector",
};

// Both programs begin with this text. mode_support.h is quoted and found through the
// MODEGEN_RUNTIME_DIR entry of strictArguments(); it has to come before any use of status<T>, in
// the generated c.H as well as in the refused cases.
std::string includes() {
  std::string text;
  for (const char* header : HEADERS) text += std::string("#include <") + header + ">\n";
  return text + "#include \"mode_support.h\"\n";
}

// Where a type stands: as a status type (S), a return type (R), a
// parameter's type (P).
struct Accepted {
  // Pasted as it stands into both the model and C++ text, so it has to be spelled in a way that
  // both can read.
  const char* type;
  // Searched letter by letter, so the order of the letters is free. A letter left out means that
  // the place is not tried: std::optional<const int> is "RP" because such a value can be returned
  // and passed but not assigned.
  const char* places;
};

// Valid forms beside each rule: what a rule must not refuse.
const Accepted ACCEPTED[] = {
    // The standard library's templates, with what they take.
    {"std::vector<std::string>", "SRP"},
    {"std::map<const int, long>", "RP"},
    {"std::map<int, int&>", "SRP"},
    {"std::optional<std::string>", "SRP"},
    {"std::optional<const int>", "RP"},
    {"std::variant<int, std::string>", "SRP"},
    {"std::array<int[2], 3>", "SRP"},
    {"std::array<int, 0>", "SRP"},
    {"std::array<const int, 2>", "RP"},
    {"std::array<int, N>", "SRP"},
    {"std::pair<int&, long>", "RP"},
    {"std::tuple<int, long&>", "RP"},
    {"std::tuple<>", "SRP"},
    {"std::shared_ptr<void>", "SRP"},
    {"std::shared_ptr<int[3]>", "SRP"},
    {"std::unique_ptr<int[]>", "RP"},
    {"std::function<void(std::string)>", "SRP"},
    {"std::set<int, std::greater<int>>", "SRP"},
    {"std::pmr::vector<int>", "SRP"},
    // Constants as C++ evaluates them.
    {"std::integral_constant<int, -2147483648>", "SRP"},
    {"std::integral_constant<int, -2147483647 - 1>", "SRP"},
    {"std::integral_constant<bool, 1>", "SRP"},
    {"std::integral_constant<unsigned, 4294967295u + 1>", "SRP"},
    {"std::integral_constant<unsigned long, 18446744073709551615u>", "SRP"},
    {"std::integral_constant<char, 'a' + 25>", "SRP"},
    {"std::integral_constant<signed char, -128>", "SRP"},
    {"std::integral_constant<unsigned char, '\\x7f'>", "SRP"},
    {"std::integral_constant<int*, nullptr>", "SRP"},
    {"std::integral_constant<std::size_t, sizeof(long) * 2 - alignof(int)>", "SRP"},
    {"std::bool_constant<false>", "SRP"},
    {"std::ratio<-1, 1000>", "SRP"},
    {"std::chrono::duration<int, std::milli>", "SRP"},
    {"std::bitset<sizeof(int) * 8>", "SRP"},
    // Universal character names of one code unit.
    {"std::integral_constant<char16_t, u'\\u00e9'>", "SRP"},
    {"std::integral_constant<char32_t, U'\\U0001F600'>", "SRP"},
    {"std::integral_constant<wchar_t, L'\\U0001F600'>", "SRP"},
    {"std::integral_constant<char, '\\u0041'>", "SRP"},
    // Member types and the types that traits work out.
    {"std::vector<int>::size_type", "SRP"},
    {"typename std::map<int, long>::mapped_type", "SRP"},
    {"std::map<int, long>::iterator", "SRP"},
    {"std::vector<int>::const_reference", "RP"},
    {"std::string::size_type", "SRP"},
    {"std::pair<int, long>::second_type", "SRP"},
    {"std::unique_ptr<int>::pointer", "SRP"},
    {"std::shared_ptr<int[]>::element_type", "SRP"},
    {"std::function<long(int)>::result_type", "SRP"},
    {"std::integral_constant<int, 3>::value_type", "SRP"},
    {"std::is_same<int, long>::type", "SRP"},
    {"std::tuple_element<1, std::tuple<int, long>>::type", "SRP"},
    {"std::remove_const<const int>::type", "SRP"},
    {"std::add_pointer_t<int>", "SRP"},
    {"std::decay_t<const int&>", "SRP"},
    {"std::make_unsigned_t<long>", "SRP"},
    {"std::conditional_t<true, int, long>", "SRP"},
    {"std::enable_if_t<true, int>", "SRP"},
    {"std::remove_all_extents_t<int[2][3]>", "SRP"},
    {"std::add_lvalue_reference_t<int>", "RP"},
    {"std::add_const_t<int>*", "SRP"},
    {"std::enable_if<true>::type", "R"},
    // Aliases, elaborated specifiers, qualifiers where they take effect.
    {"std::size_t", "SRP"},
    {"std::int8_t", "SRP"},
    {"std::nullptr_t", "SRP"},
    {"std::string_view", "SRP"},
    {"std::u16string", "SRP"},
    {"std::byte", "SRP"},
    {"struct std::pair<int, long>", "SRP"},
    {"class std::vector<int>", "SRP"},
    {"enum std::byte", "SRP"},
    {"struct tm", "SRP"},
    {"const volatile int*", "SRP"},
    {"volatile int", "P"},
    {"const std::string&", "RP"},
};

// An invalid form and where it fails to compile (S, R or P).
struct Refused {
  const char* type;
  // A single place, so a type that fails in two places has two entries. Whatever is neither 'S'
  // nor 'R' is taken as a parameter.
  char place;
};

// The same type may stand here and in ACCEPTED with different places. std::enable_if<true>::type
// is void: fine as a return type ("R" above), refused as a status type and as a parameter. An
// entry's index names its case in the test, so entries can be added or moved freely.
const Refused REFUSED[] = {
    {"std::vector<void>", 'S'},
    {"std::vector<int&>", 'S'},
    {"std::vector<const int>", 'S'},
    {"std::set<const int>", 'S'},
    {"std::map<int&, int>", 'S'},
    {"std::optional<int&>", 'S'},
    {"std::optional<int[3]>", 'S'},
    {"std::array<void, 3>", 'S'},
    {"std::pair<void, int>", 'S'},
    {"std::function<int>", 'S'},
    {"std::variant<>", 'S'},
    {"std::array<int, -1>", 'S'},
    {"std::bitset<-1>", 'S'},
    {"std::bitset<sizeof(int) - 5>", 'S'},
    {"std::integral_constant<int, 10 / 0>", 'S'},
    {"std::integral_constant<int, 2147483647 + 1>", 'S'},
    {"std::integral_constant<bool, 2>", 'S'},
    {"std::integral_constant<char, 300>", 'S'},
    {"std::integral_constant<unsigned, -1>", 'S'},
    {"std::integral_constant<int, nullptr>", 'S'},
    {"std::integral_constant<long, 99999999999999999999999>", 'S'},
    {"std::integral_constant<long, 9223372036854775808>", 'S'},
    {"std::integral_constant<int*, 0>", 'S'},
    {"std::integral_constant<double, 1>", 'S'},
    {"std::ratio<1, 0>", 'S'},
    {"std::integral_constant<char, '\\u00e9'>", 'S'},
    {"std::integral_constant<char16_t, u'\\U0001F600'>", 'S'},
    {"std::cout", 'S'},
    {"std::string::npos", 'S'},
    {"errno", 'S'},
    {"EOF", 'S'},
    {"_Bool", 'S'},
    {"class std::string", 'S'},
    {"struct FILE", 'S'},
    {"std::auto_ptr<int>", 'S'},
    {"std::enable_if<false>::type", 'S'},
    {"volatile std::string", 'S'},
    {"volatile int", 'S'},
    {"std::map<int, int>::value_type", 'S'},
    {"std::enable_if<true>::type", 'S'},
    {"std::add_const<int>::type", 'S'},
    {"std::pair<int[2], int>", 'S'},
    {"status<int>", 'S'},
    {"condition_impl<int>", 'S'},
    {"const int", 'R'},
    {"volatile int", 'R'},
    {"int* const", 'R'},
    {"std::add_const<int>::type", 'R'},
    {"std::enable_if<true>::type", 'P'},
};

// Only exit status 0 counts as running. The temporary folder merely serves as the working
// directory.
bool runs(const std::string& compiler) {
  TempDir dir;
  return runProcess(compiler, {"--version"}, dir.path()).exitStatus == 0;
}

// Gives the compilers to use, g++ before clang++. One that does not run is left out, and the test
// then goes on with the other; with neither, the list is empty and compiled() has no results to
// give.
std::vector<std::string> compilers() {
  std::vector<std::string> found;
  for (const char* compiler : {"g++", "clang++"}) {
    if (runs(compiler)) {
      found.push_back(compiler);
    } else {
      // Fails only where integrations are required. It is an EXPECT because GoogleTest's ASSERT
      // macros return without a value, which a function that returns a vector cannot do.
      EXPECT_FALSE(integrationsRequired()) << compiler << " does not run here";
    }
  }
  return found;
}

// `program.cpp` in `dir` compiled by each compiler that runs here, side by
// side; by compiler, in the order of compilers().
std::vector<std::pair<std::string, ProcessResult>> compiled(const TempDir& dir);

// -Werror turns a warning into a failure, which is what rejects a return type such as "const int",
// where the qualifier is merely ignored. The limit of 0 lets a compiler report every error:
// clang++ would otherwise stop after 20, and the later refused cases would seem to compile. "out"
// is relative to the working directory, where the first test has mcgen write its headers.
std::vector<std::string> strictArguments(const std::string& compiler) {
  return {"-std=c++17",
          "-Wall",
          "-Wextra",
          "-Werror",
          "-fsyntax-only",
          compiler == "g++" ? "-fmax-errors=0" : "-ferror-limit=0",
          "-I",
          MODEGEN_RUNTIME_DIR,
          "-I",
          "out"};
}

std::vector<std::pair<std::string, ProcessResult>> compiled(const TempDir& dir) {
  std::vector<std::pair<std::string, ProcessResult>> results;
  // All the elements are made before the first thread starts. The vector must not grow after that,
  // since the threads hold references into it.
  for (const std::string& compiler : compilers()) results.push_back({compiler, {}});
  std::vector<std::thread> threads;
  for (auto& [compiler, result] : results) {
    // C++17 does not let a lambda capture structured bindings by name, hence the two references
    // made in the capture list. They refer to the vector's element, not to the loop's variable, so
    // they stay valid after the iteration. Each thread writes only its own element's result, and
    // so no lock is needed.
    threads.emplace_back([&, &compiler = compiler, &result = result] {
      std::vector<std::string> arguments = strictArguments(compiler);
      arguments.push_back("program.cpp");
      result = runProcess(compiler, arguments, dir.path());
    });
  }
  // Needed before returning: the threads still use results and dir, and destroying a std::thread
  // that has not been joined ends the program.
  for (std::thread& thread : threads) thread.join();
  return results;
}

// Puts all the accepted types into one model and one program, so a single refusal or compile error
// fails the whole test. The program defines N before it includes c.H, because std::array<int, N>
// in that header needs it.
TEST(CppTypeRules, WhatMcgenAcceptsWithoutAWarningCompilesWithBothCompilers) {
  std::string model, status, services;
  std::string made;  // status values made and assigned
  for (std::size_t i = 0; i < std::size(ACCEPTED); ++i) {
    const std::string type = ACCEPTED[i].type;
    const std::string places = ACCEPTED[i].places;
    // The index keeps the names apart. Entry 0, "SRP", gives the status type S0, the member s0 and
    // the services r0 and p0; entry 4, "RP", gives only r4 and p4.
    const std::string n = std::to_string(i);
    if (places.find('S') != std::string::npos) {
      model += "status S" + n + " : " + type + ";\n";
      status += "    S" + n + " s" + n + ";\n";
      // The braces around each pair of statements give every v a scope of its own, so that all of
      // them fit into the one function make().
      made += "  { c::S" + n + " v{c::S" + n + "::DATATYPE{}}; v = c::S" + n + "::DATATYPE{}; }\n";
    }
    if (places.find('R') != std::string::npos) services += "    " + type + " r" + n + "();\n";
    if (places.find('P') != std::string::npos) services += "    void p" + n + "(" + type + " x);\n";
  }
  // The status types gathered in model come first, followed by the component that uses them.
  model += "component c {\n  status {\n" + status + "  }\n  top {\n" + services + "  }\n}\n";
  TempDir dir;
  writeFile(dir / "m.mc", model);
  const ProcessResult run =
      runProcess(MCGEN_PATH, {"--no-source", "-o", "out", "m.mc"}, dir.path());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  // This is the "without a warning" half of the promise: anything at all on standard error fails
  // the test, even when mcgen exits with 0.
  ASSERT_EQ("", run.err);
  // A constant of the user's, which a type names.
  writeFile(dir / "program.cpp", includes() +
                                     "constexpr std::size_t N = 4;\n#include \"c.H\"\n"
                                     "void make() {\n" +
                                     made + "}\n");
  for (const auto& [compiler, built] : compiled(dir)) {
    // The model is printed too, since the compilers' messages name the cases only by index, such
    // as S12 or p12.
    EXPECT_EQ(0, built.exitStatus) << compiler << ":\n" << built.err << "the model:\n" << model;
  }
}

// Puts all the refused types into one program and tells them apart by the file name in each error.
// Afterwards mcgen gets every type in a model of its own.
TEST(CppTypeRules, WhatMcgenRefusesOrWarnsOfFailsWithACompiler) {
  // Each case on a line of its own file, as the compilers name it.
  std::string program = includes();
  for (std::size_t i = 0; i < std::size(REFUSED); ++i) {
    const Refused& c = REFUSED[i];
    const std::string n = std::to_string(i);
    const std::string type = c.type;
    program += "#line 1 \"case_" + n + "\"\n";
    switch (c.place) {
      // The explicit instantiation compiles all of status<T>'s members, used or not, so a type
      // that cannot be assigned fails in operator= itself.
      case 'S':
        // Made from a value, as a program makes one, and assigned.
        program += "template class status<" + type + ">; inline void make" + n + "(status<" + type +
                   ">& s, const " + type + "& v) { status<" + type + "> made{static_cast<" + type +
                   ">(v)}; s = v; }\n";
        break;
      case 'R':
        // A declaration is enough, as the qualifier on a returned value is already warned of
        // there.
        program += type + " returned" + n + "();\n";
        break;
      default:
        program += "void taken" + n + "(" + type + " x);\n";
    }
  }
  TempDir dir;
  writeFile(dir / "program.cpp", program);
  std::vector<std::string> failures(std::size(REFUSED));
  for (const auto& [compiler, built] : compiled(dir)) {
    // Each compiler has to reject the program as a whole, while a single case needs only one of
    // them to fail it.
    EXPECT_NE(0, built.exitStatus) << compiler;
    for (std::size_t i = 0; i < std::size(REFUSED); ++i) {
      // The colon ends the number: without it, case 1 would also be found in the errors of case
      // 10.
      if (built.err.find("case_" + std::to_string(i) + ":") != std::string::npos) {
        failures[i] += compiler + " ";
      }
    }
  }
  for (std::size_t i = 0; i < std::size(REFUSED); ++i) {
    const Refused& c = REFUSED[i];
    // Checked only after the results of all the compilers are in, since either one's failure is
    // enough.
    EXPECT_NE("", failures[i]) << c.type << " at " << c.place << " compiles with both";
    // And mcgen says so.
    TempDir model;
    const std::string type = c.type;
    writeFile(model / "m.mc",
              c.place == 'S'   ? "status S : " + type + ";\ncomponent c { status { S s; } }\n"
              : c.place == 'R' ? "component c { top { " + type + " f(); } }\n"
                               : "component c { top { void f(" + type + " x); } }\n");
    // The exit status is not checked, because a warning is as good an answer here as an error.
    // With one type in the model, a message can be put down to that type.
    const ProcessResult run =
        runProcess(MCGEN_PATH, {"--no-source", "-o", "out", "m.mc"}, model.path());
    EXPECT_TRUE(run.err.find(": error: ") != std::string::npos ||
                run.err.find(": warning: ") != std::string::npos)
        << c.type << " at " << c.place << " is accepted:\n"
        << run.err;
  }
}

}  // namespace
