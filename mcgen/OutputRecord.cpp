#include "mcgen/OutputRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "generators/HeaderNames.h"
#include "language/ModelFile.h"
#include "language/PosixFiles.h"
#include "mcgen/FaultPoints.h"
#include "mcgen/RecordFields.h"
#include "mcgen/GeneratorFiles.h"
#include "mcgen/RunTemporaries.h"

namespace {

const std::string VERSION_LINE = "mcgen-outputs 2";
const std::string FIRST_VERSION_LINE = "mcgen-outputs 1";
constexpr std::size_t RUNS_DIGITS = 16;
constexpr std::size_t HASH_DIGITS = 16;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isHexNumber(std::string_view field, std::size_t digits) {
  return field.size() == digits && std::all_of(field.begin(), field.end(), isHexDigit);
}

// Only a name that mcgen writes is ever removed: that of a generated
// header, one that --umbrella takes, or one that a generator may ask for
// (no blank, no "..", no absolute path), so a record that someone wrote by
// hand cannot reach outside the folder.
bool isHeaderName(std::string_view name) {
  // A generated header's name, the common case, is told first, and cheaply.
  if (name.size() > 2 && name.compare(name.size() - 2, 2, ".H") == 0 &&
      std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.';
      })) {
    return true;
  }
  return umbrellaNameProblem(std::string(name)).empty() || generatorFileNameProblem(name).empty();
}

// "RUNS NAME SIZE HASH"
bool parseLine(std::string_view line, RecordedFile& file) {
  const std::string_view runs = nextField(line), name = nextField(line);
  const std::string_view size = nextField(line), hash = nextField(line);
  if (!line.empty() || !isHexNumber(runs, RUNS_DIGITS) || !isHeaderName(name) ||
      !readNumber(size, file.digest.size) || !isHexNumber(hash, HASH_DIGITS) ||
      !readNumber(hash, file.digest.hash, 16)) {
    return false;
  }
  file.runs = runs;
  file.name = name;
  return true;
}

// Calls `each` on every whole line after the first, when the first is
// `version`; a last line without its newline has been cut short: it is no
// line.
template <typename Each>
bool forEachLine(std::string_view text, std::string_view version, Each each) {
  std::size_t end = text.find('\n');
  if (end == std::string_view::npos || text.substr(0, end) != version) return false;
  for (std::size_t start = end + 1; (end = text.find('\n', start)) != std::string_view::npos;
       start = end + 1) {
    each(text.substr(start, end - start));
  }
  return true;
}

// Calls `each` on every line of `journal` that names a file.
template <typename Each>
void forEachJournaled(const RunTemporaries::Journal& journal, Each each) {
  const std::string_view version(RunTemporaries::JOURNAL_VERSION_LINE,
                                 std::string_view(RunTemporaries::JOURNAL_VERSION_LINE).size() - 1);
  forEachLine(journal.text, version, [&](std::string_view line) {
    RecordedFile file;
    if (parseLine(line, file)) each(file);
  });
}

// A line of a run's inputs, kept as it stands.
struct InputsLine {
  std::string_view runs;
  std::string_view line;  // without its newline
};

bool isInputsLine(std::string_view line) {
  std::string_view runs;
  RunInputs inputs;
  return parseInputsLine(line, runs, inputs);
}

// What a file of the first version's record was once written.
struct FileStamp {
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t seconds = 0;  // of the modification time
  long nanoseconds = 0;
  bool operator==(const FileStamp& other) const {
    return inode == other.inode && size == other.size && seconds == other.seconds &&
           nanoseconds == other.nanoseconds;
  }
};

// "RUNS NAME INODE SIZE SECONDS.NANOSECONDS"
bool parseFirstVersionLine(std::string_view line, RecordedFile& file, FileStamp& stamp) {
  const std::string_view runs = nextField(line), name = nextField(line);
  const std::string_view inode = nextField(line), size = nextField(line);
  const std::string_view time = nextField(line);
  const std::size_t dot = time.find('.');
  if (!line.empty() || !isHexNumber(runs, RUNS_DIGITS) || !isHeaderName(name) ||
      dot == std::string_view::npos || time.size() - dot - 1 != 9 ||
      !readNumber(inode, stamp.inode) || !readNumber(size, stamp.size) ||
      !readNumber(time.substr(0, dot), stamp.seconds) ||
      !readNumber(time.substr(dot + 1), stamp.nanoseconds)) {
    return false;
  }
  file.runs = runs;
  file.name = name;
  return true;
}

