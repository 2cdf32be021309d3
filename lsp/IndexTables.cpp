#include "lsp/IndexTables.h"

#include <utility>

std::uint32_t IndexTables::pathId(const std::string& path) {
  const auto [found, added] = pathIds.try_emplace(path, static_cast<std::uint32_t>(paths.size()));
  if (added) {
    PathEntry entry;
    entry.path = path;
    paths.push_back(std::move(entry));
  }
  return found->second;
}

std::uint32_t IndexTables::keyId(const std::string& key) {
  const auto [found, added] = keyIds.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
  if (added) keys.push_back(key);
  return found->second;
}

std::uint32_t IndexTables::useVersion(std::uint32_t path, const ContentDigest& digest,
                                      std::vector<IndexedOccurrence>& occurrences) {
  const auto [id, added] = versionIds.try_emplace({path, digest.size, digest.hash}, nextVersion);
  if (added) versions.emplace(nextVersion++, FileVersion{path, digest, std::move(occurrences), 0});
  ++versions.at(id->second).users;
  return id->second;
}

void IndexTables::dropUser(std::uint32_t version) {
  const auto found = versions.find(version);
  if (found == versions.end() || --found->second.users > 0) return;
  const FileVersion& gone = found->second;
  versionIds.erase({gone.path, gone.digest.size, gone.digest.hash});
  versions.erase(found);
}

void IndexTables::setRoot(std::uint32_t path, RootRecord record) {
  const bool hasDiagnostics = !record.published.empty() && !record.published[0].empty();
  const auto old = roots.find(path);
  if (old != roots.end()) {
    for (const std::uint32_t version : old->second.files) dropUser(version);
    old->second = std::move(record);
  } else {
    roots.emplace(path, std::move(record));
  }
  if (hasDiagnostics) {
    troubled.insert(path);
  } else {
    troubled.erase(path);
  }
}
