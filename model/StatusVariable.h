#ifndef MODEL_STATUSVARIABLE_H
#define MODEL_STATUSVARIABLE_H

#include <string>

#include "model/Documented.h"

class MCASVisitor;
class StatusType;

// A named status variable. Its name is kept but never read back: a status
// interface files it under the name given there.
class StatusVariable : public Documented {
 public:
  StatusVariable(const std::string& name, const StatusType* type) : name(name), type(type) {}
  virtual void Accept(MCASVisitor& visitor) const;

  const StatusType* getType() const { return type; }

 private:
  std::string name;
  const StatusType* type;
};

#endif
