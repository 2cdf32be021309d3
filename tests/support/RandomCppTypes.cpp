#include "RandomCppTypes.h"

#include <utility>

namespace {

// Random C++ types drawn from the grammar of types that mcgen reads, of
// every construct it takes in: builtin types of several words in any order,
// cv-qualifiers, nested names, template arguments that are types or constant
// expressions of literals (in every form C++ writes an integer or a
// character, universal character names too, and values at the ends of
// their types) and names, pointers, references, array and function
// declarators, member types of the standard library's classes and the
// types that its traits work out. Each is valid where it is drawn for: a status type's is
// copied and assigned and its value made with "{}", a return type has no
// top-level const (which a compiler warns is ignored). Tokens are written
// apart, so that the headers show mcgen's canonical spacing.
class CppTypeDrawer {
 public:
  explicit CppTypeDrawer(Choices& choose) : choose(choose) {}

  CppTypeText draw(CppTypePlace place) {
    words.clear();
    named = -1;
    switch (place) {
      case CppTypePlace::StatusType:
        value(2);
        break;
      case CppTypePlace::ReturnType:
        switch (choose.below(6)) {
          case 0:
            reference(false);
            break;
          case 1:
            uniquePointer();
            break;
          default:
            value(2);
        }
        break;
      case CppTypePlace::Parameter:
        switch (choose.below(8)) {
          case 0:
            reference(true);
            break;
          case 1:
            constValue(1);
            break;
          case 2:
            value(1);
            words.push_back("&&");
            break;
          case 3:
            uniquePointer();
            break;
          default:
            value(2);
        }
    }
    return {words, named};
  }

 private:
  // A builtin type: its words, in any order C++ allows ("long unsigned").
  void builtin() {
    static const std::vector<std::vector<std::string>> COMBINATIONS{
        {"int"},          {"unsigned"},         {"signed"},          {"short"},
        {"short", "int"}, {"unsigned", "short"}, {"signed", "short", "int"},
        {"long"},         {"long", "int"},      {"unsigned", "long"}, {"long", "long"},
        {"unsigned", "long", "long", "int"},    {"char"},            {"signed", "char"},
        {"unsigned", "char"}, {"bool"},         {"float"},           {"double"},
        {"long", "double"}, {"wchar_t"},        {"char16_t"},        {"char32_t"},
    };
    std::vector<std::string> combination = choose.among(COMBINATIONS);
    for (std::size_t i = combination.size(); i > 1; --i) {
      std::swap(combination[i - 1], combination[choose.below(static_cast<std::uint32_t>(i))]);
    }
    if (combination.size() == 1 && named < 0) named = static_cast<int>(words.size());
    words.insert(words.end(), combination.begin(), combination.end());
  }

  // A type whose values can be copied, assigned and made with "{}"; with
  // depth 0 no template.
  void value(int depth) {
    const std::uint32_t kind = depth > 0 ? choose.below(19) : choose.below(3);
    if (kind < 2) {
      builtin();
    } else if (kind == 2) {
      pointer(depth);
    } else {
      templated(depth, kind);
    }
  }

  // A value type that starts with no cv-qualifier, after one.
  void unqualified(int depth) {
    if (depth > 0 && choose.percent(50)) {
      templated(depth, 3 + choose.below(16));
    } else {
      builtin();
    }
  }

