/*
 * Answers a check's questions about files from the open documents first and from the disk second.
 * IndexSources brings each path to its normal form, so that different spellings share one entry in
 * `seen`, where importableAt and read note what they found. What the disk says comes from
 * DiskFiles, shared by the checks of a pass, which locks a shard only around its map and never
 * while it touches the disk. A successful read's entry replaces that of a look, and a later look
 * leaves it standing.
 */
#include "lsp/IndexSources.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

#include "language/ModelFile.h"

namespace {

// Lexically normal: most paths are so already, and are taken as they are.
std::string normal(const std::string& path) {
  // Plain string searches spare most paths the cost of a filesystem path: "/a/b" comes back as
  // given, while "/a//b", "/a/./b" and "/a/c/../b" are normalised, each to "/a/b".
  const bool plain = path.find("//") == std::string::npos && path.find("/./") == std::string::npos &&
                     path.find("/../") == std::string::npos && path.compare(0, 2, "./") != 0 &&
                     path.compare(0, 3, "../") != 0 && (path.size() < 2 || path.compare(path.size() - 2, 2, "/.") != 0) &&
                     (path.size() < 3 || path.compare(path.size() - 3, 3, "/..") != 0) && path != "." && path != "..";
  return plain ? path : std::filesystem::path(path).lexically_normal().string();
}

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

bool stampOf(const std::string& path, FileStamp& stamp) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Written only on success: after a false return the caller's stamp is as it was.
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.modified = nanoseconds(status.st_mtim);
  stamp.changed = nanoseconds(status.st_ctim);
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.inode = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool settledAt(std::int64_t now, const FileStamp& stamp) {
  // A time modified at 5.0 s looks like whole seconds and needs 2 s, so at 6.5 s it is not
  // settled; one of 5.3 s needs only 0.1 s and is settled at 5.45 s.
  const bool wholeSeconds = stamp.modified % 1000000000 == 0;
  return now - stamp.modified >= (wholeSeconds ? 2'000'000'000 : 100'000'000);
}

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

FileIdentity identityInMemory(const std::string& normalPath) {
  // A device that no disk has, as the open documents' own sources say.
  return {UINT64_MAX, std::hash<std::string>()(normalPath)};
}

const OpenTexts::Text* OpenTexts::find(const std::string& normalPath) const {
  const auto found = texts.find(normalPath);
  return found == texts.end() ? nullptr : &found->second;
}

std::shared_ptr<const DiskFiles::File> DiskFiles::lookAt(const std::string& path) {
  Shard& shard = shardOf(path);
  {
    const std::lock_guard<std::mutex> guard(shard.lock);
    const auto found = shard.files.find(path);
    if (found != shard.files.end()) return found->second;
  }
  // Looked at without the lock, so that a slow disk holds up no other path of the shard. Two
  // threads may both get here; emplace keeps the first entry and both return that one.
  auto file = std::make_shared<File>();
  file->importable = stampOf(path, file->stamp);
  file->identity = {file->stamp.device, file->stamp.inode};
  const std::lock_guard<std::mutex> guard(shard.lock);
  return shard.files.emplace(path, std::move(file)).first->second;
}

std::shared_ptr<const DiskFiles::File> DiskFiles::readAt(const std::string& path) {
  std::shared_ptr<const File> looked = lookAt(path);
  if (looked->read) return looked;
  // A copy is filled in and put in the entry's place, since other threads may be reading the old
  // one without a lock: a File is not changed once it is in the map.
  auto file = std::make_shared<File>(*looked);
  file->read = true;
  FileIdentity identity;
  file->readable = readModelFile(path, ModelFileKind::Regular, file->text, identity, file->reason);
  if (file->readable) {
    file->digest = digestOf(file->text);
    // The file at the path may have been replaced since the look, so the identity of what was
    // really read counts.
    file->identity = identity;
  }
  Shard& shard = shardOf(path);
  const std::lock_guard<std::mutex> guard(shard.lock);
  // Not null: lookAt has put an entry there, and none is ever removed.
  std::shared_ptr<File>& held = shard.files[path];
  // Another thread may have read it meanwhile: the first read counts.
  if (!held->read) held = std::move(file);
  return held;
}

FileIdentity IndexSources::identityOf(const std::string& path, const OpenTexts::Text& text) {
  if (text.identified) return text.identity;
  // An open document with a file on disk takes that file's identity, so that the same file reached
  // by another path counts as one with it.
  const std::shared_ptr<const DiskFiles::File> file = disk.lookAt(path);
  return file->importable ? file->identity : identityInMemory(path);
}

bool IndexSources::importableAt(const std::string& given, FileIdentity& identity) {
  const std::string path = normal(given);
  Looked& looked = seen[path];
  if (const OpenTexts::Text* text = open->find(path)) {
    identity = identityOf(path, *text);
    // A look knows no digest and must not wipe out the one of an earlier read.
    if (!looked.read) looked = {true, false, false, {}, identity};
    return true;
  }
  const std::shared_ptr<const DiskFiles::File> file = disk.lookAt(path);
  if (!file->importable) {
    // A path without a file is noted as well: should one appear there later, the check would no
    // longer read the same.
    if (!looked.read) looked = {};
    return false;
  }
  identity = file->identity;
  if (!looked.read) looked = {true, false, false, {}, identity};
  return true;
}

bool IndexSources::read(const std::string& given, ModelFileKind, std::string& text,
                        FileIdentity& identity, std::string& reason) {
  const std::string path = normal(given);
  Looked& looked = seen[path];
  if (const OpenTexts::Text* held = open->find(path)) {
    identity = identityOf(path, *held);
    text = *held->text;
    looked = {true, true, false, held->digest, identity};
    return true;
  }
  // Whatever the kind asked for: the index reads model files, which are
  // regular files.
  const std::shared_ptr<const DiskFiles::File> file = disk.readAt(path);
  if (!file->readable) {
    reason = file->reason;
    // The digest stays empty and `failed` is set, even where the path had no regular file.
    looked = {file->importable, false, true, {}, file->identity};
    return false;
  }
  text = file->text;
  identity = file->identity;
  looked = {true, true, false, file->digest, identity};
  return true;
}

std::string IndexSources::obstacleAt(const std::string& path) {
  if (open->find(normal(path))) return {};
  return obstacleToFileAt(path);
}

bool IndexSources::isPlainFolder(const std::string& path) { return plainFolderAt(path); }