// The file of that name in the folder as it is now; false when it is no
// regular file (a symbolic link is taken as itself).
bool statNow(const HeaderFolder& folder, std::string_view name, struct stat& status) {
  return ::lstat(folder.pathOf(std::string(name)).c_str(), &status) == 0 &&
         S_ISREG(status.st_mode);
}

// The lines of the record `text`: of this version, or of the first, each
// file that is still the one recorded taken at its present bytes.
std::vector<RecordedFile> readRecord(const HeaderFolder& folder, std::string_view text,
                                     bool& current, std::vector<InputsLine>& inputs) {
  std::vector<RecordedFile> files;
  current = forEachLine(text, VERSION_LINE, [&](std::string_view line) {
    RecordedFile file;
    if (parseLine(line, file)) {
      files.push_back(file);
    } else if (isInputsLine(line)) {
      inputs.push_back({line.substr(0, RUNS_DIGITS), line});
    }
  });
  if (current) return files;
  forEachLine(text, FIRST_VERSION_LINE, [&](std::string_view line) {
    RecordedFile file;
    FileStamp stamp;
    struct stat status {};
    if (!parseFirstVersionLine(line, file, stamp) || !statNow(folder, file.name, status)) return;
    const FileStamp now{static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec),
                        static_cast<long>(status.st_mtim.tv_nsec)};
    if (now == stamp && digestOfFile(folder.pathOf(std::string(file.name)), file.digest)) {
      files.push_back(file);
    }
  });
  return files;
}

void appendDigest(std::string& text, const ContentDigest& digest) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, digest.size).ptr);
  text += ' ';
  static const char hex[] = "0123456789abcdef";
  std::uint64_t hash = digest.hash;
  for (std::size_t i = HASH_DIGITS; i-- > 0; hash >>= 4) digits[i] = hex[hash & 15];
  text.append(digits, HASH_DIGITS);
}

void appendLine(std::string& text, std::string_view runs, std::string_view name,
                const ContentDigest& digest) {
  text += runs;
  text += ' ';
  text += name;
  text += ' ';
  appendDigest(text, digest);
  text += '\n';
}

bool sameLine(const RecordedFile& a, const RecordedFile& b) {
  return a.runs == b.runs && a.name == b.name && a.digest == b.digest;
}

// Lines that a merge doubled go, the first of each kept, in place.
void dropRepeatedLines(std::vector<RecordedFile>& files) {
  struct LineHash {
    std::size_t operator()(const RecordedFile* file) const {
      return std::hash<std::string_view>()(file->name) ^ file->digest.hash;
    }
  };
  struct LineEqual {
    bool operator()(const RecordedFile* a, const RecordedFile* b) const { return sameLine(*a, *b); }
  };
  std::unordered_set<const RecordedFile*, LineHash, LineEqual> seen;
  std::vector<RecordedFile> kept;
  kept.reserve(files.size());
  for (const RecordedFile& file : files) {
    if (seen.insert(&file).second) kept.push_back(file);
  }
  files.swap(kept);
}

bool byRuns(const RecordedFile& a, const RecordedFile& b) { return a.runs < b.runs; }

}  // namespace

const char* const OUTPUT_RECORD_NAME = ".mcgen-outputs";

