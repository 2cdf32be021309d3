#ifndef TESTS_SUPPORT_CMAKEPROJECT_H
#define TESTS_SUPPORT_CMAKEPROJECT_H

#include <filesystem>
#include <string>

// The first lines of the CMakeLists.txt of a project `name` that calls
// modegen_generate_headers with the mcgen at `mcgen` and this tree's runtime,
// as the installed package would give them.
std::string cmakeProjectWithModegen(const std::string& name, const std::string& mcgen);

// Configures the project in `dir` into dir/build, with Ninja if there is one
// (else CMake's default generator), and builds it, with the cmake program
// at `cmake`. Empty when both succeed; else what the failing step printed.
std::string builtCMakeProject(const std::filesystem::path& dir, const std::string& cmake);

#endif
