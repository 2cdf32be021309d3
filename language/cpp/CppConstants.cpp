/*
 * Evaluates the integer constants of C++ expressions and says in words what is wrong with a
 * literal, an operation or a template argument. Each constant carries its value twice, in two
 * lanes, one for platforms where char is signed and one where it is unsigned. Literals are first
 * scanned as text and then become constants; operators promote the operands, bring them to a
 * common type and compute lane by lane. Values are held as 64 bits, sign- or zero-extended as
 * their type reads them, and the range tests and conversions rely on that form. An error gives an
 * unknown constant with a message; an unknown operand mostly gives an unknown result without a
 * message.
 */
#include "language/cpp/CppConstants.h"

#include <cstdio>
#include <vector>

#include "language/diagnostics/QuotedText.h"

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
// The character must be a hexadecimal digit. Setting bit 0x20 turns an upper-case letter into its
// lower-case form, so 'A' and 'a' both give 10.
unsigned digitValue(char c) {
  return isDecimalDigit(c) ? static_cast<unsigned>(c - '0')
                           : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The lane number indexes Constant::bits, so lane 0 must stay the signed reading everywhere.
constexpr int LANES = 2;  // char signed, char unsigned
constexpr std::uint64_t ALL_BITS = ~std::uint64_t{0};

struct TypeInfo {
  // Repeats the entry's place in the table, so that code holding only a TypeInfo can return its
  // type, as commonType does.
  IntegerType type;
  const char* name;
  int width;
  bool isSigned;  // for char, where it is signed
  // Rank 0 marks the types that promotion replaces, so arithmetic is not done in them.
  int rank;       // of the types that arithmetic is done in: 1 int, 2 long, 3 long long
};

// infoOf indexes this table by the enumerator's number, so the rows must stand in the order of
// IntegerType. The widths fix one data model: long has 64 bits and wchar_t is a signed 32-bit
// type.
constexpr TypeInfo TYPES[] = {
    {IntegerType::Bool, "bool", 1, false, 0},
    {IntegerType::Char, "char", 8, true, 0},
    {IntegerType::SignedChar, "signed char", 8, true, 0},
    {IntegerType::UnsignedChar, "unsigned char", 8, false, 0},
    {IntegerType::Short, "short", 16, true, 0},
    {IntegerType::UnsignedShort, "unsigned short", 16, false, 0},
    {IntegerType::Int, "int", 32, true, 1},
    {IntegerType::Unsigned, "unsigned int", 32, false, 1},
    {IntegerType::Long, "long", 64, true, 2},
    {IntegerType::UnsignedLong, "unsigned long", 64, false, 2},
    {IntegerType::LongLong, "long long", 64, true, 3},
    {IntegerType::UnsignedLongLong, "unsigned long long", 64, false, 3},
    {IntegerType::WcharT, "wchar_t", 32, true, 0},
    {IntegerType::Char16T, "char16_t", 16, false, 0},
    {IntegerType::Char32T, "char32_t", 32, false, 0},
};

const TypeInfo& infoOf(IntegerType type) { return TYPES[static_cast<int>(type)]; }

// Plain char is the one type whose signedness depends on the lane; the table's entry for it is not
// asked here.
bool isSignedIn(IntegerType type, int lane) {
  return type == IntegerType::Char ? lane == 0 : infoOf(type).isSigned;
}

// `raw` cut to the type's width and extended as the type reads it.
std::uint64_t normalized(std::uint64_t raw, IntegerType type, int lane) {
  const int width = infoOf(type).width;
  // Shifting a 64-bit value by 64 is undefined, so the full width leaves before the mask is made.
  if (width == 64) return raw;
  const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
  raw &= mask;
  // Copies a set sign bit into all higher bits. For 0xFF as char, lane 0 gets all 64 bits set,
  // which is -1, while lane 1 keeps 255.
  if (isSignedIn(type, lane) && (raw >> (width - 1)) != 0) raw |= ~mask;
  return raw;
}

// A value as mathematics reads it.
struct Mathematical {
  // Sign and magnitude apart cover both the least signed and the greatest unsigned 64-bit value,
  // which no single 64-bit integer type does.
  bool negative;
  std::uint64_t magnitude;
};

Mathematical mathematicalOf(const Constant& value, int lane) {
  const std::uint64_t bits = value.bits[lane];
  if (isSignedIn(value.type, lane) && static_cast<std::int64_t>(bits) < 0) {
    // Negating in unsigned arithmetic avoids signed overflow: the least 64-bit value gives the
    // magnitude 2^63.
    return {true, ~bits + 1};
  }
  return {false, bits};
}

// Tells whether the type can hold the value unchanged, without any wrapping or conversion.
bool fits(const Mathematical& value, IntegerType type, int lane) {
  const int width = infoOf(type).width;
  if (type == IntegerType::Bool) return !value.negative && value.magnitude <= 1;
  if (isSignedIn(type, lane)) {
    const std::uint64_t limit = std::uint64_t{1} << (width - 1);
    // The negative side reaches one further than the positive: for int the limit is 2^31, so
    // -2147483648 fits and 2147483648 does not.
    return value.negative ? value.magnitude <= limit : value.magnitude < limit;
  }
  if (value.negative) return value.magnitude == 0;
  // The width is tested first because the shift would be undefined for 64 bits.
  return width == 64 || value.magnitude <= (std::uint64_t{1} << width) - 1;
}

// The integral promotion of a type: int for those it holds all values of.
IntegerType promoted(IntegerType type) {
  // char32_t has rank 0 too but is unsigned with 32 bits, so int cannot hold all its values; it
  // must be tested before the rank.
  return type == IntegerType::Char32T ? IntegerType::Unsigned
         : infoOf(type).rank == 0     ? IntegerType::Int
                                      : type;
}

// Types without a case here, the unsigned ones among them, come back unchanged.
IntegerType unsignedOf(IntegerType type) {
  switch (type) {
    case IntegerType::Int:
      return IntegerType::Unsigned;
    case IntegerType::Long:
      return IntegerType::UnsignedLong;
    case IntegerType::LongLong:
      return IntegerType::UnsignedLongLong;
    default:
      return type;
  }
}

// The usual arithmetic conversions, of promoted types.
IntegerType commonType(IntegerType a, IntegerType b) {
  if (a == b) return a;
  const TypeInfo& x = infoOf(a);
  const TypeInfo& y = infoOf(b);
  // With equal signedness the higher rank wins.
  if (x.isSigned == y.isSigned) return x.rank >= y.rank ? a : b;
  const TypeInfo& signedOne = x.isSigned ? x : y;
  const TypeInfo& unsignedOne = x.isSigned ? y : x;
  // The unsigned type wins at equal or higher rank: int with unsigned int gives unsigned int.
  if (unsignedOne.rank >= signedOne.rank) return unsignedOne.type;
  // A wider signed type holds every value of the unsigned one: unsigned int with long gives long.
  if (signedOne.width > unsignedOne.width) return signedOne.type;
  // Reached where the signed type ranks higher but is no wider: unsigned long with long long, both
  // 64 bits, gives unsigned long long.
  return unsignedOf(signedOne.type);
}

// The value must be an integer. Since its bits are already extended to 64, cutting them to the new
// width is the whole conversion: int -1 becomes 4294967295 as unsigned int and stays -1 as long.
Constant converted(const Constant& value, IntegerType type) {
  Constant result = value;
  result.type = type;
  for (int lane = 0; lane < LANES; ++lane)
    result.bits[lane] = normalized(value.bits[lane], type, lane);
  return result;
}

// The unknown value beside the error lets an enclosing operation go on, usually without adding a
// second message.
Evaluation failed(std::string error) { return {Constant::unknown(), std::move(error)}; }

// Both lanes of an operation on values of the arithmetic type `type`.
template <typename Operation>
Evaluation eachLane(IntegerType type, Operation operation) {
  Constant result = Constant::integer(type, 0);
  for (int lane = 0; lane < LANES; ++lane) {
    std::string error;
    // One failing lane fails the whole operation, so an expression must be valid for both kinds of
    // char. Lane 0 runs first, so its message is the one given when both fail.
    if (!operation(lane, result.bits[lane], error)) return failed(std::move(error));
  }
  return {result, ""};
}

std::string overflows(IntegerType type) { return std::string("overflows '") + nameOf(type) + "'"; }

// The code units of a character literal that is well written.
struct CharacterUnits {
  // A view into the literal that was read, which must outlive this object.
  std::string_view prefix;
  std::vector<std::uint32_t> units;
  // Empty when nothing is wrong.
  std::string problem;
};

// Reads a literal into code units for both problemOfCharacter and characterLiteral, so that
// checking and evaluating agree. It stops at the first problem found.
CharacterUnits unitsOf(std::string_view literal) {
  CharacterUnits read;
  const std::size_t opening = literal.find('\'');
  read.prefix = literal.substr(0, opening);
  std::string_view body = literal.substr(opening + 1);
  // Without a closing quote the result has neither units nor a problem.
  if (body.empty() || body.back() != '\'') return read;
  body.remove_suffix(1);
  if (body.empty()) {
    read.problem = "empty character literal";
    return read;
  }
  const std::string_view prefix = read.prefix;
  // The greatest value one unit may have. For the U and L prefixes this is the last code point,
  // less than 32 bits could hold.
  const unsigned long largest = prefix.empty() || prefix == "u8" ? 0xFF
                                : prefix == "u"                  ? 0xFFFF
                                                                 : 0x10FFFF;
  for (std::size_t at = 0; at < body.size();) {
    if (body[at] != '\\') {
      // The cast keeps a byte above 0x7F from being sign-extended into a huge unit where char is
      // signed.
      read.units.push_back(static_cast<unsigned char>(body[at++]));
      continue;
    }
    const std::size_t escape = at++;
    // A backslash at the very end leaves no character to read; the null stands for that and leads
    // to the invalid escape below.
    const char c = at < body.size() ? body[at] : '\0';
    unsigned long value = 0;
    const std::size_t ucnDigits = c == 'u' ? 4 : c == 'U' ? 8 : 0;
    if (c != '\0' && std::string_view("'\"?\\abfnrtv").find(c) != std::string_view::npos) {
      static const std::string_view SIMPLE = "'\"?\\abfnrtv";
      // Runs parallel to SIMPLE: 'n' is at index 7 in one and its value 10 at index 7 in the
      // other. A new escape must be added to both and to the string tested above.
      static const unsigned char VALUES[] = {'\'', '"', '?', '\\', 7, 8, 12, 10, 13, 9, 11};
      value = VALUES[SIMPLE.find(c)];
      ++at;
    } else if (isOctalDigit(c)) {
      // An octal escape ends after three digits, so a fourth digit is a character of its own.
      // '\101' gives 65; '\777' gives 511, which the range check below rejects for plain char.
      for (int n = 0; n < 3 && at < body.size() && isOctalDigit(body[at]); ++n, ++at) {
        value = value * 8 + static_cast<unsigned long>(body[at] - '0');
      }
    } else if (c == 'x' && at + 1 < body.size() && isHexDigit(body[at + 1])) {
      for (++at; at < body.size() && isHexDigit(body[at]); ++at) {
        // All digits are consumed, but the value stops growing once it is out of range, so a long
        // escape cannot wrap back into range. For '\x1234' it stops at 0x123, already above 0xFF.
        if (value <= largest) value = value * 16 + digitValue(body[at]);
      }
    } else if (ucnDigits > 0 && at + ucnDigits < body.size() + 1 && [&] {
                 for (std::size_t i = 1; i <= ucnDigits; ++i) {
                   if (at + i >= body.size() || !isHexDigit(body[at + i])) return false;
                 }
                 return true;
               }()) {
      // A universal character name: a code point, in as many code units of
      // the literal's type as it takes, of which there may be one.
      for (std::size_t i = 1; i <= ucnDigits; ++i) value = value * 16 + digitValue(body[at + i]);
      // The position is still on the 'u' or 'U', so the step covers that letter and its digits.
      at += ucnDigits + 1;
      const std::string_view name = body.substr(escape, ucnDigits + 2);
      // 0xD800 to 0xDFFF are the UTF-16 surrogates, which are not characters, and 0x10FFFF is the
      // last code point.
      if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        read.problem = quote(name) + " is not a valid universal character name";
        return read;
      }
      const unsigned long oneUnit = prefix.empty() || prefix == "u8" ? 0x7F : largest;
      if (value > oneUnit) {
        char codePoint[16];
        std::snprintf(codePoint, sizeof codePoint, "U+%04lX", value);
        read.problem = std::string("character ") + codePoint + " of character literal " +
                       shortened(literal) + " does not fit in one '" +
                       (prefix.empty() || prefix == "u8" ? "char"
                        : prefix == "u"                  ? "char16_t"
                        : prefix == "U"                  ? "char32_t"
                                                         : "wchar_t") +
                       "'";
        return read;
      }
      read.units.push_back(static_cast<std::uint32_t>(value));
      // Skips the range check for escapes below, since the stricter test above has been passed.
      continue;
    } else {
      // The quoted part is the backslash with its letter, or the backslash alone when nothing
      // follows it.
      read.problem = "invalid escape sequence " + quote(body.substr(escape, c ? 2 : 1)) +
                     " in character literal " + shortened(literal);
      return read;
    }
    if (value > largest) {
      read.problem = "escape sequence out of range in character literal " + shortened(literal);
      return read;
    }
    read.units.push_back(static_cast<std::uint32_t>(value));
  }
  // This also rejects a plain literal such as 'ab', which C++ itself would take as an int.
  if (read.units.size() > 1) {
    read.problem = "character literal " + shortened(literal) + " holds more than one character";
  }
  return read;
}

}  // namespace

