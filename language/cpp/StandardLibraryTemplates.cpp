/*
 * Works out what a name of the standard library means as a type. standardType answers for plain
 * names, standardSpecialization for templates with arguments, and memberType for a member such as
 * value_type. The sorted tables give each known template its parameter rules and its family, and
 * the families decide which members exist. Mistakes are not thrown: they are written to the
 * caller's `problem`, and a placeholder type comes back so that the caller can go on. In a
 * template argument, a null `type` marks a constant, whose value is then in `value`.
 */
#include "language/cpp/StandardLibraryTemplates.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "language/diagnostics/QuotedText.h"

namespace {

// What a template parameter takes.
enum class Parameter : char {
  Element = 'E',    // an object type, not an array, neither const nor volatile: containers
  Key = 'K',        // an object type, not an array: a map's key
  Mapped = 'M',     // an object type or a reference: a map's mapped type
  Held = 'V',       // an object type, not an array: std::optional, std::variant
  ArrayOf = 'A',    // an object type: std::array
  Member = 'P',     // an object type or a reference: std::pair, std::tuple
  Pointee = 'R',    // not a reference: std::shared_ptr, std::weak_ptr
  Deletable = 'U',  // not a reference, not void: std::unique_ptr with its default deleter
  Referred = 'W',   // an object or function type: std::reference_wrapper
  Signature = 'F',  // a function type: std::function
  ClassType = 'C',  // a class: an allocator, a comparison, a hash, a container
  AnyType = 'Y',
  ValueType = 'N',  // the type of a template's value parameter
  Size = 'S',       // a constant of std::size_t
  Boolean = 'B',    // a constant of bool
  Intmax = 'X',     // a constant of std::intmax_t
  NonZeroIntmax = 'Z',
  // Checked against the type in arguments.front(), so a template that uses this letter must have a
  // type as its first parameter: integral_constant is "NT".
  OfFirst = 'T',  // a constant of the type of the first argument
  NonNegativeOfFirst = 'G',
};

// The string lists the letters that stand for constants. A letter left out of it is treated as a
// type parameter, and a constant given for it is then refused.
bool takesConstant(Parameter parameter) {
  return std::strchr("SBXZTG", static_cast<char>(parameter)) != nullptr;
}

// A template's parameters: `parameters` in order, the last repeated for a
// pack ("E*"), of which the first `least` have no default.
struct Template {
  // Without "std::", which the reports put in front. It is also the search key of templateNamed.
  std::string_view name;
  // One Parameter letter for each parameter, with '*' last for a pack. At least one letter must
  // stand before the '*', since standardSpecialization takes the index of the last letter as
  // `fixed - 1`.
  const char* parameters;
  // Fewer arguments than this are reported. For "EC" with 1, one or two arguments pass; for "P*"
  // with 0, an empty list passes too.
  std::size_t least;
  const char* holds;  // what it holds, for a report: "its elements"
};

// What the containers hold, and the smart pointers point to, for a report.
constexpr const char* ELEMENTS =
    "its elements are objects of a type that is neither const nor volatile nor an array";
constexpr const char* CHARACTERS =
    "its characters are objects of a type that is neither const nor volatile nor an array";
constexpr const char* KEYED =
    "its keys are objects of a type that is not an array, its mapped values objects or "
    "references";
constexpr const char* POINTEE = "it points to an object, an array or a function";
constexpr const char* MEMBERS = "its members are objects or references";

// Sorted by name.
constexpr Template TEMPLATES[] = {
    {"add_const", "Y", 1, nullptr},
    {"add_cv", "Y", 1, nullptr},
    {"add_lvalue_reference", "Y", 1, nullptr},
    {"add_pointer", "Y", 1, nullptr},
    {"add_rvalue_reference", "Y", 1, nullptr},
    {"add_volatile", "Y", 1, nullptr},
    {"array", "AS", 2, "its elements are objects"},
    {"basic_string", "ECC", 1, CHARACTERS},
    {"basic_string_view", "EC", 1, CHARACTERS},
    {"bitset", "S", 1, nullptr},
    {"bool_constant", "B", 1, nullptr},
    {"conditional", "BYY", 3, nullptr},
    {"decay", "Y", 1, nullptr},
    {"deque", "EC", 1, ELEMENTS},
    {"enable_if", "BY", 1, nullptr},
    {"forward_list", "EC", 1, ELEMENTS},
    {"function", "F", 1, nullptr},
    {"index_sequence", "S*", 0, nullptr},
    {"integer_sequence", "NT*", 1, nullptr},
    {"integral_constant", "NT", 2, nullptr},
    {"list", "EC", 1, ELEMENTS},
    {"make_index_sequence", "S", 1, nullptr},
    {"make_integer_sequence", "NG", 2, nullptr},
    {"make_signed", "Y", 1, nullptr},
    {"make_unsigned", "Y", 1, nullptr},
    {"map", "KMCC", 2, KEYED},
    {"multimap", "KMCC", 2, KEYED},
    {"multiset", "ECC", 1, ELEMENTS},
    {"optional", "V", 1, "it holds an object of a type that is not an array"},
    {"pair", "PP", 2, MEMBERS},
    {"priority_queue", "ECC", 1, ELEMENTS},
    {"queue", "EC", 1, ELEMENTS},
    {"ratio", "XZ", 1, nullptr},
    {"reference_wrapper", "W", 1, "it refers to an object or a function"},
    {"remove_all_extents", "Y", 1, nullptr},
    {"remove_const", "Y", 1, nullptr},
    {"remove_cv", "Y", 1, nullptr},
    {"remove_extent", "Y", 1, nullptr},
    {"remove_pointer", "Y", 1, nullptr},
    {"remove_reference", "Y", 1, nullptr},
    {"remove_volatile", "Y", 1, nullptr},
    {"set", "ECC", 1, ELEMENTS},
    {"shared_ptr", "R", 1, POINTEE},
    {"stack", "EC", 1, ELEMENTS},
    {"tuple", "P*", 0, MEMBERS},
    {"tuple_element", "SY", 2, nullptr},
    {"unique_ptr", "UC", 1, "its default deleter deletes an object or an array"},
    {"unordered_map", "KMCCC", 2, KEYED},
    {"unordered_multimap", "KMCCC", 2, KEYED},
    {"unordered_multiset", "ECCC", 1, ELEMENTS},
    {"unordered_set", "ECCC", 1, ELEMENTS},
    {"valarray", "E", 1, ELEMENTS},
    {"variant", "V*", 1, "its alternatives are objects of types that are not arrays"},
    {"vector", "EC", 1, ELEMENTS},
    {"weak_ptr", "R", 1, POINTEE},
};

// Checks at compile time that the keys rise strictly, so a name entered twice fails as well as one
// out of place. The order is that of character codes, in which digits come before '_' and '_'
// before small letters: "int16_t", "int8_t", "int_fast16_t". A name that begins another comes
// first, as basic_string does before basic_string_view.
template <typename Entry, std::size_t N, typename Key>
constexpr bool sortedBy(const Entry (&entries)[N], Key key) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(key(entries[i - 1]) < key(entries[i]))) return false;
  }
  return true;
}
// The lookups are binary searches, which could miss an entry that is present if the order were
// broken. A misplaced line therefore stops the build here.
static_assert(sortedBy(TEMPLATES, [](const Template& entry) { return entry.name; }),
              "TEMPLATES must be sorted");

