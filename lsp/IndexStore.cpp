/*
 * Turns the index's tables into one file and back, and chooses where that file lies. The file is a
 * header (magic, format, version, folder with its device and inode, digest of the body) and a body
 * of paths, keys, file versions and roots, in that order, later parts naming earlier ones by
 * position. write and read must mirror each other field by field, so a change to one calls for the
 * other and for a new FORMAT. read changes the caller's tables only after the whole body has
 * parsed. save and load move the bytes to and from the disk; load gives an empty text on failure,
 * which read refuses.
 */
#include "lsp/IndexStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "language/sources/ContentHash.h"
#include "language/system/PosixFiles.h"

namespace {

const char MAGIC[] = "mcgen-lsp index\n";
// Without the terminating zero, which is not written to the file.
constexpr std::size_t MAGIC_SIZE = sizeof MAGIC - 1;
// The format's version: a file of another is not read.
constexpr std::uint32_t FORMAT = 1;
// No index file is taken larger than this.
constexpr std::uint64_t MOST_BYTES = std::uint64_t{4} << 30;

// Little-endian numbers and counted strings.
class Out {
 public:
  void u8(std::uint8_t value) { text.push_back(static_cast<char>(value)); }
  void u32(std::uint32_t value) {
    // Lowest byte first, whatever the machine's own order: 0x01020304 becomes the bytes 04 03 02
    // 01, and In::u32 builds it up again from the last byte down.
    for (int i = 0; i < 4; ++i) text.push_back(static_cast<char>(value >> (8 * i)));
  }
  void u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) text.push_back(static_cast<char>(value >> (8 * i)));
  }
  void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
  void string(const std::string& value) {
    // The length goes first and no terminator follows, so a string may hold any bytes.
    u32(static_cast<std::uint32_t>(value.size()));
    text += value;
  }
  void digest(const ContentDigest& value) {
    u64(value.size);
    u64(value.hash);
  }
  std::string text;
};

// Reads what Out wrote, every read checked against the bytes there are:
// once one fails, every read after it fails too.
class In {
 public:
  // Reads the bytes from `from` up to, not including, `to`. The text is held by reference and must
  // outlive the reader.
  In(const std::string& text, std::size_t from, std::size_t to) : text(text), at(from), end(to) {}

  bool ok() const { return good; }
  std::size_t position() const { return at; }
  bool done() const { return good && at == end; }
  std::uint8_t u8() {
    if (!take(1)) return 0;
    // take has already moved `at` past the bytes, so they are found behind it.
    return static_cast<std::uint8_t>(text[at - 1]);
  }
  std::uint32_t u32() {
    if (!take(4)) return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(text[at - 4 + i]);
    return value;
  }
  std::uint64_t u64() {
    if (!take(8)) return 0;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(text[at - 8 + i]);
    return value;
  }
  std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
  std::string string() {
    const std::uint32_t size = u32();
    // The length is checked against the bytes left before anything is copied, so a wrong one gives
    // an empty string and a failed reader, not a huge allocation.
    if (!take(size)) return {};
    return text.substr(at - size, size);
  }
  ContentDigest digest() {
    ContentDigest value;
    value.size = u64();
    value.hash = u64();
    return value;
  }
  // A count of things of `least` bytes each at least: no more than the
  // bytes left can hold, so that a wrong count never makes a large table.
  std::uint32_t count(std::size_t least) {
    const std::uint32_t value = u32();
    // With 100 bytes left and things of at least 29 bytes, 3 is the largest count taken; 4 fails
    // the reader.
    if (good && value > (end - at) / least) good = false;
    return good ? value : 0;
  }
  // A number below `bound`, or `allowed`.
  std::uint32_t below(std::uint32_t bound, std::uint32_t allowed = UINT32_MAX - 1) {
    const std::uint32_t value = u32();
    if (value >= bound && value != allowed) good = false;
    return good ? value : 0;
  }
  void fail() { good = false; }

