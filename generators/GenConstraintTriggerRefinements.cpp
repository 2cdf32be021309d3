#include "generators/GenConstraintTriggerRefinements.h"

#include "emit/Naming.h"
#include "emit/tolv.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/Type.h"

// A missing link of the model is not followed: a name read through it is
// empty, a missing node is not visited, and the rest of the header is written.

namespace {

const std::string DATA_TYPE = "DATATYPE";
const std::string PTR = "ptr ";
const std::string ZERO = "0";
const std::string VALUE_PARAMETER = "d";

std::string extendedTypeName(const StatusVariableDemon* demon) {
  return demon && demon->getExtends() ? demon->getExtends()->getTypeName() : std::string();
}

// The component whose services interface holds the demon's service.
std::string providerName(const StatusVariableDemon* demon) {
  const ServiceInterface* service = demon->getServiceToInvoke();
  const ServicesAPI* container = service ? service->getServiceContainer() : nullptr;
  const ModeComponent* provider = container ? container->getContainer() : nullptr;
  return provider ? provider->getName() : std::string();
}

}  // namespace

GenConstraintTriggerRefinements::GenConstraintTriggerRefinements(std::ostream& out,
                                                                 const std::string& baseName)
    : MCASVisitor(), GenMixinLayer(out), baseName(baseName) {}

GenConstraintTriggerRefinements::~GenConstraintTriggerRefinements() = default;

void GenConstraintTriggerRefinements::visitStatusAPIRefinement(
    const StatusAPIRefinement* refinement) {
  const StatusVariableDemon* demon = refinement->getDemonType();
  const ModeComponent* references = refinement->getReferences();
  const std::string layerName = baseName + CG_UPDATE_REFINEMENT_INFIX1 +
                                extendedTypeName(demon) + CG_UPDATE_REFINEMENT_INFIX2 +
                                (references ? references->getName() : std::string());
  openPart(refinement);
  openMultipleIncludeProtection(layerName);
  writeDocComment(refinement->getDocComment());
  openMixinLayerClassDeclaration(layerName);
  if (demon) demon->Accept(*this);
  closeClassDeclaration();
  closeMultipleIncludeProtection();
  closePart();
}

void GenConstraintTriggerRefinements::visitStatusVariableDemon(const StatusVariableDemon* demon) {
  const std::string typeName = extendedTypeName(demon);
  const std::string superclassAlias = CG_SUPERCLASS_PREFIX + typeName;
  const std::string provider = providerName(demon);
  const std::string pointerMember = provider + CG_POINTER_SUFFIX;
  const std::string providerType =
      provider + tolv::toString(tolv::DOUBLE_COLON) + tolv::upperCase(provider);
  const std::string inheritedClass =
      mixinLayerParameter + tolv::toString(tolv::DOUBLE_COLON) + typeName;
  std::ostream& out = outputStream;

  openPart(demon);
  openClassDeclaration(typeName, inheritedClass);
  out << indent << tolv::TYPEDEF << tolv::TYPENAME << inheritedClass << tolv::TAB
      << superclassAlias << tolv::SEMI_COLON << std::endl;
  out << indent << tolv::TYPEDEF << tolv::TYPENAME << superclassAlias << tolv::DOUBLE_COLON
      << DATA_TYPE << tolv::TAB << DATA_TYPE << tolv::SEMI_COLON << std::endl;
  out << std::endl;

  // The constructor starts with no provider: no call until initializeConstraint.
  out << indent << typeName << tolv::OPEN_PAREN << tolv::CONST << DATA_TYPE << tolv::AMPERSAND
      << VALUE_PARAMETER << tolv::CLOSE_PAREN << tolv::COLON << std::endl;
  indent++;
  out << indent << inheritedClass << tolv::OPEN_PAREN << VALUE_PARAMETER << tolv::CLOSE_PAREN
      << tolv::COMMA << std::endl;
  out << indent << pointerMember << tolv::OPEN_PAREN << ZERO << tolv::CLOSE_PAREN << std::endl;
  out << indent << tolv::OPEN_BRACE << tolv::CLOSE_BRACE << std::endl;
  out << std::endl;
  indent--;

  out << indent << tolv::VIRTUAL << tolv::TILDE << typeName << tolv::OPEN_PAREN
      << tolv::CLOSE_PAREN << tolv::OPEN_BRACE << tolv::CLOSE_BRACE << std::endl;
  out << std::endl;

  // Assignment: assign through the layer below, then call the service.
  out << indent << tolv::VOID << tolv::OPERATOR_ASSIGN << tolv::OPEN_PAREN << tolv::CONST
      << DATA_TYPE << tolv::AMPERSAND << VALUE_PARAMETER << tolv::CLOSE_PAREN << std::endl;
  out << indent << tolv::OPEN_BRACE << std::endl;
  indent++;
  out << indent << superclassAlias << tolv::DOUBLE_COLON << tolv::OPERATOR_ASSIGN
      << tolv::OPEN_PAREN << VALUE_PARAMETER << tolv::CLOSE_PAREN << tolv::SEMI_COLON
      << std::endl;
  out << indent << tolv::IF << tolv::OPEN_PAREN << pointerMember << tolv::CLOSE_PAREN
      << tolv::OPEN_BRACE << std::endl;
  indent++;
  out << indent << pointerMember << tolv::RIGHT_ARROW;
  if (const ServiceInterface* service = demon->getServiceToInvoke()) service->Accept(*this);
  out << tolv::SEMI_COLON << std::endl;
  indent--;
  out << indent << tolv::CLOSE_BRACE << std::endl;
  indent--;
  out << indent << tolv::CLOSE_BRACE << std::endl;
  out << std::endl;

  out << indent << tolv::VOID << CG_INITIALIZE_CONSTRAINT << tolv::OPEN_PAREN << providerType
      << tolv::STAR << PTR << tolv::CLOSE_PAREN << std::endl;
  out << indent << tolv::OPEN_BRACE << pointerMember << tolv::GETS << PTR << tolv::SEMI_COLON
      << tolv::CLOSE_BRACE << std::endl;
  indent--;
  out << indent << tolv::PRIVATE << tolv::COLON << std::endl;
  indent++;
  out << indent << providerType << tolv::STAR << pointerMember << tolv::SEMI_COLON << std::endl;
  out << std::endl;
  closeClassDeclaration();
  closePart();
}

void GenConstraintTriggerRefinements::visitServiceInterface(const ServiceInterface* service) {
  openPart(service);
  outputStream << service->getServiceName() << tolv::OPEN_PAREN << tolv::CLOSE_PAREN;
  closePart();
}
