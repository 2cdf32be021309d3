/*
 * Works out, as plain data, what an umbrella header holds; the reference page takes its list of
 * headers from here too. umbrellaContentsOf looks up the std names in the model's C++ types in a
 * sorted table, lays out the given headers in blocks by the rank of their kind, and then names the
 * provider bases and layer stacks. `declaredHere` narrows only those last two. The order of
 * `headers` carries through to the includes of each kind and to the trigger layers of each stack.
 */
#include "generators/UmbrellaContents.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>
#include <utility>

#include "emit/tolv.h"
#include "generators/HeaderKinds.h"
#include "language/cpp/Names.h"

namespace {

// The standard header that declares a name, for the names of types that
// models commonly wrap or pass: members of std, and the few that the C
// headers declare at global scope as well. A type that names none of these
// needs its headers included by the program, before the umbrella header.
struct DeclaredIn {
  // Views of string literals, which last as long as the program, so the headers found can be kept
  // in a set without copying them.
  std::string_view name, header;
};
// Must stay sorted by name, character by character, because headerDeclaring does a binary search:
// an entry out of place can make names impossible to find, with no error. Digits come before
// letters, and a name before its longer forms: `int64_t`, `int8_t`, `integer_sequence`.
constexpr DeclaredIn STANDARD_NAMES[] = {
    {"add_const", "<type_traits>"},
    {"add_const_t", "<type_traits>"},
    {"add_cv", "<type_traits>"},
    {"add_cv_t", "<type_traits>"},
    {"add_lvalue_reference", "<type_traits>"},
    {"add_lvalue_reference_t", "<type_traits>"},
    {"add_pointer", "<type_traits>"},
    {"add_pointer_t", "<type_traits>"},
    {"add_rvalue_reference", "<type_traits>"},
    {"add_rvalue_reference_t", "<type_traits>"},
    {"add_volatile", "<type_traits>"},
    {"add_volatile_t", "<type_traits>"},
    {"aligned_storage", "<type_traits>"},
    {"aligned_storage_t", "<type_traits>"},
    {"any", "<any>"},
    {"array", "<array>"},
    {"atomic", "<atomic>"},
    {"bitset", "<bitset>"},
    {"bool_constant", "<type_traits>"},
    {"byte", "<cstddef>"},
    {"chrono", "<chrono>"},
    {"common_type", "<type_traits>"},
    {"common_type_t", "<type_traits>"},
    {"complex", "<complex>"},
    {"conditional", "<type_traits>"},
    {"conditional_t", "<type_traits>"},
    {"decay", "<type_traits>"},
    {"decay_t", "<type_traits>"},
    {"deque", "<deque>"},
    {"enable_if", "<type_traits>"},
    {"enable_if_t", "<type_traits>"},
    {"false_type", "<type_traits>"},
    {"filesystem", "<filesystem>"},
    {"forward_list", "<forward_list>"},
    {"function", "<functional>"},
    {"index_sequence", "<utility>"},
    {"int16_t", "<cstdint>"},
    {"int32_t", "<cstdint>"},
    {"int64_t", "<cstdint>"},
    {"int8_t", "<cstdint>"},
    {"integer_sequence", "<utility>"},
    {"integral_constant", "<type_traits>"},
    {"intmax_t", "<cstdint>"},
    {"intptr_t", "<cstdint>"},
    {"invoke_result", "<type_traits>"},
    {"invoke_result_t", "<type_traits>"},
    {"kilo", "<ratio>"},
    {"list", "<list>"},
    {"make_index_sequence", "<utility>"},
    {"make_integer_sequence", "<utility>"},
    {"make_signed", "<type_traits>"},
    {"make_signed_t", "<type_traits>"},
    {"make_unsigned", "<type_traits>"},
    {"make_unsigned_t", "<type_traits>"},
    {"map", "<map>"},
    {"mega", "<ratio>"},
    {"micro", "<ratio>"},
    {"milli", "<ratio>"},
    {"multimap", "<map>"},
    {"multiset", "<set>"},
    {"nano", "<ratio>"},
    {"nullptr_t", "<cstddef>"},
    {"optional", "<optional>"},
    {"pair", "<utility>"},
    {"priority_queue", "<queue>"},
    {"ptrdiff_t", "<cstddef>"},
    {"queue", "<queue>"},
    {"ratio", "<ratio>"},
    {"remove_all_extents", "<type_traits>"},
    {"remove_all_extents_t", "<type_traits>"},
    {"remove_const", "<type_traits>"},
    {"remove_const_t", "<type_traits>"},
    {"remove_cv", "<type_traits>"},
    {"remove_cv_t", "<type_traits>"},
    {"remove_extent", "<type_traits>"},
    {"remove_extent_t", "<type_traits>"},
    {"remove_pointer", "<type_traits>"},
    {"remove_pointer_t", "<type_traits>"},
    {"remove_reference", "<type_traits>"},
    {"remove_reference_t", "<type_traits>"},
    {"remove_volatile", "<type_traits>"},
    {"remove_volatile_t", "<type_traits>"},
    {"set", "<set>"},
    {"shared_ptr", "<memory>"},
    {"size_t", "<cstddef>"},
    {"stack", "<stack>"},
    {"string", "<string>"},
    {"string_view", "<string_view>"},
    {"true_type", "<type_traits>"},
    {"tuple", "<tuple>"},
    {"tuple_element", "<tuple>"},
    {"tuple_element_t", "<tuple>"},
    {"tuple_size", "<tuple>"},
    {"u16string", "<string>"},
    {"u32string", "<string>"},
    {"uint16_t", "<cstdint>"},
    {"uint32_t", "<cstdint>"},
    {"uint64_t", "<cstdint>"},
    {"uint8_t", "<cstdint>"},
    {"uintmax_t", "<cstdint>"},
    {"uintptr_t", "<cstdint>"},
    {"underlying_type", "<type_traits>"},
    {"underlying_type_t", "<type_traits>"},
    {"unique_ptr", "<memory>"},
    {"unordered_map", "<unordered_map>"},
    {"unordered_multimap", "<unordered_map>"},
    {"unordered_multiset", "<unordered_set>"},
    {"unordered_set", "<unordered_set>"},
    {"valarray", "<valarray>"},
    {"variant", "<variant>"},
    {"vector", "<vector>"},
    {"weak_ptr", "<memory>"},
    {"wstring", "<string>"},
};

// Goes by the suffix alone: `size_t` and `int32_t` pass, `string` does not, so a bare `string`
// adds no header.
bool isGlobalToo(std::string_view name) {
  return name.size() > 2 && name.substr(name.size() - 2) == "_t";
}

// lower_bound gives the first entry not less than the name, which may be the end or just a
// neighbour, hence both tests: `vec` lands on `vector` and gives an empty view. Empty means that
// the table lacks the name.
std::string_view headerDeclaring(std::string_view name) {
  const auto found = std::lower_bound(
      std::begin(STANDARD_NAMES), std::end(STANDARD_NAMES), name,
      [](const DeclaredIn& entry, std::string_view key) { return entry.name < key; });
  return found != std::end(STANDARD_NAMES) && found->name == name ? found->header : "";
}

// Adds the standard headers that the type text names: "std::vector<std::string>"
// gives <vector> and <string>, "size_t" <cstddef>.
void addStandardHeaders(std::string_view type, std::set<std::string_view>& headers) {
  bool afterStd = false;
  forEachIdentifier(type, [&](std::string_view identifier, bool qualified, bool scope) {
    // `afterStd` is read here before it is updated below, so it tells of the identifier before
    // this one. In "std::chrono::seconds", `std` sets it, `chrono` adds <chrono> and clears it,
    // and `seconds` adds nothing. A name ending in "_t" that is qualified by something other than
    // std is passed over too.
    if (afterStd || (!qualified && isGlobalToo(identifier))) {
      const std::string_view header = headerDeclaring(identifier);
      if (!header.empty()) headers.insert(header);
    }
    afterStd = identifier == "std" && scope;
  });
}

}  // namespace