 private:
  bool take(std::size_t size) {
    // Compares with what is left instead of adding to `at`: the sum could overflow, while `at`
    // never passes `end`.
    if (!good || end - at < size) {
      good = false;
      return false;
    }
    at += size;
    return true;
  }

  const std::string& text;
  std::size_t at, end;
  bool good = true;
};

// Device and inode tell whether the folder at this path is still the same one; both are left alone
// when there is no folder.
bool folderStamp(const std::string& folder, std::uint64_t& device, std::uint64_t& inode) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  device = static_cast<std::uint64_t>(status.st_dev);
  inode = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

void writeRange(Out& out, const TextRange& range) {
  out.u32(range.start.line);
  out.u32(range.start.character);
  out.u32(range.end.line);
  out.u32(range.end.character);
}

TextRange readRange(In& in) {
  TextRange range;
  range.start.line = in.u32();
  range.start.character = in.u32();
  range.end.line = in.u32();
  range.end.character = in.u32();
  return range;
}

void writeDiagnostic(Out& out, const PublishedDiagnostic& diagnostic) {
  writeRange(out, diagnostic.range);
  out.u8(static_cast<std::uint8_t>(diagnostic.severity));
  out.string(diagnostic.code);
  out.string(diagnostic.message);
  out.u32(static_cast<std::uint32_t>(diagnostic.related.size()));
  for (const RelatedInformation& related : diagnostic.related) {
    out.string(related.location.uri);
    writeRange(out, related.location.range);
    out.string(related.message);
  }
}

PublishedDiagnostic readDiagnostic(In& in) {
  PublishedDiagnostic diagnostic;
  diagnostic.range = readRange(in);
  diagnostic.severity = in.u8();
  // The protocol numbers severities from 1 (error) to 4 (hint).
  if (diagnostic.severity < 1 || diagnostic.severity > 4) in.fail();
  diagnostic.code = in.string();
  diagnostic.message = in.string();
  const std::uint32_t related = in.count(28);
  for (std::uint32_t i = 0; i < related && in.ok(); ++i) {
    RelatedInformation made;
    made.location.uri = in.string();
    made.location.range = readRange(in);
    made.message = in.string();
    diagnostic.related.push_back(std::move(made));
  }
  return diagnostic;
}

// A folder that the index may be kept in: made if missing (its parent
// must be there), a folder itself and no symbolic link, and writable; with
// `ownOnly`, the user's own.
bool usableFolder(const std::string& folder, bool ownOnly, mode_t mode, std::string& problem) {
  struct stat status {};
  // lstat does not follow a link, so a symbolic link to a folder ends up as "is not a folder"
  // below.
  if (::lstat(folder.c_str(), &status) != 0) {
    // EEXIST is no failure: another process may have made the folder between the two calls, and
    // the second lstat then tells what is there. `mode` counts only for a folder made here; one
    // that was there keeps its own.
    if (errno != ENOENT || (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) ||
        ::lstat(folder.c_str(), &status) != 0) {
      problem = folder + ": " + reasonOf(errno);
      return false;
    }
  }
  if (!S_ISDIR(status.st_mode)) {
    problem = folder + " is not a folder";
    return false;
  }
  if (ownOnly && status.st_uid != ::geteuid()) {
    problem = folder + " is another user's";
    return false;
  }
  // Making and renaming files in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    problem = folder + ": " + reasonOf(errno);
    return false;
  }
  return true;
}

std::string hexOf(std::uint64_t value) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string text(16, '0');
  // Filled from the last digit backwards and always 16 digits long: 255 gives 00000000000000ff.
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = DIGITS[value & 15];
  return text;
}

}  // namespace

