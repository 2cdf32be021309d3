#ifndef MCGEN_GENERATORANSWER_H
#define MCGEN_GENERATORANSWER_H

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What a generator answers on its standard output, as read, before mcgen
// checks it against the model and the other outputs.

// A place that a diagnostic of a generator points at: a model file, by its
// path as the request names it or by its index, a line and a column, and
// optionally the line and the column after the range (a place of the
// request may be handed back as it is).
struct AnswerPlace {
  std::variant<std::string, std::size_t> file;
  long long line = 0;
  long long column = 0;
  std::optional<long long> endLine;
  std::optional<long long> endColumn;
};

struct AnswerNote {
  std::string message;
  AnswerPlace place;
};

struct AnswerDiagnostic {
  bool error = true;  // else a warning
  std::string message;
  std::optional<AnswerPlace> place;  // none: about no place of the model
  std::vector<AnswerNote> notes;
};

struct AnswerFile {
  std::string name;
  std::string content;  // empty when only the names were asked for
};

struct GeneratorAnswer {
  std::vector<AnswerFile> files;
  std::vector<AnswerDiagnostic> diagnostics;
};

// Whether this mcgen reads generators' answers: it does when built with the
// JSON library nlohmann_json, and runs no generator otherwise.
bool generatorsSupported();

// Reads an answer. With `listOnly`, a file's content may be left out. On
// what is not JSON, or not an answer, returns false with `error` saying
// what is wrong and where ("files[1]: no member 'name'").
bool readGeneratorAnswer(const std::string& text, bool listOnly, GeneratorAnswer& answer,
                         std::string& error);

#endif
