#include "mcgen/FailureReport.h"

#include <algorithm>
#include <utility>

bool reportFailedHeaders(std::ostream& out, const std::vector<std::string_view>& files,
                         const std::vector<HeaderOutcome>& outcomes,
                         const HeaderFolder& folder) {
  std::size_t failed = 0;
  // The reasons of the failures not reported one by one, in the order they
  // first came, each with how many headers it stopped.
  std::vector<std::pair<std::string, std::size_t>> unreported;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (outcomes[i].result != HeaderWrite::Failed) continue;
    if (++failed <= MOST_REPORTED_FAILURES) {
      out << "mcgen: cannot write " << folder.pathOf(std::string(files[i])) << ": "
          << outcomes[i].reason << '\n';
      continue;
    }
    const auto known =
        std::find_if(unreported.begin(), unreported.end(),
                     [&](const auto& reason) { return reason.first == outcomes[i].reason; });
    if (known != unreported.end()) {
      ++known->second;
    } else {
      unreported.emplace_back(outcomes[i].reason, 1);
    }
  }
  if (failed > MOST_REPORTED_FAILURES) {
    const std::size_t more = failed - MOST_REPORTED_FAILURES;
    out << "mcgen: cannot write " << more << " more header" << (more == 1 ? "" : "s") << ":";
    for (std::size_t i = 0; i < unreported.size(); ++i) {
      out << (i == 0 ? " " : ", ") << unreported[i].first;
      if (unreported.size() > 1) out << " (" << unreported[i].second << ")";
    }
    out << '\n';
  }
  out.flush();
  return failed > 0;
}