// The entry of that name in a table sorted by name, if any.
template <typename Entry, std::size_t N>
const Entry* entryNamed(const Entry (&entries)[N], std::string_view name) {
  const Entry* found = std::lower_bound(
      std::begin(entries), std::end(entries), name,
      [](const Entry& entry, std::string_view wanted) { return entry.name < wanted; });
  // lower_bound gives the first entry not less than the name, which may be another name or the
  // end, so both are tested before the entry is returned.
  return found != std::end(entries) && found->name == name ? found : nullptr;
}

// Returns a pointer into the static table, or null when the name has no rule. For "size" the
// search stops at "stack", the first name not below it; the names differ, so the result is null. A
// null also means that standardSpecialization does not check the arguments of that template.
const Template* templateNamed(std::string_view name) {
  const auto found = std::lower_bound(
      std::begin(TEMPLATES), std::end(TEMPLATES), name,
      [](const Template& entry, std::string_view wanted) { return entry.name < wanted; });
  return found != std::end(TEMPLATES) && found->name == name ? found : nullptr;
}

// The containers of namespace std::pmr are those of std with another
// allocator: the same rules and members.
std::string withoutPmr(const std::string& name) {
  // The prefix is tested first because substr(5) throws on a name shorter than five characters.
  // "pmr::vector" becomes "vector", while "pmr::string" stays as it is: "string" is no entry of
  // TEMPLATES, and STRING_ALIASES lists the pmr names in full.
  if (name.compare(0, 5, "pmr::") != 0 || !templateNamed(std::string_view(name).substr(5))) {
    return name;
  }
  return name.substr(5);
}

// A name that may be the user's constant as well as a type: "N", "ns::N".
bool isPlainUserName(const TypeMeaning& type) {
  // A '<' or a space in the text rules out a constant's name, as in "Box<int>" or "unsigned long".
  // A cv-qualifier does too, since a constant given as an argument carries none.
  return type.kind == TypeMeaning::Kind::Unknown && type.standardName.empty() && !type.isConst &&
         !type.isVolatile && type.text.find_first_of("< ") == std::string::npos;
}

// "the reference 'int&'", "'void'", for a report of what a type is.
std::string describedType(const TypeMeaning& type) {
  switch (type.kind) {
    case TypeMeaning::Kind::Void:
      return quote(type.text);
    case TypeMeaning::Kind::Function:
      return "the function type " + quote(type.text);
    case TypeMeaning::Kind::LvalueReference:
    case TypeMeaning::Kind::RvalueReference:
      return "the reference " + quote(type.text);
    case TypeMeaning::Kind::Array:
      return "the array " + quote(type.text);
    default:
      // Const is tested before volatile, so a type with both is described as const. References and
      // arrays have been handled above by their kind, so 'const int&' is called a reference here
      // and not a const type.
      if (type.isConst) return "the const type " + quote(type.text);
      if (type.isVolatile) return "the volatile type " + quote(type.text);
      return quote(type.text);
  }
}

// Whether a type argument is what the parameter takes.
bool acceptable(Parameter parameter, const TypeMeaning& type) {
  using Kind = TypeMeaning::Kind;
  // Called for type parameters alone: standardSpecialization has by then refused a type given
  // where a constant belongs. The default case is thus for AnyType, which accepts whatever type it
  // is given.
  const bool object = type.isObject();
  switch (parameter) {
    case Parameter::Element:
      // A container must be able to construct, assign and destroy its elements through its
      // allocator, which rules out references, const and arrays. std::vector<const int> fails
      // here, while Key below lets const through.
      return object && type.kind != Kind::Array && !type.isCvQualified();
    case Parameter::Key:
    case Parameter::Held:
      return object && type.kind != Kind::Array;
    case Parameter::Mapped:
    case Parameter::Member:
      // References pass here, as std::pair<int&, int> is valid. Void and functions cannot be
      // members, so they are refused.
      return type.kind != Kind::Void && type.kind != Kind::Function;
    case Parameter::ArrayOf:
      return object;
    case Parameter::Pointee:
      return !type.isReference();
    case Parameter::Deletable:
      return !type.isReference() && type.kind != Kind::Void && type.kind != Kind::Function;
    case Parameter::Referred:
      return !type.isReference() && type.kind != Kind::Void;
    case Parameter::Signature:
      return type.kind == Kind::Function;
    case Parameter::ClassType:
      // Unknown is accepted because a type of the user's may well be a class; there is nothing
      // here to prove that it is not. A builtin type such as int can be no allocator or comparison
      // and is refused.
      return type.kind == Kind::Unknown || type.kind == Kind::StandardClass;
    case Parameter::ValueType:
      // Unknown covers the user's own enumerations and dependent names. Floating-point and class
      // types fall outside this list, as C++17 does not allow them for a value parameter.
      return type.kind == Kind::Unknown || type.kind == Kind::Integer ||
             type.kind == Kind::Pointer || type.kind == Kind::NullPointer ||
             type.kind == Kind::LvalueReference || type.kind == Kind::StandardEnumeration;
    default:
      return true;
  }
}

std::string problemOfTypeArgument(const Template& rule, Parameter parameter,
                                  const TypeMeaning& type) {
  // Builds the report for a type that acceptable has refused. Three kinds of parameter have a
  // wording of their own; the others name the type and add the rule's `holds` after a semicolon if
  // there is one. For std::vector<int&> the report names the reference and then says what the
  // elements of a vector are.
  const std::string name = quote("std::" + std::string(rule.name));
  switch (parameter) {
    case Parameter::Signature:
      return name + " takes a function type such as 'void(int)', not " + quote(type.text);
    case Parameter::ClassType:
      return name +
             " takes a class here (an allocator, a comparison, a hash or a container), "
             "not " +
             quote(type.text);
    case Parameter::ValueType:
      return describedType(type) + " cannot be the type of a template's value parameter in C++17";
    default:
      return name + " cannot take " + describedType(type) + (rule.holds ? "; " : "") +
             (rule.holds ? rule.holds : "");
  }
}

// The integer type that a constant is converted to, in LP64 terms. It must agree with the intmax_t
// and size_t rows of BUILTIN_ALIASES. OfFirst and NonNegativeOfFirst do not come here:
// problemOfConstant takes their type from the first argument.
IntegerType integerOfParameter(Parameter parameter) {
  switch (parameter) {
    case Parameter::Boolean:
      return IntegerType::Bool;
    case Parameter::Intmax:
    case Parameter::NonZeroIntmax:
      return IntegerType::Long;
    default:
      return IntegerType::UnsignedLong;
  }
}

