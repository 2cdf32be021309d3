/*
 * Hashes bytes that arrive in pieces, from memory or from a file read in blocks. append mixes
 * whole eight-byte words into the state and keeps up to seven left over in `pending` for the next
 * call; digest folds those and the size into a copy, so more may be appended after it.
 */
#include "language/sources/ContentHash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "language/system/PosixFiles.h"

namespace {

// Little-endian whatever the machine, so that a folder hashes the same on
// any of them.
std::uint64_t wordAt(const unsigned char* bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
  return word;
}

constexpr std::size_t READ_BLOCK = 64 * 1024;

}  // namespace

void ContentHash::append(const char* data, std::size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  size += count;
  // Completing the pending word first makes the cuts irrelevant: after pieces of 5 and 6 bytes,
  // three of the second fill the word and three wait.
  if (pendingSize > 0) {
    const std::size_t taken = std::min(count, sizeof pending - pendingSize);
    std::memcpy(pending + pendingSize, bytes, taken);
    pendingSize += taken;
    bytes += taken;
    count -= taken;
    if (pendingSize < sizeof pending) return;
    mix(wordAt(pending));
    pendingSize = 0;
  }
  for (; count >= 8; bytes += 8, count -= 8) mix(wordAt(bytes));
  std::memcpy(pending, bytes, count);
  pendingSize = count;
}

ContentDigest ContentHash::digest() const {
  std::uint64_t last = state;
  unsigned char tail[8] = {};
  std::memcpy(tail, pending, pendingSize);
  last = ((last ^ wordAt(tail)) * MULTIPLIER) ^ (last >> 29);
  // The size tells apart texts that differ only by trailing zero bytes.
  last = ((last ^ size) * MULTIPLIER);
  last ^= last >> 32;
  last *= MULTIPLIER;
  last ^= last >> 29;
  return {size, last};
}

ContentDigest digestOf(std::string_view text) {
  ContentHash hash;
  hash.append(text);
  return hash.digest();
}

bool digestOfFile(const std::string& path, ContentDigest& digest) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer. The type is then asked of
  // the open descriptor, so it is that of the very file read.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  const std::unique_ptr<char[]> block(new char[READ_BLOCK]);
  ContentHash hash;
  for (;;) {
    const ssize_t got = ::read(file.get(), block.get(), READ_BLOCK);
    if (got < 0 && errno == EINTR) continue;
    // `digest` is set only after the whole file is read; a failure leaves it as it was.
    if (got < 0) return false;
    if (got == 0) break;
    hash.append(block.get(), static_cast<std::size_t>(got));
  }
  digest = hash.digest();
  return true;
}
