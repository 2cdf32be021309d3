#include "language/system/UsableProcessors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A small file of the system, whole; empty when it cannot be read.
std::string systemFile(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool readNumber(std::string_view field, long long& number) {
  while (!field.empty() && (field.back() == '\n' || field.back() == ' ')) field.remove_suffix(1);
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  return !field.empty() && error == std::errc() && end == field.data() + field.size();
}

// The least of two limits, 0 standing for none.
unsigned tighter(unsigned a, unsigned b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// The tightest CPU quota of this process's control group and the groups
// above it, as far as the system shows them; 0 for none.
unsigned controlGroupProcessors() {
  std::istringstream groups(systemFile("/proc/self/cgroup"));
  unsigned limit = 0;
  for (std::string line; std::getline(groups, line);) {
    // "ID:CONTROLLERS:PATH"
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    const bool unified = line.compare(0, first, "0") == 0 && controllers.empty();
    const bool cpu = ("," + controllers + ",").find(",cpu,") != std::string::npos;
    if (!unified && !cpu) continue;
    // From the group up to the root: a container sees its own group as
    // the root of the hierarchy, so the group's path may not be there.
    for (;;) {
      if (unified) {
        limit = tighter(limit, processorsOfCpuMax(systemFile("/sys/fs/cgroup" + path + "/cpu.max")));
      } else {
        for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
          const std::string folder = mount + path;
          long long quota = 0, period = 0;
          if (readNumber(systemFile(folder + "/cpu.cfs_quota_us"), quota) &&
              readNumber(systemFile(folder + "/cpu.cfs_period_us"), period)) {
            limit = tighter(limit, processorsOfQuota(quota, period));
            break;
          }
        }
      }
      if (path.empty() || path == "/") break;
      const std::size_t slash = path.rfind('/');
      path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
  }
  return limit;
}

}  // namespace

unsigned processorsOfQuota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>(std::max(1ll, (quota + period - 1) / period));
}

unsigned processorsOfCpuMax(std::string_view cpuMax) {
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return 0;
  long long quota = 0, period = 0;
  if (!readNumber(cpuMax.substr(0, blank), quota) || !readNumber(cpuMax.substr(blank + 1), period)) {
    return 0;  // "max": no limit
  }
  return processorsOfQuota(quota, period);
}

unsigned usableProcessors() {
  unsigned processors = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) processors = CPU_COUNT(&set);
  // A machine of more processors than the set holds: counted otherwise.
  if (processors == 0) processors = std::thread::hardware_concurrency();
  return std::max(1u, tighter(processors, controlGroupProcessors()));
}
