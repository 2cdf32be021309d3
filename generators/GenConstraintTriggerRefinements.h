#ifndef GENERATORS_GENCONSTRAINTTRIGGERREFINEMENTS_H
#define GENERATORS_GENCONSTRAINTTRIGGERREFINEMENTS_H

#include <ostream>
#include <string>

#include "emit/GenMixinLayer.h"
#include "model/MCASVisitor.h"

// Renders a status interface refinement as a mixin layer holding one trigger
// class: it refines the demon's status type of the layer below, and each
// assignment of a value calls the demon's service on the provider set by
// initializeConstraint.
class GenConstraintTriggerRefinements : public MCASVisitor, private GenMixinLayer {
 public:
  GenConstraintTriggerRefinements(std::ostream& out, const std::string& baseName);
  using GenMixinLayer::reportOriginsTo;
  // With doc comments on, the refinement's doc comment stands above the
  // layer.
  using GenMixinLayer::writeDocComments;

  void visitStatusAPIRefinement(const StatusAPIRefinement* refinement) override;
  void visitServiceInterface(const ServiceInterface* service) override;
  void visitStatusVariableDemon(const StatusVariableDemon* demon) override;

  virtual ~GenConstraintTriggerRefinements();

 private:
  std::string baseName;
};

#endif