const char* nameOf(IntegerType type) { return infoOf(type).name; }

// Recognizes a type by its words, separated by single spaces; const and volatile are skipped. No
// value means that the words name no integer type listed here.
std::optional<IntegerType> integerTypeNamed(std::string_view words) {
  // The words in any order C++ allows: counted, not compared as written.
  int longs = 0, shorts = 0, ints = 0, signs = 0, unsigneds = 0;
  // The one word that is no modifier, such as char or bool; a second one makes the name invalid.
  std::string_view base;
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find(' ', at);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(at, end - at);
    if (word == "long")
      ++longs;
    else if (word == "short")
      ++shorts;
    else if (word == "int")
      ++ints;
    else if (word == "signed")
      ++signs;
    else if (word == "unsigned")
      ++unsigneds;
    else if (word == "const" || word == "volatile") {
    } else if (!base.empty())
      return std::nullopt;
    else
      base = word;
    at = end + 1;
  }
  if (!base.empty()) {
    // char, signed char and unsigned char are three distinct types, so a written sign matters
    // here, unlike for int.
    if (base == "char") {
      return signs       ? IntegerType::SignedChar
             : unsigneds ? IntegerType::UnsignedChar
                         : IntegerType::Char;
    }
    // The other named types take no modifiers: "unsigned bool" is no type.
    if (longs || shorts || ints || signs || unsigneds) return std::nullopt;
    if (base == "bool") return IntegerType::Bool;
    if (base == "wchar_t") return IntegerType::WcharT;
    if (base == "char16_t") return IntegerType::Char16T;
    if (base == "char32_t") return IntegerType::Char32T;
    return std::nullopt;
  }
  // Nothing but const or volatile, or no words at all.
  if (!(longs || shorts || ints || signs || unsigneds)) return std::nullopt;
  if (shorts) return unsigneds ? IntegerType::UnsignedShort : IntegerType::Short;
  if (longs == 1) return unsigneds ? IntegerType::UnsignedLong : IntegerType::Long;
  if (longs == 2) return unsigneds ? IntegerType::UnsignedLongLong : IntegerType::LongLong;
  // Also takes the sign alone: "unsigned" gives unsigned int and "signed" gives int.
  return unsigneds ? IntegerType::Unsigned : IntegerType::Int;
}

