#include "model/StatusAPI.h"

#include <algorithm>
#include <functional>

#include "model/MCASVisitor.h"
#include "model/StatusVariable.h"

void StatusAPI::Accept(MCASVisitor& visitor) const { visitor.visitStatusAPI(this); }

void StatusAPI::reserve(std::size_t count) {
  inAddressOrder.reserve(inAddressOrder.size() + count);
}

bool StatusAPI::addStatusVar(const std::string& name, const StatusVariable* var) {
  fileByOwnNames();
  if (!statusVariables.emplace(name, var).second) return false;
  keepInAddressOrder(var);
  return true;
}

void StatusAPI::addUniqueStatusVar(const StatusVariable* var) {
  byOwnNames.push_back(var);
  keepInAddressOrder(var);
}

void StatusAPI::keepInAddressOrder(const StatusVariable* var) {
  // Variables made one after the other come in address order: most go at
  // the end.
  const std::less<const StatusVariable*> before;
  if (inAddressOrder.empty() || before(inAddressOrder.back(), var)) {
    inAddressOrder.push_back(var);
    return;
  }
  const auto at = std::lower_bound(inAddressOrder.begin(), inAddressOrder.end(), var, before);
  if (*at != var) inAddressOrder.insert(at, var);
}

void StatusAPI::fileByOwnNames() {
  if (byOwnNames.empty()) return;
  statusVariables.reserve(statusVariables.size() + byOwnNames.size());
  for (const StatusVariable* var : byOwnNames) statusVariables.emplace(var->getName(), var);
  byOwnNames.clear();
  byOwnNames.shrink_to_fit();
}

bool StatusAPI::lookupStatusVar(const std::string& name, const StatusVariable*& var) {
  fileByOwnNames();
  const auto found = statusVariables.find(name);
  if (found == statusVariables.end()) return false;
  var = found->second;
  return true;
}
