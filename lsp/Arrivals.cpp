/*
 * Keeps one shared cancellation flag per pending request, guarded by a mutex because reader and
 * answerer run on different threads.
 */
#include "lsp/Arrivals.h"

void Arrivals::requestRead(const Json& id) {
  const std::lock_guard<std::mutex> guard(lock);
  pending.emplace(id.dump(), std::make_shared<std::atomic<bool>>(false));
}

void Arrivals::cancel(const Json& id) {
  const std::lock_guard<std::mutex> guard(lock);
  const auto found = pending.find(id.dump());
  if (found != pending.end()) *found->second = true;
}

std::shared_ptr<const std::atomic<bool>> Arrivals::flagOf(const Json& id) const {
  const std::lock_guard<std::mutex> guard(lock);
  const auto found = pending.find(id.dump());
  // The caller shares ownership, so the flag it polls stays valid after answered() erases the
  // entry.
  return found == pending.end() ? nullptr : found->second;
}

void Arrivals::answered(const Json& id) {
  const std::lock_guard<std::mutex> guard(lock);
  pending.erase(id.dump());
}
