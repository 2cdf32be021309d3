#include "mcgen/OutputRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <unordered_map>

#include "language/HeaderNames.h"
#include "mcgen/ModelFile.h"
#include "mcgen/PosixFiles.h"

namespace {

const std::string VERSION_LINE = "mcgen-outputs 1";
constexpr std::size_t RUNS_DIGITS = 16;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Only a plain header name is ever removed: nothing with a '/' or a blank,
// so a record that someone wrote by hand cannot reach outside the folder;
// that of a generated header, or one that --umbrella takes.
bool isHeaderName(std::string_view name) {
  if (umbrellaNameProblem(std::string(name)).empty()) return true;
  if (name.size() <= 2 || name.compare(name.size() - 2, 2, ".H") != 0) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.';
  });
}

// The next field of a line, up to a blank or the line's end.
std::string_view nextField(std::string_view& line) {
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(std::min(end + 1, line.size()));
  return field;
}

template <typename Number>
bool readNumber(std::string_view field, Number& number) {
  if (field.empty()) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  return error == std::errc() && end == field.data() + field.size();
}

// "RUNS NAME INODE SIZE SECONDS.NANOSECONDS"
bool parseLine(std::string_view line, RecordedFile& file) {
  const std::string_view runs = nextField(line), name = nextField(line);
  const std::string_view inode = nextField(line), size = nextField(line);
  const std::string_view time = nextField(line);
  const std::size_t dot = time.find('.');
  if (!line.empty() || runs.size() != RUNS_DIGITS ||
      !std::all_of(runs.begin(), runs.end(), isHexDigit) || !isHeaderName(name) ||
      dot == std::string_view::npos || time.size() - dot - 1 != 9 ||
      !readNumber(inode, file.stamp.inode) || !readNumber(size, file.stamp.size) ||
      !readNumber(time.substr(0, dot), file.stamp.seconds) ||
      !readNumber(time.substr(dot + 1), file.stamp.nanoseconds)) {
    return false;
  }
  file.runs = runs;
  file.name = name;
  return true;
}

