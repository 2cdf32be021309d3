/*
 * Keeps the numbered tables consistent as records of checks come and go. A path or key gets the
 * size of its table as its number and keeps it, while versions are counted by their users and
 * erased with the last one. A caller takes versions with useVersion(), then hands the record
 * listing them to setRoot().
 */
#include "lsp/IndexTables.h"

#include <algorithm>
#include <numeric>
#include <utility>

void IndexTables::rankPaths() {
  std::vector<std::uint32_t> order(paths.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return paths[a].path < paths[b].path; });
  ranks.assign(paths.size(), 0);
  // Paths b, c, a give the order 2, 0, 1 and so the ranks 1, 2, 0.
  for (std::uint32_t rank = 0; rank < order.size(); ++rank) ranks[order[rank]] = rank;
}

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
  // Starts at no users, since the next line counts this one; for a known version `occurrences` is
  // left unmoved.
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
  // Looked at before `record` is moved from.
  const bool hasDiagnostics = !record.published.empty() && !record.published[0].empty();
  const auto old = roots.find(path);
  if (old != roots.end()) {
    // A version in both records survives only if the new use was counted before this call.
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
