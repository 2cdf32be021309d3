/*
 * Builds descriptions of C++ types and answers questions about them: size, alignment, and what
 * stops a value from being copied or assigned. The builders return pointers to const, so a
 * description can be shared as a part of several others, and a change means a copy. The queries
 * walk from a type into what it refers to or into its template arguments, and return an empty
 * optional where the answer is unknown or, for assignment, where no obstacle was found.
 */
#include "language/cpp/TypeMeaning.h"

#include "language/cpp/StandardLibraryTypes.h"

namespace {

constexpr std::uint64_t POINTER_BYTES = 8;

// The copy is shallow: `of`, the parameters and the argument types stay shared with the original,
// which is harmless as they are const. `type` must not be null.
std::shared_ptr<TypeMeaning> copyOf(const TypeMeaningRef& type) {
  return std::make_shared<TypeMeaning>(*type);
}

}  // namespace

TypeMeaningRef integerType(IntegerType integer, std::string text) {
  auto type = std::make_shared<TypeMeaning>();
  type->kind = TypeMeaning::Kind::Integer;
  type->integer = integer;
  type->text = std::move(text);
  return type;
}

TypeMeaningRef typeOfKind(TypeMeaning::Kind kind, std::string text) {
  auto type = std::make_shared<TypeMeaning>();
  type->kind = kind;
  type->text = std::move(text);
  return type;
}

TypeMeaningRef qualified(const TypeMeaningRef& type, bool addConst, bool addVolatile,
                         std::string text) {
  auto result = copyOf(type);
  // The flags are only ever added, so a const type given volatile ends up with both. The text is
  // replaced even when the flags stay as they were, so the caller must pass a spelling that fits.
  if (!type->isReference() && type->kind != TypeMeaning::Kind::Function) {
    result->isConst |= addConst;
    result->isVolatile |= addVolatile;
  }
  result->text = std::move(text);
  return result;
}

TypeMeaningRef unqualified(const TypeMeaningRef& type, std::string text) {
  auto result = copyOf(type);
  result->isConst = result->isVolatile = false;
  result->text = std::move(text);
  return result;
}

// `of` must not be null for a reference or an array, as sizeOf and alignmentOf follow it
// unchecked.
TypeMeaningRef compoundType(TypeMeaning::Kind kind, TypeMeaningRef of, std::string text) {
  auto type = std::make_shared<TypeMeaning>();
  type->kind = kind;
  type->of = std::move(of);
  type->text = std::move(text);
  return type;
}

std::optional<std::uint64_t> sizeOf(const TypeMeaning& type) {
  switch (type.kind) {
    case TypeMeaning::Kind::Integer:
      switch (type.integer) {
        case IntegerType::Bool:
        case IntegerType::Char:
        case IntegerType::SignedChar:
        case IntegerType::UnsignedChar:
          return 1;
        case IntegerType::Short:
        case IntegerType::UnsignedShort:
        case IntegerType::Char16T:
          return 2;
        case IntegerType::Int:
        case IntegerType::Unsigned:
        case IntegerType::WcharT:
        case IntegerType::Char32T:
          return 4;
        default:
          return 8;
      }
    case TypeMeaning::Kind::Floating:
      // "long" must be looked for first, since "long double" contains both words.
      return type.text.find("long") != std::string::npos     ? 16
             : type.text.find("double") != std::string::npos ? 8
                                                             : 4;
    case TypeMeaning::Kind::NullPointer:
    case TypeMeaning::Kind::Pointer:
      return POINTER_BYTES;
    case TypeMeaning::Kind::LvalueReference:
    case TypeMeaning::Kind::RvalueReference:
      return sizeOf(*type.of);
    case TypeMeaning::Kind::Array: {
      const std::optional<std::uint64_t> element = sizeOf(*type.of);
      if (!element || !type.bound) return std::nullopt;
      // Dividing first detects a product that would wrap: with 4-byte elements, a bound of 2^62
      // gives none. For int[3][4] the inner array gives 16 and the outer 48.
      if (*element != 0 && *type.bound > UINT64_MAX / *element) return std::nullopt;
      return *element * *type.bound;
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::uint64_t> alignmentOf(const TypeMeaning& type) {
  switch (type.kind) {
    case TypeMeaning::Kind::Array:
    case TypeMeaning::Kind::LvalueReference:
    case TypeMeaning::Kind::RvalueReference:
      // The bound plays no part, so "int[]" has an alignment of 4 though its size is unknown.
      return alignmentOf(*type.of);
    case TypeMeaning::Kind::Integer:
    case TypeMeaning::Kind::Floating:
    case TypeMeaning::Kind::NullPointer:
    case TypeMeaning::Kind::Pointer:
      return sizeOf(type);
    default:
      return std::nullopt;
  }
}

std::optional<Unassignable> unassignablePartOf(const TypeMeaning& type) {
  if (type.kind != TypeMeaning::Kind::StandardClass) return std::nullopt;
  if (type.uncopyable) return Unassignable{type.text, false};
  if (isUncopyableStandardType(type.standardName)) {
    return Unassignable{"std::" + type.standardName, false};
  }
  if (!copiesLikeItsArguments(type.standardName)) return std::nullopt;
  // The members of a pair or a tuple are assigned one by one: an array
  // cannot be; a std::array or a container assigns its elements otherwise.
  const bool membersAssigned = type.standardName == "pair" || type.standardName == "tuple";
  for (const TemplateArgumentMeaning& argument : type.arguments) {
    if (!argument.type) continue;
    const TypeMeaning& element = *argument.type;
    // A const element is not assigned, nor is one through a reference to const.
    const bool constant = element.isReference() ? element.of->isConst : element.isConst;
    if (constant || (membersAssigned && element.kind == TypeMeaning::Kind::Array)) {
      return Unassignable{argument.text, true};
    }
    // Arguments are searched depth first and the first obstacle wins. The search does not look
    // behind a pointer or a reference, as neither is a StandardClass.
    if (std::optional<Unassignable> inner = unassignablePartOf(element)) return inner;
  }
  return std::nullopt;
}
