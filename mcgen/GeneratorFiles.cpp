/*
 * Decides whether a file that a generator names may be put in the output folder, and makes the
 * folders it needs. The name is first judged as text alone; the later steps look at the disk and
 * build paths from its parts without judging them again, so they need a name that passed. Checking
 * and making folders share one walk over the parents of the name. A problem comes back as words to
 * follow "it" in a message, and an empty string means no objection.
 */
#include "mcgen/GeneratorFiles.h"

#include <sys/stat.h>

#include <cerrno>

#include "language/ContentHash.h"
#include "language/PosixFiles.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/OutputRecord.h"

namespace {

constexpr std::size_t MOST_PART_BYTES = 255;
constexpr std::size_t MOST_NAME_BYTES = 1024;

// The explicit ranges do not depend on the locale, and leave out the bytes of any character beyond
// ASCII.
bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '+' || c == '.';
}

// Calls `each` with the path, in `dir`, of every folder that `name` stands
// in, outermost first, until it returns false.
template <typename Each>
bool forEachFolder(const std::string& dir, std::string_view name, Each each) {
  // For `a/b/c.h` the calls are for `a` and then `a/b`; the file itself is not visited. A name
  // without a slash makes no call and gives true.
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    if (!each(headerPath(dir, std::string(name.substr(0, slash))))) return false;
  }
  return true;
}

}  // namespace

std::string generatorFileNameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name[0] == '/') return "is an absolute path";
  if (name.size() > MOST_NAME_BYTES) {
    return "is " + std::to_string(name.size()) + " bytes long; a name has at most " +
           std::to_string(MOST_NAME_BYTES);
  }
  // `<=` lets the loop see an empty last part: for `a/`, `start` becomes 2, the size of the name,
  // and the part found there is empty. For `a`, `start` also becomes 2, past the size of 1, and
  // the loop ends.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    // Tested before the leading '.', which would match too and give a less fitting message.
    if (part == "..") return "leads out of the output folder ('..')";
    if (part.empty()) return "has an empty part ('//', or '/' at the end)";
    if (part[0] == '.' || part[0] == '-') {
      return "has a part that starts with '" + std::string(1, part[0]) +
             "' (hidden files and mcgen's own are not a generator's)";
    }
    if (part.size() > MOST_PART_BYTES) {
      return "has a part of " + std::to_string(part.size()) + " bytes; a file system allows " +
             std::to_string(MOST_PART_BYTES);
    }
    for (const char c : part) {
      if (isNameCharacter(c)) continue;
      // A plain char may be negative; as unsigned, the byte 0xC3 is shown as "byte 195".
      const auto byte = static_cast<unsigned char>(c);
      const std::string shown =
          byte >= 0x20 && byte < 0x7f ? "'" + std::string(1, c) + "'" : "byte " + std::to_string(byte);
      return "holds " + shown + "; a name takes letters, digits, '_', '-', '+', '.' and '/'";
    }
  }
  return "";
}

std::string generatorFoldersProblem(const std::string& dir, std::string_view name) {
  std::string problem;
  forEachFolder(dir, name, [&](const std::string& folder) {
    struct stat status {};
    // A folder that is not there yet holds none below it either.
    if (::lstat(folder.c_str(), &status) != 0) return false;
    // lstat looks at the link itself, where stat would report the folder it leads to and the link
    // would pass for a folder.
    if (S_ISLNK(status.st_mode)) {
      problem = "stands in " + folder + ", a symbolic link";
    } else if (!S_ISDIR(status.st_mode)) {
      problem = "stands in " + folder + ", which is no folder";
    }
    return problem.empty();
  });
  return problem;
}

std::string generatorReplacementProblem(const HeaderFolder& folder, FilesMcgenWrote& written,
                                        const std::string& name, const std::string& content) {
  if (!folder.mayHold(name)) return "";
  const std::string path = folder.pathOf(name);
  struct stat status {};
  // Nothing there, or nothing that can be looked at: writing it says why.
  if (::lstat(path.c_str(), &status) != 0) return "";
  ContentDigest now;
  // Equal bytes lose nothing, whoever wrote them; only when they differ is the digest of the file
  // compared with the record. A symbolic link or a folder is no regular file, and is refused.
  if (S_ISREG(status.st_mode) &&
      (folder.holdsExactly(name, content) ||
       (digestOfFile(path, now) && written.holds(name, now)))) {
    return "";
  }
  return "would replace " + path + ", which " +
         (S_ISREG(status.st_mode) && written.lists(name) ? "has changed since mcgen wrote it"
                                                          : "mcgen did not write");
}

bool makeGeneratorFolders(const std::string& dir, std::string_view name, std::string& reason) {
  return forEachFolder(dir, name, [&](const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) return true;
    // Kept at once, since the lstat below may change errno.
    const int error = errno;
    struct stat status {};
    // A folder that is there already, even one made a moment ago by another process, is as good as
    // a new one. A symbolic link to a folder is not.
    if (error == EEXIST && ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return true;
    }
    reason = "cannot create folder " + folder + ": " +
             (error == EEXIST ? std::string("it is no folder") : reasonOf(error));
    return false;
  });
}