// What is wrong with a constant argument for its parameter.
std::string problemOfConstant(const Template& rule, Parameter parameter,
                              const TemplateArgumentMeaning& argument,
                              const std::vector<TemplateArgumentMeaning>& arguments) {
  // An empty string as the result means that nothing is wrong. Constants whose type depends on the
  // first argument are settled in the first branch, which always returns; those of a fixed type go
  // on below it.
  const std::string name = quote("std::" + std::string(rule.name));
  if (parameter == Parameter::OfFirst || parameter == Parameter::NonNegativeOfFirst) {
    // The arguments are checked from left to right, so the first one has already been accepted as
    // a ValueType when this reads it.
    const TypeMeaningRef& type = arguments.front().type;
    if (!type) return "";
    switch (type->kind) {
      case TypeMeaning::Kind::Integer: {
        std::string problem = problemAsArgumentOf(argument.value, type->integer, argument.text);
        // The range is checked first, so a value that does not fit the type keeps that report. The
        // sign is then read from the text of the value: for std::make_integer_sequence<int, -3>
        // the value fits int, its text starts with '-', and the length is refused.
        if (problem.empty() && parameter == Parameter::NonNegativeOfFirst &&
            argument.value.kind == Constant::Kind::Integer && textOf(argument.value)[0] == '-') {
          problem = name + " takes no negative length, not " + quote(argument.text);
        }
        return problem;
      }
      case TypeMeaning::Kind::Pointer:
      case TypeMeaning::Kind::NullPointer:
        // An integer, even 0, does not convert to a pointer in a template argument, so
        // std::integral_constant<int*, 0> is reported. Constants that are not integers pass
        // without a report.
        if (argument.value.kind == Constant::Kind::Integer) {
          return quote(argument.text) + " is an integer, which cannot be converted to " +
                 quote(type->text) + " in a template argument; only nullptr can";
        }
        return "";
      default:
        return "";
    }
  }
  // The name shown in the report. It is the library's alias and not the builtin type, so a user
  // reads std::size_t instead of unsigned long.
  const char* const typeName =
      parameter == Parameter::Boolean                                           ? "bool"
      : parameter == Parameter::Intmax || parameter == Parameter::NonZeroIntmax ? "std::intmax_t"
                                                                                : "std::size_t";
  std::string problem =
      problemAsArgumentOf(argument.value, integerOfParameter(parameter), argument.text, typeName);
  // Tested after the conversion, so a constant that does not fit std::intmax_t keeps its own
  // report. std::ratio<1, 0> fails here; a denominator whose value is not known passes.
  if (problem.empty() && parameter == Parameter::NonZeroIntmax && isKnownZero(argument.value)) {
    problem = "the denominator of " + name + " cannot be zero";
  }
  return problem;
}

// The standard library's aliases of builtin types, on the targets (LP64).
struct BuiltinAlias {
  std::string_view name;
  IntegerType type;
};
// An alias gets the very IntegerType of its builtin type, so std::size_t and unsigned long mean
// the same from here on. On these targets long and long long are both 64 bits wide but stay
// distinct types, and the 64-bit aliases use long.
constexpr BuiltinAlias BUILTIN_ALIASES[] = {
    {"clock_t", IntegerType::Long},
    {"int16_t", IntegerType::Short},
    {"int32_t", IntegerType::Int},
    {"int64_t", IntegerType::Long},
    {"int8_t", IntegerType::SignedChar},
    {"int_fast16_t", IntegerType::Long},
    {"int_fast32_t", IntegerType::Long},
    {"int_fast64_t", IntegerType::Long},
    {"int_fast8_t", IntegerType::SignedChar},
    {"int_least16_t", IntegerType::Short},
    {"int_least32_t", IntegerType::Int},
    {"int_least64_t", IntegerType::Long},
    {"int_least8_t", IntegerType::SignedChar},
    {"intmax_t", IntegerType::Long},
    {"intptr_t", IntegerType::Long},
    {"ptrdiff_t", IntegerType::Long},
    {"sig_atomic_t", IntegerType::Int},
    {"size_t", IntegerType::UnsignedLong},
    {"streamoff", IntegerType::Long},
    {"streamsize", IntegerType::Long},
    {"time_t", IntegerType::Long},
    {"uint16_t", IntegerType::UnsignedShort},
    {"uint32_t", IntegerType::Unsigned},
    {"uint64_t", IntegerType::UnsignedLong},
    {"uint8_t", IntegerType::UnsignedChar},
    {"uint_fast16_t", IntegerType::UnsignedLong},
    {"uint_fast32_t", IntegerType::UnsignedLong},
    {"uint_fast64_t", IntegerType::UnsignedLong},
    {"uint_fast8_t", IntegerType::UnsignedChar},
    {"uint_least16_t", IntegerType::UnsignedShort},
    {"uint_least32_t", IntegerType::Unsigned},
    {"uint_least64_t", IntegerType::UnsignedLong},
    {"uint_least8_t", IntegerType::UnsignedChar},
    {"uintmax_t", IntegerType::UnsignedLong},
    {"uintptr_t", IntegerType::UnsignedLong},
    {"wint_t", IntegerType::Unsigned},
};

// The aliases of the strings: basic_string or basic_string_view of a
// character type.
struct StringAlias {
  std::string_view name;
  // The name in TEMPLATES and FAMILIES that the alias stands for. The underscore is there because
  // `template` is a keyword.
  const char* template_;
  IntegerType character;
};
constexpr StringAlias STRING_ALIASES[] = {
    {"pmr::string", "basic_string", IntegerType::Char},
    {"pmr::u16string", "basic_string", IntegerType::Char16T},
    {"pmr::u32string", "basic_string", IntegerType::Char32T},
    {"pmr::wstring", "basic_string", IntegerType::WcharT},
    {"string", "basic_string", IntegerType::Char},
    {"string_view", "basic_string_view", IntegerType::Char},
    {"u16string", "basic_string", IntegerType::Char16T},
    {"u16string_view", "basic_string_view", IntegerType::Char16T},
    {"u32string", "basic_string", IntegerType::Char32T},
    {"u32string_view", "basic_string_view", IntegerType::Char32T},
    {"wstring", "basic_string", IntegerType::WcharT},
    {"wstring_view", "basic_string_view", IntegerType::WcharT},
};
// entryNamed searches both of these tables by halves, so they need the same strict order as
// TEMPLATES.
static_assert(sortedBy(BUILTIN_ALIASES, [](const BuiltinAlias& entry) { return entry.name; }),
              "BUILTIN_ALIASES must be sorted");
static_assert(sortedBy(STRING_ALIASES, [](const StringAlias& entry) { return entry.name; }),
              "STRING_ALIASES must be sorted");