// Checks the spelling of a number from left to right: prefix, digits, fraction, exponent, suffix.
// The result is empty for a well-formed number; `floating` tells which kind it is, and
// integerLiteral is meant for those where it is false.
std::string problemOfNumber(std::string_view number, bool& floating) {
  const std::string named = "number " + shortened(number);
  floating = false;
  std::size_t at = 0;
  int base = 10;
  if (number.size() >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    base = 16;
    at = 2;
  } else if (number.size() >= 2 && number[0] == '0' && (number[1] == 'b' || number[1] == 'B')) {
    base = 2;
    at = 2;
  }
  // In a binary number all decimal digits are accepted at first, so that 0b102 is reported for its
  // digit 2 and not for a strange suffix.
  const auto isDigit = [&](char c) { return base == 16 ? isHexDigit(c) : isDecimalDigit(c); };
  bool separatorMisplaced = false;
  // Digits with single quotes between them; their count.
  const auto digits = [&](bool decimal) {
    const std::size_t start = at;
    const auto isOne = [&](char c) { return decimal ? isDecimalDigit(c) : isDigit(c); };
    while (at < number.size()) {
      if (isOne(number[at])) {
        ++at;
      } else if (number[at] == '\'') {
        // A separator needs a digit on both sides: 1'000 passes, while 1''0 and 0x'1 do not. The
        // scan goes on, and the fault is reported once the number has been read.
        if (at == start || at + 1 >= number.size() || !isOne(number[at + 1]))
          separatorMisplaced = true;
        ++at;
      } else {
        break;
      }
    }
    // Separators are included in this count, which is used just to tell whether there was anything
    // at all.
    return at - start;
  };
  const std::size_t integral = digits(false);
  std::size_t fraction = 0;
  if (base != 2 && at < number.size() && number[at] == '.') {
    floating = true;
    ++at;
    fraction = digits(false);
  }
  // 'e' is a digit in hexadecimal, so the exponent there is marked by 'p'.
  const char exponent = base == 16 ? 'p' : 'e';
  bool hasExponent = false;
  if (base != 2 && at < number.size() && (number[at] | 0x20) == exponent) {
    floating = true;
    hasExponent = true;
    ++at;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    // The exponent's digits are decimal even in a hexadecimal number, hence the argument.
    if (digits(true) == 0) return "exponent has no digits in " + named;
  }
  if (separatorMisplaced) return "misplaced digit separator in " + named;
  // Catches a bare prefix such as 0x. Past this point the number has at least one character, so
  // reading number[0] below is valid.
  if (integral == 0 && fraction == 0) return named + " has no digits";
  if (floating && base == 16 && !hasExponent) {
    return "hexadecimal floating-point " + named + " needs an exponent";
  }
  // A leading zero means octal for integers alone: 09 is an error, but 09.5 and 09e1 are decimal
  // floating-point numbers.
  if (!floating && (base == 2 || (base == 10 && number[0] == '0'))) {
    for (std::size_t i = base == 2 ? 2 : 1; i < at; ++i) {
      const char c = number[i];
      if (c == '\'') continue;
      if (base == 2 ? (c != '0' && c != '1') : !isOctalDigit(c)) {
        return std::string("invalid digit '") + c + "' in " + (base == 2 ? "binary " : "octal ") +
               named;
      }
    }
  }
  const std::string_view suffix = number.substr(at);
  bool validSuffix;
  if (floating) {
    validSuffix =
        suffix.empty() || suffix == "f" || suffix == "F" || suffix == "l" || suffix == "L";
  } else {
    std::string_view rest = suffix;
    // The 'u' may stand before or after the 'l's but not between them, and the two 'l's must have
    // the same case: ul, LLU and llu pass, lul and lL do not.
    if (!rest.empty() && (rest.front() == 'u' || rest.front() == 'U')) {
      rest.remove_prefix(1);
    } else if (!rest.empty() && (rest.back() == 'u' || rest.back() == 'U')) {
      rest.remove_suffix(1);
    }
    validSuffix = rest.empty() || rest == "l" || rest == "L" || rest == "ll" || rest == "LL";
  }
  if (!validSuffix) return "invalid suffix " + quote(suffix) + " on " + named;
  return "";
}

