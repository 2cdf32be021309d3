#ifndef LANGUAGE_DIAGNOSTICS_H
#define LANGUAGE_DIAGNOSTICS_H

#include <ostream>
#include <string>
#include <vector>

#include "language/SourceFiles.h"
#include "language/SourceLocation.h"

enum class Severity { Error, Warning };

struct Note {
  SourceLocation where;
  std::string message;
};

struct Diagnostic {
  Severity severity;
  SourceLocation where;
  std::string message;
  std::vector<Note> notes;
};

// Collects what is wrong with a model, to be printed together in the order
// of the places they are about, as "FILE:LINE:COLUMN: error: MESSAGE".
class Diagnostics {
 public:
  // The files that locations refer to; they must outlive this.
  explicit Diagnostics(const SourceFiles& files) : files(files) {}

  Diagnostic& error(const SourceLocation& where, std::string message);
  Diagnostic& warning(const SourceLocation& where, std::string message);

  // With `warningsAreErrors`, warnings count and print as errors.
  bool hasErrors(bool warningsAreErrors) const;
  void print(std::ostream& out, bool warningsAreErrors);

 private:
  const SourceFiles& files;
  std::vector<Diagnostic> diagnostics;
};

#endif
