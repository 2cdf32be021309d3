#ifndef GENERATORS_GENSTATUSTYPEREFINEMENT_H
#define GENERATORS_GENSTATUSTYPEREFINEMENT_H

#include <ostream>
#include <string>

#include "emit/GenMixinLayer.h"
#include "emit/LineText.h"
#include "model/MCASVisitor.h"

// Renders the status type refinement layer of a component: a mixin layer
// that refines each status type N of the layer below to condition_impl over
// it, naming the type below SUPERCLASS_N.
class GenStatusTypeRefinement : public MCASVisitor, private GenMixinLayer {
 public:
  GenStatusTypeRefinement(std::ostream& out, const std::string& baseName);
  using GenMixinLayer::reportOriginsTo;

  void visitModeComponent(const ModeComponent* component) override;
  void visitStatusAPI(const StatusAPI* statusAPI) override;
  void visitStatusVariable(const StatusVariable* variable) override;

  virtual ~GenStatusTypeRefinement();

 private:
  std::string baseName;
  // The lines of the status variables, written to the stream after the
  // last of the interface's (at once for a variable visited alone).
  LineText line;
  bool listingVariables = false;
  // The text of a listed variable's two lines around its status type's
  // name, which stands four times in them: made once for the listing.
  std::string aroundName[5];
};

#endif
