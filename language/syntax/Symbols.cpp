#include "language/syntax/Symbols.h"

#include <cstring>
#include <stdexcept>

namespace {

template <typename Word>
Word wordAt(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Names are short (v0, s12, c4711): eight bytes at a time, mixed by
// multiplication, cost a third of what std::hash does for them, and spread
// names that differ in one digit as well.
inline std::uint32_t hashOf(std::string_view name) {
  constexpr std::uint64_t MULTIPLIER = 0xff51afd7ed558ccdULL;
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ name.size();
  const char* bytes = name.data();
  std::size_t left = name.size();
  for (; left >= 8; bytes += 8, left -= 8) {
    hash = (hash ^ wordAt<std::uint64_t>(bytes)) * MULTIPLIER;
    hash ^= hash >> 32;
  }
  // The last one to seven bytes in two overlapping loads (or three bytes
  // that cover all of them): for a given length, different bytes give
  // different words, and no loop byte by byte.
  if (left >= 4) {
    const std::uint64_t low = wordAt<std::uint32_t>(bytes);
    const std::uint64_t high = wordAt<std::uint32_t>(bytes + left - 4);
    hash = (hash ^ (low | high << 32)) * MULTIPLIER;
  } else if (left > 0) {
    const auto byte = [bytes](std::size_t i) {
      return std::uint64_t{static_cast<unsigned char>(bytes[i])};
    };
    hash = (hash ^ (byte(0) | byte(left / 2) << 8 | byte(left - 1) << 16)) * MULTIPLIER;
  }
  hash ^= hash >> 29;
  hash *= 0xc4ceb9fe1a85ec53ULL;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

// Compared a word at a time and without a call, which would have the probe
// loop save and restore every register it uses.
bool sameText(std::string_view one, std::string_view other) {
  const std::size_t size = one.size();
  if (size != other.size()) return false;
  const char* a = one.data();
  const char* b = other.data();
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      if (wordAt<std::uint64_t>(a + i) != wordAt<std::uint64_t>(b + i)) return false;
    }
    return wordAt<std::uint64_t>(a + size - 8) == wordAt<std::uint64_t>(b + size - 8);
  }
  if (size >= 4) {
    return wordAt<std::uint32_t>(a) == wordAt<std::uint32_t>(b) &&
           wordAt<std::uint32_t>(a + size - 4) == wordAt<std::uint32_t>(b + size - 4);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::uint32_t hashIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::uint32_t idIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

}  // namespace

// Small, as a small model is the common case; a large one grows it a few times.
Symbols::Symbols() : starts{0}, slots(64, 0) {}

std::size_t Symbols::slotOf(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t entry = slots[slot];
    if (entry == 0) return slot;
    if (hashIn(entry) == hash && sameText(text(idIn(entry)), name)) return slot;
  }
}

std::uint32_t Symbols::intern(std::string_view name) {
  const std::uint32_t hash = hashOf(name);
  const std::size_t slot = slotOf(name, hash);
  if (slots[slot] != 0) return idIn(slots[slot]);
  return add(name, hash, slot);
}

// Apart from intern, whose common case, a name seen before, then saves no
// registers.
std::uint32_t Symbols::add(std::string_view name, std::uint32_t hash, std::size_t slot) {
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
