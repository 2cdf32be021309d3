/*
 * Runs the chosen generators one after another and gathers what they answer. Each program is given
 * the checked model and its own request as JSON; the answer is parsed, its diagnostics are tied to
 * lines of the model, and its files are collected in the results, not written. The names of files
 * taken so far are shared by the whole run, so that clashes between generators, or with mcgen's
 * own headers, are found. A generator that fails does not keep the next from running, but makes
 * the result false.
 */
#include "mcgen/Generators.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "generators/HeaderKinds.h"
#include "language/ModelJson.h"
#include "language/QuotedText.h"
#include "language/SourceLines.h"
#include "mcgen/ChildProcess.h"
#include "mcgen/GeneratorAnswer.h"
#include "mcgen/GeneratorFiles.h"
#include "mcgen/GeneratorProgram.h"

namespace {

// Where the program is looked for when the environment has no PATH, as the
// C library's own search does.
const char* const DEFAULT_SEARCH_PATH = "/bin:/usr/bin";


// The names that a run's files take in the output folder, and the folders
// they stand in, each with what takes it ("the interface header",
// "generator 'registry'").
class TakenNames {
 public:
  // Takes `name` for `owner`; false with `clash` saying why it cannot (what
  // follows "it" in a message).
  bool take(const std::string& name, const std::string& owner, std::string& clash) {
    if (const auto file = files.find(name); file != files.end()) {
      clash = file->second == owner ? "is named twice" : "is taken by " + file->second;
      return false;
    }
    // After `a/b.h` is taken, `a` is a folder and can no longer be a file.
    if (const auto folder = folders.find(name); folder != folders.end()) {
      clash = "is a folder of files of " + folder->second;
      return false;
    }
    // The opposite case: after the file `a` is taken, `a/b.h` would need it as a folder. Every
    // parent is tried, so `a/b/c.h` clashes with it too.
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      const auto file = files.find(name.substr(0, slash));
      if (file != files.end()) {
        clash = "needs " + quote(file->first) + " as its folder, which is taken by " +
                file->second;
        return false;
      }
    }
    // Reached only when all checks have passed, so a refused name leaves both tables as they were.
    files.emplace(name, owner);
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      // emplace keeps an entry that is there, so a folder shared by several owners stays under the
      // first, which is the one that a clash names.
      folders.emplace(name.substr(0, slash), owner);
    }
    return true;
  }

 private:
  std::unordered_map<std::string, std::string> files;
  std::unordered_map<std::string, std::string> folders;
};

// One run over all the chosen generators. It is meant for a single call of run(): the names taken
// stay taken, so a second call would find the same files clashing with those of the first.
class GeneratorRun {
 public:
  GeneratorRun(const CommandLine& line, ModelCheck& check, std::ostream& errors,
               GeneratorResults& results)
      : line(line), check(check), errors(errors), results(results), lines(check.sources) {
    // Goes from the last file to the first, so that the lowest index wins if two files have the
    // same name. The test comes before the decrement, so the body sees size - 1 down to 0, and
    // nothing when there are no files.
    for (std::size_t file = check.sources.size(); file-- > 0;) {
      fileNamed[check.sources.name(file)] = file;
    }
    for (const HeaderName& header : check.resolution.headers) {
      const HeaderKindFacts& kind = generatedCode().factsOf(header.kind);
      // A header declared in an imported file takes a name here only if its kind has the source
      // `Model`.
      if (kind.source != HeaderSource::Model &&
          check.sources.imported(header.where.file)) {
        continue;
      }
      std::string clash;
      // The result is not used: of two headers with the same name the first keeps it, and `clash`
      // is dropped.
      taken.take(header.fileName, "the " + std::string(kind.what), clash);
    }
  }

  bool run() {
    bool succeeded = true;
    // `&=` does not short-circuit, so each generator runs even after another has failed.
    for (const GeneratorChoice& choice : line.generators) succeeded &= runOne(choice);
    // An error placed in the model does not make runOne return false; it is found here, among the
    // diagnostics of the check.
    return succeeded && !check.diagnostics.hasErrors();
  }

