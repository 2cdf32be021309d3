#include "mcgen/HeaderRendering.h"

#include <sstream>

#include "generators/GenConstraintTriggerRefinements.h"
#include "generators/GenModeComponentInterface.h"
#include "generators/GenStatusTypeRefinement.h"

std::string renderHeader(const HeaderName& header, LoadedModel& model) {
  std::ostringstream out;
  switch (header.kind) {
    case HeaderKind::Interface: {
      GenModeComponentInterface generator(out, header.baseName);
      model.component(header.declaration).Accept(generator);
      break;
    }
    case HeaderKind::StatusTypeRefinement: {
      GenStatusTypeRefinement generator(out, header.baseName);
      model.component(header.declaration).Accept(generator);
      break;
    }
    case HeaderKind::ConstraintTrigger: {
      GenConstraintTriggerRefinements generator(out, header.baseName);
      model.refinement(header.declaration).Accept(generator);
      break;
    }
  }
  return out.str();
}