namespace IndexStore {

// The first choice is .cache/mcgen-lsp within the folder itself, the second a place of its own in
// the user's cache. Only the innermost folder of the first choice must be the user's own.
// `problem` is set only when both fail, and then tells the reasons for both; the result is then
// empty.
std::string locationFor(const std::string& folder, std::string& problem) {
  std::string inTree;
  const std::string cache = folder + "/.cache";
  if (usableFolder(cache, false, 0755, inTree) &&
      usableFolder(cache + "/mcgen-lsp", true, 0700, inTree)) {
    return cache + "/mcgen-lsp/index";
  }
  std::string base;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Only absolute paths are taken, as a relative one would depend on the directory that the
  // process runs in. A usable XDG_CACHE_HOME goes before HOME.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.cache";
  } else {
    problem = inTree + "; and neither XDG_CACHE_HOME nor HOME names a folder";
    return "";
  }
  std::error_code ignored;
  // usableFolder makes just the last folder of a path, so the ones above are made here. An error
  // need not be reported: it shows up in the check of `own` below.
  std::filesystem::create_directories(base, ignored);
  std::string inCache;
  const std::string own = base + "/mcgen-lsp";
  // The folder's path becomes a name of fixed length without slashes. Should two folders share a
  // hash, the path in the file's header still tells them apart, and read refuses the other's
  // index.
  const std::string forFolder = own + "/" + hexOf(digestOf(folder).hash);
  if (usableFolder(own, true, 0700, inCache) && usableFolder(forFolder, true, 0700, inCache)) {
    return forFolder + "/index";
  }
  problem = inTree + "; " + inCache;
  return "";
}