 private:
  bool runOne(const GeneratorChoice& choice) {
    const std::string who = "generator " + quote(choice.name);
    std::string program = choice.program, reason;
    // A program given with the choice is used as it is; only without one is the search path
    // consulted.
    if (program.empty()) {
      const char* const path = std::getenv("PATH");
      if (!findGeneratorProgram(choice.name, path ? path : DEFAULT_SEARCH_PATH, program, reason)) {
        errors << "mcgen: cannot run " << who << ": " << reason << std::endl;
        return false;
      }
    }
    // Added before the program is started, so the list also holds programs that then fail.
    results.programs.push_back(program);
    const std::string named = who + " (" + program + ")";

    GeneratorRequest request{choice.name, choice.options,
                             line.outDir.empty() ? "." : line.outDir, line.listOutputs};
    std::ostringstream json;
    writeModelJson(json, check, generatedCode(), &request);
    const ChildRun child =
        runChild(program, {program}, json.str(),
                 std::chrono::milliseconds(std::chrono::seconds(line.generatorTimeout)),
                 MOST_GENERATOR_ANSWER_BYTES);
    // What the generator says on its standard error is shown as it is.
    errors << child.err;
    // Ends an unfinished last line, so that mcgen's own messages start on a new one.
    if (!child.err.empty() && child.err.back() != '\n') errors << '\n';
    if (child.errCut) errors << "mcgen: " << who << ": its standard error is cut short here\n";
    // Only an exit with status 0 leaves the switch; every other end returns, and whatever the
    // program had answered by then is not read.
    switch (child.end) {
      case ChildRun::End::NotStarted:
        errors << "mcgen: cannot run " << who << ": " << program << ": " << child.reason
               << std::endl;
        return false;
      case ChildRun::End::TimedOut:
        errors << "mcgen: " << named << " did not answer within " << line.generatorTimeout
               << " s, and was stopped (--generator-timeout)" << std::endl;
        return false;
      case ChildRun::End::TooMuchOutput:
        // Shifting by 20 bits turns bytes into MiB.
        errors << "mcgen: " << named << " answered with more than "
               << (MOST_GENERATOR_ANSWER_BYTES >> 20) << " MiB, and was stopped" << std::endl;
        return false;
      case ChildRun::End::Signalled:
        errors << "mcgen: " << named << " was killed by signal " << child.status << std::endl;
        return false;
      case ChildRun::End::Exited:
        if (child.status == 0) break;
        errors << "mcgen: " << named << " exited with status " << child.status << std::endl;
        return false;
    }
    GeneratorAnswer answer;
    if (!readGeneratorAnswer(child.out, line.listOutputs, answer, reason)) {
      errors << "mcgen: " << named << " answered with " << reason << std::endl;
      return false;
    }
    bool succeeded = true;
    // All diagnostics and files are gone through even after one is refused, so that one run shows
    // every problem of the answer.
    for (std::size_t i = 0; i < answer.diagnostics.size(); ++i) {
      succeeded &= report(answer.diagnostics[i], i, who, named);
    }
    for (AnswerFile& file : answer.files) succeeded &= take(file, who);
    return succeeded;
  }

  // The range of the model that `place` points at; false with `problem`
  // set when it is none.
  bool rangeOf(const AnswerPlace& place, SourceRange& range, std::string& problem) {
    std::size_t file = 0;
    if (const std::string* path = std::get_if<std::string>(&place.file)) {
      const auto found = fileNamed.find(*path);
      if (found == fileNamed.end()) {
        problem = "the request names no file " + quote(*path);
        return false;
      }
      file = found->second;
    } else {
      file = std::get<std::size_t>(place.file);
      if (file >= check.sources.size()) {
        problem = "the request has no file " + std::to_string(file);
        return false;
      }
    }
    const std::string& name = check.sources.name(file);
    // The bounds are tested before the cast to int, which could turn a huge number into a valid
    // line: 4294967297 would commonly become 1.
    const std::optional<std::string_view> text =
        place.line >= 1 && place.line <= INT32_MAX ? lines.line(static_cast<std::uint32_t>(file),
                                                                static_cast<int>(place.line))
                                                   : std::nullopt;
    if (!text) {
      problem = name + " has no line " + std::to_string(place.line);
      return false;
    }
    // The column just after the last byte, which is a valid place too: a line of 10 bytes has the
    // columns 1 to 11.
    const auto lineEnd = static_cast<long long>(text->size()) + 1;
    if (place.column < 1 || place.column > lineEnd) {
      problem = "line " + std::to_string(place.line) + " of " + name + " has no column " +
                std::to_string(place.column);
      return false;
    }
    // A range over several lines is marked to the end of its first: a
    // diagnostic marks one line.
    const long long endLine = place.endLine.value_or(place.line);
    if (endLine < place.line) {
      problem = "end line " + std::to_string(endLine) + " is before line " +
                std::to_string(place.line);
      return false;
    }
    // `end` is the column after the range. On a line of 10 bytes, column 4 with end column 8 gives
    // 8 and a length of 4; with a later end line it gives 11 and a length of 7, whatever the end
    // column; with no end at all it gives 4, an empty range.
    const long long end = endLine > place.line ? lineEnd : place.endColumn.value_or(place.column);
    if (end < place.column || end > lineEnd) {
      problem = "end column " + std::to_string(end) + " is not on line " +
                std::to_string(place.line) + " of " + name + " after column " +
                std::to_string(place.column);
      return false;
    }
    // The last argument is a length, not a column. It cannot be negative, as an `end` before the
    // column was refused above.
    range = SourceRange({static_cast<std::uint32_t>(file), static_cast<int>(place.line),
                         static_cast<int>(place.column)},
                        static_cast<std::uint32_t>(end - place.column));
    return true;
  }