  // One of the templates of the standard library, by `kind` from 3 to 13.
  void templated(int depth, std::uint32_t kind) {
    switch (kind) {
      case 3:
        words.insert(words.end(), {"std", "::", "vector", "<"});
        value(depth - 1);
        words.push_back(">");
        break;
      case 4:
        words.insert(words.end(), {"std", "::", "map", "<"});
        if (choose.percent(50)) {
          words.insert(words.end(), {"std", "::", "string"});
        } else {
          builtin();
        }
        words.push_back(",");
        value(depth - 1);
        words.push_back(">");
        break;
      case 5:
        words.insert(words.end(), {"std", "::", "array", "<"});
        if (choose.percent(20)) {
          builtin();
          words.insert(words.end(), {"[", size(), "]"});
        } else {
          value(depth - 1);
        }
        words.push_back(",");
        constant(false);
        words.push_back(">");
        break;
      case 6:
        words.insert(words.end(), {"std", "::", "integral_constant", "<"});
        integralConstant();
        words.push_back(">");
        break;
      case 7:
        function(depth);
        break;
      case 8:
        words.insert(words.end(), {"std", "::", "pair", "<"});
        value(depth - 1);
        words.push_back(",");
        value(depth - 1);
        words.push_back(">");
        break;
      case 9: {
        words.insert(words.end(), {"std", "::", "tuple", "<"});
        const std::uint32_t count = choose.below(3);
        for (std::uint32_t i = 0; i < count; ++i) {
          if (i > 0) words.push_back(",");
          value(depth - 1);
        }
        words.push_back(">");
        break;
      }
      case 10:
        words.insert(words.end(), {"std", "::", "set", "<"});
        builtin();
        words.insert(words.end(), {",", "std", "::", "less", "<", ">", ">"});
        break;
      case 11:
        words.insert(words.end(), {"std", "::", "shared_ptr", "<"});
        builtin();
        if (choose.percent(50)) words.insert(words.end(), {"[", "]"});
        words.push_back(">");
        break;
      case 12:
        words.insert(words.end(), {"::", "std", "::", "string"});
        break;
      case 13:
        words.insert(words.end(), {"typename", "std", "::", "vector", "<"});
        builtin();
        words.insert(words.end(), {">", "::", "size_type"});
        break;
      case 14:
        words.insert(words.end(), {"std", "::", "optional", "<"});
        value(depth - 1);
        words.push_back(">");
        break;
      case 15:
        words.insert(words.end(), {"std", "::", "variant", "<"});
        value(depth - 1);
        words.push_back(",");
        value(depth - 1);
        words.push_back(">");
        break;
      case 16:
        memberType(depth);
        break;
      case 17:
        transformed();
        break;
      default:
        words.insert(words.end(), {"std", "::", "integral_constant", "<"});
        extremeConstant();
        words.push_back(">");
    }
  }

  // A member type of the standard library's, which stands for a type that
  // can be held: "std::vector<int>::value_type".
  void memberType(int depth) {
    switch (choose.below(3)) {
      case 0:
        words.insert(words.end(), {"std", "::", "vector", "<"});
        builtin();
        words.insert(words.end(), {">", "::", choose.percent(50) ? "value_type" : "size_type"});
        break;
      case 1:
        words.insert(words.end(), {"std", "::", "map", "<"});
        builtin();
        words.push_back(",");
        value(depth - 1);
        words.insert(words.end(), {">", "::", "mapped_type"});
        break;
      default:
        words.insert(words.end(), {"std", "::", "pair", "<"});
        value(depth - 1);
        words.push_back(",");
        value(depth - 1);
        words.insert(words.end(), {">", "::", choose.percent(50) ? "first_type" : "second_type"});
    }
  }

  // A type that a trait of the standard library works out, and that can
  // be held: "std::remove_const_t<const int>".
  void transformed() {
    switch (choose.below(4)) {
      case 0:
        words.insert(words.end(), {"std", "::", "remove_const_t", "<", "const"});
        builtin();
        break;
      case 1:
        words.insert(words.end(), {"std", "::", "remove_reference_t", "<"});
        builtin();
        words.push_back(choose.percent(50) ? "&" : "&&");
        break;
      case 2:
        words.insert(words.end(), {"std", "::", "decay_t", "<", "const"});
        builtin();
        words.push_back("&");
        break;
      default:
        words.insert(words.end(), {"std", "::", "make_unsigned_t", "<"});
        words.push_back(choose.among(std::vector<std::string>{"int", "long", "short", "char"}));
    }
    words.push_back(">");
  }

  // The type and value of a std::integral_constant at the ends of what its
  // type holds, and characters that C++ names by their code points.
  void extremeConstant() {
    static const std::vector<std::vector<std::string>> CASES{
        {"char16_t", ",", "u'\\u00e9'"},
        {"char32_t", ",", "U'\\U0001F600'"},
        {"wchar_t", ",", "L'\\u263A'"},
        {"char", ",", "'\\u0041'"},
        {"int", ",", "-", "2147483647", "-", "1"},
        {"int", ",", "-", "2147483648"},
        {"unsigned", ",", "4294967295u", "+", "1"},
        {"unsigned", "long", ",", "18446744073709551615u"},
        {"signed", "char", ",", "-", "128"},
        {"bool", ",", "1"},
        {"long", ",", "-", "9223372036854775807", "-", "1"},
    };
    const std::vector<std::string>& chosen = choose.among(CASES);
    words.insert(words.end(), chosen.begin(), chosen.end());
  }

