/*
 * Writes the opening lines of a CMake project that uses the header generator, and configures and
 * builds such a project by running cmake as a child process.
 */
#include "CMakeProject.h"

#include <vector>

#include "Process.h"

std::string cmakeProjectWithModegen(const std::string& name, const std::string& mcgen) {
  return "cmake_minimum_required(VERSION 3.20)\n"
         "project(" + name + " CXX)\n"
         "add_executable(modegen::mcgen IMPORTED)\n"
         "set_target_properties(modegen::mcgen PROPERTIES IMPORTED_LOCATION \"" + mcgen + "\")\n"
         "add_library(modegen::runtime INTERFACE IMPORTED)\n"
         "set_target_properties(modegen::runtime PROPERTIES\n"
         "  INTERFACE_INCLUDE_DIRECTORIES \"" MODEGEN_RUNTIME_DIR "\")\n"
         "include(\"" MODEGEN_TEST_SOURCE_DIR "/../cmake/ModegenGenerateHeaders.cmake\")\n";
}

std::string builtCMakeProject(const std::filesystem::path& dir, const std::string& cmake) {
  std::vector<std::string> configure{"-S", ".", "-B", "build"};
  // The version call is only a probe: a zero exit status shows that Ninja can be run from here.
  if (runProcess("ninja", {"--version"}, dir).exitStatus == 0) {
    configure.insert(configure.end(), {"-G", "Ninja"});
  }
  const ProcessResult configured = runProcess(cmake, configure, dir);
  if (configured.exitStatus != 0) return configured.out + configured.err;
  const ProcessResult built = runProcess(cmake, {"--build", "build"}, dir);
  // What a successful build prints is dropped, since callers take any text as a failure.
  return built.exitStatus == 0 ? "" : built.out + built.err;
}
