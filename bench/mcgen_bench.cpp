// Measures mcgen side by side with its floor, mcgen_floor: a program that
// puts exactly the same headers in place the same way and does nothing
// else (see mcgen_floor.cpp). Each round runs both, one after the other and
// in turns which goes first, so that the load of the machine at that moment
// weighs on both; the table gives medians over the rounds and the median of
// the rounds' ratios mcgen / floor.
//
// The models: the README's example; 10 and 100 components; and generated
// models of 10^4 up to LARGEST elements (status variables, services and
// parameters), in two shapes: one component holding every status variable,
// and many components of 10 status variables and 10 services. Runs: "first"
// into an empty folder, "unchanged" finding every header as it would write
// it, and for the generated models "check only" (--list-outputs, which reads
// and checks the model and writes nothing; it has no floor).
//
// With flatc (the FlatBuffers compiler) found when the benchmark was
// configured, a second table sets mcgen against flatc on the models of many
// components: flatc compiles a schema that declares, for each component, a
// table of its 10 status variables and an rpc_service of its 10 services
// (flatc cannot take one table of 10^4 fields or more), into C++ headers.
//
// usage: mcgen_bench [--largest N] [--rounds N] [--flatc PATH] [MCGEN [FLOOR]]
//   --largest: the largest generated model (10000, 100000 or 1000000)
//   --rounds: paired rounds for the small models (fewer for larger ones)
//   --flatc: the flatc to compare with ("" for none)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Measurement {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system, of all threads
  long peakKiB = 0;
  int exitStatus = -1;
};

