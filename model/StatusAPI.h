#ifndef MODEL_STATUSAPI_H
#define MODEL_STATUSAPI_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class MCASVisitor;
class ModeComponent;
class StatusVariable;

// A component's status interface: status variables filed by name.
class StatusAPI {
 public:
  StatusAPI() = default;
  virtual void Accept(MCASVisitor& visitor) const;

  void setParent(ModeComponent* parent) { this->parent = parent; }
  // Room for `count` variables, filed next.
  void reserve(std::size_t count);
  // Files `var` under `name` unless the name is taken; says whether it did.
  bool addStatusVar(const std::string& name, const StatusVariable* var);
  // Files `var` under its own name, which the caller vouches that no other
  // variable of the interface is filed under, before or after (a checked
  // model's). The names are looked at only when one is looked up: a checked
  // model of 10^5 variables spent a third of building its objects filing
  // them by name.
  void addUniqueStatusVar(const StatusVariable* var);
  // Leaves `var` as it was when nothing is filed under `name`.
  bool lookupStatusVar(const std::string& name, const StatusVariable*& var);
  // Every filed variable once, in address order (kept so as they are filed:
  // the generators read it for each header of a component of 10^5 variables).
  const std::vector<const StatusVariable*>& getStatusVars() const { return inAddressOrder; }

 private:
  void keepInAddressOrder(const StatusVariable* var);
  // Files the variables added under their own names that are not filed yet.
  void fileByOwnNames();

  ModeComponent* parent = nullptr;
  std::unordered_map<std::string, const StatusVariable*> statusVariables;
  std::vector<const StatusVariable*> inAddressOrder;
  std::vector<const StatusVariable*> byOwnNames;  // not filed in statusVariables yet
};

#endif