std::string problemOfCharacter(std::string_view literal) { return unitsOf(literal).problem; }

// Expects an integer that problemOfNumber accepts; the spelling is not checked again. The value is
// read first and then given the first type that C++ allows for its base and suffix and that holds
// it.
Evaluation integerLiteral(std::string_view number) {
  int base = 10;
  std::size_t at = 0;
  if (number.size() >= 2 && number[0] == '0' && (number[1] | 0x20) == 'x') {
    base = 16;
    at = 2;
  } else if (number.size() >= 2 && number[0] == '0' && (number[1] | 0x20) == 'b') {
    base = 2;
    at = 2;
  } else if (number.size() >= 2 && number[0] == '0') {
    base = 8;
  }
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (; at < number.size() && (isHexDigit(number[at]) || number[at] == '\''); ++at) {
    if (number[at] == '\'') continue;
    // A hexadecimal digit may also be a suffix's letter: 'b' is a digit, 'l' and 'u' are not.
    if (base != 16 && !isDecimalDigit(number[at])) break;
    const std::uint64_t digit = digitValue(number[at]);
    // Tests before multiplying whether value * base + digit would exceed 64 bits. The flag stays
    // set, because the wrapped value may look small again.
    if (value > (ALL_BITS - digit) / static_cast<std::uint64_t>(base)) tooLarge = true;
    value = value * static_cast<std::uint64_t>(base) + digit;
  }
  const std::string_view suffix = number.substr(at);
  bool isUnsigned = false;
  int longs = 0;
  for (const char c : suffix) {
    if ((c | 0x20) == 'u') isUnsigned = true;
    if ((c | 0x20) == 'l') ++longs;
  }
  const std::string named = "number " + shortened(number);
  if (tooLarge) return failed(named + " is too large for any integer type");
  // The types that the literal may take, in order: the first that holds it.
  static const IntegerType SIGNED[] = {IntegerType::Int, IntegerType::Long, IntegerType::LongLong};
  const bool decimal = base == 10;
  // Each 'l' in the suffix raises the least rank by one. 2147483648 skips int and becomes long,
  // while 0x80000000 becomes unsigned int, since a literal that is not decimal may take the
  // unsigned type of each rank.
  for (int rank = longs + 1; rank <= 3; ++rank) {
    const IntegerType signedType = SIGNED[rank - 1];
    const IntegerType unsignedType = unsignedOf(signedType);
    const Mathematical math{false, value};
    if (!isUnsigned && fits(math, signedType, 0)) return {Constant::integer(signedType, value), ""};
    if ((isUnsigned || !decimal) && fits(math, unsignedType, 0)) {
      return {Constant::integer(unsignedType, value), ""};
    }
  }
  // Reached by a decimal number without 'u' above 9223372036854775807. That includes the digits in
  // -9223372036854775808, as the minus is an operation applied to the finished literal.
  return failed(named +
                " is too large for any signed integer type; the compilers take it as "
                "unsigned and warn of it: write a 'u' suffix");
}

