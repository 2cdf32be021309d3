#include "language/Symbols.h"

#include <functional>
#include <stdexcept>

namespace {

std::uint32_t hashOf(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
}

std::uint32_t hashIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::uint32_t idIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

}  // namespace

Symbols::Symbols() : starts{0}, slots(1024, 0) {}

std::size_t Symbols::slotOf(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t entry = slots[slot];
    if (entry == 0) return slot;
    if (hashIn(entry) == hash && text(idIn(entry)) == name) return slot;
  }
}

std::uint32_t Symbols::intern(std::string_view name) {
  const std::uint32_t hash = hashOf(name);
  const std::size_t slot = slotOf(name, hash);
  if (slots[slot] != 0) return idIn(slots[slot]);
  const auto id = static_cast<std::uint32_t>(size());
  if (pool.size() + name.size() > UINT32_MAX) throw std::length_error("too many names");
  pool.append(name);
  starts.push_back(static_cast<std::uint32_t>(pool.size()));
  slots[slot] = (std::uint64_t{hash} << 32) | (id + 1);
  if (2 * size() > slots.size()) grow();
  return id;
}

std::uint32_t Symbols::find(std::string_view name) const {
  const std::size_t slot = slotOf(name, hashOf(name));
  return slots[slot] == 0 ? NONE : idIn(slots[slot]);
}

void Symbols::grow() {
  std::vector<std::uint64_t> larger(2 * slots.size(), 0);
  const std::size_t mask = larger.size() - 1;
  for (const std::uint64_t entry : slots) {
    if (entry == 0) continue;
    std::size_t slot = hashIn(entry) & mask;
    while (larger[slot] != 0) slot = (slot + 1) & mask;
    larger[slot] = entry;
  }
  slots.swap(larger);
}