// Builds a type of kind StandardClass, whose `standardName` later leads memberType to its family.
// The arguments are stored as given, without a check: that is for the caller to have done.
TypeMeaningRef standardClass(std::string name, std::vector<TemplateArgumentMeaning> arguments,
                             std::string text) {
  auto type = std::make_shared<TypeMeaning>();
  type->kind = TypeMeaning::Kind::StandardClass;
  type->standardName = std::move(name);
  type->arguments = std::move(arguments);
  type->text = std::move(text);
  return type;
}

TemplateArgumentMeaning typeArgument(TypeMeaningRef type) {
  TemplateArgumentMeaning argument;
  // The text must be copied before the next line moves `type` away and leaves it null. The
  // argument must hold a type, as it is dereferenced here.
  argument.text = type->text;
  argument.type = std::move(type);
  return argument;
}

TemplateArgumentMeaning constantArgument(Constant value) {
  TemplateArgumentMeaning argument;
  argument.value = value;
  // `type` is left unset, which is what tells a constant from a type when the argument is read
  // later.
  argument.text = textOf(value);
  return argument;
}

// A type of the library that mcgen does not model: taken as a type of the
// user's, but its members are not known.
TypeMeaningRef opaqueStandardType(const std::string& name, std::string text) {
  // The kind is left at its default, so memberType does not look for a family. A type with a
  // standardName gets a report there that its members are not known.
  auto type = std::make_shared<TypeMeaning>();
  type->standardName = name;
  type->text = std::move(text);
  return type;
}

// The families of classes whose members are known.
enum class Family {
  // Not a template with known members: memberType reports that it cannot check them.
  None,
  Sequence,  // vector, deque, list
  ForwardList,
  Array,
  Set,  // set, multiset
  Map,  // map, multimap
  UnorderedSet,
  UnorderedMap,
  String,
  StringView,
  Valarray,
  Adaptor,  // queue, stack, priority_queue
  Pair,
  Optional,
  UniquePointer,
  SharedPointer,
  WeakPointer,
  Function,
  IntegralConstant,
  Allocator,
  TypeTransformation,  // has "type": remove_const...
  BooleanTrait,        // is_same, is_integral...: an integral_constant of bool
  SizeTrait,           // rank, extent, alignment_of, tuple_size
  TupleElement,
  NoMemberTypes,  // tuple, variant, bitset, numeric_limits...
};

// Sorted by name.
constexpr std::pair<std::string_view, Family> FAMILIES[] = {
    {"add_const", Family::TypeTransformation},
    {"add_cv", Family::TypeTransformation},
    {"add_lvalue_reference", Family::TypeTransformation},
    {"add_pointer", Family::TypeTransformation},
    {"add_rvalue_reference", Family::TypeTransformation},
    {"add_volatile", Family::TypeTransformation},
    {"alignment_of", Family::SizeTrait},
    {"allocator", Family::Allocator},
    {"array", Family::Array},
    {"basic_string", Family::String},
    {"basic_string_view", Family::StringView},
    {"bitset", Family::NoMemberTypes},
    {"conditional", Family::TypeTransformation},
    {"conjunction", Family::BooleanTrait},
    {"decay", Family::TypeTransformation},
    {"deque", Family::Sequence},
    {"disjunction", Family::BooleanTrait},
    {"enable_if", Family::TypeTransformation},
    {"extent", Family::SizeTrait},
    {"forward_list", Family::ForwardList},
    {"function", Family::Function},
    {"integral_constant", Family::IntegralConstant},
    {"list", Family::Sequence},
    {"make_signed", Family::TypeTransformation},
    {"make_unsigned", Family::TypeTransformation},
    {"map", Family::Map},
    {"multimap", Family::Map},
    {"multiset", Family::Set},
    {"negation", Family::BooleanTrait},
    {"numeric_limits", Family::NoMemberTypes},
    {"optional", Family::Optional},
    {"pair", Family::Pair},
    {"priority_queue", Family::Adaptor},
    {"queue", Family::Adaptor},
    {"rank", Family::SizeTrait},
    {"remove_all_extents", Family::TypeTransformation},
    {"remove_const", Family::TypeTransformation},
    {"remove_cv", Family::TypeTransformation},
    {"remove_extent", Family::TypeTransformation},
    {"remove_pointer", Family::TypeTransformation},
    {"remove_reference", Family::TypeTransformation},
    {"remove_volatile", Family::TypeTransformation},
    {"set", Family::Set},
    {"shared_ptr", Family::SharedPointer},
    {"stack", Family::Adaptor},
    {"tuple", Family::NoMemberTypes},
    {"tuple_element", Family::TupleElement},
    {"tuple_size", Family::SizeTrait},
    {"unique_ptr", Family::UniquePointer},
    {"unordered_map", Family::UnorderedMap},
    {"unordered_multimap", Family::UnorderedMap},
    {"unordered_multiset", Family::UnorderedSet},
    {"unordered_set", Family::UnorderedSet},
    {"valarray", Family::Valarray},
    {"variant", Family::NoMemberTypes},
    {"vector", Family::Sequence},
    {"weak_ptr", Family::WeakPointer},
};

static_assert(sortedBy(FAMILIES,
                       [](const std::pair<std::string_view, Family>& entry) {
                         return entry.first;
                       }),
              "FAMILIES must be sorted");

// Finds the family by name, first in the table and then by prefix. The table goes first, so an
// entry in it would win over the prefix rule. "is_same" is not listed and falls to the prefix
// rule, which makes it a BooleanTrait.
Family familyOf(std::string_view name) {
  const auto found = std::lower_bound(std::begin(FAMILIES), std::end(FAMILIES), name,
                                      [](const std::pair<std::string_view, Family>& entry,
                                         std::string_view wanted) { return entry.first < wanted; });
  if (found != std::end(FAMILIES) && found->first == name) return found->second;
  // The traits that tell a property of their arguments: integral constants of bool.
  if (name.substr(0, 3) == "is_" || name.substr(0, 4) == "has_") return Family::BooleanTrait;
  return Family::None;
}

// Null when there are too few arguments or when the argument is a constant. Callers pass the null
// on or skip the member, and memberType turns it into a report that there is no such member type.
TypeMeaningRef argumentType(const TypeMeaning& owner, std::size_t index) {
  if (index < owner.arguments.size() && owner.arguments[index].type)
    return owner.arguments[index].type;
  return nullptr;
}

// Applies reference collapsing: a reference is first taken down to what it refers to, so int&&
// gives int& and not a reference to a reference. Void comes back unchanged, as there is no
// reference to it.
TypeMeaningRef lvalueReferenceTo(const TypeMeaningRef& type, std::string text) {
  if (type->isReference()) {
    return compoundType(TypeMeaning::Kind::LvalueReference, type->of, std::move(text));
  }
  if (type->kind == TypeMeaning::Kind::Void) return type;
  return compoundType(TypeMeaning::Kind::LvalueReference, type, std::move(text));
}

