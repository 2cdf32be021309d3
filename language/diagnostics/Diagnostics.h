#ifndef LANGUAGE_DIAGNOSTICS_DIAGNOSTICS_H
#define LANGUAGE_DIAGNOSTICS_DIAGNOSTICS_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "language/diagnostics/DiagnosticKind.h"
#include "language/diagnostics/WarningSettings.h"
#include "language/sources/SourceFiles.h"
#include "language/sources/SourceLocation.h"

enum class Severity : std::uint8_t { Error, Warning };

struct Note {
  SourceRange where;
  std::string message;
  std::string fix = "";  // when not empty: the text suggested in place of the range
};

struct Diagnostic {
  Severity severity;  // as it counts: a warning made an error is an error
  DiagnosticKind kind;
  SourceRange where;
  std::string message;
  std::string fix;  // when not empty: the text suggested in place of the range
  std::vector<Note> notes;
};

// How diagnostics are printed.
struct DiagnosticOutput {
  enum class Format : std::uint8_t { Text, Sarif, Github };
  Format format = Format::Text;
  bool colour = false;      // text: with the escape codes of a terminal
  bool showSource = true;   // text: each place's source line with a caret under it
  std::string toolVersion;  // SARIF: the version of the tool that ran
};

// Collects what is wrong with a model, to be printed together in the order
// of the places they are about, as "FILE:LINE:COLUMN: error: MESSAGE" (or as
// a SARIF log). Told once, at the start, which warnings to give and which of
// them count as errors.
class Diagnostics {
 public:
  // A diagnostic just reported, to add notes and a suggestion to. It refers
  // to the diagnostic by its number, so later reports leave it valid. A
  // warning that is turned off gives a report that adds nothing.
  class Report {
   public:
    Report& note(SourceRange where, std::string message, std::string fix = "");
    Report& note(Note note);
    Report& notes(std::vector<Note> notes);
    // Ends the message with "; did you mean 'NAME'?" and shows NAME in
    // place of the range; nothing without a name.
    Report& suggest(const std::optional<std::string>& name);
    // Whether the report added a diagnostic: not one of a warning turned off.
    bool kept() const { return index != DROPPED; }

   private:
    friend class Diagnostics;
    static constexpr std::size_t DROPPED = static_cast<std::size_t>(-1);
    Report(Diagnostics& owner, std::size_t index) : owner(&owner), index(index) {}
    Diagnostic* diagnostic() const;

    Diagnostics* owner;
    std::size_t index;
  };

  // The files that locations refer to; they must outlive this.
  explicit Diagnostics(const SourceFiles& files, WarningSettings warnings = {})
      : files(files), warnings(std::move(warnings)) {}

  Report error(SourceRange where, std::string message,
               DiagnosticKind kind = DiagnosticKind::ModelError);
  Report warning(DiagnosticKind kind, SourceRange where, std::string message);
  // A report that adds nothing, for a diagnostic not to be given.
  Report none() { return Report(*this, Report::DROPPED); }
  // Adds every diagnostic of `other`, each place in its file `fileOffset`
  // files further on: `other`'s files are in this one's files from there.
  void addAll(const Diagnostics& other, std::uint32_t fileOffset);

  // Keeps `limit` errors at most (0: no limit; a warning that counts as an
  // error is one). An error past them is dropped, and so is everything
  // after it: stopped() then tells the readers of the model to stop, so
  // that a file that is no model at all gives a screenful, not a line for
  // each of its bytes.
  void stopAfterErrors(std::size_t limit) { errorLimit = limit; }
  std::size_t errorLimitOf() const { return errorLimit; }
  bool stopped() const { return limitReached; }

  // Also true for a warning that counts as an error.
  bool hasErrors() const { return errors > 0; }
  void print(std::ostream& out, const DiagnosticOutput& output = {}) const;

  // In the order of their places; notes stay with their diagnostic.
  std::vector<const Diagnostic*> sorted() const;
  const SourceFiles& sourceFiles() const { return files; }

 private:
  Report add(Severity severity, DiagnosticKind kind, SourceRange where, std::string message);

  const SourceFiles& files;
  const WarningSettings warnings;
  std::vector<Diagnostic> diagnostics;
  std::size_t errors = 0;
  std::size_t errorLimit = 0;
  bool limitReached = false;
};

#endif
