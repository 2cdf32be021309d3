#include "language/diagnostics/DiagnosticText.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "language/diagnostics/SourceLines.h"

namespace {

// The escape codes and colours of gcc's default GCC_COLORS.
constexpr const char* LOCATION_COLOUR = "\033[01m\033[K";
constexpr const char* ERROR_COLOUR = "\033[01;31m\033[K";
constexpr const char* WARNING_COLOUR = "\033[01;35m\033[K";
constexpr const char* NOTE_COLOUR = "\033[01;36m\033[K";
constexpr const char* CARET_COLOUR = "\033[01;32m\033[K";
constexpr const char* FIX_COLOUR = "\033[32m\033[K";
constexpr const char* END_COLOUR = "\033[m\033[K";

constexpr std::size_t TAB_STOP = 8;
// Source lines are shown up to this many bytes in a run; past it only the
// first lines: with no limit on the errors, a line full of them would give
// gigabytes even in windows.
constexpr std::size_t MOST_SOURCE_BYTES = std::size_t{16} << 20;
constexpr std::size_t LEAST_GUTTER_WIDTH = 4;
// A source line is shown in a window of about this many columns around the
// caret, of which up to a quarter before it; a tab counts as wide as it may
// get, a byte shown as <XX> as one. A longer line is cut, with "..." where.
constexpr std::size_t WINDOW_COLUMNS = 200;
constexpr std::size_t COLUMNS_BEFORE_CARET = WINDOW_COLUMNS / 4;
constexpr std::string_view CUT = "...";

std::size_t costOf(char c) { return c == '\t' ? TAB_STOP : 1; }

// The bytes [begin, end) of a line that a window around `caret` shows.
struct Window {
  std::size_t begin = 0, end = 0;

  Window(std::string_view line, std::size_t caret) {
    caret = std::min(caret, line.size());
    // Counted only as far as the window reaches: a line may hold many
    // diagnostics, and be as long as the file.
    std::size_t cost = 0;
    for (std::size_t at = 0; at < line.size() && cost <= WINDOW_COLUMNS; ++at) {
      cost += costOf(line[at]);
    }
    if (cost <= WINDOW_COLUMNS) {
      end = line.size();
      return;
    }
    begin = end = caret;
    std::size_t used = 0;
    while (begin > 0 && used + costOf(line[begin - 1]) <= COLUMNS_BEFORE_CARET) {
      used += costOf(line[--begin]);
    }
    while (end < line.size() && used + costOf(line[end]) <= WINDOW_COLUMNS) {
      used += costOf(line[end++]);
    }
    // Near the end of the line, the room left shows more before the caret.
    while (begin > 0 && used + costOf(line[begin - 1]) <= WINDOW_COLUMNS) {
      used += costOf(line[--begin]);
    }
  }
};

// A window of a source line as shown: tabs widened to the next tab stop,
// so that what stands under the line lines up with it, and bytes outside
// printable ASCII as <XX>, so that nothing in a model file can act on the
// terminal.
struct ShownLine {
  std::string text;
  std::size_t first;                 // the line's byte at the window's start
  bool cutAtEnd;
  std::vector<std::size_t> columns;  // where byte first + i starts on the screen; [size]: the end

  ShownLine(std::string_view line, const Window& window)
      : first(window.begin), cutAtEnd(window.end < line.size()) {
    if (window.begin > 0) text += CUT;
    columns.reserve(window.end - window.begin + 1);
    for (const char c : line.substr(window.begin, window.end - window.begin)) {
      columns.push_back(text.size());
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\t') {
        text.append(TAB_STOP - text.size() % TAB_STOP, ' ');
      } else if (byte >= 0x20 && byte < 0x7f) {
        text += c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(byte));
        text += hex;
      }
    }
    columns.push_back(text.size());
    if (window.end < line.size()) text += CUT;
  }

  // The screen column of a byte of the line, also of one past its end; one
  // before the window stands at its start, one after it at its end.
  std::size_t columnOf(std::size_t byte) const {
    if (byte < first) return columns.front();
    const std::size_t index = byte - first;
    if (index < columns.size()) return columns[index];
    return columns.back() + (cutAtEnd ? 0 : index - (columns.size() - 1));
  }
};

