/*
 * Writes diagnostics as one SARIF 2.1.0 log with a single run, putting the JSON together by hand
 * and passing strings that vary through jsonString(). A first pass over the diagnostics collects
 * the kinds that occur as the run's rules; a second writes the results, which refer to those rules
 * by index. Places go through region(), which turns byte columns into code point columns with the
 * help of a table cached per line. The log is composed in memory before the stream gets it.
 */
#include "language/diagnostics/SarifLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include <sstream>
#include <string_view>

#include "language/diagnostics/QuotedText.h"
#include "language/diagnostics/SourceLines.h"
#include "language/text/JsonText.h"

namespace {

// A file name as a URI reference: a relative path stays relative, an
// absolute one becomes a file URI; every byte but the unreserved ones and
// '/' is percent-encoded.
std::string uriOf(const std::string& path) {
  std::string uri = !path.empty() && path[0] == '/' ? "file://" : "";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    if (unreserved) {
      uri += c;
    } else {
      char encoded[4];
      std::snprintf(encoded, sizeof encoded, "%%%02X", static_cast<unsigned>(byte));
      uri += encoded;
    }
  }
  return uri;
}

class SarifWriter {
 public:
  SarifWriter(std::ostream& out, const SourceFiles& files) : out(out), files(files), lines(files) {}

