/*
 * Renders diagnostics as one JSON text, written piece by piece to a stream. The writer first
 * gathers the distinct kinds into a rule table, then emits the rules, the optional invocation and
 * the results, which point back into that table by index. Its methods append to one shared stream,
 * so the order of calls is the order of the text, and each must leave the commas and brackets as
 * the next one expects. Messages, names and fixes pass through the string escaper, and byte
 * columns are turned into code point columns with a table kept for each line.
 */
#include "language/SarifLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include <sstream>
#include <string_view>

#include "language/QuotedText.h"
#include "language/SourceLines.h"

namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not
// a well-formed one.
std::size_t utf8Length(std::string_view text) {
  // The cast matters where char is signed: a byte of 0x80 or more would compare as negative. The
  // first byte is read before any length check, so `text` must not be empty.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // Leads left at length 0 start no sequence: 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1
  // could only begin overlong forms, and 0xF5 and up lie beyond U+10FFFF.
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
  }
  // This comes before the loop so that a sequence cut off by the end of the text is not read past
  // it.
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if (length == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)))
    return 0;
  // F0 followed by less than 0x90 would encode a value below U+10000, which fits three bytes; F4
  // 90 would start at U+110000.
  if (length == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)))
    return 0;
  return length;
}

// A JSON string. Bytes that are no UTF-8 (a file name may hold any) become
// U+FFFD, so that the log is always valid JSON.
std::string json(std::string_view text) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8Length(text.substr(i));
    if (length == 0) {
      quoted += "\\ufffd";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted.append(text.substr(i, length));
    }
    i += length;
  }
  return quoted + '"';
}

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
      // A percent sign, two hex digits and the terminator. The value printed is the unsigned byte;
      // a negative char would print as eight digits.
      char encoded[4];
      std::snprintf(encoded, sizeof encoded, "%%%02X", static_cast<unsigned>(byte));
      uri += encoded;
    }
  }
  return uri;
}

// Keeps references to the stream and the files, so both must outlive it.
class SarifWriter {
 public:
  SarifWriter(std::ostream& out, const SourceFiles& files) : out(out), files(files), lines(files) {}

