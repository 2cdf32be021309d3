#ifndef LANGUAGE_SYSTEM_POSIXFILES_H
#define LANGUAGE_SYSTEM_POSIXFILES_H

#include <string>
#include <string_view>

// The system's words for an errno value. Thread-safe, unlike std::strerror.
std::string reasonOf(int error);

// Writes all of `text` to `fd`, resuming after signals and short writes. On
// failure returns false with errno saying why.
bool writeAll(int fd, std::string_view text);

// An open file descriptor, closed when the object goes, so that an exception
// (out of memory) on the way leaks none.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;

  int get() const { return fd; }
  bool isOpen() const { return fd >= 0; }
  // Closes now; false with errno set when the system reports an error
  // (a write that failed late, on some file systems).
  bool close();

 private:
  int fd;
};

#endif
