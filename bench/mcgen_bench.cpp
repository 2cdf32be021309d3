// Measures mcgen on generated models of 10^4, 10^5 and 10^6 elements (status
// variables, services and parameters), in two shapes: one component holding
// every status variable, and many components of 10 variables and 10 services.
// Prints wall time and peak memory (maximum resident set) per element, for a
// first run into an empty folder, for a second run that finds every header
// unchanged, and for reading and checking alone (--list-outputs). Last, what
// putting one small new header in place costs on this machine, since that
// bounds a first run with many headers.
//
// usage: mcgen_bench [MCGEN] [LARGEST]   (LARGEST: 10000, 100000 or 1000000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mcgen/HeaderFolder.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Measurement {
  double seconds = 0;
  long peakKiB = 0;
  int exitStatus = -1;
};

Measurement run(const std::string& mcgen, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{mcgen};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // What mcgen prints (the list of outputs) is not wanted here.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  Measurement m;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, mcgen.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakKiB = usage.ru_maxrss;
  m.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

// One component with `elements` status variables, each of its own type.
void writeOneComponent(const fs::path& path, long elements) {
  std::ofstream out(path);
  for (long i = 0; i < elements; ++i) out << "status S" << i << " : int;\n";
  out << "component big {\n  status {\n";
  for (long i = 0; i < elements; ++i) out << "    S" << i << " v" << i << ";\n";
  out << "  }\n}\n";
}

// Components of 10 status variables and 10 parameterless services each.
void writeManyComponents(const fs::path& path, long elements) {
  std::ofstream out(path);
  for (int t = 0; t < 10; ++t) out << "status T" << t << " : long;\n";
  for (long c = 0; c < elements / 20; ++c) {
    out << "component c" << c << " {\n  status {";
    for (int v = 0; v < 10; ++v) out << " T" << v << " v" << v << ";";
    out << " }\n  top {";
    for (int s = 0; s < 10; ++s) out << " void s" << s << "();";
    out << " }\n}\n";
  }
}

// Microseconds to put one new header of 1.5 KB in place, the way mcgen
// does, with `threads` threads writing at once.
double microsecondsPerNewFile(const fs::path& dir, int files, unsigned threads) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string text(1500, 'x');
  const auto start = std::chrono::steady_clock::now();
  HeaderFolder folder(dir.string());
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::string reason;
      for (int i = static_cast<int>(t); i < files; i += static_cast<int>(threads)) {
        folder.write("f" + std::to_string(i) + ".H", text, reason);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  fs::remove_all(dir);
  return seconds.count() * 1e6 / files;
}

void report(const char* shape, long elements, const char* pass, const Measurement& m) {
  std::printf("%-16s %9ld  %-10s %8.3f s %8.2f us  %8.1f MiB %7.0f B%s\n", shape, elements, pass,
              m.seconds, m.seconds * 1e6 / elements, m.peakKiB / 1024.0,
              m.peakKiB * 1024.0 / elements, m.exitStatus == 0 ? "" : "  (mcgen failed)");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mcgen = argc > 1 ? argv[1] : MCGEN_PATH;
  const long largest = argc > 2 ? std::atol(argv[2]) : 1000000;
  const fs::path work = fs::temp_directory_path() / ("mcgen-bench-" + std::to_string(getpid()));

  std::printf("%-16s %9s  %-10s %10s %11s  %12s %9s\n", "shape", "elements", "run", "time",
              "per element", "peak memory", "per elem");
  for (const bool many : {false, true}) {
    for (long elements = 10000; elements <= largest; elements *= 10) {
      fs::remove_all(work);
      fs::create_directories(work / "out");
      const fs::path model = work / "model.mc";
      many ? writeManyComponents(model, elements) : writeOneComponent(model, elements);
      const std::vector<std::string> arguments{"-o", (work / "out").string(), model.string()};
      const char* shape = many ? "many components" : "one component";
      report(shape, elements, "first", run(mcgen, arguments));
      report(shape, elements, "unchanged", run(mcgen, arguments));
      report(shape, elements, "check only", run(mcgen, {"--list-outputs", model.string()}));
    }
  }
  const unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  std::printf("\ncreating a new 1.5 KB file: %.1f us on 1 thread, %.1f us on %u threads\n",
              microsecondsPerNewFile(work / "files", 20000, 1),
              microsecondsPerNewFile(work / "files", 20000, threads), threads);
  fs::remove_all(work);
  return 0;
}