// Works in two passes: the first numbers all that the kept roots refer to, the second writes it in
// that order. Paths, keys and versions that no kept root reaches are left out, so the file does
// not grow with what the tables no longer need.
std::string write(const IndexTables& tables, const std::string& folder, const std::string& version,
                  const std::function<bool(const std::string& root)>& keep) {
  // The tables' numbers of what the kept roots refer to, numbered anew.
  std::unordered_map<std::uint32_t, std::uint32_t> pathsKept, keysKept, versionsKept;
  std::vector<std::uint32_t> pathOrder, keyOrder, versionOrder, rootOrder;
  const auto number = [](std::unordered_map<std::uint32_t, std::uint32_t>& kept,
                         std::vector<std::uint32_t>& order, std::uint32_t id) {
    // An id gets the next number at its first sight and the same one after that: the ids 7, 3, 7
    // give 0, 1, 0, and `order` becomes 7, 3, which is the order they are written in.
    const auto [found, added] = kept.try_emplace(id, static_cast<std::uint32_t>(order.size()));
    if (added) order.push_back(id);
    return found->second;
  };
  for (const auto& [path, root] : tables.roots) {
    if (!keep(tables.paths[path].path)) continue;
    rootOrder.push_back(path);
    number(pathsKept, pathOrder, path);
    for (const LookedAt& looked : root.looked) number(pathsKept, pathOrder, looked.path);
    for (const std::uint32_t id : root.files) {
      // A version shared by several roots is numbered once, and its path and keys have been
      // numbered with it.
      if (versionsKept.count(id)) continue;
      number(versionsKept, versionOrder, id);
      const FileVersion& file = tables.versions.at(id);
      number(pathsKept, pathOrder, file.path);
      for (const IndexedOccurrence& occurrence : file.occurrences) {
        // NO_KEY marks an occurrence without a key; it is no place in the key table and is written
        // as it is.
        if (occurrence.key != NO_KEY) number(keysKept, keyOrder, occurrence.key);
      }
    }
  }
  Out out;
  out.u32(static_cast<std::uint32_t>(pathOrder.size()));
  for (const std::uint32_t id : pathOrder) {
    const PathEntry& path = tables.paths[id];
    out.string(path.path);
    out.u64(path.identity.first);
    out.u64(path.identity.second);
    out.u8(path.stamped);
    out.u8(path.settled);
    out.u64(path.stamp.size);
    out.i64(path.stamp.modified);
    out.i64(path.stamp.changed);
    out.u64(path.stamp.device);
    out.u64(path.stamp.inode);
    out.digest(path.digest);
  }
  out.u32(static_cast<std::uint32_t>(keyOrder.size()));
  for (const std::uint32_t id : keyOrder) out.string(tables.keys[id]);
  out.u32(static_cast<std::uint32_t>(versionOrder.size()));
  for (const std::uint32_t id : versionOrder) {
    const FileVersion& file = tables.versions.at(id);
    // The lookups with `at` rely on the first pass: an id that it did not number would throw here.
    out.u32(pathsKept.at(file.path));
    out.digest(file.digest);
    out.u32(static_cast<std::uint32_t>(file.occurrences.size()));
    for (const IndexedOccurrence& occurrence : file.occurrences) {
      out.u8(static_cast<std::uint8_t>(occurrence.kind));
      out.u8(occurrence.declaration);
      out.u32(occurrence.key == NO_KEY ? NO_KEY : keysKept.at(occurrence.key));
      out.u32(occurrence.start.line);
      for (const std::uint32_t column : occurrence.start.column) out.u32(column);
      out.u32(occurrence.length);
    }
  }
  out.u32(static_cast<std::uint32_t>(rootOrder.size()));
  // The roots come last, as they refer to paths and versions that a reader must know by then.
  for (const std::uint32_t id : rootOrder) {
    const RootRecord& root = tables.roots.at(id);
    out.u32(pathsKept.at(id));
    out.u64(root.flags);
    out.u32(static_cast<std::uint32_t>(root.looked.size()));
    for (const LookedAt& looked : root.looked) {
      out.u32(pathsKept.at(looked.path));
      // One bit each, from the lowest: found, read, failed. A path found and read gives 3, one
      // found that could not be read gives 5.
      out.u8(static_cast<std::uint8_t>(looked.what.found | looked.what.read << 1 | looked.what.failed << 2));
      out.digest(looked.what.digest);
      out.u64(looked.what.identity.first);
      out.u64(looked.what.identity.second);
    }
    out.u32(static_cast<std::uint32_t>(root.files.size()));
    for (const std::uint32_t file : root.files) out.u32(versionsKept.at(file));
    out.u8(root.unreadable);
    out.string(root.unreadableReason);
    out.u32(static_cast<std::uint32_t>(root.published.size()));
    for (const std::vector<PublishedDiagnostic>& list : root.published) {
      out.u32(static_cast<std::uint32_t>(list.size()));
      for (const PublishedDiagnostic& diagnostic : list) writeDiagnostic(out, diagnostic);
    }
    out.u32(static_cast<std::uint32_t>(root.errors.size()));
    for (const std::string& error : root.errors) out.string(error);
    out.string(root.flagsProblem);
  }

  // Built after the body because it carries the body's digest, though it stands before it in the
  // file.
  Out header;
  header.text.assign(MAGIC, MAGIC_SIZE);
  header.u32(FORMAT);
  header.string(version);
  header.string(folder);
  std::uint64_t device = 0, inode = 0;
  folderStamp(folder, device, inode);
  header.u64(device);
  header.u64(inode);
  header.digest(digestOf(out.text));
  return header.text + out.text;
}

