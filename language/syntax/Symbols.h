#ifndef LANGUAGE_SYNTAX_SYMBOLS_H
#define LANGUAGE_SYNTAX_SYMBOLS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Gives each distinct name of a model a small number, so that the checks
// index arrays instead of hashing names again and again. An open-addressing
// table over one pool of characters: a model of a million names takes a
// million lookups, and node-based maps spend most of that time missing the
// cache and allocating.
class Symbols {
 public:
  static constexpr std::uint32_t NONE = UINT32_MAX;

  Symbols();

  std::uint32_t intern(std::string_view name);
  // NONE for a name never interned.
  std::uint32_t find(std::string_view name) const;
  std::size_t size() const { return starts.size() - 1; }

 private:
  std::string_view text(std::uint32_t id) const {
    return std::string_view(pool.data() + starts[id], starts[id + 1] - starts[id]);
  }
  // The slot that holds `name`, or the empty slot where it belongs.
  std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
  [[gnu::noinline]] std::uint32_t add(std::string_view name, std::uint32_t hash, std::size_t slot);
  void grow();

  std::string pool;                 // every name, one after the other
  // Name i is pool[starts[i], starts[i + 1]); 32 bits, as ids are.
  std::vector<std::uint32_t> starts;
  // A power of two of slots, each 0 (empty) or the name's hash in the high
  // half and its id + 1 in the low half: a probe compares hashes without
  // touching the names, and growing needs no name again.
  std::vector<std::uint64_t> slots;
};

#endif
