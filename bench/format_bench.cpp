// Not a test: measures how fast the formatter lays out model text, on one
// core, in megabytes (10^6 bytes) of model text a second. Run it by hand,
// `build/bench/format_bench [MEGABYTES] [ROUNDS]`.
//
// The text is a model of many components as people write them: comments
// above items and after them, a layout of its own (tabs, blanks around
// every token, items run together on a line, a service over several lines)
// and types written with spaces inside. It is formatted once as it stands,
// and once as the formatter leaves it (the case of a file saved again
// unchanged); each round times both, and the median round is reported.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/Formatter.h"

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

double secondsToFormat(const std::string& text, std::string& formatted) {
  SourceFiles files;
  Diagnostics diagnostics(files);
  const auto start = std::chrono::steady_clock::now();
  const bool parsed = formatModel(text, 0, diagnostics, formatted);
  const auto end = std::chrono::steady_clock::now();
  if (!parsed) {
    std::fprintf(stderr, "format_bench: the model does not parse\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(end - start).count();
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
  std::vector<double> messyRates, formattedRates;
  for (int round = 0; round < rounds; ++round) {
    messyRates.push_back(messy.size() / 1e6 / secondsToFormat(messy, formatted));
    formattedRates.push_back(formatted.size() / 1e6 / secondsToFormat(formatted, again));
  }
  if (again != formatted) {
    std::fprintf(stderr, "format_bench: formatting twice changed the text\n");
    return 1;
  }
  std::printf("%d rounds; MB/s median (best)\n", rounds);
  std::printf("as written: %.1f MB, %.0f MB/s (%.0f)\n", messy.size() / 1e6, median(messyRates),
              best(messyRates));
  std::printf("formatted:  %.1f MB, %.0f MB/s (%.0f)\n", formatted.size() / 1e6,
              median(formattedRates), best(formattedRates));
  return 0;
}
