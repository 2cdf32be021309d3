/*
 * Writes text in full and closes each owned descriptor once, with -1 marking an object that owns
 * none.
 */
#include "language/system/PosixFiles.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

std::string reasonOf(int error) { return std::generic_category().message(error); }

bool writeAll(int fd, std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const ssize_t put = ::write(fd, text.data() + offset, text.size() - offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    // If 3 of 10 bytes went out, the next pass asks for the other 7.
    offset += static_cast<std::size_t>(put);
  }
  return true;
}

FileDescriptor::~FileDescriptor() {
  if (fd >= 0) ::close(fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // Any error here is lost; call close() beforehand to see it.
    close();
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

bool FileDescriptor::close() {
  const int closing = fd;
  // Cleared even if closing fails, so the destructor cannot close a reused number.
  fd = -1;
  return closing < 0 || ::close(closing) == 0;
}
