#ifndef LANGUAGE_CPP_STANDARDLIBRARYNAMES_H
#define LANGUAGE_CPP_STANDARDLIBRARYNAMES_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// A hash of a name that the compiler computes too (FNV-1a).
constexpr std::uint32_t nameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The first two bytes of a name that is not empty (the first and 0 for a
// name of one byte), folded into PAIR_BITS: names of a model rarely start
// as the names of a list do ("v12", "S3" against "void", "SEEK_SET").
constexpr std::size_t PAIR_BITS = 4096;
constexpr std::size_t pairOf(std::string_view name) {
  const auto first = static_cast<unsigned char>(name[0]);
  const auto second = name.size() > 1 ? static_cast<unsigned char>(name[1]) : 0u;
  return ((std::size_t{first} << 5) ^ second) % PAIR_BITS;
}

// An open-addressing table over a list of names, made at compile time: a
// lookup hashes the name once and mostly compares with none or one of them
// (a binary search compared with five or more).
template <std::size_t N>
struct NameIndex {
  static constexpr std::size_t slotsFor(std::size_t names) {
    std::size_t slots = 4;
    while (slots < 2 * names) slots *= 2;
    return slots;
  }
  static constexpr std::size_t SLOTS = slotsFor(N);

  std::uint16_t slots[SLOTS] = {};  // each 0 (empty) or a name's place in the list + 1
  std::uint64_t firstBytes[4] = {};  // a bit for each byte that a name starts with
  std::uint64_t firstPairs[PAIR_BITS / 64] = {};  // a bit for each pair of first bytes (see pairOf)
  bool sorted = true;                // kept sorted, so that a reader finds a name
  constexpr explicit NameIndex(const std::string_view (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0 && !(names[i - 1] < names[i])) sorted = false;
      if (!names[i].empty()) {
        const auto first = static_cast<unsigned char>(names[i][0]);
        firstBytes[first / 64] |= std::uint64_t{1} << (first % 64);
        const std::size_t pair = pairOf(names[i]);
        firstPairs[pair / 64] |= std::uint64_t{1} << (pair % 64);
      }
      std::size_t slot = nameHash(names[i]) & (SLOTS - 1);
      while (slots[slot] != 0) slot = (slot + 1) & (SLOTS - 1);
      slots[slot] = static_cast<std::uint16_t>(i + 1);
    }
  }
};

// A list of names with its index.
struct NameTable {
  const std::string_view* first;
  const std::string_view* last;
  const std::uint16_t* slots;
  std::size_t mask;  // the number of slots less one
  const std::uint64_t* firstBytes;
  const std::uint64_t* firstPairs;

  template <std::size_t N>
  constexpr NameTable(const std::string_view (&names)[N], const NameIndex<N>& index)
      : first(names),
        last(names + N),
        slots(index.slots),
        mask(NameIndex<N>::SLOTS - 1),
        firstBytes(index.firstBytes),
        firstPairs(index.firstPairs) {}

  bool contains(std::string_view name) const {
    // Most names looked up start with a byte that no name of a short list
    // starts with, and are told apart without hashing.
    return mayContain(name) && containsHashed(name, nameHash(name));
  }
  // Whether the table may hold `name`, told by its first bytes.
  bool mayContain(std::string_view name) const {
    if (name.empty()) return false;
    const auto byte = static_cast<unsigned char>(name[0]);
    if (!((firstBytes[byte / 64] >> (byte % 64)) & 1)) return false;
    const std::size_t pair = pairOf(name);
    return (firstPairs[pair / 64] >> (pair % 64)) & 1;
  }
  // The same of a name whose nameHash is `hash`, for a name looked up in
  // several tables.
  bool containsHashed(std::string_view name, std::uint32_t hash) const {
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const std::uint16_t entry = slots[slot];
      if (entry == 0) return false;
      if (first[entry - 1] == name) return true;
    }
  }
};

// The names, not reserved for the implementation, that are macros after the
// common C and C++ standard headers are included (errno, stdout, EOF...), and
// those that these headers declare as types at global scope (size_t, FILE...).
NameTable standardLibraryMacros();
NameTable standardLibraryGlobalTypes();
// Of the types, those that are structs, not typedefs.
NameTable standardLibraryGlobalClasses();

#endif
