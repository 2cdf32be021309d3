/*
 * Rewrites the text of a C++ type so that different spellings of one type compare equal. The text
 * is cut into tokens, and a recursive reader consumes them from left to right, building the
 * canonical spelling as it goes. Nested types, in template arguments and function parameters, go
 * through the same typeId() as the outer one. If reading fails or tokens are left over, the
 * original text is returned instead.
 */
#include "findings/TypeIdentity.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The end of the character literal that starts at `at`, its quote.
std::size_t literalEnd(std::string_view text, std::size_t at) {
  // `at` stands on the opening quote, which must not be taken for the closing one.
  ++at;
  while (at < text.size() && text[at] != '\'') at += text[at] == '\\' ? 2 : 1;
  // A missing quote, or a backslash as the last character, would otherwise put the end past the
  // text.
  return std::min(at + 1, text.size());
}

// Names, numbers (digit separators, suffixes and all), character literals
// (prefixes and all) and punctuators.
std::vector<std::string> tokensOf(std::string_view text) {
  std::vector<std::string> tokens;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    std::size_t end = at + 1;
    if (c == ' ') {
      ++at;
      continue;
    }
    if (digit(c)) {
      // Taking letters, quotes and dots into the run keeps 1'000u as one token.
      while (end < text.size() && (letter(text[end]) || digit(text[end]) || text[end] == '\'' ||
                                   text[end] == '.')) {
        ++end;
      }
    } else if (letter(c)) {
      while (end < text.size() && (letter(text[end]) || digit(text[end]))) ++end;
      // A prefix joins its literal, so L'a' is one token. Its final quote is how isName() tells it
      // from a name.
      if (end < text.size() && text[end] == '\'') end = literalEnd(text, end);
    } else if (c == '\'') {
      end = literalEnd(text, at);
    } else if (text.substr(at, 2) == "::" || text.substr(at, 2) == "&&") {
      // Just these two pairs are joined. A ">>" stays two tokens, so that each ">" can close its
      // own list in vector<vector<int>>.
      end = at + 2;
    }
    tokens.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

bool isBuiltin(const std::string& word) {
  static const char* const WORDS[] = {"void",     "bool",     "char",  "wchar_t", "char16_t",
                                      "char32_t", "short",    "int",   "long",    "signed",
                                      "unsigned", "float",    "double"};
  return std::find(std::begin(WORDS), std::end(WORDS), word) != std::end(WORDS);
}

// typeId() skips these words in front of a name, so "struct point" and "point" come out alike.
bool isClassKey(const std::string& word) {
  return word == "class" || word == "struct" || word == "union" || word == "enum" ||
         word == "typename";
}

// The builtin words of one type in one spelling.
std::string builtinSpelling(const std::vector<std::string>& words) {
  // Counting the words makes their order irrelevant: "long unsigned int" has one long and one
  // unsigned, which gives "unsigned long".
  const auto count = [&](const char* word) {
    return static_cast<int>(std::count(words.begin(), words.end(), word));
  };
  const int longs = count("long");
  if (count("char")) {
    // Here signed must be kept: char and signed char are distinct types, while signed int is just
    // int.
    return count("signed") ? "signed char" : count("unsigned") ? "unsigned char" : "char";
  }
  if (count("double")) return longs ? "long double" : "double";
  for (const char* alone : {"void", "bool", "float", "wchar_t", "char16_t", "char32_t"}) {
    if (count(alone)) return alone;
  }
  const std::string sign = count("unsigned") ? "unsigned " : "";
  if (count("short")) return sign + "short";
  if (longs >= 2) return sign + "long long";
  if (longs == 1) return sign + "long";
  return sign + "int";
}

// A recursive-descent reader over one shared cursor, `at`. A method that succeeds leaves the
// cursor after what it read; one that fails may leave it anywhere, so a caller that wants another
// try must restore it.
class Reader {
 public:
  explicit Reader(std::vector<std::string> tokens) : tokens(std::move(tokens)) {}

  // A type-id, canonical; none when the tokens are not one.
  std::optional<std::string> typeId(bool parameter) {
    bool isConst = false, isVolatile = false;
    std::vector<std::string> builtins;
    std::string named;
    // Qualifiers are accepted before and after the type's words and end up as flags, so "int
    // const" and "const int" meet. A second name, or a name after builtin words, ends the loop.
    while (at < tokens.size()) {
      const std::string& token = tokens[at];
      if (token == "const") {
        isConst = true;
        ++at;
      } else if (token == "volatile") {
        isVolatile = true;
        ++at;
      } else if (isBuiltin(token) && named.empty()) {
        builtins.push_back(token);
        ++at;
      } else if (isClassKey(token) && named.empty() && builtins.empty()) {
        ++at;
      } else if (named.empty() && builtins.empty() && (token == "::" || isName(token))) {
        const std::optional<std::string> name = nestedName();
        if (!name) return std::nullopt;
        named = *name;
      } else {
        break;
      }
    }
    // Qualifiers alone, or a token that starts no type, are not a type.
    if (named.empty() && builtins.empty()) return std::nullopt;
    std::string type = named.empty() ? builtinSpelling(builtins) : named;
    // Declarators: each pointer with its own cv-qualifiers, references.
    std::vector<std::string> declarators;
    while (at < tokens.size()) {
      const std::string& token = tokens[at];
      if (token == "*") {
        ++at;
        bool pointerConst = false, pointerVolatile = false;
        while (at < tokens.size() && (tokens[at] == "const" || tokens[at] == "volatile")) {
          (tokens[at] == "const" ? pointerConst : pointerVolatile) = true;
          ++at;
        }
        // The fixed order makes "* volatile const" equal to "* const volatile".
        declarators.push_back(std::string("*") + (pointerConst ? " const" : "") +
                              (pointerVolatile ? " volatile" : ""));
      } else if (token == "&" || token == "&&") {
        declarators.push_back(token);
        ++at;
      } else {
        break;
      }
    }
    if (parameter) {
      // A cv-qualifier at the top of a parameter's type is no part of the
      // function's type.
      if (declarators.empty()) {
        isConst = isVolatile = false;
      } else if (declarators.back()[0] == '*') {
        // Just the last pointer is the top one: "const char* const* const" becomes "const char*
        // const*". A reference at the end leaves all qualifiers in place, as they are not at the
        // top.
        declarators.back() = "*";
      }
    }
    std::string text = std::string(isConst ? "const " : "") + (isVolatile ? "volatile " : "") + type;
    for (const std::string& declarator : declarators) text += declarator;
    // Arrays and a function's parameters, as written but for the types in them.
    while (at < tokens.size() && (tokens[at] == "[" || tokens[at] == "(")) {
      const std::optional<std::string> rest = bracketed(tokens[at] == "[" ? "]" : ")");
      if (!rest) return std::nullopt;
      text += *rest;
    }
    return text;
  }

  // typeId() stops at the first token it cannot use without calling that a failure, so this must
  // be asked afterwards.
  bool atEnd() const { return at == tokens.size(); }

 private:
  static bool isName(const std::string& token) {
    return !token.empty() && letter(token[0]) && token.back() != '\'';
  }

  // The caller has checked that a token is there. A leading "::" is kept, and each part may have
  // template arguments, as in outer<int>::inner.
  std::optional<std::string> nestedName() {
    std::string name;
    if (tokens[at] == "::") {
      name += "::";
      ++at;
    }
    while (true) {
      if (at >= tokens.size() || !isName(tokens[at])) return std::nullopt;
      name += tokens[at++];
      if (at < tokens.size() && tokens[at] == "<") {
        const std::optional<std::string> arguments = templateArguments();
        if (!arguments) return std::nullopt;
        name += *arguments;
      }
      if (at < tokens.size() && tokens[at] == "::") {
        name += "::";
        ++at;
        continue;
      }
      return name;
    }
  }

  // Items separated by "," up to `close`, which is taken too, each read by
  // `item`; written with ", " between them.
  template <typename Item>
  std::optional<std::string> listUpTo(const char* close, Item item) {
    std::string text;
    // An empty list gives empty text. After a comma an item must follow, so "(int,)" fails when
    // the item is read at ")".
    for (bool first = true; at < tokens.size() && tokens[at] != close; first = false) {
      if (!first) {
        if (tokens[at] != ",") return std::nullopt;
        ++at;
        text += ", ";
      }
      const std::optional<std::string> one = item();
      if (!one) return std::nullopt;
      text += *one;
    }
    // The tokens ran out before the closing one.
    if (at >= tokens.size()) return std::nullopt;
    ++at;
    return text;
  }

  // "<" arguments ">": each a type-id, else a constant kept as written.
  std::optional<std::string> templateArguments() {
    ++at;  // "<"
    const std::optional<std::string> arguments = listUpTo(">", [this] {
      // A constant may begin like a type: in "N + 1", typeId() takes N and stops at "+", so the
      // cursor goes back and constant() reads it all. Top qualifiers stay, since box<const int>
      // and box<int> are different types.
      const std::size_t start = at;
      std::optional<std::string> argument = typeId(false);
      if (!argument || (at < tokens.size() && tokens[at] != "," && tokens[at] != ">")) {
        at = start;
        argument = constant();
      }
      return argument;
    });
    if (!arguments) return std::nullopt;
    return "<" + *arguments + ">";
  }

  // The tokens up to the next "," or ">" of this level, as written.
  std::optional<std::string> constant() {
    std::string text;
    int depth = 0;
    while (at < tokens.size()) {
      const std::string& token = tokens[at];
      // Tested before the depth changes, so the list's own "," or ">" is left for listUpTo(),
      // while the comma inside f(1, 2) belongs to the constant.
      if (depth == 0 && (token == "," || token == ">")) break;
      if (token == "(" || token == "<") ++depth;
      if (token == ")" || token == ">") --depth;
      // Spacing depends on the tokens alone, so f(1, 2) comes out as "f(1 , 2)" however it was
      // spaced.
      text += (text.empty() || token == "(" || token == ")" || text.back() == '(' ? "" : " ") + token;
      ++at;
    }
    if (text.empty()) return std::nullopt;
    return text;
  }

  // From an opening "[" or "(" to its `close`, types inside a function's
  // parentheses made canonical.
  std::optional<std::string> bracketed(const char* close) {
    const std::string open = tokens[at++];
    if (open == "(") {
      // Parameters lose their top qualifiers at each level, so "void(const int)" gives
      // "void(int)".
      const std::optional<std::string> parameters = listUpTo(")", [this] { return typeId(true); });
      if (!parameters) return std::nullopt;
      return "(" + *parameters + ")";
    }
    // An array's bound is joined without spaces, so "[2 + 1]" gives "[2+1]".
    std::string text = open;
    while (at < tokens.size() && tokens[at] != close) text += tokens[at++];
    if (at >= tokens.size()) return std::nullopt;
    ++at;
    return text + close;
  }

  // The list does not change while reading, so references to a token stay valid as the cursor
  // moves.
  const std::vector<std::string> tokens;
  std::size_t at = 0;
};

}  // namespace

// Unread text is compared as spelled: "lamp lamp" stops at the second name, atEnd() is false, and
// the text comes back unchanged.
std::string typeIdentity(std::string_view canonicalText, bool parameter) {
  Reader reader(tokensOf(canonicalText));
  const std::optional<std::string> identity = reader.typeId(parameter);
  if (!identity || !reader.atEnd()) return std::string(canonicalText);
  return *identity;
}