// Runs `program` with `arguments`, its standard output going to `output`;
// what it says on standard error (the example's warnings) is not wanted.
Measurement run(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& output = "/dev/null") {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Measurement m;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  m.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

// The benchmark never holds a large file whole: a child that mcgen_bench
// starts reports as its peak memory at least what this process ever held
// (the system counts the memory of a process before its exec too).
std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename T>
void writeRaw(std::ostream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

bool sameFiles(const fs::path& one, const fs::path& other) {
  std::ifstream a(one, std::ios::binary), b(other, std::ios::binary);
  std::vector<char> blockA(1 << 16), blockB(1 << 16);
  while (a && b) {
    a.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
    b.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
    if (a.gcount() != b.gcount() ||
        !std::equal(blockA.begin(), blockA.begin() + a.gcount(), blockB.begin()))
      return false;
  }
  return a.eof() && b.eof();
}

struct Pack {
  std::vector<std::string> names;  // in the order mcgen lists them
  std::size_t largest = 0;         // bytes of the largest header
};

// Lets mcgen write the model's headers into `reference` and packs them for
// the floor, in the order that mcgen lists them.
bool makePack(const std::string& mcgen, const fs::path& model, const fs::path& work,
              Pack& made) {
  const fs::path reference = work / "reference";
  const fs::path list = work / "list";
  if (run(mcgen, {"-o", reference.string(), model.string()}).exitStatus != 0) return false;
  if (run(mcgen, {"--list-outputs", "-o", reference.string(), model.string()}, list.string())
          .exitStatus != 0)
    return false;
  std::istringstream paths(contentsOf(list));
  std::ofstream pack(work / "pack", std::ios::binary);
  for (std::string path; std::getline(paths, path);) {
    const std::string name = fs::path(path).filename().string();
    const std::size_t size = fs::file_size(reference / name);
    writeRaw(pack, static_cast<std::uint32_t>(name.size()));
    pack << name;
    writeRaw(pack, static_cast<std::uint64_t>(size));
    if (size > 0) pack << std::ifstream(reference / name, std::ios::binary).rdbuf();
    made.names.push_back(name);
    made.largest = std::max(made.largest, size);
  }
  pack.close();
  fs::remove_all(reference);
  return !made.names.empty();
}

bool sameHeaders(const Pack& pack, const fs::path& one, const fs::path& other) {
  for (const std::string& name : pack.names) {
    if (!sameFiles(one / name, other / name)) return false;
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One row of the table, from the rounds' measurements.
struct Row {
  std::vector<Measurement> mcgen;
  std::vector<Measurement> other;  // the floor's, or flatc's
};

// Empties the folders that mcgen and the other program of a round write into.
void emptyFolders(const fs::path& one, const fs::path& other) {
  for (const fs::path& folder : {one, other}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
}

// One pair of runs, mcgen first or second as the round has it, so that the
// load of the machine at that moment weighs on both.
void runPair(Row& row, bool mcgenFirst, const std::string& mcgen,
             const std::vector<std::string>& mcgenArguments, const std::string& other,
             const std::vector<std::string>& otherArguments) {
  if (mcgenFirst) row.mcgen.push_back(run(mcgen, mcgenArguments));
  row.other.push_back(run(other, otherArguments));
  if (!mcgenFirst) row.mcgen.push_back(run(mcgen, mcgenArguments));
}

void printHeading() {
  std::printf("| model | headers | run | mcgen ms | floor ms | mcgen / floor | us / element "
              "| peak B / element | cores busy |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|---:|---:|\n");
}

void print(const std::string& model, std::size_t headers, const std::string& pass, long elements,
           const Row& row) {
  std::vector<double> seconds, floorSeconds, ratios, busy;
  long peakKiB = 0;
  bool failed = false;
  for (std::size_t i = 0; i < row.mcgen.size(); ++i) {
    const Measurement& m = row.mcgen[i];
    failed |= m.exitStatus != 0;
    seconds.push_back(m.seconds);
    busy.push_back(m.cpuSeconds / m.seconds);
    peakKiB = std::max(peakKiB, m.peakKiB);
    if (i < row.other.size()) {
      failed |= row.other[i].exitStatus != 0;
      floorSeconds.push_back(row.other[i].seconds);
      ratios.push_back(m.seconds / row.other[i].seconds);
    }
  }
  const double wall = median(seconds);
  char floorText[32] = "-", ratioText[32] = "-", perElement[32] = "-", bytes[32] = "-";
  if (!floorSeconds.empty()) {
    std::snprintf(floorText, sizeof floorText, "%.2f", median(floorSeconds) * 1e3);
    std::snprintf(ratioText, sizeof ratioText, "%.2f", median(ratios));
  }
  if (elements > 0) {
    std::snprintf(perElement, sizeof perElement, "%.2f", wall * 1e6 / elements);
    std::snprintf(bytes, sizeof bytes, "%.0f", peakKiB * 1024.0 / elements);
  }
  std::printf("| %s | %zu | %s | %.2f | %s | %s | %s | %s | %.1f |%s\n", model.c_str(), headers,
              pass.c_str(), wall * 1e3, floorText, ratioText, perElement, bytes, median(busy),
              failed ? " (a run failed)" : "");
  std::fflush(stdout);
}

struct Bench {
  std::string mcgen, floor, flatc;
  fs::path work;
};

// Measures one model over `rounds` paired rounds and prints its rows.
void measure(const Bench& bench, const std::string& title, long elements, int rounds,
             const std::function<void(const fs::path&)>& writeModel, bool checkOnly,
             int floorThreadsToo) {
  fs::remove_all(bench.work);
  fs::create_directories(bench.work);
  const fs::path model = bench.work / "model.mc";
  writeModel(model);
  Pack pack;
  if (!makePack(bench.mcgen, model, bench.work, pack)) {
    std::printf("| %s | | | mcgen failed on the model |\n", title.c_str());
    return;
  }
  const std::string packPath = (bench.work / "pack").string();
  const fs::path mcgenOut = bench.work / "mcgen", floorOut = bench.work / "floor";
  const std::vector<std::string> mcgenArguments{"-o", mcgenOut.string(), model.string()};
  const std::vector<std::string> floorArguments{packPath, floorOut.string(), "1"};
  std::vector<std::string> manyThreads{packPath, floorOut.string(),
                                       std::to_string(floorThreadsToo)};

  Row first, unchanged, check, unchangedOnThreads;
  for (int round = 0; round < rounds; ++round) {
    emptyFolders(mcgenOut, floorOut);
    const bool mcgenFirst = round % 2 == 0;
    for (Row* row : {&first, &unchanged}) {
      runPair(*row, mcgenFirst, bench.mcgen, mcgenArguments, bench.floor, floorArguments);
    }
    if (floorThreadsToo > 1) {
      runPair(unchangedOnThreads, true, bench.mcgen, mcgenArguments, bench.floor, manyThreads);
    }
    if (checkOnly) check.mcgen.push_back(run(bench.mcgen, {"--list-outputs", model.string()}));
  }
  const std::size_t headers = pack.names.size();
  print(title, headers, "first", elements, first);
  print(title, headers, "unchanged", elements, unchanged);
  if (floorThreadsToo > 1) {
    print(title, headers,
          "unchanged, floor on " + std::to_string(floorThreadsToo) + " threads", elements,
          unchangedOnThreads);
  }
  if (checkOnly) print(title, headers, "check only", elements, check);
  if (!sameHeaders(pack, mcgenOut, floorOut)) {
    std::printf("| %s | | | mcgen and the floor wrote different headers |\n", title.c_str());
  }
  if (elements > 0 && title.find("one component") != std::string::npos) {
    std::printf("| %s | | largest header: %.1f MB, %.0f B / element |\n", title.c_str(),
                pack.largest / 1e6, static_cast<double>(pack.largest) / elements);
  }
}

// The same declarations as writeManyComponents makes, as a FlatBuffers
// schema: for each component a table of its status variables and a service
// of its operations.
void writeFlatbuffersSchema(const fs::path& path, long components) {
  std::ofstream out(path);
  out << "namespace bench;\n";
  for (long c = 0; c < components; ++c) {
    out << "table C" << c << " {";
    for (int v = 0; v < 10; ++v) out << " v" << v << ":long;";
    out << " }\nrpc_service S" << c << " {";
    for (int s = 0; s < 10; ++s) out << " s" << s << "(C" << c << "):C" << c << ";";
    out << " }\n";
  }
}

// Paired rounds of mcgen on the model of `components` components and flatc
// on the equivalent schema, each into a folder of its own: first into an
// empty one, then again into the same.
void measureAgainstFlatc(const Bench& bench, const std::string& title, long components,
                         int rounds) {
  fs::remove_all(bench.work);
  fs::create_directories(bench.work);
  const fs::path model = bench.work / "model.mc", schema = bench.work / "model.fbs";
  writeManyComponents(model, components * 20);
  writeFlatbuffersSchema(schema, components);
  const fs::path mcgenOut = bench.work / "mcgen", flatcOut = bench.work / "flatc";
  const std::vector<std::string> mcgenArguments{"-o", mcgenOut.string(), model.string()};
  const std::vector<std::string> flatcArguments{"--cpp", "-o", flatcOut.string(),
                                                schema.string()};
  Row first, again;
  for (int round = 0; round < rounds; ++round) {
    emptyFolders(mcgenOut, flatcOut);
    const bool mcgenFirst = round % 2 == 0;
    for (Row* row : {&first, &again}) {
      runPair(*row, mcgenFirst, bench.mcgen, mcgenArguments, bench.flatc, flatcArguments);
    }
  }
  for (const auto& [pass, row] : {std::pair<const char*, const Row*>{"first", &first},
                                  std::pair<const char*, const Row*>{"again", &again}}) {
    std::vector<double> mcgenSeconds, flatcSeconds, ratios;
    bool failed = false;
    for (std::size_t i = 0; i < row->mcgen.size(); ++i) {
      failed |= row->mcgen[i].exitStatus != 0 || row->other[i].exitStatus != 0;
      mcgenSeconds.push_back(row->mcgen[i].seconds);
      flatcSeconds.push_back(row->other[i].seconds);
      ratios.push_back(row->mcgen[i].seconds / row->other[i].seconds);
    }
    std::printf("| %s | %s | %.2f | %.2f | %.2f |%s\n", title.c_str(), pass,
                median(mcgenSeconds) * 1e3, median(flatcSeconds) * 1e3, median(ratios),
                failed ? " (a run failed)" : "");
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  long largest = 1000000;
  int rounds = 41;
  std::string flatc = FLATC_PATH;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--largest" && i + 1 < argc) {
      largest = std::atol(argv[++i]);
    } else if (argument == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--flatc" && i + 1 < argc) {
      flatc = argv[++i];
    } else {
      programs.push_back(argument);
    }
  }
  Bench bench{programs.size() > 0 ? programs[0] : MCGEN_PATH,
              programs.size() > 1 ? programs[1] : MCGEN_FLOOR_PATH, flatc,
              fs::temp_directory_path() / ("mcgen-bench-" + std::to_string(getpid()))};

  printHeading();
  measure(bench, "example", 0, rounds,
          [](const fs::path& model) { fs::copy_file(EXAMPLE_MODEL, model); }, false, 0);
  for (const long components : {10L, 100L}) {
    measure(bench, std::to_string(components) + " components", components * 20, rounds,
            [&](const fs::path& model) { writeManyComponents(model, components * 20); }, false,
            0);
  }
  // Fewer rounds for larger models: a round of 10^6 elements takes seconds.
  const auto roundsFor = [&](long elements) {
    return elements <= 10000 ? std::max(3, rounds / 4) : elements <= 100000 ? 5 : 3;
  };
  for (const bool many : {false, true}) {
    for (long elements = 10000; elements <= largest; elements *= 10) {
      const std::string title =
          std::string(many ? "many components, " : "one component, ") + std::to_string(elements);
      const auto write = [&](const fs::path& model) {
        many ? writeManyComponents(model, elements) : writeOneComponent(model, elements);
      };
      measure(bench, title, elements, roundsFor(elements), write, true,
              many && elements == largest ? 8 : 0);
    }
  }
  if (!bench.flatc.empty()) {
    std::printf("\n| model | run | mcgen ms | flatc ms | mcgen / flatc |\n");
    std::printf("|---|---|---:|---:|---:|\n");
    for (const long components : {10L, 100L}) {
      measureAgainstFlatc(bench, std::to_string(components) + " components", components, rounds);
    }
    for (long elements = 10000; elements <= largest; elements *= 10) {
      measureAgainstFlatc(bench, "many components, " + std::to_string(elements), elements / 20,
                          roundsFor(elements));
    }
  }
  fs::remove_all(bench.work);
  return 0;
}