std::string runsOf(std::vector<std::string> modelFiles) {
  std::sort(modelFiles.begin(), modelFiles.end());
  modelFiles.erase(std::unique(modelFiles.begin(), modelFiles.end()), modelFiles.end());
  // FNV-1a over the names, each ended by a zero byte, which no path holds.
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string& file : modelFiles) {
    for (const char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string runs(RUNS_DIGITS, '0');
  for (std::size_t i = RUNS_DIGITS; i-- > 0; hash >>= 4) runs[i] = digits[hash & 15];
  return runs;
}

std::string outputRecordLine(std::string_view runs, std::string_view name,
                             const ContentDigest& digest) {
  std::string line;
  appendLine(line, runs, name, digest);
  return line;
}

std::string outputRecordText(const std::vector<const RecordedFile*>& files,
                             const std::vector<std::string_view>& inputsLines) {
  std::string text = VERSION_LINE + "\n";
  text.reserve(files.size() * 64);
  auto inputs = inputsLines.begin();
  for (const RecordedFile* file : files) {
    for (; inputs != inputsLines.end() && inputs->substr(0, RUNS_DIGITS) < file->runs; ++inputs) {
      text += *inputs;
    }
    appendLine(text, file->runs, file->name, file->digest);
  }
  for (; inputs != inputsLines.end(); ++inputs) text += *inputs;
  return text;
}

std::vector<RecordedFile> parseOutputRecord(std::string_view text) {
  std::vector<RecordedFile> files;
  forEachLine(text, VERSION_LINE, [&](std::string_view line) {
    RecordedFile file;
    if (parseLine(line, file)) files.push_back(file);
  });
  return files;
}

void FilesMcgenWrote::readOnce() {
  if (!read) {
    read = true;
    FileIdentity identity;
    std::string reason;
    bool current = false;
    if (readModelFile(folder.pathOf(OUTPUT_RECORD_NAME), ModelFileKind::Regular, record, identity,
                      reason)) {
      std::vector<InputsLine> inputs;
      files = readRecord(folder, record, current, inputs);
    }
    journals = folder.otherJournals();
    for (const RunTemporaries::Journal& journal : journals) {
      forEachJournaled(journal, [&](const RecordedFile& file) { files.push_back(file); });
    }
  }
}

bool FilesMcgenWrote::holds(std::string_view name, const ContentDigest& digest) {
  readOnce();
  return std::any_of(files.begin(), files.end(), [&](const RecordedFile& file) {
    return file.name == name && file.digest == digest;
  });
}

bool FilesMcgenWrote::lists(std::string_view name) {
  readOnce();
  return std::any_of(files.begin(), files.end(),
                     [&](const RecordedFile& file) { return file.name == name; });
}

bool recordAsWritten(std::string_view text) {
  std::vector<RecordedFile> files;
  std::vector<std::string_view> inputs;
  bool understood = true;
  const bool current = forEachLine(text, VERSION_LINE, [&](std::string_view line) {
    RecordedFile file;
    if (parseLine(line, file)) {
      files.push_back(file);
    } else if (isInputsLine(line)) {
      // A line that forEachLine gives ends with a newline.
      inputs.push_back(std::string_view(line.data(), line.size() + 1));
    } else {
      understood = false;
    }
  });
  const auto runsOfLine = [](std::string_view line) { return line.substr(0, RUNS_DIGITS); };
  if (!current || !understood || !std::is_sorted(files.begin(), files.end(), byRuns) ||
      std::adjacent_find(inputs.begin(), inputs.end(), [&](std::string_view a, std::string_view b) {
        return runsOfLine(a) >= runsOfLine(b);
      }) != inputs.end()) {
    return false;
  }
  std::unordered_map<std::string_view, ContentDigest> digests;
  for (const RecordedFile& file : files) {
    const auto [entry, added] = digests.emplace(file.name, file.digest);
    if (!added && entry->second != file.digest) return false;
  }
  std::vector<const RecordedFile*> lines;
  lines.reserve(files.size());
  for (const RecordedFile& file : files) lines.push_back(&file);
  return outputRecordText(lines, inputs) == text;
}

bool recordedInputsOf(std::string_view text, std::string_view runs, RunInputs& inputs,
                      std::vector<RecordedFile>& lines) {
  bool found = false;
  lines.clear();
  forEachLine(text, VERSION_LINE, [&](std::string_view line) {
    if (line.substr(0, RUNS_DIGITS) != runs) return;
    RecordedFile file;
    std::string_view inputsRuns;
    if (parseLine(line, file)) {
      lines.push_back(file);
    } else if (!found && parseInputsLine(line, inputsRuns, inputs)) {
      found = true;
    }
  });
  return found;
}

bool keepOutputRecord(HeaderFolder& folder, const std::string& runs,
                      const std::vector<std::string_view>& files,
                      const std::vector<HeaderOutcome>& outcomes, bool prune,
                      std::ostream& errors, const RunInputs* inputs) {
  // Held for reading, merging and renaming the record; the headers are
  // written by then, so runs into one folder wait only for one another's
  // record.
  const HeaderFolder::Lock lock(folder);
  faultPoint("record-locked");
  std::string text, reason;
  FileIdentity identity;
  const bool readWhole = readModelFile(folder.pathOf(OUTPUT_RECORD_NAME), ModelFileKind::Regular,
                                       text, identity, reason);
  bool current = false;
  std::vector<RecordedFile> lines;
  std::vector<InputsLine> inputsLines;
  if (readWhole) lines = readRecord(folder, text, current, inputsLines);
  // Lines that are not those of a record as this version writes it: a
  // name may then have several lines of one run.
  bool merged = readWhole && !current;

  // What killed runs journaled joins the record; the headers that runs
  // still going are writing are not to be removed.
  const std::vector<RunTemporaries::Journal> journals = folder.otherJournals();
  std::vector<std::string> goingRuns;
  std::unordered_set<std::string_view> claimed;
  for (const RunTemporaries::Journal& journal : journals) {
    if (!journal.over) goingRuns.push_back(journal.run);
    forEachJournaled(journal, [&](const RecordedFile& file) {
      if (journal.over) {
        lines.push_back(file);
        merged = true;
      } else {
        claimed.insert(file.name);
      }
    });
  }

  std::vector<RecordedFile> others, earlier;
  for (const RecordedFile& file : lines) (file.runs == runs ? earlier : others).push_back(file);

  // This run's new lines. A header that failed is the file it was: its
  // earlier lines stay.
  std::vector<RecordedFile> ours;
  ours.reserve(files.size());
  std::vector<bool> generated(earlier.size(), false);
  std::unordered_multimap<std::string_view, std::size_t> earlierByName;
  bool allWritten = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string_view name = files[i];
    const bool failed = outcomes[i].result == HeaderWrite::Failed;
    allWritten &= !failed;
    const auto mark = [&](std::size_t line) {
      generated[line] = true;
      if (failed) ours.push_back(earlier[line]);
    };
    // Where the record lists the headers in the order of this run, as it
    // does while the model keeps its declarations, the line of the same
    // place; else looked up by name.
    if (!merged && i < earlier.size() && earlier[i].name == name) {
      mark(i);
    } else {
      if (earlierByName.empty()) {
        for (std::size_t line = 0; line < earlier.size(); ++line) {
          earlierByName.emplace(earlier[line].name, line);
        }
      }
      const auto [first, last] = earlierByName.equal_range(name);
      for (auto found = first; found != last; ++found) mark(found->second);
    }
    if (!failed) ours.push_back({runs, name, outcomes[i].digest});
  }

  // Other runs' lines of a header that this run has put in place take its
  // bytes: the file is still mcgen's, and still theirs.
  bool othersChanged = false;
  std::unordered_multimap<std::string_view, std::size_t> othersByName;
  if (!others.empty()) {
    std::unordered_map<std::string_view, ContentDigest> written;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (outcomes[i].result != HeaderWrite::Failed) {
        written.emplace(files[i], outcomes[i].digest);
      }
    }
    for (std::size_t line = 0; line < others.size(); ++line) {
      RecordedFile& file = others[line];
      othersByName.emplace(file.name, line);
      const auto found = written.find(file.name);
      if (found != written.end() && found->second != file.digest) {
        file.digest = found->second;
        othersChanged = true;
      }
    }
  }

  // Headers of the earlier record that this run does not generate: removed
  // when asked, else kept in the record, as long as they hold what mcgen
  // wrote. One that has been changed or removed since is no longer mcgen's
  // and drops out; so does one that other runs still write, which stays.
  std::vector<std::string_view> staleNames;
  std::unordered_map<std::string_view, std::vector<ContentDigest>> staleDigests;
  for (std::size_t line = 0; line < earlier.size(); ++line) {
    if (generated[line]) continue;
    std::vector<ContentDigest>& digests = staleDigests[earlier[line].name];
    if (digests.empty()) staleNames.push_back(earlier[line].name);
    digests.push_back(earlier[line].digest);
  }
  bool removedAll = true;
  for (const std::string_view name : staleNames) {
    std::vector<ContentDigest>& known = staleDigests[name];
    const auto [first, last] = othersByName.equal_range(name);
    for (auto other = first; other != last; ++other) known.push_back(others[other->second].digest);
    struct stat status {};
    ContentDigest now;
    const std::string path = folder.pathOf(std::string(name));
    // A generator's file in a folder that has become a symbolic link is
    // not looked for through it.
    const bool mcgens =
        (name.find('/') == std::string_view::npos ||
         generatorFoldersProblem(folder.path(), name).empty()) &&
        statNow(folder, name, status) &&
        std::any_of(known.begin(), known.end(),
                    [&](const ContentDigest& digest) {
                      return digest.size == static_cast<std::uint64_t>(status.st_size);
                    }) &&
        digestOfFile(path, now) && std::find(known.begin(), known.end(), now) != known.end();
    if (!mcgens) continue;
    if (first != last || claimed.count(name) > 0) {
      for (auto other = first; other != last; ++other) {
        othersChanged |= others[other->second].digest != now;
        others[other->second].digest = now;
      }
      continue;
    }
    if (prune && allWritten) {
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        faultPoint("pruned");
        continue;
      }
      const std::string why = reasonOf(errno);
      errors << "mcgen: cannot remove " << path << ": " << why << '\n';
      removedAll = false;
    }
    ours.push_back({runs, name, now});
  }

  // In the order of the runs' keys, so that the record does not depend on
  // which run came first; a record that this version wrote is in that
  // order already.
  if (merged || othersChanged) dropRepeatedLines(others);
  if (!std::is_sorted(others.begin(), others.end(), byRuns)) {
    std::stable_sort(others.begin(), others.end(), byRuns);
  }
  const auto oursAt =
      std::upper_bound(others.begin(), others.end(), RecordedFile{runs, {}, {}}, byRuns);
  std::vector<const RecordedFile*> record;
  record.reserve(others.size() + ours.size());
  for (auto other = others.begin(); other != oursAt; ++other) record.push_back(&*other);
  for (const RecordedFile& file : ours) record.push_back(&file);
  for (auto other = oursAt; other != others.end(); ++other) record.push_back(&*other);

  // Other runs' inputs stay as they were; this run's are its own, if any.
  std::vector<std::string_view> keptInputs;
  for (const InputsLine& line : inputsLines) {
    if (line.runs != runs) keptInputs.push_back(line.line);
  }
  std::string ourInputs;
  if (inputs && allWritten && removedAll) {
    RunInputs recorded = *inputs;
    recorded.headers = files.size();
    LinesDigest digest;
    for (const RecordedFile& file : ours) digest.add(file.name, file.digest);
    recorded.lines = digest.value();
    appendInputsLine(ourInputs, runs, recorded);
  }
  std::vector<std::string> withNewlines;
  withNewlines.reserve(keptInputs.size() + 1);
  for (const std::string_view line : keptInputs) withNewlines.push_back(std::string(line) + "\n");
  if (!ourInputs.empty()) withNewlines.push_back(ourInputs);
  std::stable_sort(withNewlines.begin(), withNewlines.end(),
                   [](const std::string& a, const std::string& b) {
                     return a.compare(0, RUNS_DIGITS, b, 0, RUNS_DIGITS) < 0;
                   });
  const std::vector<std::string_view> inputsText(withNewlines.begin(), withNewlines.end());

  // A record read whole that is already what it should be is left alone,
  // without reading it once more to compare.
  const std::string newText = outputRecordText(record, inputsText);
  if (!readWhole || newText != text) {
    if (folder.write(OUTPUT_RECORD_NAME, newText, reason) == HeaderWrite::Failed) {
      errors << "mcgen: cannot write " << folder.pathOf(OUTPUT_RECORD_NAME) << ": " << reason
             << '\n';
      folder.keepJournal();
      return false;
    }
    faultPoint("record-placed");
  }
  // What the killed runs left is in the record now.
  folder.removeLeftoversOnceMerged(goingRuns);
  return removedAll;
}
