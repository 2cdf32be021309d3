#include "model/ServiceInterface.h"

#include <algorithm>
#include <iterator>

#include "model/MCASVisitor.h"
#include "model/Projection.h"

void ServiceInterface::Accept(MCASVisitor& visitor) const { visitor.visitServiceInterface(this); }

void ServiceInterface::appendParameter(const std::string& name, const Type* type,
                                       const std::string* docComment) {
  parameters.emplace_back(name, type);
  if (!docComment) return;
  parameterDocs.resize(parameters.size());
  parameterDocs.back().setDocComment(docComment);
}

const std::string& ServiceInterface::getParameterDocComment(std::size_t index) const {
  static const Documented none;
  return (index < parameterDocs.size() ? parameterDocs[index] : none).getDocComment();
}

const Type* ServiceInterface::lookupParameter(const std::string& name) const {
  for (const auto& parameter : parameters) {
    if (projectFirst(parameter) == name) return projectSecond(parameter);
  }
  return nullptr;
}

void ServiceInterface::getParameterNames(std::vector<std::string>& names) const {
  std::transform(parameters.begin(), parameters.end(), std::back_inserter(names),
                 projectFirst<std::string, const Type*>);
}

void ServiceInterface::getParameterTypes(std::vector<const Type*>& types) const {
  std::transform(parameters.begin(), parameters.end(), std::back_inserter(types),
                 projectSecond<std::string, const Type*>);
}

void ServiceInterface::addServiceImplementation(const StatusUpdateRefinement* implementation) {
  serviceImplementations.push_back(implementation);
}
