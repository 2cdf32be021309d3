#ifndef MODEL_SERVICESAPI_H
#define MODEL_SERVICESAPI_H

#include <set>

class MCASVisitor;
class ModeComponent;
class ServiceInterface;

// A services interface: a set of services, ordered by address, and the
// component that contains it.
class ServicesAPI {
 public:
  ServicesAPI() = default;
  void Accept(MCASVisitor& visitor) const;

  void addService(const ServiceInterface* service) { services.insert(service); }
  void setContainer(const ModeComponent* container) { this->container = container; }
  const std::set<const ServiceInterface*>& getServices() const { return services; }
  const ModeComponent* getContainer() const { return container; }

 private:
  const ModeComponent* container = nullptr;
  std::set<const ServiceInterface*> services;
};

#endif