bool read(const std::string& text, const std::string& folder, const std::string& version,
          IndexTables& tables) {
  if (text.size() < MAGIC_SIZE || text.compare(0, MAGIC_SIZE, MAGIC) != 0) return false;
  In header(text, MAGIC_SIZE, text.size());
  std::uint64_t device = 0, inode = 0;
  // The fields are read within the condition in the order they were written, which the
  // left-to-right evaluation of || keeps; moving a term would shift all the later reads. Comparing
  // device and inode refuses an index made for another folder that has since taken the same path.
  if (header.u32() != FORMAT || header.string() != version || header.string() != folder ||
      !folderStamp(folder, device, inode) || header.u64() != device || header.u64() != inode) {
    return false;
  }
  // The rest follows the header, and is whole.
  const ContentDigest digest = header.digest();
  const std::size_t start = header.position();
  // The size is compared first, so a file cut short is refused without hashing it.
  if (!header.ok() || digest.size != text.size() - start ||
      digestOf(std::string_view(text).substr(start)) != digest) {
    return false;
  }
  In in(text, start, text.size());

  // Read whole into tables of the file's own, then taken in.
  IndexTables read;
  const std::uint32_t pathCount = in.count(4);
  for (std::uint32_t i = 0; i < pathCount && in.ok(); ++i) {
    PathEntry path;
    path.path = in.string();
    path.identity.first = in.u64();
    path.identity.second = in.u64();
    path.stamped = in.u8() != 0;
    path.settled = in.u8() != 0;
    path.stamp.size = in.u64();
    path.stamp.modified = in.i64();
    path.stamp.changed = in.i64();
    path.stamp.device = in.u64();
    path.stamp.inode = in.u64();
    path.digest = in.digest();
    read.paths.push_back(std::move(path));
  }
  const std::uint32_t keyCount = in.count(4);
  for (std::uint32_t i = 0; i < keyCount && in.ok(); ++i) read.keys.push_back(in.string());
  std::vector<FileVersion> versions;
  // The least size of a version: 4 bytes of path number, 16 of digest and 4 for the count of its
  // occurrences. Such bounds must follow any change to the layout.
  const std::uint32_t versionCount = in.count(24);
  for (std::uint32_t i = 0; i < versionCount && in.ok(); ++i) {
    FileVersion file;
    file.path = in.below(pathCount);
    file.digest = in.digest();
    const std::uint32_t occurrences = in.count(26);
    for (std::uint32_t o = 0; o < occurrences && in.ok(); ++o) {
      IndexedOccurrence occurrence;
      const std::uint8_t kind = in.u8();
      // Import must stay the last kind: one added after it would be refused here unless this bound
      // moves with it.
      if (kind > static_cast<std::uint8_t>(SymbolKind::Import)) in.fail();
      occurrence.kind = static_cast<SymbolKind>(kind);
      occurrence.declaration = in.u8() != 0;
      occurrence.key = in.below(keyCount, NO_KEY);
      occurrence.start.line = in.u32();
      for (std::uint32_t& column : occurrence.start.column) column = in.u32();
      occurrence.length = in.u32();
      file.occurrences.push_back(occurrence);
    }
    versions.push_back(std::move(file));
  }
  std::vector<std::pair<std::uint32_t, RootRecord>> roots;
  const std::uint32_t rootCount = in.count(29);
  for (std::uint32_t i = 0; i < rootCount && in.ok(); ++i) {
    RootRecord root;
    const std::uint32_t path = in.below(pathCount);
    root.flags = in.u64();
    // 37 bytes each: a path number of 4, the bits in 1, the digest in 16 and the identity in 16.
    const std::uint32_t looked = in.count(37);
    for (std::uint32_t l = 0; l < looked && in.ok(); ++l) {
      LookedAt made;
      made.path = in.below(pathCount);
      const std::uint8_t bits = in.u8();
      made.what.found = bits & 1;
      made.what.read = bits & 2;
      made.what.failed = bits & 4;
      made.what.digest = in.digest();
      made.what.identity.first = in.u64();
      made.what.identity.second = in.u64();
      root.looked.push_back(made);
    }
    const std::uint32_t files = in.count(4);
    for (std::uint32_t f = 0; f < files && in.ok(); ++f) root.files.push_back(in.below(versionCount));
    root.unreadable = in.u8() != 0;
    root.unreadableReason = in.string();
    const std::uint32_t lists = in.count(4);
    // write stores as many lists as a root has, so a root's `published` must hold one or three:
    // any other number makes read refuse the whole file.
    if (lists != 1 && lists != 3) in.fail();
    for (std::uint32_t l = 0; l < lists && in.ok(); ++l) {
      std::vector<PublishedDiagnostic> list;
      // 29 bytes at least: 16 of range, 1 of severity, and 4 each for the lengths of code and
      // message and the count of related places.
      const std::uint32_t count = in.count(29);
      for (std::uint32_t d = 0; d < count && in.ok(); ++d) list.push_back(readDiagnostic(in));
      root.published.push_back(std::move(list));
    }
    const std::uint32_t errors = in.count(4);
    for (std::uint32_t e = 0; e < errors && in.ok(); ++e) root.errors.push_back(in.string());
    root.flagsProblem = in.string();
    roots.emplace_back(path, std::move(root));
  }
  // Fails too when bytes are left over, as the body must end exactly with the last root.
  if (!in.done()) return false;

  // Taken in: each path, key and version by the tables' own numbers; a
  // root that the tables have already keeps its record.
  std::vector<std::uint32_t> pathIds, keyIds;
  for (const PathEntry& path : read.paths) {
    // The file's numbers and the tables' differ: path 0 of the file may be 12 in the tables, and
    // then pathIds[0] is 12. The later steps translate through these lists.
    const std::uint32_t id = tables.pathId(path.path);
    PathEntry& entry = tables.paths[id];
    // An entry that the tables have stamped already is kept over the file's.
    if (!entry.stamped) entry = path;
    pathIds.push_back(id);
  }
  for (const std::string& key : read.keys) keyIds.push_back(tables.keyId(key));
  for (FileVersion& file : versions) {
    file.path = pathIds[file.path];
    for (IndexedOccurrence& occurrence : file.occurrences) {
      if (occurrence.key != NO_KEY) occurrence.key = keyIds[occurrence.key];
    }
  }
  for (auto& [path, root] : roots) {
    const std::uint32_t id = pathIds[path];
    // Skipped before its versions are used, so those that only such roots name never enter the
    // tables.
    if (tables.roots.count(id)) continue;
    for (LookedAt& looked : root.looked) looked.path = pathIds[looked.path];
    for (std::uint32_t& file : root.files) {
      FileVersion& version = versions[file];
      // The occurrences are not moved from, since several roots may name the same version.
      file = tables.useVersion(version.path, version.digest, version.occurrences);
    }
    tables.setRoot(id, std::move(root));
  }
  return true;
}

