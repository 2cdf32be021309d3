#include "model/StatusAPI.h"

#include <algorithm>
#include <functional>

#include "model/MCASVisitor.h"

void StatusAPI::Accept(MCASVisitor& visitor) const { visitor.visitStatusAPI(this); }

void StatusAPI::reserve(std::size_t count) {
  statusVariables.reserve(statusVariables.size() + count);
  inAddressOrder.reserve(inAddressOrder.size() + count);
}

bool StatusAPI::addStatusVar(const std::string& name, const StatusVariable* var) {
  if (!statusVariables.emplace(name, var).second) return false;
  // Variables made one after the other come in address order: most go at
  // the end.
  const std::less<const StatusVariable*> before;
  if (inAddressOrder.empty() || before(inAddressOrder.back(), var)) {
    inAddressOrder.push_back(var);
    return true;
  }
  const auto at = std::lower_bound(inAddressOrder.begin(), inAddressOrder.end(), var, before);
  if (*at != var) inAddressOrder.insert(at, var);
  return true;
}

bool StatusAPI::lookupStatusVar(const std::string& name, const StatusVariable*& var) {
  const auto found = statusVariables.find(name);
  if (found == statusVariables.end()) return false;
  var = found->second;
  return true;
}
