#include "language/sources/MemorySources.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Identities on a device that no disk has.
constexpr std::uint64_t MEMORY_DEVICE = UINT64_MAX;

std::string normalised(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

bool MemorySources::set(const std::string& path, std::string text) {
  const auto [entry, added] = texts.try_emplace(normalised(path), Held{{}, nextNumber});
  if (added) {
    ++nextNumber;
  } else if (entry->second.text == text) {
    return false;
  }
  entry->second.text = std::move(text);
  return true;
}

void MemorySources::remove(const std::string& path) { texts.erase(normalised(path)); }

const MemorySources::Held* MemorySources::held(const std::string& path) const {
  const auto found = texts.find(normalised(path));
  return found == texts.end() ? nullptr : &found->second;
}

const std::string* MemorySources::find(const std::string& path) const {
  const Held* text = held(path);
  return text ? &text->text : nullptr;
}

// A text in memory is the same file as the one at its path below, so that
// another path to that file reaches it only once.
FileIdentity MemorySources::identityOf(const std::string& path, const Held& text) {
  FileIdentity identity;
  if (below && below->importableAt(path, identity)) return identity;
  return {MEMORY_DEVICE, text.number};
}

bool MemorySources::importableAt(const std::string& path, FileIdentity& identity) {
  if (const Held* text = held(path)) {
    identity = identityOf(path, *text);
    return true;
  }
  return below && below->importableAt(path, identity);
}

bool MemorySources::read(const std::string& path, ModelFileKind kind, std::string& text,
                         FileIdentity& identity, std::string& reason) {
  if (const Held* found = held(path)) {
    text = found->text;
    identity = identityOf(path, *found);
    return true;
  }
  if (below) return below->read(path, kind, text, identity, reason);
  // In the system's words, so that a run in memory says what mcgen says.
  reason = std::generic_category().message(ENOENT);
  return false;
}
