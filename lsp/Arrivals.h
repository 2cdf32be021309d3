#ifndef LSP_ARRIVALS_H
#define LSP_ARRIVALS_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "lsp/Protocol.h"

// What the thread that reads messages tells the thread that answers them
// before that one gets to them: which requests were cancelled, and how many
// edits of documents were read. A check whose document has a newer edit
// waiting is out of date, and what it finds is not published.
class Arrivals {
 public:
  // A request read and not yet answered, which a cancellation may reach.
  void requestRead(const Json& id);
  // Cancels a request read and not yet answered; any other id is ignored,
  // as the protocol allows.
  void cancel(const Json& id);
  // The flag of the request `id`, set once it is cancelled; null for a
  // request that was not read.
  std::shared_ptr<const std::atomic<bool>> flagOf(const Json& id) const;
  void answered(const Json& id);

  void editRead() { ++edits; }
  std::uint64_t editsRead() const { return edits; }

 private:
  mutable std::mutex lock;
  // By the id's JSON text.
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> pending;
  std::atomic<std::uint64_t> edits{0};
};

#endif