bool save(const std::string& path, const std::string& text, std::string& problem) {
  static std::atomic<unsigned> saved{0};
  // The process number keeps processes apart and the counter the saves within one. The name lies
  // beside `path`, in the same folder, so that the rename stays within one file system.
  const std::string temporary =
      path + ".new." + std::to_string(::getpid()) + "." + std::to_string(saved++);
  {
    // O_EXCL makes the open fail when the name exists, so no other file is ever written over, and
    // 0600 leaves the new one to its owner.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    // close is checked as well, since some write errors are reported only then.
    if (!file.isOpen() || !writeAll(file.get(), text) || !file.close()) {
      // Put together before the unlink, which could change errno.
      problem = "cannot write " + temporary + ": " + reasonOf(errno);
      ::unlink(temporary.c_str());
      return false;
    }
  }
  // The rename replaces the old file in one step: whoever opens `path` gets the old index or the
  // new one, whole in either case.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    problem = "cannot put " + temporary + " in place of " + path + ": " + reasonOf(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string load(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer should a pipe lie at this path; the
  // S_ISREG test then turns it down.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  // fstat asks about the file that is open, not about whatever the path names by now.
  if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) > MOST_BYTES) {
    return "";
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t part = ::read(file.get(), &text[got], text.size() - got);
    if (part < 0 && errno == EINTR) continue;
    // An end of file before the expected size means that the file shrank meanwhile; a part of it
    // is of no use, so it counts as a failure like an error does.
    if (part <= 0) return "";
    got += static_cast<std::size_t>(part);
  }
  return text;
}

}  // namespace IndexStore
