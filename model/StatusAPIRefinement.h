#ifndef MODEL_STATUSAPIREFINEMENT_H
#define MODEL_STATUSAPIREFINEMENT_H

#include "model/Documented.h"

class MCASVisitor;
class ModeComponent;
class StatusAPI;
class StatusVariableDemon;

// Refines a status interface by a demon; references the component whose
// service the demon invokes.
class StatusAPIRefinement : public Documented {
 public:
  StatusAPIRefinement(const StatusAPI* refined, const StatusVariableDemon* demonType,
                      const ModeComponent* references)
      : refined(refined), demonType(demonType), references(references) {}
  ~StatusAPIRefinement() = default;
  virtual void Accept(MCASVisitor& visitor);

  const StatusVariableDemon* getDemonType() const { return demonType; }
  const ModeComponent* getReferences() const { return references; }

 private:
  [[maybe_unused]] const StatusAPI* refined;
  const StatusVariableDemon* demonType;
  const ModeComponent* references;
};

#endif
