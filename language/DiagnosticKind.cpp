#include "language/DiagnosticKind.h"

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
};
static_assert(std::size(KINDS) == static_cast<std::size_t>(DiagnosticKind::GeneratorWarning) + 1,
              "one entry per kind");

}  // namespace

const DiagnosticKindInfo& infoOf(DiagnosticKind kind) {
  return KINDS[static_cast<std::size_t>(kind)];
}

std::optional<DiagnosticKind> warningNamed(std::string_view id) {
  for (std::size_t i = 0; i < std::size(KINDS); ++i) {
    if (KINDS[i].warning && KINDS[i].id == id) return static_cast<DiagnosticKind>(i);
  }
  return std::nullopt;
}

std::vector<std::string_view> warningIds() {
  std::vector<std::string_view> ids;
  for (const DiagnosticKindInfo& kind : KINDS) {
    if (kind.warning) ids.push_back(kind.id);
  }
  return ids;
}
