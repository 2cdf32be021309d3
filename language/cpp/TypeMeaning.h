#ifndef LANGUAGE_CPP_TYPEMEANING_H
#define LANGUAGE_CPP_TYPEMEANING_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/cpp/CppConstants.h"

// What a C++ type is, as far as mcgen can tell from its text: the builtin
// types, the compound types built on them, the classes of the standard
// library with their template arguments, and the types of the user's own,
// which are taken as they are. The reader of types builds one for each type
// it reads; the rules of the standard library and the checks of the places
// where a type stands ask it what it is.
struct TypeMeaning;
using TypeMeaningRef = std::shared_ptr<const TypeMeaning>;

struct TemplateArgumentMeaning {
  TypeMeaningRef type;  // a type; none for a constant
  Constant value;       // a constant
  std::string text;     // as the headers spell it
  // The tokens it was read from, for a report about it.
  std::size_t firstToken = 0, lastToken = 0;
};

struct TypeMeaning {
  enum class Kind : std::uint8_t {
    Unknown,  // the user's own, or of the standard library but not modelled here
    Void,
    Integer,
    Floating,
    NullPointer,
    Pointer,
    LvalueReference,
    RvalueReference,
    Array,
    Function,
    StandardClass,  // a class (or class template's specialisation) of namespace std
    StandardEnumeration,
  };
  Kind kind = Kind::Unknown;
  bool isConst = false, isVolatile = false;
  IntegerType integer = IntegerType::Int;  // of an Integer
  // What a pointer or a reference refers to, an array's element, a
  // function's result.
  TypeMeaningRef of;
  std::optional<std::uint64_t> bound;      // of an Array, when known; none for "[]"
  bool boundLeftOut = false;               // "int[]"
  std::vector<TypeMeaningRef> parameters;  // of a Function
  // Of a StandardClass or StandardEnumeration: its name within std
  // ("vector", "basic_string", "chrono::duration"), and its template
  // arguments, as written or as an alias gives them.
  std::string standardName;
  std::vector<TemplateArgumentMeaning> arguments;
  bool uncopyable = false;  // a member type that cannot be copied (a node handle)
  std::string text;         // the canonical spelling, for messages

  bool isObject() const {
    return kind != Kind::Void && kind != Kind::Function && kind != Kind::LvalueReference &&
           kind != Kind::RvalueReference;
  }
  bool isReference() const {
    return kind == Kind::LvalueReference || kind == Kind::RvalueReference;
  }
  bool isCvQualified() const { return isConst || isVolatile; }
  bool isStandard(const char* name) const {
    return kind == Kind::StandardClass && standardName == name;
  }
  // Scalar: what a cv-qualifier on a returned value is ignored for.
  bool isScalar() const {
    return kind == Kind::Integer || kind == Kind::Floating || kind == Kind::NullPointer ||
           kind == Kind::Pointer || kind == Kind::StandardEnumeration;
  }
};

// New types.
TypeMeaningRef integerType(IntegerType integer, std::string text);
TypeMeaningRef typeOfKind(TypeMeaning::Kind kind, std::string text);
// `type` with const and volatile added to its own; "const" on a reference
// or a function adds nothing, as C++ drops it.
TypeMeaningRef qualified(const TypeMeaningRef& type, bool addConst, bool addVolatile,
                         std::string text);
// `type` with its top-level const and volatile taken off.
TypeMeaningRef unqualified(const TypeMeaningRef& type, std::string text);
TypeMeaningRef compoundType(TypeMeaning::Kind kind, TypeMeaningRef of, std::string text);

// The size in bytes that sizeof gives on the targets, when known: the
// builtin types, pointers and arrays of those.
std::optional<std::uint64_t> sizeOf(const TypeMeaning& type);
std::optional<std::uint64_t> alignmentOf(const TypeMeaning& type);

// What keeps values of the type from being both copied and assigned, as the
// standard library says: the type that cannot be (an uncopyable standard
// class, a const or array element of a container), with `isConst` when it
// is a const one; none when nothing is known against it.
struct Unassignable {
  std::string what;
  bool isConst = false;
};
std::optional<Unassignable> unassignablePartOf(const TypeMeaning& type);

#endif
