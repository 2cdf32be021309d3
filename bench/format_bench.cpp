// Not a test: measures how fast the formatter lays out model text, on one
// core, in megabytes (10^6 bytes) of model text a second. Run it by hand,
// `build/bench/format_bench [MEGABYTES] [ROUNDS]`.
//
// The text is a model of many components as people write them: comments
// above items and after them, a layout of its own (tabs, blanks around
// every token, items run together on a line, a service over several lines)
// and types written with spaces inside. It is formatted once as it stands,
// and once as the formatter leaves it (the case of a file saved again
// unchanged); each round times both, in wall time and in the processor
// time of the thread (which a loaded machine does not stretch), and the
// median and the best round are reported.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/format/Formatter.h"

namespace {

std::string messyModel(std::size_t bytes) {
  std::string text = "// A model of many components, written by hand by several people.\n\n";
  for (long n = 0; text.size() < bytes; ++n) {
    const std::string id = std::to_string(n);
    text += "status LEVEL" + id + " :  std :: vector < int > ;   // the level of c" + id + "\n";
    text += "status\tCOUNT" + id + ":unsigned   long;\n\n";
    text += "// The component c" + id + ": a status interface and both services interfaces.\n";
    text += "component c" + id + " {\n";
    text += "    status {  LEVEL" + id + " level; COUNT" + id + " count ;\n";
    text += "\t}\n";
    text += "  top {\n";
    text += "    // Called when the level changes.\n";
    text += "    void refresh ( ) ;\n";
    text += "    std::map<int, std::string> lookup(const char * key,\n";
    text += "                                      std::vector<int>& values);  /* may throw */\n";
    text += "  }\n";
    text += "  bottom { void flush(int pending); }\n";
    text += "}\n\n";
    text += "refine c" + id + " { demon LEVEL" + id + " invokes c" + id + ".refresh;\n";
    text += "  references c" + id + ";   // the component itself\n";
    text += "}\n\n";
  }
  return text;
}

struct Seconds {
  double wall;
  double processor;  // of this thread: the time it ran on a core
};

double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Seconds secondsToFormat(const std::string& text, std::string& formatted) {
  SourceFiles files;
  Diagnostics diagnostics(files);
  const auto start = std::chrono::steady_clock::now();
  const double processorStart = processorSeconds();
  const bool parsed = formatModel(text, 0, diagnostics, formatted);
  const double processorEnd = processorSeconds();
  const auto end = std::chrono::steady_clock::now();
  if (!parsed) {
    std::fprintf(stderr, "format_bench: the model does not parse\n");
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(), processorEnd - processorStart};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double best(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  if (megabytes <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: format_bench [MEGABYTES] [ROUNDS]\n");
    return 2;
  }
  const std::string messy = messyModel(static_cast<std::size_t>(megabytes * 1e6));
  std::string formatted, again;
  secondsToFormat(messy, formatted);
  // MB a second of wall time and of processor time, of each round.
  std::vector<double> messyRates, formattedRates, messyProcessor, formattedProcessor;
  for (int round = 0; round < rounds; ++round) {
    const Seconds first = secondsToFormat(messy, formatted);
    const Seconds second = secondsToFormat(formatted, again);
    messyRates.push_back(messy.size() / 1e6 / first.wall);
    messyProcessor.push_back(messy.size() / 1e6 / first.processor);
    formattedRates.push_back(formatted.size() / 1e6 / second.wall);
    formattedProcessor.push_back(formatted.size() / 1e6 / second.processor);
  }
  if (again != formatted) {
    std::fprintf(stderr, "format_bench: formatting twice changed the text\n");
    return 1;
  }
  std::printf("%d rounds; MB a second, median (best), of wall time and of processor time\n",
              rounds);
  std::printf("as written: %.1f MB, wall %.0f (%.0f), processor %.0f (%.0f)\n",
              messy.size() / 1e6, median(messyRates), best(messyRates), median(messyProcessor),
              best(messyProcessor));
  std::printf("formatted:  %.1f MB, wall %.0f (%.0f), processor %.0f (%.0f)\n",
              formatted.size() / 1e6, median(formattedRates), best(formattedRates),
              median(formattedProcessor), best(formattedProcessor));
  return 0;
}