  // A diagnostic of the answer, as mcgen's own.
  bool report(const AnswerDiagnostic& diagnostic, std::size_t index, const std::string& who,
              const std::string& named) {
    const std::string message = who + ": " + diagnostic.message;
    const std::string where = "diagnostics[" + std::to_string(index) + "]";
    // The diagnostics of the check are filed under a range, so one without a place is written
    // straight to `errors`. No later count would find it there, so the return value has to carry
    // the failure.
    if (!diagnostic.place) {
      if (diagnostic.error) {
        errors << "mcgen: error: " << message << std::endl;
        return false;
      }
      // The user's warning settings apply here as well: a dropped warning is no failure, and one
      // raised to an error is.
      const WarningSettings::Outcome outcome =
          line.model.warnings.outcomeOf(DiagnosticKind::GeneratorWarning);
      if (outcome == WarningSettings::Outcome::Dropped) return true;
      const bool asError = outcome == WarningSettings::Outcome::Error;
      errors << "mcgen: " << (asError ? "error: " : "warning: ") << message << " [-W"
             << (asError ? "error=" : "") << infoOf(DiagnosticKind::GeneratorWarning).id << "]"
             << std::endl;
      return !asError;
    }
    SourceRange range;
    std::string problem;
    if (!rangeOf(*diagnostic.place, range, problem)) {
      errors << "mcgen: " << named << " answered with a diagnostic at no place of the model: "
             << where << ": " << problem << ": " << diagnostic.message << std::endl;
      return false;
    }
    // All notes are placed before the diagnostic is filed, so a bad note leaves no half-made
    // diagnostic behind; the whole diagnostic is then refused.
    std::vector<Note> notes;
    for (std::size_t i = 0; i < diagnostic.notes.size(); ++i) {
      SourceRange noteRange;
      if (!rangeOf(diagnostic.notes[i].place, noteRange, problem)) {
        errors << "mcgen: " << named << " answered with a note at no place of the model: "
               << where << ".notes[" << i << "]: " << problem << ": "
               << diagnostic.notes[i].message << std::endl;
        return false;
      }
      notes.push_back({noteRange, diagnostic.notes[i].message});
    }
    if (diagnostic.error) {
      // The result is still true after this: the answer was well formed, and run() learns of the
      // error from the diagnostics.
      check.diagnostics.error(range, message, DiagnosticKind::Generator).notes(std::move(notes));
    } else {
      check.diagnostics.warning(DiagnosticKind::GeneratorWarning, range, message)
          .notes(std::move(notes));
    }
    return true;
  }

  // A file of the answer, to be written once every generator is done.
  bool take(AnswerFile& file, const std::string& who) {
    std::string problem = generatorFileNameProblem(file.name);
    // Each check runs only if those before it found nothing. The text of the name comes first
    // because the other two split it at its slashes and expect proper parts. A name taken here
    // stays taken even if its folders are then refused.
    if (problem.empty()) taken.take(file.name, who, problem);
    if (problem.empty()) problem = generatorFoldersProblem(line.outDir, file.name);
    if (!problem.empty()) {
      errors << "mcgen: " << who << " cannot write " << quote(file.name) << ": it " << problem
             << std::endl;
      return false;
    }
    results.files.push_back({std::move(file.name), std::move(file.content), who});
    return true;
  }

  const CommandLine& line;
  ModelCheck& check;
  std::ostream& errors;
  GeneratorResults& results;
  SourceLines lines;
  // The index of each model file by its name, for answers that give a path instead of an index.
  std::map<std::string, std::size_t> fileNamed;
  // Holds mcgen's own header names from the constructor on, so a generator cannot take one of
  // them.
  TakenNames taken;
};

}  // namespace

bool runGenerators(const CommandLine& line, ModelCheck& check, std::ostream& errors,
                   GeneratorResults& results) {
  // The run object keeps references to these arguments and lives only for this call; what remains
  // is in `results`, `errors` and the diagnostics of `check`.
  return GeneratorRun(line, check, errors, results).run();
}
