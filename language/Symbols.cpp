/*
 * Gives each distinct name a number and finds it again. The texts lie end to end in one pool, with
 * a list of where they end, and a hash table with linear probing leads from a name to its number.
 * Adding and finding share the same probe, which stops at the name or at the free slot where it
 * belongs.
 */
#include "language/Symbols.h"

#include <cstring>
#include <stdexcept>

namespace {

// Names are short (v0, s12, c4711): eight bytes at a time, mixed by
// multiplication, cost a third of what std::hash does for them, and spread
// names that differ in one digit as well.
std::uint32_t hashOf(std::string_view name) {
  constexpr std::uint64_t MULTIPLIER = 0xff51afd7ed558ccdULL;
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ name.size();
  const char* bytes = name.data();
  std::size_t left = name.size();
  for (; left >= 8; bytes += 8, left -= 8) {
    std::uint64_t word;
    // Copied, because the bytes may not be aligned for a 64-bit read.
    std::memcpy(&word, bytes, 8);
    hash = (hash ^ word) * MULTIPLIER;
    hash ^= hash >> 32;
  }
  if (left > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    hash = (hash ^ word) * MULTIPLIER;
  }
  hash ^= hash >> 29;
  hash *= 0xc4ceb9fe1a85ec53ULL;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

// A slot holds the hash in its upper half and the number plus one in its lower half, so 0 can mean
// a free slot.
std::uint32_t hashIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::uint32_t idIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

}  // namespace

Symbols::Symbols() : starts{0}, slots(1024, 0) {}

// The mask needs a power of two as table size: 1024, then doubled. The loop ends because growth
// keeps free slots.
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
  // Checked before anything changes, so a throw leaves the table as it was.
  if (pool.size() + name.size() > UINT32_MAX) throw std::length_error("too many names");
  pool.append(name);
  starts.push_back(static_cast<std::uint32_t>(pool.size()));
  slots[slot] = (std::uint64_t{hash} << 32) | (id + 1);
  // Keeps the table at most half full: the 513th name doubles 1024 slots. `slot` is stale
  // afterwards.
  if (2 * size() > slots.size()) grow();
  return id;
}

std::uint32_t Symbols::find(std::string_view name) const {
  const std::size_t slot = slotOf(name, hashOf(name));
  return slots[slot] == 0 ? NONE : idIn(slots[slot]);
}

// Uses the stored hashes; the entries are distinct, so no text is compared.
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