TypeMeaningRef pointerTo(const TypeMeaningRef& type, std::string text) {
  // There is no pointer to a reference, so the pointer goes to the type referred to: int& gives
  // int*, as std::add_pointer does.
  const TypeMeaningRef target = type->isReference() ? type->of : type;
  return compoundType(TypeMeaning::Kind::Pointer, target, std::move(text));
}

// std::make_signed and std::make_unsigned of an integer type.
std::optional<IntegerType> withSign(IntegerType type, bool makeSigned) {
  // The types in a group have the same size on these targets, so char16_t becomes short or
  // unsigned short, and wchar_t int or unsigned. Bool has no counterpart and gives nothing, which
  // transformed reports. Whatever is not listed goes to the long long pair.
  switch (type) {
    case IntegerType::Bool:
      return std::nullopt;
    case IntegerType::Char:
    case IntegerType::SignedChar:
    case IntegerType::UnsignedChar:
      return makeSigned ? IntegerType::SignedChar : IntegerType::UnsignedChar;
    case IntegerType::Short:
    case IntegerType::UnsignedShort:
    case IntegerType::Char16T:
      return makeSigned ? IntegerType::Short : IntegerType::UnsignedShort;
    case IntegerType::Int:
    case IntegerType::Unsigned:
    case IntegerType::WcharT:
    case IntegerType::Char32T:
      return makeSigned ? IntegerType::Int : IntegerType::Unsigned;
    case IntegerType::Long:
    case IntegerType::UnsignedLong:
      return makeSigned ? IntegerType::Long : IntegerType::UnsignedLong;
    default:
      return makeSigned ? IntegerType::LongLong : IntegerType::UnsignedLongLong;
  }
}

// The type that a transformation trait gives ("remove_const" of its
// arguments), or none when it cannot be told (a condition not known).
TypeMeaningRef transformed(std::string_view trait,
                           const std::vector<TemplateArgumentMeaning>& arguments,
                           const std::string& text, std::optional<StandardProblem>& problem) {
  // `t` is null for enable_if and conditional, whose first argument is a constant, so these two
  // are handled before the test for null below. They read the arguments by position without a
  // check of their own: the number of arguments must have been checked by then, with at least
  // three for conditional.
  const TypeMeaningRef t = arguments.empty() ? nullptr : arguments.front().type;
  // Dereferences nothing by itself, but must be called after the test for null below.
  const auto cvAdded = [&](bool c, bool v) { return qualified(t, c, v, text); };
  if (trait == "enable_if" || trait == "conditional") {
    const Constant& condition = arguments.front().value;
    if (condition.kind != Constant::Kind::Integer) {
      // The last field of a StandardProblem is true where the type merely cannot be checked, and
      // false where the code is known to be wrong. The middle field is the index of the argument
      // at fault, if there is one.
      problem = StandardProblem{"mcgen cannot tell which type " + quote(text) +
                                    " is, whose condition it does not know, and so cannot "
                                    "check it",
                                std::nullopt, true};
      return nullptr;
    }
    // The condition is a known integer by now, so everything other than zero counts as true.
    const bool holds = !isKnownZero(condition);
    if (trait == "enable_if") {
      if (!holds) {
        problem = StandardProblem{quote(text) + " names no type: the condition of " +
                                      quote("std::enable_if") + " is false",
                                  std::nullopt, false};
        return nullptr;
      }
      // The second parameter of std::enable_if defaults to void, so a true condition with one
      // argument gives void under the text as written.
      return arguments.size() > 1 && arguments[1].type ? arguments[1].type
                                                       : typeOfKind(TypeMeaning::Kind::Void, text);
    }
    // Argument 0 is the condition, 1 the type if it holds and 2 the type if not:
    // std::conditional<false, int, long> reads index 2 and gives long.
    const TypeMeaningRef chosen = arguments[holds ? 1 : 2].type;
    return chosen;
  }
  if (!t) return nullptr;
  using Kind = TypeMeaning::Kind;
  if (trait == "add_const") return cvAdded(true, false);
  if (trait == "add_volatile") return cvAdded(false, true);
  if (trait == "add_cv") return cvAdded(true, true);
  if (trait == "remove_const" || trait == "remove_volatile" || trait == "remove_cv") {
    // The type is shared by those that refer to it, so a copy is changed and not the type itself.
    // Each test names the trait that must leave that qualifier alone; remove_cv matches neither
    // and clears both.
    auto result = std::make_shared<TypeMeaning>(*t);
    if (trait != "remove_volatile") result->isConst = false;
    if (trait != "remove_const") result->isVolatile = false;
    result->text = text;
    return result;
  }
  if (trait == "remove_reference") return t->isReference() ? t->of : t;
  if (trait == "add_lvalue_reference") {
    return t->kind == Kind::Void ? t : lvalueReferenceTo(t, text);
  }
  if (trait == "add_rvalue_reference") {
    // Reference collapsing again: adding && to int& gives int&, and to int&& gives int&&, so a
    // reference comes back as it is.
    if (t->kind == Kind::Void || t->isReference()) return t;
    return compoundType(Kind::RvalueReference, t, text);
  }
  if (trait == "remove_pointer") return t->kind == Kind::Pointer ? t->of : t;
  if (trait == "add_pointer") return pointerTo(t, text);
  if (trait == "remove_extent") return t->kind == Kind::Array ? t->of : t;
  if (trait == "remove_all_extents") {
    // Goes down one dimension at a time: int[2][3] gives int[3] and then int. std::remove_extent
    // above stops after the first step.
    TypeMeaningRef element = t;
    while (element->kind == Kind::Array) element = element->of;
    return element;
  }
  if (trait == "decay") {
    // The reference must go first, since an array or a function behind one decays too. For 'const
    // int(&)[3]' this leaves the array, and the next line gives a pointer to const int: the const
    // belongs to the element and stays. Other types lose their own const and volatile at the end.
    const TypeMeaningRef u = t->isReference() ? t->of : t;
    if (u->kind == Kind::Array) return pointerTo(u->of, text);
    if (u->kind == Kind::Function) return pointerTo(u, text);
    return unqualified(u, text);
  }
  if (trait == "make_signed" || trait == "make_unsigned") {
    const std::optional<IntegerType> integer =
        t->kind == Kind::Integer ? withSign(t->integer, trait == "make_signed") : std::nullopt;
    // Reached both by types that are not integers and by bool, for which withSign gives nothing.
    // Index 0 points the report at the trait's one argument.
    if (!integer) {
      problem = StandardProblem{
          quote("std::" + std::string(trait)) + " takes an integer type other than bool, not " + quote(t->text),
          std::size_t{0}, false};
      return nullptr;
    }
    // The qualifiers are put back on the new type, as the standard traits do:
    // std::make_unsigned<const int> gives const unsigned int.
    return qualified(integerType(*integer, text), t->isConst, t->isVolatile, text);
  }
  return nullptr;
}