// The file of that name in the folder as it is now; false when it is no
// regular file (a symbolic link is taken as itself).
bool stampNow(const HeaderFolder& folder, std::string_view name, FileStamp& stamp) {
  struct stat status {};
  if (::lstat(folder.pathOf(std::string(name)).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  stamp = {static_cast<std::uint64_t>(status.st_ino), static_cast<std::uint64_t>(status.st_size),
           static_cast<std::int64_t>(status.st_mtim.tv_sec),
           static_cast<long>(status.st_mtim.tv_nsec)};
  return true;
}

bool sameStamp(const FileStamp& a, const FileStamp& b) {
  return a.inode == b.inode && a.size == b.size && a.seconds == b.seconds &&
         a.nanoseconds == b.nanoseconds;
}

template <typename Number>
void appendNumber(std::string& text, Number number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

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

std::string outputRecordText(const std::vector<const RecordedFile*>& files) {
  std::string text = VERSION_LINE + "\n";
  text.reserve(files.size() * 64);
  for (const RecordedFile* line : files) {
    const RecordedFile& file = *line;
    text += file.runs;
    text += ' ';
    text += file.name;
    text += ' ';
    appendNumber(text, file.stamp.inode);
    text += ' ';
    appendNumber(text, file.stamp.size);
    text += ' ';
    appendNumber(text, file.stamp.seconds);
    text += '.';
    char nanoseconds[24];
    const std::size_t digits = static_cast<std::size_t>(
        std::to_chars(nanoseconds, nanoseconds + sizeof nanoseconds, file.stamp.nanoseconds).ptr -
        nanoseconds);
    text.append(9 - std::min<std::size_t>(9, digits), '0');
    text.append(nanoseconds, digits);
    text += '\n';
  }
  return text;
}

std::vector<RecordedFile> parseOutputRecord(std::string_view text) {
  std::vector<RecordedFile> files;
  std::size_t end = text.find('\n');
  if (end == std::string_view::npos || text.substr(0, end) != VERSION_LINE) return files;
  // A last line without its newline has been cut short: it is no line.
  for (std::size_t start = end + 1; (end = text.find('\n', start)) != std::string_view::npos;
       start = end + 1) {
    RecordedFile file;
    if (parseLine(text.substr(start, end - start), file)) files.push_back(std::move(file));
  }
  return files;
}

bool keepOutputRecord(HeaderFolder& folder, const std::vector<std::string>& modelFiles,
                      const std::vector<HeaderName>& headers,
                      const std::vector<HeaderOutcome>& outcomes, bool prune,
                      std::ostream& errors) {
  const std::string runs = runsOf(modelFiles);
  std::string text, reason;
  FileIdentity identity;
  // Lines of other runs are kept as they are, in their order, before ours.
  std::vector<RecordedFile> others, earlier;
  const bool readWhole = readModelFile(folder.pathOf(OUTPUT_RECORD_NAME), ModelFileKind::Regular,
                                       text, identity, reason);
  if (readWhole) {
    for (RecordedFile& file : parseOutputRecord(text)) {
      (file.runs == runs ? earlier : others).push_back(std::move(file));
    }
  }
  // The new record's lines, where they lie: in `others`, in `earlier`, or,
  // for a header written anew, in `written` (reserved whole, so that the
  // lines stay in place).
  std::vector<const RecordedFile*> record;
  record.reserve(others.size() + headers.size() + earlier.size());
  for (const RecordedFile& file : others) record.push_back(&file);
  std::vector<RecordedFile> written;
  written.reserve(headers.size());

  // The earlier line of a header: where the record lists the headers in the
  // order of this run, as it does while the model keeps its declarations,
  // the line of the same place; else looked up by name.
  std::vector<bool> generated(earlier.size(), false);
  std::unordered_map<std::string_view, std::size_t> byName;
  const auto earlierLineOf = [&](std::size_t header) -> const RecordedFile* {
    const std::string& name = headers[header].fileName;
    std::size_t line = header;
    if (line >= earlier.size() || earlier[line].name != name) {
      if (byName.empty()) {
        for (std::size_t i = 0; i < earlier.size(); ++i) byName.emplace(earlier[i].name, i);
      }
      const auto found = byName.find(name);
      if (found == byName.end()) return nullptr;
      line = found->second;
    }
    generated[line] = true;
    return &earlier[line];
  };

  bool allWritten = true;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const RecordedFile* known = earlierLineOf(i);
    const HeaderWrite result = outcomes[i].result;
    allWritten &= result != HeaderWrite::Failed;
    // A header left alone, or one that failed, is the file it was.
    if (known && result != HeaderWrite::Written) {
      record.push_back(known);
      continue;
    }
    RecordedFile now{runs, headers[i].fileName, {}};
    if (result != HeaderWrite::Failed && stampNow(folder, now.name, now.stamp)) {
      written.push_back(std::move(now));
      record.push_back(&written.back());
    }
  }

  // Headers of the earlier record that this run does not generate: removed
  // when asked, else kept in the record, as long as they are the files that
  // mcgen wrote. One that has been replaced or removed since is no longer
  // mcgen's and drops out.
  bool removedAll = true;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    if (generated[i]) continue;
    FileStamp now;
    if (!stampNow(folder, earlier[i].name, now) || !sameStamp(now, earlier[i].stamp)) continue;
    if (prune && allWritten) {
      const std::string path = folder.pathOf(std::string(earlier[i].name));
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) continue;
      const std::string why = reasonOf(errno);
      errors << "mcgen: cannot remove " << path << ": " << why << '\n';
      removedAll = false;
    }
    record.push_back(&earlier[i]);
  }

  // A record read whole that is already what it should be is left alone,
  // without reading it once more to compare.
  const std::string newText = outputRecordText(record);
  if (readWhole && newText == text) return removedAll;
  if (folder.write(OUTPUT_RECORD_NAME, newText, reason) == HeaderWrite::Failed) {
    errors << "mcgen: cannot write " << folder.pathOf(OUTPUT_RECORD_NAME) << ": " << reason
           << '\n';
    return false;
  }
  return removedAll;
}