Evaluation characterLiteral(std::string_view literal) {
  const CharacterUnits read = unitsOf(literal);
  if (!read.problem.empty()) return failed(read.problem);
  // An unterminated literal has no units and reads as 0.
  const std::uint32_t unit = read.units.empty() ? 0 : read.units.front();
  const std::string_view prefix = read.prefix;
  const IntegerType type = prefix == "u"   ? IntegerType::Char16T
                           : prefix == "U" ? IntegerType::Char32T
                           : prefix == "L" ? IntegerType::WcharT
                                           : IntegerType::Char;
  Constant value = Constant::integer(type, unit);
  // Gives each lane its own reading: '\xFF' is -1 in lane 0 and 255 in lane 1. This is where the
  // lanes start to differ.
  for (int lane = 0; lane < LANES; ++lane) value.bits[lane] = normalized(unit, type, lane);
  return {value, ""};
}

Constant booleanLiteral(bool value) { return Constant::integer(IntegerType::Bool, value ? 1 : 0); }

Constant sizeConstant(std::optional<std::uint64_t> bytes) {
  if (!bytes) {
    Constant unknown = Constant::unknown();
    // The size is not known, but its type is.
    unknown.type = IntegerType::UnsignedLong;
    return unknown;
  }
  return Constant::integer(IntegerType::UnsignedLong, *bytes);
}