  void write(const std::vector<const Diagnostic*>& diagnostics, const std::string& toolVersion,
             const SarifInvocation* invocation) {
    std::map<DiagnosticKind, std::size_t> ruleIndex;
    std::vector<DiagnosticKind> rules;
    for (const Diagnostic* d : diagnostics) {
      // The index is the size of `rules` before the kind is appended, and emplace leaves a known
      // kind alone. Kinds A, B, A give the rules A, B and the indices 0, 1, 0.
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
        << json(toolVersion) << ",\n          \"rules\": [";
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const DiagnosticKindInfo& kind = infoOf(rules[i]);
      out << (i ? "," : "") << "\n            {\"id\": " << json(kind.id)
          << ", \"shortDescription\": {\"text\": " << json(kind.description)
          << "}, \"defaultConfiguration\": {\"level\": \""
          << (kind.warning ? "warning" : "error") << "\"}}";
    }
    // An empty list closes on the line where it opened.
    out << (rules.empty() ? "]" : "\n          ]")
        << "\n        }\n      },\n";
    // The qualifier is needed because the parameter hides the method. The text it writes ends in a
    // comma, which holds because "columnKind" follows in either case.
    if (invocation) this->invocation(*invocation);
    out << "      \"columnKind\": \"unicodeCodePoints\",\n"
           "      \"results\": [";
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      out << (i ? "," : "") << "\n        ";
      // The lookup finds an entry, since the first loop went over the same diagnostics.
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
            << json(run.messages[i]) << "}}";
      }
      out << "\n        ]";
    }
    out << "}\n      ],\n";
  }

  // `ruleIndex` must be the position of the kind in the rule list written before. The level comes
  // from the diagnostic's own severity, which may differ from the default level of its rule.
  void result(const Diagnostic& d, std::size_t ruleIndex) {
    out << "{\"ruleId\": " << json(infoOf(d.kind).id) << ", \"ruleIndex\": " << ruleIndex
        << ", \"level\": \"" << (d.severity == Severity::Error ? "error" : "warning")
        << "\", \"message\": {\"text\": " << json(d.message) << "}, \"locations\": [{";
    physicalLocation(d.where);
    out << "}]";
    if (!d.notes.empty()) {
      out << ", \"relatedLocations\": [";
      for (std::size_t i = 0; i < d.notes.size(); ++i) {
        out << (i ? ", " : "") << "{\"id\": " << i << ", \"message\": {\"text\": "
            << json(d.notes[i].message) << "}, ";
        physicalLocation(d.notes[i].where);
        out << '}';
      }
      out << ']';
    }
    // The diagnostic's suggestion and its notes' are the fixes.
    std::vector<std::pair<const SourceRange*, const std::string*>> fixes;
    // The pointers refer into `d`, which outlives this list. An empty text means that there is no
    // suggestion, so a fix that merely deletes cannot be expressed here.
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
    // The range's length alone decides the wording; the replacement below has the same form for
    // both, with an empty deleted region for an insertion.
    const std::string description =
        (where.length == 0 ? "Insert " : "Replace with ") + quote(text);
    out << "{\"description\": {\"text\": " << json(description)
        << "}, \"artifactChanges\": [{";
    artifactLocation(where);
    out << ", \"replacements\": [{\"deletedRegion\": ";
    region(where);
    out << ", \"insertedContent\": {\"text\": " << json(text) << "}}]}]}";
  }

  void artifactLocation(const SourceRange& where) {
    out << "\"artifactLocation\": {\"uri\": " << json(uriOf(files.name(where.start.file)))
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
    // Turns the column into a byte offset from 0; a column of 0, as in a location that was never
    // set, counts as the start of the line.
    const auto first = static_cast<std::size_t>(at.column > 0 ? at.column - 1 : 0);
    const std::size_t start = codePointColumn(at, first);
    // Both ends are looked up in the same line, so a range is taken to end on the line it starts
    // on.
    const std::size_t end = codePointColumn(at, first + where.length);
    out << "{\"startLine\": " << std::max(at.line, 1) << ", \"startColumn\": " << start
        << ", \"endLine\": " << std::max(at.line, 1) << ", \"endColumn\": " << end << '}';
  }

  // The column, counted in code points from 1, of a byte of a line; bytes
  // that are no UTF-8 count one each. A line's columns are counted once:
  // many diagnostics may stand on one long line.
  std::size_t codePointColumn(const SourceLocation& at, std::size_t byte) {
    // Adds an empty table for a new line and tells whether it did, so one lookup serves both
    // cases.
    const auto [entry, added] = lineColumns.try_emplace({at.file, at.line});
    std::vector<std::uint32_t>& columns = entry->second;
    if (added) {
      // A line that does not exist is treated as empty, and then as ASCII, so its columns are the
      // byte offsets plus one.
      const std::string_view line = lines.line(at.file, at.line).value_or("");
      const bool ascii = std::all_of(line.begin(), line.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      // An ASCII line keeps no table: its columns are its bytes.
      if (!ascii) {
        std::uint32_t column = 1;
        for (std::size_t i = 0; i < line.size();) {
          const std::size_t length = std::max<std::size_t>(1, utf8Length(line.substr(i)));
          // Each byte of a sequence gets the column of its character. For "é = x" the table is 1,
          // 1, 2, 3, 4, 5 and the closing 6, so the '=' at byte offset 3 is in column 3.
          columns.insert(columns.end(), std::min(length, line.size() - i), column++);
          i += length;
        }
        // The place just after the last character, where a range that reaches the end of the line
        // ends.
        columns.push_back(column);
      }
    }
    // Without a table this gives the offset plus one. Past the end of a table, bytes count one
    // column each from the closing entry: with 7 entries ending in 6, offset 8 gives 6 + 2 = 8.
    if (columns.empty() || byte >= columns.size()) {
      const std::size_t end = columns.empty() ? 0 : columns.size() - 1;
      return (columns.empty() ? 1 : columns.back()) + (byte - std::min(byte, end));
    }
    return columns[byte];
  }

  std::ostream& out;
  const SourceFiles& files;
  SourceLines lines;
  // By file and line; an empty table stands for an ASCII or missing line.
  std::map<std::pair<std::uint32_t, int>, std::vector<std::uint32_t>> lineColumns;
};

}  // namespace

void writeSarifLog(std::ostream& stream, const std::vector<const Diagnostic*>& diagnostics,
                   const SourceFiles& files, const std::string& toolVersion,
                   const SarifInvocation* invocation) {
  // The log is built in memory first, so an exception on the way leaves `stream` untouched.
  std::ostringstream out;
  SarifWriter(out, files).write(diagnostics, toolVersion, invocation);
  stream << out.str();
  stream.flush();
}
