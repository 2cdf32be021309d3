#include "model/StatusAPI.h"

#include <algorithm>
#include <iterator>

#include "model/MCASVisitor.h"
#include "model/Projection.h"

void StatusAPI::Accept(MCASVisitor& visitor) const { visitor.visitStatusAPI(this); }

bool StatusAPI::addStatusVar(const std::string& name, const StatusVariable* var) {
  return statusVariables.emplace(name, var).second;
}

bool StatusAPI::lookupStatusVar(const std::string& name, const StatusVariable*& var) {
  const auto found = statusVariables.find(name);
  if (found == statusVariables.end()) return false;
  var = found->second;
  return true;
}

std::set<const StatusVariable*> StatusAPI::getStatusVars() const {
  std::set<const StatusVariable*> vars;
  std::transform(statusVariables.begin(), statusVariables.end(),
                 std::inserter(vars, vars.end()),
                 projectSecond<const std::string, const StatusVariable*>);
  return vars;
}
