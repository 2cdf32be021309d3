/*
 * Gathers diagnostics in a vector as they are reported and hands them, ordered by place, to one of
 * three writers. error() and warning() both go through add(), which applies the error limit and
 * returns a Report holding the index of the new entry, or DROPPED when nothing was stored. Notes
 * and suggestions made through a Report reach the entry by that index, so the vector may grow in
 * between.
 */
#include "language/diagnostics/Diagnostics.h"

#include <algorithm>

#include "language/diagnostics/DiagnosticText.h"
#include "language/diagnostics/GithubAnnotations.h"
#include "language/diagnostics/QuotedText.h"
#include "language/diagnostics/SarifLog.h"

// Null for a dropped report. The pointer must not be kept past the next report, since a push_back
// in add() may move the elements.
Diagnostic* Diagnostics::Report::diagnostic() const {
  return index == DROPPED ? nullptr : &owner->diagnostics[index];
}

Diagnostics::Report& Diagnostics::Report::note(SourceRange where, std::string message,
                                               std::string fix) {
  if (Diagnostic* d = diagnostic()) d->notes.push_back({where, std::move(message), std::move(fix)});
  return *this;
}

Diagnostics::Report& Diagnostics::Report::note(Note note) {
  return this->note(note.where, std::move(note.message), std::move(note.fix));
}

Diagnostics::Report& Diagnostics::Report::notes(std::vector<Note> notes) {
  for (Note& note : notes) this->note(std::move(note));
  return *this;
}

Diagnostics::Report& Diagnostics::Report::suggest(const std::optional<std::string>& name) {
  Diagnostic* d = diagnostic();
  if (!d || !name) return *this;
  d->message += "; did you mean " + quote(*name) + "?";
  // The message quotes the name shortened when it is over 64 bytes; the fix keeps it whole, as the
  // text to insert.
  d->fix = *name;
  return *this;
}

Diagnostics::Report Diagnostics::add(Severity severity, DiagnosticKind kind, SourceRange where,
                                     std::string message) {
  // Tested before counting, so it is the error past the limit that stops: with a limit of 2, a
  // third error sets limitReached and is dropped, while warnings between the second and the third
  // are still kept.
  if (severity == Severity::Error && errorLimit != 0 && errors == errorLimit) limitReached = true;
  if (limitReached) return Report(*this, Report::DROPPED);
  if (severity == Severity::Error) ++errors;
  diagnostics.push_back({severity, kind, where, std::move(message), {}, {}});
  return Report(*this, diagnostics.size() - 1);
}

Diagnostics::Report Diagnostics::error(SourceRange where, std::string message,
                                       DiagnosticKind kind) {
  return add(Severity::Error, kind, where, std::move(message));
}

Diagnostics::Report Diagnostics::warning(DiagnosticKind kind, SourceRange where,
                                         std::string message) {
  switch (warnings.outcomeOf(kind)) {
    case WarningSettings::Outcome::Dropped:
      return Report(*this, Report::DROPPED);
    case WarningSettings::Outcome::Error:
      // Keeps its kind, so the writers can still name the warning, but counts towards the error
      // limit.
      return add(Severity::Error, kind, where, std::move(message));
    case WarningSettings::Outcome::Warning:
      break;
  }
  return add(Severity::Warning, kind, where, std::move(message));
}

void Diagnostics::addAll(const Diagnostics& other, std::uint32_t fileOffset) {
  for (Diagnostic d : other.diagnostics) {
    // With an offset of 3, file 1 of `other` becomes file 4 here; notes hold places of their own
    // and shift too.
    d.where.start.file += fileOffset;
    for (Note& note : d.notes) note.where.start.file += fileOffset;
    if (d.severity == Severity::Error) ++errors;
    diagnostics.push_back(std::move(d));
  }
  limitReached = limitReached || other.limitReached;
}

std::vector<const Diagnostic*> Diagnostics::sorted() const {
  // Pointers are sorted, not the diagnostics: reports stay valid.
  std::vector<const Diagnostic*> inOrder;
  inOrder.reserve(diagnostics.size());
  for (const Diagnostic& d : diagnostics) inOrder.push_back(&d);
  // Stable, so diagnostics at the same place keep the order they were reported in.
  std::stable_sort(inOrder.begin(), inOrder.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return a->where.start < b->where.start;
  });
  return inOrder;
}

void Diagnostics::print(std::ostream& out, const DiagnosticOutput& output) const {
  if (output.format == DiagnosticOutput::Format::Sarif) {
    writeSarifLog(out, sorted(), files, output.toolVersion);
  } else if (output.format == DiagnosticOutput::Format::Github) {
    writeGithubAnnotations(out, sorted(), files, {});
  } else {
    writeDiagnosticText(out, sorted(), files, output.colour, output.showSource);
  }
}