  // "const T*", "T const* volatile*"...
  void pointer(int depth) {
    const bool constFirst = choose.percent(30);
    if (constFirst) {
      words.push_back(choose.percent(70) ? "const" : "volatile");
      unqualified(depth > 0 ? depth - 1 : 0);
    } else {
      value(depth > 0 ? depth - 1 : 0);
    }
    if (!constFirst && choose.percent(30)) words.push_back("const");
    words.push_back("*");
    if (choose.percent(20)) {
      words.push_back(choose.percent(50) ? "const" : "volatile");
      words.push_back("*");
    }
  }

  void constValue(int depth) {
    words.push_back("const");
    unqualified(depth);
  }

  void reference(bool rvalue) {
    if (choose.percent(60)) {
      constValue(1);
    } else {
      value(1);
    }
    words.push_back(rvalue && choose.percent(30) ? "&&" : "&");
  }

  void uniquePointer() {
    words.insert(words.end(), {"std", "::", "unique_ptr", "<"});
    builtin();
    if (choose.percent(30)) words.insert(words.end(), {"[", "]"});
    words.push_back(">");
  }

  // std::function<R(P, ...)>.
  void function(int depth) {
    words.insert(words.end(), {"std", "::", "function", "<"});
    if (choose.percent(40)) {
      words.push_back("void");
    } else {
      value(depth - 1);
    }
    words.push_back("(");
    const std::uint32_t count = choose.below(3);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (i > 0) words.push_back(",");
      if (choose.percent(30)) {
        constValue(0);
        words.push_back("&");
      } else {
        value(depth - 1);
      }
    }
    words.insert(words.end(), {")", ">"});
  }

  // The type and value of a std::integral_constant: a value in range of
  // its type, so that no conversion narrows it.
  void integralConstant() {
    switch (choose.below(5)) {
      case 0:
        words.insert(words.end(), {"bool", ",", choose.percent(50) ? "true" : "false"});
        break;
      case 1: {
        static const std::vector<std::string> CHARACTERS{"'a'", "'\\n'", "'\\''", "'\\x41'",
                                                         "'\\101'", "' '", "'\"'", "u8'z'"};
        static const std::vector<std::string> WIDE{"L'a'", "L'\\0'", "u'b'", "U'\\x263A'"};
        if (choose.percent(60)) {
          words.insert(words.end(), {"char", ",", choose.among(CHARACTERS)});
        } else {
          words.insert(words.end(), {"wchar_t", ",", choose.among(WIDE)});
        }
        break;
      }
      case 2:
        words.insert(words.end(), {"unsigned", "long", ","});
        constant(false);
        break;
      default:
        words.insert(words.end(), {choose.percent(50) ? "int" : "long", ","});
        constant(true);
    }
  }

  // A small constant expression of literals, operators and sizeof; not
  // negative unless `mayBeNegative`.
  void constant(bool mayBeNegative) {
    switch (choose.below(6)) {
      case 0:
        words.push_back(size());
        words.push_back(choose.percent(50) ? "+" : "*");
        words.push_back(size());
        break;
      case 1:
        words.insert(words.end(), {choose.percent(50) ? "sizeof" : "alignof", "("});
        builtin();
        words.push_back(")");
        break;
      case 2:
        if (mayBeNegative) {
          static const std::vector<std::string> NEGATIVE{"1", "0x10", "1'0", "7L", "012"};
          words.push_back("-");
          words.push_back(choose.among(NEGATIVE));
          break;
        }
        [[fallthrough]];
      case 3:
        words.push_back(size());
        words.push_back(choose.percent(50) ? "/" : "%");
        words.push_back("3");
        break;
      default:
        words.push_back(size());
    }
  }

  // A number from 1 to 16 in one of the forms C++ writes it.
  std::string size() {
    static const std::vector<std::string> SIZES{
        "1",   "2",    "3u",   "4U",  "5l",    "6ul",   "7LL",  "8ull", "0x9",
        "0XaU", "013", "0b1100", "0B1101ll", "1'4", "0x0'f", "16LLU", "010u",
    };
    return choose.among(SIZES);
  }

  Choices& choose;
  std::vector<std::string> words;
  int named = -1;
};

}  // namespace

CppTypeText randomCppType(Choices& choose, CppTypePlace place) {
  return CppTypeDrawer(choose).draw(place);
}
