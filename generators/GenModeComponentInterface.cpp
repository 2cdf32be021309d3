#include "generators/GenModeComponentInterface.h"

#include <set>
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
const std::string BLANK = " ";
const std::string PURE_SPECIFIER = "0";
}  // namespace

GenModeComponentInterface::GenModeComponentInterface(std::ostream& out,
                                                     const std::string& baseName)
    : MCASVisitor(), GenCppClassDeclaration(out), baseName(baseName) {}

GenModeComponentInterface::~GenModeComponentInterface() = default;

void GenModeComponentInterface::visitModeComponent(const ModeComponent* component) {
  openPart(component);
  openMultipleIncludeProtection(baseName);
  writeDocComment(component->getDocComment());
  openClassDeclaration(baseName);
  if (const StatusAPI* statusInterface = component->getStatusInterface()) {
    statusInterface->Accept(*this);
  }
  outputStream << std::endl;
  outputStream << std::endl;
  // A member class may not bear its enclosing class's name.
  openClassDeclaration(tolv::upperCase(baseName));
  if (const ServicesAPI* topInterface = component->getTopInterface()) {
    topInterface->Accept(*this);
  }
  closeClassDeclaration();
  closeClassDeclaration();
  closeMultipleIncludeProtection();
  closePart();
}

void GenModeComponentInterface::visitStatusAPI(const StatusAPI* statusAPI) {
  listingVariables = true;
  std::string indentation;
  for (int i = 0; i < indent.getLevel(); ++i) indentation += indent.getUnit();
  aroundNames[0] = indentation + tolv::toString(tolv::TYPEDEF) + CG_STATUS_MIXIN +
                   tolv::toString(tolv::OPEN_TEMPLATE_PARAMS);
  aroundNames[1] = tolv::toString(tolv::CLOSE_TEMPLATE_PARAMS);
  aroundNames[2] = tolv::toString(tolv::SEMI_COLON) + "\n";
  for (const StatusVariable* variable : statusAPI->getStatusVars()) {
    variable->Accept(*this);
  }
  listingVariables = false;
  line.flush(outputStream);
}

void GenModeComponentInterface::visitStatusVariable(const StatusVariable* variable) {
  const StatusType* statusType = variable->getType();
  openPart(variable);
  static const std::string none;
  const std::string& typeDoc = statusType ? statusType->getDocComment() : none;
  const std::string& variableDoc = variable->getDocComment();
  if (!typeDoc.empty() || !variableDoc.empty()) {
    // The comment goes to the stream itself, after the lines gathered before.
    line.flush(outputStream);
    writeDocComment(typeDoc.empty() || variableDoc.empty() ? typeDoc + variableDoc
                                                           : typeDoc + "\n" + variableDoc);
  }
  if (reportsOrigins()) {
    // The status type is a part of its own within the line, told at the
    // stream's offsets: the line goes to the stream piece by piece.
    outputStream << indent << tolv::TYPEDEF << CG_STATUS_MIXIN << tolv::OPEN_TEMPLATE_PARAMS;
    if (statusType && statusType->getWrappedType()) statusType->getWrappedType()->Accept(*this);
    outputStream << tolv::CLOSE_TEMPLATE_PARAMS;
    if (statusType) statusType->Accept(*this);
    outputStream << tolv::SEMI_COLON << std::endl;
  } else if (listingVariables) {
    // The same text as below, in three pieces and the names.
    line << aroundNames[0];
    if (statusType && statusType->getWrappedType()) {
      line << statusType->getWrappedType()->getTypeName();
    }
    line << aroundNames[1];
    if (statusType) line << statusType->getTypeName();
    line << aroundNames[2];
    line.mayFlush(outputStream);
  } else {
    // The wrapped type's name and the status type's, as visitCppType and
    // visitStatusType write them.
    line << indent << tolv::TYPEDEF << CG_STATUS_MIXIN << tolv::OPEN_TEMPLATE_PARAMS;
    if (statusType && statusType->getWrappedType()) {
      line << statusType->getWrappedType()->getTypeName();
    }
    line << tolv::CLOSE_TEMPLATE_PARAMS;
    if (statusType) line << statusType->getTypeName();
    line << tolv::SEMI_COLON;
    line.endLine(outputStream);
    line.flush(outputStream);
  }
  closePart();
}

void GenModeComponentInterface::visitCppType(const CppType* type) {
  outputStream << type->getTypeName();
}

void GenModeComponentInterface::visitStatusType(const StatusType* type) {
  openPart(type);
  outputStream << type->getTypeName();
  closePart();
}

void GenModeComponentInterface::visitServicesAPI(const ServicesAPI* servicesAPI) {
  for (const ServiceInterface* service : servicesAPI->getServices()) {
    service->Accept(*this);
  }
}

// "virtual RETURN NAME(TYPE NAME, ...) = 0;", with "void " for no return type.
void GenModeComponentInterface::visitServiceInterface(const ServiceInterface* service) {
  openPart(service);
  std::vector<std::string> names;
  std::vector<const Type*> types;
  service->getParameterNames(names);
  service->getParameterTypes(types);
  std::string doc = service->getDocComment();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& parameterDoc = service->getParameterDocComment(i);
    if (parameterDoc.empty()) continue;
    if (!doc.empty()) doc += "\n";
    doc += "@param " + names[i] + " " + parameterDoc;
  }
  writeDocComment(doc);

  outputStream << indent << tolv::VIRTUAL;
  if (const Type* returnType = service->getReturnType()) {
    returnType->Accept(*this);
    outputStream << BLANK;
  } else {
    outputStream << tolv::VOID;
  }
  outputStream << service->getServiceName() << tolv::OPEN_PAREN;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) outputStream << tolv::COMMA;
    if (types[i]) {
      types[i]->Accept(*this);
      outputStream << BLANK;
    }
    outputStream << names[i];
  }
  outputStream << tolv::CLOSE_PAREN << tolv::GETS << PURE_SPECIFIER << tolv::SEMI_COLON
               << std::endl;
  closePart();
}
