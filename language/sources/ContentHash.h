#ifndef LANGUAGE_SOURCES_CONTENTHASH_H
#define LANGUAGE_SOURCES_CONTENTHASH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a file holds, in 64 bits and its size: how the output record tells
// whether a file is still the one mcgen wrote, wherever the folder has been
// copied to. It is no defence against a file made to collide, only against
// chance: a file changed by hand keeps its name and changes its hash.
struct ContentDigest {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const ContentDigest& other) const {
    return size == other.size && hash == other.hash;
  }
  bool operator!=(const ContentDigest& other) const { return !(*this == other); }
};

// Digests text given in pieces of any size: the result depends on the bytes
// alone, not on where they were cut. Eight bytes at a time, so that hashing
// a header costs little beside rendering it.
class ContentHash {
 public:
  void append(const char* data, std::size_t size);
  void append(std::string_view text) { append(text.data(), text.size()); }
  ContentDigest digest() const;

 private:
  void mix(std::uint64_t word) { state = ((state ^ word) * MULTIPLIER) ^ (state >> 29); }
  static constexpr std::uint64_t MULTIPLIER = 0x9e3779b97f4a7c15ull;

  std::uint64_t state = 0x6a09e667f3bcc908ull;
  std::uint64_t size = 0;
  unsigned char pending[8] = {};
  std::size_t pendingSize = 0;
};

ContentDigest digestOf(std::string_view text);
// The digest of the regular file at `path` (not followed when a symbolic
// link); false when it is none or cannot be read whole.
bool digestOfFile(const std::string& path, ContentDigest& digest);

#endif
