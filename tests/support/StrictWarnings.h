#ifndef TESTS_SUPPORT_STRICTWARNINGS_H
#define TESTS_SUPPORT_STRICTWARNINGS_H

#include <string>
#include <vector>

// The warnings of a strict build, as teams give them to g++ and clang++: the
// support header and the code around the generated headers pass them all;
// the generated headers' fixed text needs its folder included as a system
// one (-isystem).
inline const std::vector<std::string>& strictWarnings() {
  static const std::vector<std::string> flags{
      "-Wall",        "-Wextra",           "-Wpedantic",       "-Wshadow",
      "-Wconversion", "-Wsign-conversion", "-Wold-style-cast", "-Wnon-virtual-dtor"};
  return flags;
}

#endif
