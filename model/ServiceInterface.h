#ifndef MODEL_SERVICEINTERFACE_H
#define MODEL_SERVICEINTERFACE_H

#include <string>
#include <utility>
#include <vector>

class MCASVisitor;
class ServicesAPI;
class StatusUpdateRefinement;
class Type;

// One service: name, container, return type (null for none), ordered typed
// parameters, and the refinements that implement it.
class ServiceInterface {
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

  // Names need not be unique; lookups find the first.
  void appendParameter(const std::string& name, const Type* type);
  const Type* lookupParameter(const std::string& name) const;
  // Both append to what the caller's vector already holds.
  void getParameterNames(std::vector<std::string>& names) const;
  void getParameterTypes(std::vector<const Type*>& types) const;
  void addServiceImplementation(const StatusUpdateRefinement* implementation);

 private:
  std::string serviceName;
  const ServicesAPI* serviceContainer;
  const Type* returnType;
  std::vector<const StatusUpdateRefinement*> serviceImplementations;
  std::vector<std::pair<std::string, const Type*>> parameters;
};

#endif