// The members that are values, not types, of the families.
bool isValueMember(Family family, std::string_view member) {
  // memberType asks this before it looks for a type, so that std::string::npos or std::is_same<A,
  // B>::value used as a type is reported as a value and not as a member that does not exist.
  switch (family) {
    case Family::String:
    case Family::StringView:
      return member == "npos";
    case Family::IntegralConstant:
    case Family::BooleanTrait:
    case Family::SizeTrait:
      return member == "value";
    case Family::NoMemberTypes:
      return true;
    default:
      return false;
  }
}

// A member type of a container: what it is, by its name.
TypeMeaningRef containerMember(const TypeMeaning& owner, Family family, std::string_view member,
                               const std::string& text) {
  // The order of the tests below carries the rules: members common to many families come first,
  // and a family leaves the function as soon as it has no more. A new member must be placed above
  // the returns of the families that have it. Null means that there is no such member, and
  // memberType reports it.
  const bool mapped = family == Family::Map || family == Family::UnorderedMap;
  const bool keyed = mapped || family == Family::Set || family == Family::UnorderedSet;
  const bool unordered = family == Family::UnorderedMap || family == Family::UnorderedSet;
  const bool reversible = family != Family::ForwardList && !unordered &&
                          family != Family::Valarray && family != Family::Adaptor;
  const TypeMeaningRef first = argumentType(owner, 0);
  if (!first) return nullptr;
  TypeMeaningRef value = first;
  // The elements of a map are pairs whose key is const, so that a key cannot be changed in place.
  // For std::map<int, char> the value type is written "std::pair<const int, char>", and
  // `reference`, `pointer` and their const forms are built from that pair.
  if (mapped) {
    const TypeMeaningRef second = argumentType(owner, 1);
    if (!second) return nullptr;
    const TypeMeaningRef key = qualified(first, true, false, "const " + first->text);
    value = standardClass("pair", {typeArgument(key), typeArgument(second)},
                          "std::pair<" + key->text + ", " + second->text + ">");
  }
  if (member == "value_type") return value;
  // std::valarray has no member type but value_type, so it stops here, before size_type and the
  // references.
  if (family == Family::Valarray) return nullptr;
  if (member == "size_type") return integerType(IntegerType::UnsignedLong, text);
  if (member == "reference") return lvalueReferenceTo(value, text);
  if (member == "const_reference") {
    // The const goes on the value and then the reference is made, so the result is a reference to
    // const and not a const reference type.
    return lvalueReferenceTo(qualified(value, true, false, "const " + value->text), text);
  }
  // The adaptors offer no iterators and no pointers, so they leave before those are tried. Among
  // them, value_compare exists in priority_queue alone.
  if (family == Family::Adaptor) {
    if (member == "container_type" ||
        (member == "value_compare" && owner.standardName == "priority_queue")) {
      return standardClass(owner.standardName + "::" + std::string(member), {}, text);
    }
    return nullptr;
  }
  if (member == "difference_type") return integerType(IntegerType::Long, text);
  if (member == "pointer") return pointerTo(value, text);
  if (member == "const_pointer") {
    return pointerTo(qualified(value, true, false, "const " + value->text), text);
  }
  // Makes a class known by name only, such as "vector::iterator". That name is in no family, so
  // asking for a member of it is reported as something that cannot be checked. The type is copied
  // so that `uncopyable` can be set before it is shared.
  const auto classMember = [&](bool copyable = true) {
    auto type =
        std::make_shared<TypeMeaning>(*standardClass(owner.standardName + "::" + std::string(member), {}, text));
    type->uncopyable = !copyable;
    return TypeMeaningRef(type);
  };
  if (member == "iterator" || member == "const_iterator") return classMember();
  // forward_list and the unordered containers have forward iterators at best, which cannot go
  // backwards, so they have no reverse ones.
  if (reversible && (member == "reverse_iterator" || member == "const_reverse_iterator")) {
    return classMember();
  }
  const bool string = family == Family::String || family == Family::StringView;
  if (string && member == "traits_type") return classMember();
  // A string view owns no memory and so has no allocator; nor has std::array, which the next line
  // leaves out.
  if (family == Family::StringView) return nullptr;
  if (family != Family::Array && member == "allocator_type") return classMember();
  if (keyed) {
    // The key type itself, without the const that it has inside value_type.
    if (member == "key_type") return first;
    if (mapped && member == "mapped_type") return argumentType(owner, 1);
    if (!unordered && (member == "key_compare" || member == "value_compare")) return classMember();
    if (unordered && (member == "hasher" || member == "key_equal" || member == "local_iterator" ||
                      member == "const_local_iterator")) {
      return classMember();
    }
    // A node handle moves, but is not copied.
    if (member == "node_type") return classMember(false);
    // insert_return_type tells whether a node was inserted or its key was already there, a
    // question that arises only where keys are unique. It holds a node handle and is therefore not
    // copyable either. The names with "multi", as in unordered_multimap, do not have it.
    const bool unique = owner.standardName.find("multi") == std::string::npos;
    if (unique && member == "insert_return_type") return classMember(false);
  }
  return nullptr;
}

}  // namespace

// The meaning of a library name written without template arguments. Enumerations keep their name,
// aliases are looked up in the tables, and every other kind becomes a class with no arguments. No
// problem is reported from here: an alias in none of the tables gives an opaque type.
TypeMeaningRef standardType(const std::string& name, StandardNameKind kind, std::string text) {
  if (kind == StandardNameKind::Enumeration) {
    auto type = std::make_shared<TypeMeaning>();
    type->kind = TypeMeaning::Kind::StandardEnumeration;
    type->standardName = name;
    type->text = std::move(text);
    return type;
  }
  if (kind == StandardNameKind::Alias) {
    if (const BuiltinAlias* alias = entryNamed(BUILTIN_ALIASES, name)) {
      return integerType(alias->type, std::move(text));
    }
    if (name == "nullptr_t") return typeOfKind(TypeMeaning::Kind::NullPointer, std::move(text));
    if (const StringAlias* alias = entryNamed(STRING_ALIASES, name)) {
      // Spelled out as the template that it stands for: "string" becomes basic_string with the one
      // argument char. Member lookup then goes through Family::String and finds value_type as it
      // would for the full spelling.
      return standardClass(alias->template_,
                           {typeArgument(integerType(alias->character, nameOf(alias->character)))},
                           std::move(text));
    }
    return opaqueStandardType(name, std::move(text));
  }
  return standardClass(name, {}, std::move(text));
}

