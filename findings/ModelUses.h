#ifndef FINDINGS_MODELUSES_H
#define FINDINGS_MODELUSES_H

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "language/Workspace.h"

// Which of a checked model's status types and components something uses, and
// which names each file uses and declares: what lint needs to call a
// declaration or an import unused. A use is a variable's type, a demon's
// status type, provider or refined component, a refinement's reference, or a
// name in the C++ text of a type (a service's, a status type's).
class ModelUses {
 public:
  explicit ModelUses(const ModelCheck& check);

  bool statusTypeUsed(std::string_view name) const { return usedStatusTypes.count(name) > 0; }
  bool componentUsed(std::string_view name) const { return usedComponents.count(name) > 0; }

  // The file `from` and those its imports reach, directly or not, without
  // going through `without`.
  std::set<std::uint32_t> reachedFrom(std::uint32_t from, std::uint32_t without) const;
  // Whether the file `file` uses a name that one of `files` declares.
  bool fileUsesAny(std::uint32_t file, const std::set<std::uint32_t>& files) const;

 private:
  void use(std::uint32_t file, std::string_view name);
  void useTypeText(std::uint32_t file, std::string_view text);

  const ModelCheck& check;
  std::unordered_set<std::string_view> statusTypeNames, componentNames;
  std::unordered_set<std::string_view> usedStatusTypes, usedComponents;
  std::vector<std::unordered_set<std::string_view>> usedByFile;
  std::vector<std::vector<std::string_view>> declaredByFile;
};

// The names in the C++ text of a type that a model's declarations may own:
// each identifier that does not follow "::" ("const LEVEL&" gives LEVEL,
// "std::vector<lamp*>" gives std and lamp).
std::vector<std::string_view> namesInTypeText(std::string_view text);

#endif
