#include "language/Diagnostics.h"

#include <algorithm>
#include <sstream>

Diagnostic& Diagnostics::error(const SourceLocation& where, std::string message) {
  diagnostics.push_back({Severity::Error, where, std::move(message), {}});
  return diagnostics.back();
}

Diagnostic& Diagnostics::warning(const SourceLocation& where, std::string message) {
  diagnostics.push_back({Severity::Warning, where, std::move(message), {}});
  return diagnostics.back();
}

bool Diagnostics::hasErrors(bool warningsAreErrors) const {
  return std::any_of(diagnostics.begin(), diagnostics.end(), [&](const Diagnostic& d) {
    return d.severity == Severity::Error || warningsAreErrors;
  });
}

void Diagnostics::print(std::ostream& stream, bool warningsAreErrors) {
  // Composed in memory first: a stream such as std::cerr writes every
  // insertion on its own, which is slow for many diagnostics.
  std::ostringstream out;
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.where < b.where; });
  const auto place = [&](const SourceLocation& where) {
    out << files.name(where.file) << ':' << where.line << ':' << where.column << ": ";
  };
  for (const Diagnostic& d : diagnostics) {
    place(d.where);
    const bool asError = d.severity == Severity::Error || warningsAreErrors;
    out << (asError ? "error: " : "warning: ") << d.message << '\n';
    for (const Note& note : d.notes) {
      place(note.where);
      out << "note: " << note.message << '\n';
    }
  }
  stream << out.str();
  stream.flush();
}