// The steps depend on their order. The number and kinds of the arguments are checked first, then
// the size of array and bitset, and the aliases are resolved last. The later steps read arguments
// by position and rely on the first. `problem` is set on failure but not cleared on success, so it
// should be empty on entry.
TypeMeaningRef standardSpecialization(const std::string& givenName, StandardNameKind kind,
                                      std::vector<TemplateArgumentMeaning> arguments,
                                      std::string text, std::optional<StandardProblem>& problem) {
  // An alias template of the _t kind stands for its trait's type.
  const std::string name = withoutPmr(givenName);
  const std::string_view n = name;  // compared with literals, with no strlen
  const bool typeAlias = kind == StandardNameKind::AliasTemplate && name.size() > 2 &&
                         name.compare(name.size() - 2, 2, "_t") == 0;
  // An alias is checked by the rule of its trait: "remove_const_t" is looked up as "remove_const".
  // `name` and `n` keep the suffix, for the comparisons with whole names further down.
  const std::string trait = typeAlias ? name.substr(0, name.size() - 2) : name;
  if (const Template* rule = templateNamed(trait)) {
    // Uses the name as it was given, so a report on std::pmr::vector keeps the "pmr::".
    const auto quoted = [&] { return quote("std::" + givenName); };
    const std::string parameters = rule->parameters;
    const bool pack = parameters.back() == '*';
    const std::size_t fixed = pack ? parameters.size() - 1 : parameters.size();
    // A pack has no upper limit. SIZE_MAX also differs from every `least` in the table, so a
    // report on a pack says "at least" and not an exact number.
    const std::size_t most = pack ? SIZE_MAX : fixed;
    if (arguments.size() < rule->least || arguments.size() > most) {
      // The bound that was broken. std::vector with no arguments takes "at least 1", with three
      // "at most 2"; std::conditional, whose two bounds are both 3, is reported with "3" alone.
      const std::size_t bound = arguments.size() < rule->least ? rule->least : most;
      problem = StandardProblem{quoted() + " takes " +
                                    (rule->least == most              ? ""
                                     : arguments.size() < rule->least ? "at least "
                                                                      : "at most ") +
                                    std::to_string(bound) +
                                    (bound == 1 ? " template argument" : " template arguments") +
                                    ", not " + std::to_string(arguments.size()),
                                std::nullopt, false};
      return opaqueStandardType(name, text);
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      // The parameters of a pack are all of the kind of its last.
      const auto parameter = static_cast<Parameter>(parameters[std::min(i, fixed - 1)]);
      TemplateArgumentMeaning& argument = arguments[i];
      // A name of the user's reads as a type, but may be a constant ("N").
      if (takesConstant(parameter) && argument.type && isPlainUserName(*argument.type)) {
        // The argument is changed in place, so the size check and the resulting type also see a
        // constant of unknown value. Such a value is not known to be wrong, and so std::array<int,
        // N> passes.
        argument.type = nullptr;
        argument.value = Constant::unknown();
      }
      // True when one side is a constant and the other a type. After this test the presence of
      // `argument.type` agrees with the parameter, and the two checks below can rely on it.
      if (takesConstant(parameter) != !argument.type) {
        problem = StandardProblem{
            quoted() + " takes " + (takesConstant(parameter) ? "a constant" : "a type") +
                " here, not " + (argument.type ? "the type " : "") + quote(argument.text),
            i, false};
        return opaqueStandardType(name, text);
      }
      std::string found = argument.type
                              ? (acceptable(parameter, *argument.type)
                                     ? std::string()
                                     : problemOfTypeArgument(*rule, parameter, *argument.type))
                              : problemOfConstant(*rule, parameter, argument, arguments);
      if (!found.empty()) {
        problem = StandardProblem{std::move(found), i, false};
        return opaqueStandardType(name, text);
      }
    }
  }
  if (n == "array" || n == "bitset") {
    // The compilers refuse an object larger than about 2^61 bytes.
    const std::optional<std::uint64_t> count = knownUnsigned(arguments.back().value);
    const std::optional<std::uint64_t> element =
        n == "bitset" ? std::optional<std::uint64_t>(1) : sizeOf(*arguments.front().type);
    constexpr std::uint64_t LARGEST = std::uint64_t{1} << 60;
    // Divides instead of multiplying, since count times size could overflow 64 bits and look
    // small. For std::array<int, N> with 4-byte elements the limit is 2^60 / 4, so a count of 2^58
    // is refused. A bitset is counted in bits, eight to a byte. An element size of zero is
    // skipped, as it cannot be divided by.
    if (count && element &&
        (n == "bitset" ? *count / 8 >= LARGEST
                          : *element != 0 && *count >= LARGEST / *element)) {
      problem = StandardProblem{quote(text) +
                                    " would take 2^60 bytes or more, more than any "
                                    "object may",
                                arguments.size() - 1, false};
      return opaqueStandardType(name, text);
    }
  }
  if (n == "bool_constant") {
    // Rewritten as integral_constant<bool, ...>, so that value_type and type are found through
    // that family. This has to come before the general return for alias templates, which would
    // make it opaque.
    return standardClass("integral_constant",
                         {typeArgument(integerType(IntegerType::Bool, "bool")), arguments.front()},
                         std::move(text));
  }
  if (n == "index_sequence" || n == "make_index_sequence" ||
      n == "make_integer_sequence") {
    return standardClass("integer_sequence", {}, std::move(text));
  }
  // Must stay above the branch for the _t aliases, which would cut the name down to "void", find
  // no such trait and report that the type cannot be told. The arguments are not checked, as
  // void_t has no entry in TEMPLATES.
  if (n == "void_t") return typeOfKind(TypeMeaning::Kind::Void, std::move(text));
  if (typeAlias) {
    if (familyOf(trait) == Family::TypeTransformation) {
      // The alias is the trait's type itself, so no member lookup is needed. If there is none,
      // `problem` may already say why, and an opaque type takes its place.
      TypeMeaningRef result = transformed(trait, arguments, text, problem);
      return result ? result : opaqueStandardType("", text);
    }
    if (trait == "tuple_element") {
      // Builds the trait as a class and asks for its "type", so std::tuple_element_t and
      // std::tuple_element<...>::type share one set of index checks in memberType.
      auto owner = standardClass(trait, std::move(arguments), text);
      return memberType(*owner, "type", text, problem);
    }
    problem = StandardProblem{
        "mcgen cannot tell which type " + quote(text) + " is, and so cannot check it", std::nullopt,
        true};
    return opaqueStandardType("", text);
  }
  if (kind == StandardNameKind::AliasTemplate) return opaqueStandardType(name, std::move(text));
  return standardClass(name, std::move(arguments), std::move(text));
}