// The operator is '+' or '-'; anything but '+' is taken as a negation. Promotion comes first, so
// -true is -1 as an int.
Evaluation unaryOperation(char op, const Constant& operand) {
  if (operand.kind == Constant::Kind::NullPointer) {
    return failed(std::string("'") + op + "' cannot take nullptr");
  }
  if (operand.kind != Constant::Kind::Integer) return {Constant::unknown(), ""};
  const IntegerType type = promoted(operand.type);
  const Constant value = converted(operand, type);
  if (op == '+') return {value, ""};
  return eachLane(type, [&](int lane, std::uint64_t& out, std::string& error) {
    // Only the least value of a signed type has no negation.
    const Mathematical math = mathematicalOf(value, lane);
    // For int -2147483648 the magnitude 2147483648 does not fit in int, so negating it is an
    // overflow. Unsigned types skip this test and wrap: -1u gives 4294967295.
    if (isSignedIn(type, lane) && math.negative && !fits({false, math.magnitude}, type, lane)) {
      error = overflows(type);
      return false;
    }
    out = normalized(~value.bits[lane] + 1, type, lane);
    return true;
  });
}

// Takes + - * / and %. Both operands are converted to the common type before computing, so -1 < 0
// turns into a large value once the other operand is an unsigned int.
Evaluation binaryOperation(char op, const Constant& left, const Constant& right) {
  if (left.kind == Constant::Kind::NullPointer || right.kind == Constant::Kind::NullPointer) {
    return failed(std::string("'") + op + "' cannot take nullptr");
  }
  if (left.kind != Constant::Kind::Integer || right.kind != Constant::Kind::Integer) {
    // Division by a known zero is an error whatever is divided.
    if ((op == '/' || op == '%') && isKnownZero(right)) return failed("divides by zero");
    return {Constant::unknown(), ""};
  }
  const IntegerType type = commonType(promoted(left.type), promoted(right.type));
  const Constant a = converted(left, type);
  const Constant b = converted(right, type);
  return eachLane(type, [&](int lane, std::uint64_t& out, std::string& error) {
    const std::uint64_t x = a.bits[lane], y = b.bits[lane];
    // A zero in one lane is enough: in 1 / ('\xFF' + 1) the divisor is 0 where char is signed and
    // 256 where it is not.
    if ((op == '/' || op == '%') && y == 0) {
      error = "divides by zero";
      return false;
    }
    // The type is promoted and so is not char: both lanes take the same branch and differ just in
    // their values.
    if (!isSignedIn(type, lane)) {
      // Unsigned arithmetic wraps around.
      out = normalized(op == '+'   ? x + y
                       : op == '-' ? x - y
                       : op == '*' ? x * y
                       : op == '/' ? x / y
                                   : x % y,
                       type, lane);
      return true;
    }
    // The bits are sign-extended, so reading them as 64-bit signed integers gives the true values
    // for narrower types too.
    const auto sx = static_cast<std::int64_t>(x), sy = static_cast<std::int64_t>(y);
    std::int64_t result = 0;
    bool overflowed = false;
    switch (op) {
      case '+':
        // The builtin detects overflow of 64 bits only. For int, 2147483647 + 1 passes here as
        // 2147483648 and is caught by the range check below.
        overflowed = __builtin_add_overflow(sx, sy, &result);
        break;
      case '-':
        overflowed = __builtin_sub_overflow(sx, sy, &result);
        break;
      case '*':
        overflowed = __builtin_mul_overflow(sx, sy, &result);
        break;
      default:
        // The one quotient that overflows: the least value by -1.
        overflowed = sy == -1 && sx == INT64_MIN;
        if (!overflowed) result = op == '/' ? sx / sy : sx % sy;
    }
    const Mathematical math{result < 0, result < 0 ? ~static_cast<std::uint64_t>(result) + 1
                                                   : static_cast<std::uint64_t>(result)};
    if (overflowed || !fits(math, type, lane)) {
      error = overflows(type);
      return false;
    }
    // A result that fits is already sign-extended, so it needs no normalizing.
    out = static_cast<std::uint64_t>(result);
    return true;
  });
}

