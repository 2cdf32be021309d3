#ifndef MODEL_STATUSVARIABLE_H
#define MODEL_STATUSVARIABLE_H

#include <string>
#include <string_view>

#include "model/Documented.h"

class MCASVisitor;
class StatusType;

// A named status variable. A status interface files it under the name given
// there, or under its own (see StatusAPI::addUniqueStatusVar).
class StatusVariable : public Documented {
 public:
  StatusVariable(std::string_view name, const StatusType* type) : name(name), type(type) {}
  virtual void Accept(MCASVisitor& visitor) const;

  const std::string& getName() const { return name; }
  const StatusType* getType() const { return type; }

 private:
  std::string name;
  const StatusType* type;
};

#endif
