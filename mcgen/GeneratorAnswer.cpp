/*
 * Turns the JSON text of a generator's answer into plain structures, refusing whatever does not
 * have the expected shape. The parsed document is walked from the top, and the small helpers each
 * fetch or check one value while carrying its path, such as `diagnostics[0].notes[1]`. The first
 * mismatch throws out of the whole walk, and a single handler turns it into a false result with an
 * error text. Lines and columns are only checked to be whole numbers here, not compared with the
 * model.
 */
#include "mcgen/GeneratorAnswer.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string_view>

using nlohmann::json;

namespace {

// A member missing, or of the wrong type, or not one that an answer has:
// thrown with the path of the value, and caught once, at the top.
struct AnswerError {
  std::string message;
};

// An empty `where` stands for the document itself, so its message goes without a path.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
  throw AnswerError{where.empty() ? what : where + ": " + what};
}

std::string at(const std::string& where, const std::string& member) {
  return where.empty() ? member : where + "." + member;
}

// An object whose members are among `known`: a misspelt one is an error,
// not a default taken in silence.
const json& objectAt(const json& value, const std::string& where,
                     std::initializer_list<std::string_view> known) {
  if (!value.is_object()) refuse(where, "not an object");
  for (const auto& member : value.items()) {
    bool isKnown = false;
    std::string names;
    for (const std::string_view name : known) {
      isKnown |= member.key() == name;
      // Builds the list for the message as it goes: `'files', 'diagnostics'` for the top object.
      names += (names.empty() ? "'" : ", '") + std::string(name) + "'";
    }
    if (!isKnown) refuse(where, "the member '" + member.key() + "' is none of " + names);
  }
  return value;
}

// The pointer leads into `object` and is good only as long as that lives. Null means that the
// member is missing; a member written as JSON null is present, and then fails the type check of
// whoever reads it.
const json* memberOf(const json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::string stringAt(const json& object, const char* name, const std::string& where) {
  const json* member = memberOf(object, name);
  if (!member) refuse(where, std::string("no member '") + name + "'");
  if (!member->is_string()) refuse(at(where, name), "not a string");
  return member->get<std::string>();
}

// 3.0 is refused, since the library holds it as floating point; zero and negative numbers pass
// here.
long long numberAt(const json& value, const std::string& where) {
  if (!value.is_number_integer()) refuse(where, "not a whole number");
  return value.get<long long>();
}

const json& arrayAt(const json& value, const std::string& where) {
  if (!value.is_array()) refuse(where, "not an array");
  return value;
}

std::string indexed(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// "file", "line", "column", "end_line" and "end_column" of `object`; none
// without a file, which a note must have.
std::optional<AnswerPlace> placeIn(const json& object, const std::string& where) {
  const json* file = memberOf(object, "file");
  if (!file) {
    // A position without a file would otherwise be lost without a word.
    for (const char* member : {"line", "column", "end_line", "end_column"}) {
      if (memberOf(object, member)) refuse(where, std::string("'") + member + "' without 'file'");
    }
    return std::nullopt;
  }
  AnswerPlace place;
  if (file->is_string()) {
    place.file = file->get<std::string>();
  } else if (file->is_number_unsigned()) {
    // The parser keeps an integer without a minus sign as unsigned, so 0 is an index while -1
    // falls to the refusal below.
    place.file = file->get<std::size_t>();
  } else {
    refuse(at(where, "file"), "neither a path nor an index of the request's files");
  }
  // Once there is a file, both members are required; the pointers let one loop fill both fields of
  // `place`.
  for (const auto& [name, number] : {std::pair<const char*, long long*>{"line", &place.line},
                                     {"column", &place.column}}) {
    const json* member = memberOf(object, name);
    if (!member) refuse(where, std::string("'file' without '") + name + "'");
    *number = numberAt(*member, at(where, name));
  }
  // The two ends are independent of each other: either may be given alone, and one left out stays
  // without a value.
  if (const json* end = memberOf(object, "end_line")) {
    place.endLine = numberAt(*end, at(where, "end_line"));
  }
  if (const json* end = memberOf(object, "end_column")) {
    place.endColumn = numberAt(*end, at(where, "end_column"));
  }
  return place;
}

AnswerDiagnostic diagnosticAt(const json& value, const std::string& where) {
  const json& object = objectAt(
      value, where,
      {"severity", "message", "file", "line", "column", "end_line", "end_column", "notes"});
  AnswerDiagnostic diagnostic;
  const std::string severity = stringAt(object, "severity", where);
  if (severity != "error" && severity != "warning") {
    refuse(at(where, "severity"), "'" + severity + "', not 'error' or 'warning'");
  }
  // Only two severities get this far, so whatever is not an error is a warning.
  diagnostic.error = severity == "error";
  diagnostic.message = stringAt(object, "message", where);
  diagnostic.place = placeIn(object, where);
  if (const json* notes = memberOf(object, "notes")) {
    const std::string notesAt = at(where, "notes");
    const json& list = arrayAt(*notes, notesAt);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string noteAt = indexed(notesAt, i);
      const json& note =
          objectAt(list[i], noteAt, {"message", "file", "line", "column", "end_line", "end_column"});
      const std::optional<AnswerPlace> place = placeIn(note, noteAt);
      if (!place) refuse(noteAt, "no member 'file': a note stands at a place");
      diagnostic.notes.push_back({stringAt(note, "message", noteAt), *place});
    }
  }
  return diagnostic;
}

}  // namespace

bool generatorsSupported() { return true; }

bool readGeneratorAnswer(const std::string& text, bool listOnly, GeneratorAnswer& answer,
                         std::string& error) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& failure) {
    // "[json.exception.parse_error.101] parse error at line 1, ...": the
    // library's tag is of no use to a reader.
    std::string what = failure.what();
    const std::size_t tagEnd = what.find("] ");
    error = "what is not JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    return false;
  }
  // `answer` is filled during the walk, so after a failure it may already hold the entries before
  // the bad one; a caller must not use it when the result is false.
  try {
    const json& object = objectAt(document, "", {"files", "diagnostics"});
    // Both members are optional: `{}` is an answer with no files and no diagnostics.
    if (const json* files = memberOf(object, "files")) {
      const json& list = arrayAt(*files, "files");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = indexed("files", i);
        const json& file = objectAt(list[i], where, {"name", "content"});
        AnswerFile taken{stringAt(file, "name", where), ""};
        // With `listOnly`, content that is given must still be a string, but it is dropped on the
        // next line, so `content` is empty in either case.
        if (!listOnly || memberOf(file, "content")) taken.content = stringAt(file, "content", where);
        if (listOnly) taken.content.clear();
        answer.files.push_back(std::move(taken));
      }
    }
    if (const json* diagnostics = memberOf(object, "diagnostics")) {
      const json& list = arrayAt(*diagnostics, "diagnostics");
      for (std::size_t i = 0; i < list.size(); ++i) {
        answer.diagnostics.push_back(diagnosticAt(list[i], indexed("diagnostics", i)));
      }
    }
  } catch (const AnswerError& failure) {
    error = "what is no answer: " + failure.message;
    return false;
  }
  return true;
}
