#include "generators/GenStatusTypeRefinement.h"

#include <set>

#include "emit/Naming.h"
#include "emit/tolv.h"
#include "model/ModeComponent.h"
#include "model/StatusAPI.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

// A missing link of the model is not followed: a name read through it is
// empty, and the rest of the header is written.

GenStatusTypeRefinement::GenStatusTypeRefinement(std::ostream& out, const std::string& baseName)
    : MCASVisitor(), GenMixinLayer(out), baseName(baseName) {}

GenStatusTypeRefinement::~GenStatusTypeRefinement() = default;

void GenStatusTypeRefinement::visitModeComponent(const ModeComponent* component) {
  const std::string layerName = baseName + CG_STATUS_TYPE_REFINEMENTS_SUFFIX;
  openPart(component);
  openMultipleIncludeProtection(layerName);
  openMixinLayerClassDeclaration(layerName);
  indent++;
  if (const StatusAPI* statusInterface = component->getStatusInterface()) {
    statusInterface->Accept(*this);
  }
  outputStream << indent << tolv::TYPEDEF << tolv::TYPENAME << mixinLayerParameter
               << tolv::DOUBLE_COLON << baseName << tolv::TAB << baseName << tolv::SEMI_COLON
               << std::endl;
  outputStream << std::endl;
  indent--;
  closeClassDeclaration();
  closeMultipleIncludeProtection();
  closePart();
}

void GenStatusTypeRefinement::visitStatusAPI(const StatusAPI* statusAPI) {
  listingVariables = true;
  std::string indentation;
  for (int i = 0; i < indent.getLevel(); ++i) indentation += indent.getUnit();
  using tolv::toString;
  const std::string& semicolon = toString(tolv::SEMI_COLON);
  aroundName[0] = indentation + toString(tolv::TYPEDEF) + toString(tolv::TYPENAME) +
                  mixinLayerParameter + toString(tolv::DOUBLE_COLON);
  aroundName[1] = toString(tolv::TAB) + CG_SUPERCLASS_PREFIX;
  aroundName[2] = semicolon + "\n" + indentation + toString(tolv::TYPEDEF) +
                  CG_CONDITION_IMPL_MIXIN + toString(tolv::OPEN_TEMPLATE_PARAMS) +
                  toString(tolv::TYPENAME) + mixinLayerParameter + toString(tolv::DOUBLE_COLON);
  aroundName[3] = toString(tolv::CLOSE_TEMPLATE_PARAMS);
  aroundName[4] = semicolon + "\n";
  for (const StatusVariable* variable : statusAPI->getStatusVars()) {
    variable->Accept(*this);
  }
  listingVariables = false;
  line.flush(outputStream);
}

void GenStatusTypeRefinement::visitStatusVariable(const StatusVariable* variable) {
  const StatusType* statusType = variable->getType();
  static const std::string none;
  const std::string& statusTypeName = statusType ? statusType->getTypeName() : none;
  // A part's text is told at the stream's offsets: with origins told, each
  // variable's lines go to the stream at once.
  const bool gathered = listingVariables && !reportsOrigins();
  if (gathered) {
    // The same text as below, in five pieces and the name.
    line << aroundName[0] << statusTypeName << aroundName[1] << statusTypeName << aroundName[2]
         << statusTypeName << aroundName[3] << statusTypeName << aroundName[4];
    line.mayFlush(outputStream);
    return;
  }
  openPart(variable);
  line << indent << tolv::TYPEDEF << tolv::TYPENAME << mixinLayerParameter << tolv::DOUBLE_COLON
       << statusTypeName << tolv::TAB << CG_SUPERCLASS_PREFIX << statusTypeName
       << tolv::SEMI_COLON;
  line.endLine(outputStream);
  line << indent << tolv::TYPEDEF << CG_CONDITION_IMPL_MIXIN << tolv::OPEN_TEMPLATE_PARAMS
       << tolv::TYPENAME << mixinLayerParameter << tolv::DOUBLE_COLON << statusTypeName
       << tolv::CLOSE_TEMPLATE_PARAMS << statusTypeName << tolv::SEMI_COLON;
  line.endLine(outputStream);
  line.flush(outputStream);
  closePart();
}
