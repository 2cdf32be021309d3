#include "mcgen/UnifiedDiff.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr long CONTEXT = 3;
// The largest number of edits looked for; the search keeps a row of
// 2D + 1 places for each D, some 4 million in all at this bound.
constexpr long MOST_EDITS = 2000;

// Each line with its newline: a last line without one differs from the
// same text with one.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

enum class Edit : unsigned char { Keep, Remove, Add };

// The shortest edit from a[0, n) to b[0, m) (Myers' greedy search), or
// none when it has more than MOST_EDITS steps.
bool shortestEdit(const std::string_view* a, long n, const std::string_view* b, long m,
                  std::vector<Edit>& edits) {
  const long most = std::min(n + m, MOST_EDITS);
  std::vector<long> v(static_cast<std::size_t>(2 * most + 3), 0);
  const auto at = [&](long k) -> long& { return v[static_cast<std::size_t>(k + most + 1)]; };
  std::vector<std::vector<long>> trace;
  for (long d = 0; d <= most; ++d) {
    trace.push_back(v);
    for (long k = -d; k <= d; k += 2) {
      long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      long y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      at(k) = x;
      if (x < n || y < m) continue;
      // Back from the end through the rows kept.
      std::vector<Edit> reversed;
      for (long step = d; step > 0; --step) {
        const std::vector<long>& row = trace[static_cast<std::size_t>(step)];
        const auto before = [&](long kk) { return row[static_cast<std::size_t>(kk + most + 1)]; };
        const long kk = x - y;
        const bool down = kk == -step || (kk != step && before(kk - 1) < before(kk + 1));
        const long previousK = down ? kk + 1 : kk - 1;
        const long previousX = before(previousK);
        const long previousY = previousX - previousK;
        while (x > (down ? previousX : previousX + 1) && y > (down ? previousY + 1 : previousY)) {
          reversed.push_back(Edit::Keep);
          --x, --y;
        }
        reversed.push_back(down ? Edit::Add : Edit::Remove);
        x = previousX;
        y = previousY;
      }
      while (x > 0 && y > 0) {
        reversed.push_back(Edit::Keep);
        --x, --y;
      }
      edits.assign(reversed.rbegin(), reversed.rend());
      return true;
    }
  }
  return false;
}

std::string range(long start, long count) {
  // As diff writes it: a range of one line is its number alone, an empty
  // one is named by the line before it.
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string unifiedDiff(std::string_view before, std::string_view after, const std::string& name) {
  if (before == after) return "";
  const std::vector<std::string_view> a = linesOf(before), b = linesOf(after);
  const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
  long prefix = 0;
  while (prefix < n && prefix < m && a[prefix] == b[prefix]) ++prefix;
  long suffix = 0;
  while (suffix < n - prefix && suffix < m - prefix && a[n - 1 - suffix] == b[m - 1 - suffix]) {
    ++suffix;
  }
  std::vector<Edit> edits(static_cast<std::size_t>(prefix), Edit::Keep);
  std::vector<Edit> middle;
  const long middleA = n - prefix - suffix, middleB = m - prefix - suffix;
  if (!shortestEdit(a.data() + prefix, middleA, b.data() + prefix, middleB, middle)) {
    middle.assign(static_cast<std::size_t>(middleA), Edit::Remove);
    middle.insert(middle.end(), static_cast<std::size_t>(middleB), Edit::Add);
  }
  edits.insert(edits.end(), middle.begin(), middle.end());
  edits.insert(edits.end(), static_cast<std::size_t>(suffix), Edit::Keep);
  // In each run of changed lines the removed ones come first, as diff
  // writes them.
  for (auto run = edits.begin(); run != edits.end();) {
    const auto end = std::find(run, edits.end(), Edit::Keep);
    std::stable_partition(run, end, [](Edit edit) { return edit == Edit::Remove; });
    run = end == edits.end() ? end : end + 1;
  }

  std::string out = "--- " + name + "\n+++ " + name + "\n";
  const auto line = [&](char mark, const std::vector<std::string_view>& lines, long index) {
    const std::string_view text = lines[static_cast<std::size_t>(index)];
    out += mark;
    out += text;
    if (text.empty() || text.back() != '\n') out += "\n\\ No newline at end of file\n";
  };
  const long count = static_cast<long>(edits.size());
  long i = 0;  // into edits
  long x = 0, y = 0;  // lines of a and b before edits[i]
  while (i < count) {
    if (edits[static_cast<std::size_t>(i)] == Edit::Keep) {
      ++i, ++x, ++y;
      continue;
    }
    // A hunk: from CONTEXT kept lines before the change to CONTEXT after
    // the last change that lies within 2 * CONTEXT kept lines of the next.
    long end = i;
    long kept = 0;
    for (long j = i; j < count && kept <= 2 * CONTEXT; ++j) {
      if (edits[static_cast<std::size_t>(j)] == Edit::Keep) {
        ++kept;
      } else {
        kept = 0;
        end = j + 1;
      }
    }
    const long lead = std::min(CONTEXT, std::min(x, y));
    long trail = 0;
    while (end + trail < count && trail < CONTEXT &&
           edits[static_cast<std::size_t>(end + trail)] == Edit::Keep)
      ++trail;
    long lengthA = lead + trail, lengthB = lead + trail;
    for (long j = i; j < end; ++j) {
      const Edit edit = edits[static_cast<std::size_t>(j)];
      lengthA += edit != Edit::Add;
      lengthB += edit != Edit::Remove;
    }
    out += "@@ -" + range(x - lead, lengthA) + " +" + range(y - lead, lengthB) + " @@\n";
    for (long j = lead; j > 0; --j) line(' ', a, x - j);
    for (long j = i; j < end; ++j) {
      switch (edits[static_cast<std::size_t>(j)]) {
        case Edit::Keep:
          line(' ', a, x++);
          ++y;
          break;
        case Edit::Remove:
          line('-', a, x++);
          break;
        case Edit::Add:
          line('+', b, y++);
          break;
      }
    }
    for (long j = 0; j < trail; ++j) line(' ', a, x + j);
    i = end;
  }
  return out;
}
