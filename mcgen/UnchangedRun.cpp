#include "mcgen/UnchangedRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>

#include "language/sources/ContentHash.h"
#include "language/sources/ModelFile.h"
#include "language/system/PosixFiles.h"
#include "mcgen/HeaderWriting.h"
#include "mcgen/OutputRecord.h"
#include "mcgen/RunInputs.h"
#include "mcgen/WorkerThreads.h"

namespace {

// Headers are read this much at a time, at most, to be hashed.
constexpr std::size_t READ_BLOCK = 256 * 1024;
// A thread is worth starting for this many headers, or this many bytes.
constexpr std::size_t HEADERS_PER_THREAD = 16;
constexpr std::uint64_t BYTES_PER_THREAD = 1024 * 1024;

// A block of `size` bytes, not cleared: it is read into.
struct Block {
  explicit Block(std::size_t size) : bytes(new char[size]), size(size) {}
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

// Whether the file of that name in `folder` is a regular file itself and
// holds the bytes of `digest`; `identity` tells which file it is.
bool holds(const HeaderFolder& folder, std::string_view name, const ContentDigest& digest,
           FileIdentity& identity, Block& block) {
  // A generator's file, in a folder of the output folder, is left to a run
  // that checks its folders.
  if (name.find('/') != std::string_view::npos) return false;
  const std::string fileName(name);
  if (!folder.mayHold(fileName)) return false;
  const FileDescriptor file = folder.openItself(fileName);
  struct stat status {};
  if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) != digest.size) {
    return false;
  }
  identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  // Asking for one byte more than is left tells the end without a read
  // that gives nothing: a regular file gives less only at its end.
  ContentHash hash;
  std::uint64_t left = digest.size;
  while (true) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size, left + 1));
    const ssize_t got = ::read(file.get(), block.bytes.get(), wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || static_cast<std::uint64_t>(got) > left) return false;
    hash.append(block.bytes.get(), static_cast<std::size_t>(got));
    left -= static_cast<std::uint64_t>(got);
    if (static_cast<std::size_t>(got) < wanted) break;
  }
  return left == 0 && hash.digest() == digest;
}

// Threads beside this one worth starting to read `lines`.
unsigned helpersFor(const std::vector<RecordedFile>& lines) {
  std::uint64_t bytes = 0;
  for (const RecordedFile& line : lines) bytes += line.digest.size;
  const std::uint64_t worthwhile =
      std::max<std::uint64_t>(bytes / BYTES_PER_THREAD, lines.size() / HEADERS_PER_THREAD);
  const std::uint64_t wanted = std::min<std::uint64_t>(worthwhile, lines.size());
  if (wanted <= 1) return 0;
  // Counting the processors reads files of the system: for two threads, the
  // answer would not matter.
  if (wanted == 2) return 1;
  return static_cast<unsigned>(std::min<std::uint64_t>(wanted, mostHeaderWorkers()) - 1);
}

// Reads the headers of `lines` on this thread and up to `helpers` others,
// calling `meanwhile` on this one first. False as soon as one differs.
template <typename Meanwhile>
bool readHeaders(const HeaderFolder& folder, const std::vector<RecordedFile>& lines,
                 unsigned helpers, std::vector<FileIdentity>& identities, Meanwhile meanwhile) {
  identities.assign(lines.size(), FileIdentity{});
  std::uint64_t largest = 0;
  for (const RecordedFile& line : lines) largest = std::max(largest, line.digest.size);
  const auto blockSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(READ_BLOCK, largest + 1));
  // The largest first, so that no thread is left with a large header when
  // the others are done.
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return lines[a].digest.size > lines[b].digest.size;
  });
  std::atomic<std::size_t> next{0};
  std::atomic<bool> differs{false};
  const auto read = [&] {
    try {
      Block block(blockSize);
      for (std::size_t taken; !differs && (taken = next++) < order.size();) {
        const std::size_t i = order[taken];
        if (!holds(folder, lines[i].name, lines[i].digest, identities[i], block)) differs = true;
      }
    } catch (...) {
      differs = true;  // no memory for the block: the run checks, as it would anyway
    }
  };
  if (helpers == 0) {
    const bool unchanged = meanwhile();
    if (unchanged) read();
    return unchanged && !differs;
  }
  // Never destroyed: its threads end on their own once done (see
  // WorkerThreads::finish), and no run waits for them. Kept where it can be
  // found until the process ends, so that it is not taken for a leak.
  static auto* const kept = new std::vector<std::unique_ptr<WorkerThreads>>();
  WorkerThreads& threads = *kept->emplace_back(std::make_unique<WorkerThreads>(helpers));
  threads.run(helpers, read);
  if (!meanwhile()) differs = true;
  read();
  threads.finish();
  return !differs;
}

}  // namespace

bool foundUnchanged(const std::string& dir, const std::string& runs, std::uint64_t settings,
                    bool prune, RecordedSources& sources,
                    std::unique_ptr<HeaderFolder>& listed) {
  std::string text, reason;
  FileIdentity recordIdentity;
  if (!readModelFile(headerPath(dir, OUTPUT_RECORD_NAME), ModelFileKind::Regular, text,
                     recordIdentity, reason)) {
    return false;
  }
  RunInputs inputs;
  std::vector<RecordedFile> lines;
  if (!recordedInputsOf(text, runs, inputs, lines) || inputs.settings != settings ||
      inputs.headers > lines.size() || (prune && inputs.headers != lines.size())) {
    return false;
  }
  LinesDigest digest;
  for (const RecordedFile& line : lines) digest.add(line.name, line.digest);
  if (digest.value() != inputs.lines || !recordAsWritten(text)) return false;

  listed = std::make_unique<HeaderFolder>(dir);
  if (!listed->listingComplete() || listed->holdsRunFiles()) return false;
  // The headers are read while this thread replays the check's questions.
  std::vector<FileIdentity> headers;
  if (!readHeaders(*listed, lines, helpersFor(lines), headers,
                   [&] { return sources.replay(inputs.steps); })) {
    return false;
  }
  // No header is a model file, which a run would refuse to write.
  std::vector<FileIdentity> models = sources.filesReplayed();
  std::sort(models.begin(), models.end());
  return std::none_of(headers.begin(), headers.end(), [&](const FileIdentity& header) {
    return std::binary_search(models.begin(), models.end(), header);
  });
}
