#ifndef PLAYGROUND_MODELPARTS_H
#define PLAYGROUND_MODELPARTS_H

#include <optional>
#include <unordered_map>

#include "language/checks/LoadedModel.h"
#include "language/sources/SourceLocation.h"
#include "language/syntax/Ast.h"

// Which declaration each object of a loaded model comes from, told by the
// place of its name (a component, a status type, a status variable, a
// service) or of its first word (a refinement, a demon): the generators
// report the objects that the text of a header comes from, the page shows
// the declarations.
class ModelParts {
 public:
  // `loaded` was built from `model`, which must outlive this.
  ModelParts(LoadedModel& loaded, const ModelAst& model);

  std::optional<SourceLocation> placeOf(const void* part) const;

 private:
  void addStatusType(const StatusType* type);
  void addService(const ServiceInterface* service);

  const ModelAst& model;
  std::unordered_map<const void*, SourceLocation> places;
};

#endif