// The type that `owner::member` names. The kind of the owner is tested first, then its family,
// then whether the member is a value, and only then the member types. A type is returned on
// failure too, with the reason in `problem`. That must be empty on entry, because it is tested
// after the call of transformed below.
TypeMeaningRef memberType(const TypeMeaning& owner, const std::string& member, std::string text,
                          std::optional<StandardProblem>& problem) {
  const std::string_view memberName = member;
  const auto unchecked = [&] {
    problem = StandardProblem{"mcgen does not know the members of " + quote(owner.text) +
                                  ", and so cannot check " + quote(text),
                              std::nullopt, true};
    return opaqueStandardType("", text);
  };
  switch (owner.kind) {
    case TypeMeaning::Kind::Unknown:
      // A type of the user's is taken as it is, and so are its members.
      if (owner.standardName.empty()) return opaqueStandardType("", text);
      return unchecked();
    case TypeMeaning::Kind::StandardClass:
      break;
    default:
      problem =
          StandardProblem{quote(owner.text) + " is not a class; it has no member " + quote(member),
                          std::nullopt, false};
      return opaqueStandardType("", text);
  }
  const Family family = familyOf(owner.standardName);
  if (family == Family::None) return unchecked();
  if (isValueMember(family, member)) {
    problem = StandardProblem{quote(text) + " names a value, not a type", std::nullopt, false};
    return opaqueStandardType("", text);
  }
  TypeMeaningRef found;
  switch (family) {
    case Family::Sequence:
    case Family::ForwardList:
    case Family::Array:
    case Family::Set:
    case Family::Map:
    case Family::UnorderedSet:
    case Family::UnorderedMap:
    case Family::String:
    case Family::StringView:
    case Family::Valarray:
    case Family::Adaptor:
      found = containerMember(owner, family, member, text);
      break;
    case Family::Pair:
      if (memberName == "first_type") found = argumentType(owner, 0);
      if (memberName == "second_type") found = argumentType(owner, 1);
      break;
    case Family::Optional:
      if (memberName == "value_type") found = argumentType(owner, 0);
      break;
    case Family::UniquePointer:
    case Family::SharedPointer:
    case Family::WeakPointer: {
      // The array is kept as `pointee` and its element taken apart, because the members differ in
      // which they need. For std::unique_ptr<int[]>, element_type is int and pointer is int*, but
      // the default deleter is default_delete<int[]>. The weak_type of a shared_ptr keeps the
      // array as well.
      const TypeMeaningRef pointee = argumentType(owner, 0);
      if (!pointee) break;
      // Of an array, the element.
      const TypeMeaningRef element =
          pointee->kind == TypeMeaning::Kind::Array ? pointee->of : pointee;
      if (memberName == "element_type") found = element;
      if (family == Family::UniquePointer && memberName == "pointer") found = pointerTo(element, text);
      if (family == Family::UniquePointer && memberName == "deleter_type") {
        found = owner.arguments.size() > 1 && owner.arguments[1].type
                    ? owner.arguments[1].type
                    : standardClass("default_delete", {typeArgument(pointee)}, text);
      }
      if (family == Family::SharedPointer && memberName == "weak_type") {
        found = standardClass("weak_ptr", {typeArgument(pointee)}, text);
      }
      break;
    }
    case Family::Function: {
      const TypeMeaningRef signature = argumentType(owner, 0);
      // The `of` of a function type is what it returns: for std::function<void(int)> this is void.
      if (memberName == "result_type" && signature) found = signature->of;
      break;
    }
    case Family::IntegralConstant:
      if (memberName == "value_type") found = argumentType(owner, 0);
      if (memberName == "type") {
        // The type member names the class without qualifiers, even when the owner is const, so a
        // copy is made and its qualifiers are cleared.
        auto itself = std::make_shared<TypeMeaning>(owner);
        itself->isConst = itself->isVolatile = false;
        found = itself;
      }
      break;
    case Family::BooleanTrait:
    case Family::SizeTrait: {
      const IntegerType integer =
          family == Family::BooleanTrait ? IntegerType::Bool : IntegerType::UnsignedLong;
      if (memberName == "value_type") found = integerType(integer, text);
      if (memberName == "type") {
        // The trait itself is not evaluated, so the constant is unknown, but its type is known:
        // value_type of the result is found as bool, or as unsigned long for the traits that give
        // a size.
        found = standardClass("integral_constant",
                              {typeArgument(integerType(integer, nameOf(integer))),
                               constantArgument(Constant::unknown())},
                              text);
      }
      break;
    }
    case Family::Allocator:
      // rebind is a member template and not a type, so it is left unchecked instead of being
      // reported as a member that does not exist.
      if (memberName == "rebind") return unchecked();
      if (memberName == "value_type") found = argumentType(owner, 0);
      if (const TypeMeaningRef value = argumentType(owner, 0)) {
        const TypeMeaningRef constant = qualified(value, true, false, "const " + value->text);
        if (memberName == "pointer") found = pointerTo(value, text);
        if (memberName == "const_pointer") found = pointerTo(constant, text);
        if (memberName == "reference") found = lvalueReferenceTo(value, text);
        if (memberName == "const_reference") found = lvalueReferenceTo(constant, text);
      }
      if (memberName == "size_type") found = integerType(IntegerType::UnsignedLong, text);
      if (memberName == "difference_type") found = integerType(IntegerType::Long, text);
      if (memberName == "propagate_on_container_move_assignment" || memberName == "is_always_equal") {
        found = standardClass("integral_constant", {}, text);
      }
      break;
    case Family::TypeTransformation:
      if (memberName == "type") {
        found = transformed(owner.standardName, owner.arguments, text, problem);
        // Keeps the precise report of transformed, such as a false condition of enable_if, from
        // being replaced by the general one at the end of this function.
        if (!found && problem) return opaqueStandardType("", text);
      }
      break;
    case Family::TupleElement: {
      if (member != "type") break;
      // The first argument is the index and the second the tuple. An index that is not known, or a
      // tuple that is not a class of the library, cannot be checked and is reported so.
      const std::optional<std::uint64_t> index = knownUnsigned(owner.arguments.front().value);
      const TypeMeaningRef tuple = argumentType(owner, 1);
      if (!index || !tuple || tuple->kind != TypeMeaning::Kind::StandardClass) return unchecked();
      const std::string& of = tuple->standardName;
      // For tuple and pair, the number of elements is the number of template arguments. An array
      // has a type and a count instead, so its size is read from the last argument; an unknown
      // count becomes SIZE_MAX, which lets ordinary indexes through.
      std::size_t size = tuple->arguments.size();
      if (of == "array") {
        size = knownUnsigned(tuple->arguments.back().value).value_or(SIZE_MAX);
      } else if (of != "tuple" && of != "pair") {
        return unchecked();
      }
      // Guards the access to the arguments below. For std::tuple<int, char> the size is 2, so
      // index 1 gives char and index 2 is reported.
      if (*index >= size) {
        problem = StandardProblem{quote(text) + " names no type: " + quote(tuple->text) + " has " +
                                      std::to_string(size) + " elements, none of index " +
                                      std::to_string(*index),
                                  std::nullopt, false};
        return opaqueStandardType("", text);
      }
      // All the elements of an array have the type of its first argument, whatever the index is.
      found = of == "array" ? tuple->arguments.front().type : tuple->arguments[*index].type;
      break;
    }
    default:
      break;
  }
  // Every case above that does not know the member leaves `found` null, so this one report serves
  // them all.
  if (!found) {
    problem = StandardProblem{quote(owner.text) + " has no member type " + quote(member),
                              std::nullopt, false};
    return opaqueStandardType("", text);
  }
  return found;
}
