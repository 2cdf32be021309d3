#include "mcgen/HeaderPlacement.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Past this a header is no longer collected whole.
constexpr std::size_t MOST_COLLECTED = 1024 * 1024;
// The old header is read this much at a time.
constexpr std::size_t BLOCK_SIZE = 64 * 1024;

// Reads up to `size` bytes at `offset`, fewer only at the end of the file;
// -1 with errno set on failure.
ssize_t readAt(int fd, char* data, std::size_t size, std::size_t offset) {
  errno = 0;
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

HeaderPlacement::HeaderPlacement(HeaderFolder& folder, const std::string& fileName,
                                 std::string& text)
    : folder(folder), fileName(fileName), text(text) {
  text.clear();
}

void HeaderPlacement::append(const char* data, std::size_t size) {
  hash.append(data, size);
  appendUnhashed(data, size);
}

void HeaderPlacement::appendUnhashed(const char* data, std::size_t size) {
  switch (state) {
    case State::Collecting:
      text.append(data, size);
      if (!streaming && text.size() > MOST_COLLECTED) startStreaming();
      return;
    case State::Comparing:
      return compare(data, size);
    case State::Writing:
      return write(data, size);
    case State::Failed:
      return;
  }
}

void HeaderPlacement::startStreaming() {
  streaming = true;
  block.reset(new char[BLOCK_SIZE]);
  // As HeaderFolder::write does: only a file that the listing found regular
  // is opened.
  if (folder.mayHold(fileName)) {
    old = folder.openExisting(fileName);
  }
  std::string collected;
  collected.swap(text);
  state = old.isOpen() ? State::Comparing : State::Collecting;
  if (state == State::Comparing) {
    compare(collected.data(), collected.size());
  } else {
    startWriting();
    appendUnhashed(collected.data(), collected.size());
  }
  // The buffer is given back empty, for the next header.
  collected.clear();
  if (state != State::Collecting) text.swap(collected);
}

void HeaderPlacement::compare(const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const std::size_t wanted = std::min(BLOCK_SIZE, size - done);
    const ssize_t got = readAt(old.get(), block.get(), wanted, matched);
    if (got != static_cast<ssize_t>(wanted) ||
        std::memcmp(block.get(), data + done, wanted) != 0) {
      startWriting();
      return appendUnhashed(data + done, size - done);
    }
    matched += wanted;
    done += wanted;
  }
}

void HeaderPlacement::startWriting() {
  output = folder.openUnnamed();
  if (!output.isOpen()) {
    // No unnamed file: the text so far is the old header's first bytes.
    state = State::Collecting;
    text.resize(matched);
    if (readAt(old.get(), text.data(), matched, 0) != static_cast<ssize_t>(matched)) {
      fail(errno);
    }
    old = FileDescriptor(-1);
    return;
  }
  state = State::Writing;
  for (std::size_t copied = 0; copied < matched;) {
    const std::size_t wanted = std::min(BLOCK_SIZE, matched - copied);
    if (readAt(old.get(), block.get(), wanted, copied) != static_cast<ssize_t>(wanted) ||
        !writeAll(output.get(), std::string_view(block.get(), wanted))) {
      return fail(errno);
    }
    copied += wanted;
  }
  old = FileDescriptor(-1);
  writer = std::make_unique<BackgroundWriter>(output.get());
}

void HeaderPlacement::write(const char* data, std::size_t size) {
  writer->write(data, size);
}

// A file that ends early (cut short meanwhile) sets no errno.
void HeaderPlacement::fail(int cause) {
  state = State::Failed;
  error = cause != 0 ? cause : EIO;
  if (writer) writer->abandon();
  writer.reset();
  output = FileDescriptor(-1);  // drops the unnamed file
  old = FileDescriptor(-1);
}

HeaderWrite HeaderPlacement::finish(std::string& reason) {
  whole = hash.digest();
  if (state == State::Comparing) {
    // The same so far: unchanged if the old header ends here too.
    char next;
    const ssize_t got = readAt(old.get(), &next, 1, matched);
    if (got == 0) return HeaderWrite::Unchanged;
    startWriting();
  }
  switch (state) {
    case State::Collecting:
      return folder.write(fileName, text, reason, &whole);
    case State::Writing: {
      const bool written = writer->finish();
      const int cause = errno;
      writer.reset();
      if (written) return folder.placeUnnamed(std::move(output), fileName, whole, reason);
      fail(cause);
      reason = reasonOf(error);
      return HeaderWrite::Failed;
    }
    default:
      reason = reasonOf(error);
      return HeaderWrite::Failed;
  }
}
