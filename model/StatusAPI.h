#ifndef MODEL_STATUSAPI_H
#define MODEL_STATUSAPI_H

#include <map>
#include <set>
#include <string>

class MCASVisitor;
class ModeComponent;
class StatusVariable;

// A component's status interface: status variables filed by name.
class StatusAPI {
 public:
  StatusAPI() = default;
  virtual void Accept(MCASVisitor& visitor) const;

  void setParent(ModeComponent* parent) { this->parent = parent; }
  // Files `var` under `name` unless the name is taken; says whether it did.
  bool addStatusVar(const std::string& name, const StatusVariable* var);
  // Leaves `var` as it was when nothing is filed under `name`.
  bool lookupStatusVar(const std::string& name, const StatusVariable*& var);
  // Every filed variable once, in address order.
  std::set<const StatusVariable*> getStatusVars() const;

 private:
  ModeComponent* parent = nullptr;
  std::map<std::string, const StatusVariable*> statusVariables;
};

#endif
