/*
 * Holds the fixed facts about each kind of diagnostic, namely its id, whether it is a warning, and
 * a sentence that explains it, and looks them up in both directions. The table is joined to the
 * enumeration by position alone: a kind's numeric value is its row. infoOf goes from kind to row
 * by indexing, while warningNamed goes from an id back to the kind by searching, and it and
 * warningIds pass over the rows that are errors. The table is constant, so the lookups share no
 * changing state and can be called in any order.
 */
#include "language/diagnostics/DiagnosticKind.h"

#include <iterator>

namespace {

// In the order of the enumeration.
constexpr DiagnosticKindInfo KINDS[] = {
    {"model-error", false, "The model is wrong in a way that no other rule names."},
    {"lexical", false, "The text holds a character, comment or string that is not allowed."},
    {"syntax", false, "The text does not follow the grammar of the model language."},
    {"import", false, "An imported file cannot be found or read."},
    {"unknown-name", false, "A name refers to nothing of its kind that the model declares."},
    {"duplicate", false, "A name or a section is declared twice where it must be unique."},
    {"reserved-name", false,
     "A name that the generated C++ code cannot declare: a keyword, a macro or a reserved or "
     "generated name."},
    {"name-clash", false, "Two names would clash inside the generated classes."},
    {"header-clash", false,
     "Two headers would share a file or an include guard, or a header file name is too long."},
    {"invalid-type", false, "A type cannot be used where it stands."},
    {"invalid-refinement", false, "A refinement cannot be made as written."},
    {"generator", false, "A generator that the run asked for reports an error in the model."},
    {"trigger-arguments", true,
     "A demon's service takes parameters, but the trigger calls it with none."},
    {"bottom-service", true,
     "A demon's service is a bottom service, but the trigger calls it through the class that "
     "declares only top services."},
    {"generator-warning", true, "A generator that the run asked for warns about the model."},
    {"ignored-qualifiers", true,
     "A service returns a const or volatile type, whose qualifier the compilers ignore on a "
     "value of a builtin type (and warn of it), and which keeps a class's value from being "
     "moved."},
    {"unchecked-type", true,
     "A type names a type of the standard library that mcgen cannot tell, and so cannot check: "
     "the headers may not compile."},
    {"breaking-component-removed", true,
     "A component is gone, and with it its interface class and its headers."},
    {"breaking-status-variable-removed", true,
     "A component has no variable of a status type any more, so its class no longer declares "
     "that type."},
    {"breaking-status-type-changed", true,
     "A status type that a component's class declares wraps another C++ type."},
    {"breaking-service-removed", true,
     "A top service is gone, renamed or made a bottom service, so the component's nested class "
     "no longer declares it."},
    {"breaking-service-changed", true,
     "A top service's return type or parameter types changed, so the functions that implement "
     "or call it no longer match."},
    {"breaking-header-removed", true,
     "A header is no longer written, as a status section or a refinement is gone."},
    {"breaking-header-renamed", true,
     "A trigger header has another name, as its refinement's status type or referenced "
     "component changed."},
    {"breaking-demon-provider-changed", true,
     "A demon invokes a service of another component, so its trigger takes another provider."},
    {"breaking-file-removed", true,
     "A file is no longer part of the model, and the components or refinements it declared "
     "are gone."},
    {"breaking-top-service-added", true,
     "A component has a new top service, which the classes that implement its nested class "
     "must implement."},
    {"breaking-bottom-service-added", true,
     "A component has a new bottom service, which the layers below it must provide."},
    {"breaking-bottom-service-changed", true,
     "A bottom service's return type or parameter types changed, which the layers below it "
     "must follow."},
    {"breaking-outputs-added", true,
     "The run writes a header more, which build files that list the headers must name."},
    {"breaking-outputs-removed", true,
     "The run no longer writes a header, which build files that list the headers must drop."},
    {"breaking-demon-service-changed", true,
     "A demon invokes another service of the same component: the code compiles and calls "
     "something else."},
    {"breaking-demon-order-changed", true,
     "The demons on one status type of a component run in another order."},
    {"lint-unused-import", true,
     "An import of a file that declares nothing that the importing file uses."},
    {"lint-unused-status-type", true, "A status type that no variable, service or demon uses."},
    {"lint-status-type-name", true,
     "A status type that is not named in upper case with underscores (STATUS_POSITION)."},
    {"lint-component-name", true,
     "A component that is not named in lower case with underscores (door_sensor)."},
    {"lint-service-name", true,
     "A service that is not named in lower case with underscores (update_view)."},
    {"lint-variable-name", true,
     "A status variable that is not named in lower case with underscores (position)."},
    {"lint-parameter-name", true,
     "A parameter that is not named in lower case with underscores (index)."},
    {"lint-unused-component", true,
     "A component that no refinement refines or references and whose services no demon "
     "invokes."},
    {"lint-missing-doc-comment", true,
     "A status type, component, service or refinement without a doc comment."},
};
// Catches a row forgotten or added without its enumerator, as the row count must be one more than
// the value of the last kind. It compares counts only: two rows swapped still compile, and infoOf
// would then give each of the two kinds the other's id and text. A new kind therefore needs its
// row at the same place as its enumerator, and one added after LintMissingDocComment must take
// over its place in this check.
static_assert(std::size(KINDS) ==
                  static_cast<std::size_t>(DiagnosticKind::LintMissingDocComment) + 1,
              "one entry per kind");

}  // namespace

// Takes constant time, and the reference stays valid for the whole run because the table has
// static storage. The index is not checked, so `kind` must be a declared enumerator and not a
// number cast from elsewhere.
const DiagnosticKindInfo& infoOf(DiagnosticKind kind) {
  return KINDS[static_cast<std::size_t>(kind)];
}

// Compares ids exactly, including case, and turns the row's index back into the kind. For example,
// "trigger-arguments" is found at index 12, which is the value of its enumerator. "syntax" matches
// the row at index 2, but that row is an error, so the result is empty, just as for an id that is
// not in the table; a caller cannot tell the two cases apart from the result.
std::optional<DiagnosticKind> warningNamed(std::string_view id) {
  for (std::size_t i = 0; i < std::size(KINDS); ++i) {
    if (KINDS[i].warning && KINDS[i].id == id) return static_cast<DiagnosticKind>(i);
  }
  return std::nullopt;
}

// Gives the ids in table order, from "trigger-arguments" to "lint-missing-doc-comment", so moving
// a row changes the order that callers see. These are the same ids that warningNamed accepts,
// since both test the same flag. The views refer to the text of the table and not to copies, and
// remain valid after the vector is gone.
std::vector<std::string_view> warningIds() {
  std::vector<std::string_view> ids;
  for (const DiagnosticKindInfo& kind : KINDS) {
    if (kind.warning) ids.push_back(kind.id);
  }
  return ids;
}
