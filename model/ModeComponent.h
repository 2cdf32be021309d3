#ifndef MODEL_MODECOMPONENT_H
#define MODEL_MODECOMPONENT_H

#include <string>
#include <vector>

#include "model/Documented.h"

class MCASVisitor;
class StatusAPI;
class ServicesAPI;
class StatusAPIRefinement;

// A named component: a status interface and a top and a bottom services
// interface, each of which may be absent (null).
class ModeComponent : public Documented {
 public:
  ModeComponent(const std::string& name, const StatusAPI* statusInterface,
                const ServicesAPI* topInterface, const ServicesAPI* bottomInterface);
  virtual void Accept(MCASVisitor& visitor);

  const std::string& getName() const { return name; }
  const StatusAPI* getStatusInterface() const { return statusInterface; }
  const ServicesAPI* getTopInterface() const { return topInterface; }

 private:
  std::string name;
  const StatusAPI* statusInterface;
  const ServicesAPI* topInterface;
  [[maybe_unused]] const ServicesAPI* bottomInterface;
  // Kept for the layout of a component; nothing fills or reads them yet.
  std::vector<const StatusAPIRefinement*> refinements;
  std::vector<const StatusAPIRefinement*> refinedBy;
};

#endif
