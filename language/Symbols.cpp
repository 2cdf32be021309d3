#include "language/Symbols.h"

#include <functional>

Symbols::Symbols() : starts{0}, slots(1024, 0) {}

std::size_t Symbols::slotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots[slot];
    if (entry == 0) return slot;
    if (hashes[entry - 1] == hash && text(entry - 1) == name) return slot;
  }
}

std::uint32_t Symbols::intern(std::string_view name) {
  const std::uint64_t hash = std::hash<std::string_view>{}(name);
  std::size_t slot = slotOf(name, hash);
  if (slots[slot] != 0) return slots[slot] - 1;
  const auto id = static_cast<std::uint32_t>(hashes.size());
  pool.append(name);
  starts.push_back(pool.size());
  hashes.push_back(hash);
  slots[slot] = id + 1;
  if (2 * hashes.size() > slots.size()) grow();
  return id;
}

std::uint32_t Symbols::find(std::string_view name) const {
  const std::size_t slot = slotOf(name, std::hash<std::string_view>{}(name));
  return slots[slot] == 0 ? NONE : slots[slot] - 1;
}

void Symbols::grow() {
  std::vector<std::uint32_t> larger(2 * slots.size(), 0);
  const std::size_t mask = larger.size() - 1;
  for (std::uint32_t id = 0; id < hashes.size(); ++id) {
    std::size_t slot = hashes[id] & mask;
    while (larger[slot] != 0) slot = (slot + 1) & mask;
    larger[slot] = id + 1;
  }
  slots.swap(larger);
}