// Checks a template argument, where C++ forbids narrowing, in both lanes. An unknown value raises
// no problem. `written` is the argument as the source has it; an empty `typeName` falls back to
// the built-in name of the type.
std::string problemAsArgumentOf(const Constant& value, IntegerType type, std::string_view written,
                                std::string_view typeName) {
  if (value.kind == Constant::Kind::Unknown) return "";
  if (value.kind == Constant::Kind::NullPointer) {
    return "nullptr cannot be converted to " + quote(typeName.empty() ? nameOf(type) : typeName);
  }
  for (int lane = 0; lane < LANES; ++lane) {
    if (fits(mathematicalOf(value, lane), type, lane)) continue;
    // '\xFF' for a signed char parameter is -1 in lane 0 and fits, but 255 in lane 1 and does not,
    // so the message adds where it fails.
    const bool onlyUnsignedChar = lane == 1 && fits(mathematicalOf(value, 0), type, 0);
    const std::string number = textOf(value, lane);
    // The number is added in parentheses only if it differs from what was written, as for a
    // character or a sum.
    return quote(written) + (number == written ? "" : " (" + number + ")") + " does not fit in " +
           quote(typeName.empty() ? nameOf(type) : typeName) +
           (onlyUnsignedChar ? " where char is unsigned (as on ARM)" : "") +
           "; a template argument is not narrowed";
  }
  return "";
}

std::string textOf(const Constant& value, int lane) {
  if (value.kind == Constant::Kind::NullPointer) return "nullptr";
  if (value.kind == Constant::Kind::Unknown) return "?";
  const Mathematical math = mathematicalOf(value, lane);
  return (math.negative ? "-" : "") + std::to_string(math.magnitude);
}

// Zero must hold in both lanes; an unknown value or nullptr does not count as zero.
bool isKnownZero(const Constant& value) {
  return value.kind == Constant::Kind::Integer && value.bits[0] == 0 && value.bits[1] == 0;
}

std::optional<std::uint64_t> knownUnsigned(const Constant& value) {
  // A value that depends on the signedness of char, such as '\xFF', is no single known number.
  if (value.kind != Constant::Kind::Integer || value.bits[0] != value.bits[1]) return std::nullopt;
  return value.bits[0];
}
