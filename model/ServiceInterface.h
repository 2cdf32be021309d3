#ifndef MODEL_SERVICEINTERFACE_H
#define MODEL_SERVICEINTERFACE_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/Documented.h"

class MCASVisitor;
class ServicesAPI;
class StatusUpdateRefinement;
class Type;

// One service: name, container, return type (null for none), ordered typed
// parameters, and the refinements that implement it.
class ServiceInterface : public Documented {
 public:
  ServiceInterface(const std::string& serviceName, const ServicesAPI* serviceContainer,
                   const Type* returnType)
      : serviceName(serviceName), serviceContainer(serviceContainer), returnType(returnType) {}
  void Accept(MCASVisitor& visitor) const;

  const std::string& getServiceName() const { return serviceName; }
  const ServicesAPI* getServiceContainer() const { return serviceContainer; }
  const Type* getReturnType() const { return returnType; }
  const std::vector<const StatusUpdateRefinement*>& getServiceImplementations() const {
    return serviceImplementations;
  }

  // Names need not be unique; lookups find the first. A parameter's doc
  // comment is held like the service's (see Documented).
  void appendParameter(const std::string& name, const Type* type,
                       const std::string* docComment = nullptr);
  const Type* lookupParameter(const std::string& name) const;
  // Both append to what the caller's vector already holds.
  void getParameterNames(std::vector<std::string>& names) const;
  void getParameterTypes(std::vector<const Type*>& types) const;
  // Empty for a parameter without one.
  const std::string& getParameterDocComment(std::size_t index) const;
  void addServiceImplementation(const StatusUpdateRefinement* implementation);

 private:
  std::string serviceName;
  const ServicesAPI* serviceContainer;
  const Type* returnType;
  std::vector<const StatusUpdateRefinement*> serviceImplementations;
  std::vector<std::pair<std::string, const Type*>> parameters;
  // One for each parameter up to the last one that has a doc comment: most
  // services have none.
  std::vector<Documented> parameterDocs;
};

#endif