class TextWriter {
 public:
  TextWriter(std::ostream& out, const SourceFiles& files, bool colour, bool showSource)
      : out(out), files(files), lines(files), colour(colour), showSource(showSource) {}

  void write(const Diagnostic& d) {
    const DiagnosticKindInfo& kind = infoOf(d.kind);
    const bool error = d.severity == Severity::Error;
    const char* const severityColour = error ? ERROR_COLOUR : WARNING_COLOUR;
    place(d.where, error ? "error: " : "warning: ", severityColour, d.message);
    if (kind.warning) {
      out << " [";
      coloured(severityColour, std::string(error ? "-Werror=" : "-W") + std::string(kind.id));
      out << ']';
    }
    out << '\n';
    source(d.where, d.fix);
    for (const Note& note : d.notes) {
      place(note.where, "note: ", NOTE_COLOUR, note.message);
      out << '\n';
      source(note.where, note.fix);
    }
  }

 private:
  void coloured(const char* code, const std::string& text) {
    if (colour) out << code;
    out << text;
    if (colour) out << END_COLOUR;
  }

  void place(const SourceRange& where, const char* severity, const char* severityColour,
             const std::string& message) {
    const SourceLocation& at = where.start;
    coloured(LOCATION_COLOUR, files.name(at.file) + ':' + std::to_string(at.line) + ':' +
                                  std::to_string(at.column) + ':');
    out << ' ';
    coloured(severityColour, severity);
    out << message;
  }

  void source(const SourceRange& where, const std::string& fix) {
    if (!showSource || sourceBytes > MOST_SOURCE_BYTES) return;
    const std::optional<std::string_view> line = lines.line(where.start.file, where.start.line);
    if (!line) return;
    const auto first = static_cast<std::size_t>(where.start.column > 0 ? where.start.column - 1 : 0);
    const ShownLine shown(*line, Window(*line, first));
    sourceBytes += 2 * shown.text.size() + fix.size();
    const std::string number = std::to_string(where.start.line);
    const std::string gutter(std::max(number.size(), LEAST_GUTTER_WIDTH), ' ');
    out << ' ' << gutter.substr(number.size()) << number << " | " << shown.text << '\n';

    // A range ends on its line.
    const std::size_t last = std::max(first, std::min<std::size_t>(first + where.length,
                                                                   line->size()));
    const std::size_t column = shown.columnOf(first);
    const std::size_t width = std::max<std::size_t>(1, shown.columnOf(last) - column);
    const std::string indent(column, ' ');
    out << ' ' << gutter << " | " << indent;
    coloured(CARET_COLOUR, '^' + std::string(width - 1, '~'));
    out << '\n';
    if (fix.empty()) return;
    out << ' ' << gutter << " | " << indent;
    coloured(FIX_COLOUR, fix.size() <= WINDOW_COLUMNS ? fix : fix.substr(0, WINDOW_COLUMNS) + CUT.data());
    out << '\n';
  }

  std::ostream& out;
  const SourceFiles& files;
  SourceLines lines;
  const bool colour;
  const bool showSource;
  std::size_t sourceBytes = 0;
};

}  // namespace

void writeDiagnosticText(std::ostream& stream, const std::vector<const Diagnostic*>& diagnostics,
                         const SourceFiles& files, bool colour, bool showSource) {
  // Composed in memory first: a stream such as std::cerr writes every
  // insertion on its own, which is slow for many diagnostics.
  std::ostringstream out;
  TextWriter writer(out, files, colour, showSource);
  for (const Diagnostic* d : diagnostics) writer.write(*d);
  stream << out.str();
  stream.flush();
}