  void write(const std::vector<const Diagnostic*>& diagnostics, const std::string& toolVersion,
             const SarifInvocation* invocation) {
    std::map<DiagnosticKind, std::size_t> ruleIndex;
    std::vector<DiagnosticKind> rules;
    for (const Diagnostic* d : diagnostics) {
      // emplace succeeds at the first diagnostic of a kind, and the size before the push_back is
      // the index the kind then gets. Kinds Syntax, Import, Syntax give the rules [Syntax, Import]
      // and the indices 0, 1, 0.
      if (ruleIndex.emplace(d->kind, rules.size()).second) rules.push_back(d->kind);
    }
    out << "{\n"
           "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
           "  \"version\": \"2.1.0\",\n"
           "  \"runs\": [\n"
           "    {\n"
           "      \"tool\": {\n"
           "        \"driver\": {\n"
           "          \"name\": \"mcgen\",\n"
           "          \"version\": "
        << jsonString(toolVersion) << ",\n          \"rules\": [";
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const DiagnosticKindInfo& kind = infoOf(rules[i]);
      // The default level follows the kind, while a result's level follows its severity: a warning
      // counted as an error has a rule at "warning" and a result at "error".
      out << (i ? "," : "") << "\n            {\"id\": " << jsonString(kind.id)
          << ", \"shortDescription\": {\"text\": " << jsonString(kind.description)
          << "}, \"defaultConfiguration\": {\"level\": \""
          << (kind.warning ? "warning" : "error") << "\"}}";
    }
    out << (rules.empty() ? "]" : "\n          ]")
        << "\n        }\n      },\n";
    // `this->` is needed because the parameter hides the method of the same name.
    if (invocation) this->invocation(*invocation);
    // Has to agree with codePointColumn(), which counts the columns of the regions.
    out << "      \"columnKind\": \"unicodeCodePoints\",\n"
           "      \"results\": [";
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      out << (i ? "," : "") << "\n        ";
      result(*diagnostics[i], ruleIndex.at(diagnostics[i]->kind));
    }
    out << (diagnostics.empty() ? "]" : "\n      ]") << "\n    }\n  ]\n}\n";
  }

 private:
  void invocation(const SarifInvocation& run) {
    out << "      \"invocations\": [\n        {\"executionSuccessful\": "
        << (run.exitCode == 0 ? "true" : "false") << ", \"exitCode\": " << run.exitCode;
    if (!run.messages.empty()) {
      out << ", \"toolExecutionNotifications\": [";
      for (std::size_t i = 0; i < run.messages.size(); ++i) {
        out << (i ? "," : "") << "\n          {\"level\": \"error\", \"message\": {\"text\": "
            << jsonString(run.messages[i]) << "}}";
      }
      out << "\n        ]";
    }
    out << "}\n      ],\n";
  }

  void result(const Diagnostic& d, std::size_t ruleIndex) {
    out << "{\"ruleId\": " << jsonString(infoOf(d.kind).id) << ", \"ruleIndex\": " << ruleIndex
        << ", \"level\": \"" << (d.severity == Severity::Error ? "error" : "warning")
        << "\", \"message\": {\"text\": " << jsonString(d.message) << "}, \"locations\": [{";
    physicalLocation(d.where);
    out << "}]";
    if (!d.notes.empty()) {
      out << ", \"relatedLocations\": [";
      for (std::size_t i = 0; i < d.notes.size(); ++i) {
        out << (i ? ", " : "") << "{\"id\": " << i << ", \"message\": {\"text\": "
            << jsonString(d.notes[i].message) << "}, ";
        physicalLocation(d.notes[i].where);
        out << '}';
      }
      out << ']';
    }
    // The diagnostic's suggestion and its notes' are the fixes.
    std::vector<std::pair<const SourceRange*, const std::string*>> fixes;
    // Holds pointers into `d`, which outlives the list, so that ranges and texts aren't copied.
    // Each suggestion becomes a fix object of its own, the diagnostic's first.
    if (!d.fix.empty()) fixes.emplace_back(&d.where, &d.fix);
    for (const Note& note : d.notes) {
      if (!note.fix.empty()) fixes.emplace_back(&note.where, &note.fix);
    }
    if (!fixes.empty()) {
      out << ", \"fixes\": [";
      for (std::size_t i = 0; i < fixes.size(); ++i) {
        out << (i ? ", " : "");
        fix(*fixes[i].first, *fixes[i].second);
      }
      out << ']';
    }
    out << '}';
  }

  // Text that replaces a range, or is inserted at a place without extent.
  void fix(const SourceRange& where, const std::string& text) {
    // The description quotes the text shortened when it is over 64 bytes; insertedContent below
    // carries all of it, since that is what gets applied.
    const std::string description =
        (where.length == 0 ? "Insert " : "Replace with ") + quote(text);
    out << "{\"description\": {\"text\": " << jsonString(description)
        << "}, \"artifactChanges\": [{";
    artifactLocation(where);
    out << ", \"replacements\": [{\"deletedRegion\": ";
    region(where);
    out << ", \"insertedContent\": {\"text\": " << jsonString(text) << "}}]}]}";
  }

  void artifactLocation(const SourceRange& where) {
    out << "\"artifactLocation\": {\"uri\": " << jsonString(uriOf(files.name(where.start.file)))
        << '}';
  }

  void physicalLocation(const SourceRange& where) {
    out << "\"physicalLocation\": {";
    artifactLocation(where);
    out << ", \"region\": ";
    region(where);
    out << '}';
  }

  // Lines and columns count from 1; the end column is the one after the
  // range, equal to the start for a place without extent.
  void region(const SourceRange& where) {
    const SourceLocation& at = where.start;
    // Column 0 is taken as the first byte, like column 1, so the subtraction can't wrap around.
    const auto first = static_cast<std::size_t>(at.column > 0 ? at.column - 1 : 0);
    const std::size_t start = codePointColumn(at, first);
    // With length 0 this is the same byte as the start, which gives the empty region that an
    // insertion needs.
    const std::size_t end = codePointColumn(at, first + where.length);
    out << "{\"startLine\": " << std::max(at.line, 1) << ", \"startColumn\": " << start
        << ", \"endLine\": " << std::max(at.line, 1) << ", \"endColumn\": " << end << '}';
  }

  // The column, counted in code points from 1, of a byte of a line; bytes
  // that are no UTF-8 count one each. A line's columns are counted once:
  // many diagnostics may stand on one long line.
  std::size_t codePointColumn(const SourceLocation& at, std::size_t byte) {
    // The entry is made even when the table stays empty, so an ASCII line isn't scanned again for
    // the next diagnostic on it.
    const auto [entry, added] = lineColumns.try_emplace({at.file, at.line});
    std::vector<std::uint32_t>& columns = entry->second;
    if (added) {
      // A line that can't be had counts as empty, and its columns are then its bytes, as for
      // ASCII.
      const std::string_view line = lines.line(at.file, at.line).value_or("");
      const bool ascii = std::all_of(line.begin(), line.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      // An ASCII line keeps no table: its columns are its bytes.
      if (!ascii) {
        std::uint32_t column = 1;
        for (std::size_t i = 0; i < line.size();) {
          // Each byte of a character gets that character's column: "aéb", with é in two bytes,
          // gives 1, 2, 2, 3, and the push_back below adds 4 for the end of the line. The minimum
          // of 1 keeps the loop moving, and the cap on the count keeps the table from outgrowing
          // the line.
          const std::size_t length = std::max<std::size_t>(1, utf8Length(line.substr(i)));
          columns.insert(columns.end(), std::min(length, line.size() - i), column++);
          i += length;
        }
        columns.push_back(column);
      }
    }
    // Past the table each byte counts as one column. Without a table, byte 4 is column 1 + 4 = 5;
    // with the five entries of "aéb", byte 6 is two past the end at index 4, so column 4 + 2 = 6.
    if (columns.empty() || byte >= columns.size()) {
      const std::size_t end = columns.empty() ? 0 : columns.size() - 1;
      return (columns.empty() ? 1 : columns.back()) + (byte - std::min(byte, end));
    }
    return columns[byte];
  }

  std::ostream& out;
  const SourceFiles& files;
  SourceLines lines;
  // Keyed by file and line; an empty table means that columns equal bytes. It lives as long as the
  // writer, which serves one log.
  std::map<std::pair<std::uint32_t, int>, std::vector<std::uint32_t>> lineColumns;
};

}  // namespace

void writeSarifLog(std::ostream& stream, const std::vector<const Diagnostic*>& diagnostics,
                   const SourceFiles& files, const std::string& toolVersion,
                   const SarifInvocation* invocation) {
  std::ostringstream out;
  SarifWriter(out, files).write(diagnostics, toolVersion, invocation);
  stream << out.str();
  stream.flush();
}
