#include "generators/GenComponentMock.h"

#include <vector>

#include "emit/Naming.h"
#include "emit/tolv.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

// A missing link of the model is not followed: the text it would give is left
// out and the rest of the header is written.

namespace {

const std::string MOCK_METHOD = "MOCK_METHOD";
const std::string OVERRIDE = "(override)";
const std::string VOID = "void";

// Whether gmock's macro would split the type at a comma: one outside
// parentheses ("std::map<int, int>"; not "std::function<void(int, int)>").
bool splitsAtComma(const std::string& type) {
  int depth = 0;
  for (const char c : type) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) return true;
  }
  return false;
}

// A type as a macro argument of MOCK_METHOD.
std::string argument(const Type* type) {
  if (!type) return VOID;
  const std::string& name = type->getTypeName();
  if (!splitsAtComma(name)) return name;
  return tolv::toString(tolv::OPEN_PAREN) + name + tolv::toString(tolv::CLOSE_PAREN);
}

}  // namespace

GenComponentMock::GenComponentMock(std::ostream& out, const std::string& baseName)
    : MCASVisitor(), GenCppClassDeclaration(out), baseName(baseName) {}

GenComponentMock::~GenComponentMock() = default;

void GenComponentMock::visitModeComponent(const ModeComponent* component) {
  const std::string mockName = CG_MockClassName(baseName);
  openMultipleIncludeProtection(mockName);
  openClassDeclaration(mockName,
                       baseName + tolv::toString(tolv::DOUBLE_COLON) + tolv::upperCase(baseName));
  if (const StatusAPI* statusInterface = component->getStatusInterface()) {
    statusInterface->Accept(*this);
  }
  if (const ServicesAPI* topInterface = component->getTopInterface()) {
    topInterface->Accept(*this);
  }
  closeClassDeclaration();
  closeMultipleIncludeProtection();
}

void GenComponentMock::visitStatusAPI(const StatusAPI* statusAPI) {
  for (const StatusVariable* variable : statusAPI->getStatusVars()) {
    variable->Accept(*this);
  }
}

// "typedef COMPONENT::TYPE TYPE;": the interface class's name of the type.
void GenComponentMock::visitStatusVariable(const StatusVariable* variable) {
  const StatusType* statusType = variable->getType();
  if (!statusType) return;
  const std::string& name = statusType->getTypeName();
  outputStream << indent << tolv::TYPEDEF << baseName << tolv::DOUBLE_COLON << name << ' '
               << name << tolv::SEMI_COLON << std::endl;
}

void GenComponentMock::visitServicesAPI(const ServicesAPI* servicesAPI) {
  for (const ServiceInterface* service : servicesAPI->getServices()) {
    service->Accept(*this);
  }
}

// "MOCK_METHOD(RETURN, NAME, (TYPE, ...), (override));"
void GenComponentMock::visitServiceInterface(const ServiceInterface* service) {
  std::vector<const Type*> types;
  service->getParameterTypes(types);
  outputStream << indent << MOCK_METHOD << tolv::OPEN_PAREN << argument(service->getReturnType())
               << tolv::COMMA << service->getServiceName() << tolv::COMMA << tolv::OPEN_PAREN;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i > 0) outputStream << tolv::COMMA;
    outputStream << argument(types[i]);
  }
  outputStream << tolv::CLOSE_PAREN << tolv::COMMA << OVERRIDE << tolv::CLOSE_PAREN
               << tolv::SEMI_COLON << std::endl;
}