// For `lamp` these three give `lamp_base`, `lamp_stack` and `lamp_provider`.
std::string stackBaseName(std::string_view component) { return std::string(component) + "_base"; }
std::string stackName(std::string_view component) { return std::string(component) + "_stack"; }
std::string providerName(std::string_view component) {
  return std::string(component) + "_provider";
}

UmbrellaContents umbrellaContentsOf(const ModelAst& model, const std::vector<HeaderName>& headers,
                                    const std::function<bool(const ComponentDecl&)>& declaredHere) {
  UmbrellaContents contents;
  // A set, so that a header named by many types is listed once, and in alphabetical order whatever
  // the order of the declarations.
  std::set<std::string_view> standardHeaders;
  // The types of all files are read, whatever `declaredHere` says, as the headers of imported
  // files are included too and name their types.
  for (const StatusTypeDecl& type : model.statusTypes) {
    addStandardHeaders(type.wrapped.text, standardHeaders);
  }
  for (const ComponentDecl& component : model.components) {
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        addStandardHeaders(service.returnType.text, standardHeaders);
        for (const ParameterDecl& parameter : service.parameters) {
          addStandardHeaders(parameter.type.text, standardHeaders);
        }
      }
    }
  }
  contents.standardHeaders.assign(standardHeaders.begin(), standardHeaders.end());

  // Each kind's headers where its row ranks them.
  std::vector<std::pair<UmbrellaRank, HeaderKind>> ranked;
  // A kind's value is the position of its row, hence the cast. Block 0 keeps a kind out of the
  // includes.
  for (std::size_t kind = 0; kind < headerKinds().size(); ++kind) {
    const UmbrellaRank rank = headerKinds()[kind].umbrella;
    if (rank.block > 0) ranked.emplace_back(rank, static_cast<HeaderKind>(kind));
  }
  // std::sort promises no order between equals, so two kinds need different ranks for their order
  // to be settled.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return std::pair(a.first.block, a.first.order) < std::pair(b.first.block, b.first.order);
  });
  for (std::size_t at = 0; at < ranked.size(); ++at) {
    // Ranks (2,1), (1,2) and (1,1) sort to (1,1), (1,2), (2,1), so a block opens at the first and
    // at the third. It opens before any header is matched, so it stays empty if there are none of
    // its kinds, which readers of `includes` must allow for.
    if (at == 0 || ranked[at].first.block != ranked[at - 1].first.block) {
      contents.includes.emplace_back();
    }
    // The block may already hold headers of earlier kinds, so growth, not size, shows whether this
    // kind added any; its note is wanted only then.
    const std::size_t before = contents.includes.back().size();
    for (const HeaderName& header : headers) {
      if (header.kind == ranked[at].second) contents.includes.back().push_back(header.fileName);
    }
    const char* const note = headerKind(ranked[at].second).umbrella.note;
    if (note && contents.includes.back().size() > before) contents.notes.push_back(note);
  }

  for (const ComponentDecl& component : model.components) {
    if (!declaredHere(component)) continue;
    if (hasTopServices(component)) {
      const std::string name(component.name.text);
      contents.providers.push_back({providerName(name), name + "::" + tolv::upperCase(name)});
    }
  }
  // The stacks, in the order of their components' declarations; the layers
  // of each in the order of the headers.
  std::unordered_map<std::string_view, const HeaderName*> statusLayerOf;
  // Like statusLayerOf, this points into `headers`, which must stay unchanged while the two maps
  // are in use.
  std::unordered_map<std::string_view, std::vector<const HeaderName*>> triggersOf;
  for (const HeaderName& header : headers) {
    const HeaderRole role = headerKind(header.kind).facts.role;
    if (role == HeaderRole::StatusLayer) {
      // emplace leaves an existing key alone, so the first status layer of a base name would be
      // kept, whereas trigger layers add up in header order.
      statusLayerOf.emplace(header.baseName, &header);
    } else if (role == HeaderRole::TriggerLayer) {
      triggersOf[header.baseName].push_back(&header);
    }
  }
  // A layer bears the name of its header's file, less the suffix.
  const auto layerName = [](const HeaderName& header) {
    // Cuts at the last dot only: "a.b.h" gives "a.b". Without a dot, rfind gives npos and the
    // whole name is kept.
    return header.fileName.substr(0, header.fileName.rfind('.'));
  };
  for (const ComponentDecl& component : model.components) {
    const auto triggers = triggersOf.find(component.name.text);
    const auto statusLayer = statusLayerOf.find(component.name.text);
    // A stack needs both a status layer and at least one trigger layer; a component that lacks
    // either gets none. This test must come before the iterators are dereferenced below.
    if (!declaredHere(component) || triggers == triggersOf.end() ||
        statusLayer == statusLayerOf.end()) {
      continue;
    }
    const std::string name(component.name.text);
    // The reference holds only until `stacks` grows again, which is not before the next component.
    UmbrellaContents::Stack& stack = contents.stacks.emplace_back(
        UmbrellaContents::Stack{name, stackBaseName(name), stackName(name), {}});
    // Pushed first, as the list runs from the bottom up: with two triggers the layers are the
    // status layer, the first trigger's, then the second's.
    stack.layers.push_back(layerName(*statusLayer->second));
    for (const HeaderName* trigger : triggers->second) stack.layers.push_back(layerName(*trigger));
  }
  return contents;
}
