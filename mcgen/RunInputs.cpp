/*
 * Writes a run's inputs as one line of text, reads them back, and computes the digests that
 * identify settings and record lines. Blanks part the fields and colons the parts of a step, so
 * appendPath() escapes blanks, and a path comes last in its step, where its own colons do no harm.
 * appendStep() and parseStep() mirror each other and must change together.
 */
#include "mcgen/RunInputs.h"

#include <charconv>

#include "mcgen/BuildIdentity.h"
#include "mcgen/RecordFields.h"

namespace {

const std::string_view MARK = "/inputs";
constexpr std::size_t HEX_DIGITS = 16;
const char HEX[] = "0123456789abcdef";

void appendHex(std::string& text, std::uint64_t value) {
  char digits[HEX_DIGITS];
  // Filled from the last digit backwards, so the highest comes first: 0x1f gives fourteen zeros
  // and then "1f".
  for (std::size_t i = HEX_DIGITS; i-- > 0; value >>= 4) digits[i] = HEX[value & 15];
  text.append(digits, HEX_DIGITS);
}

void appendNumber(std::string& text, std::uint64_t value) {
  // The largest 64-bit value has 20 decimal digits, so to_chars() cannot run out of room here.
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "a b%" is written as "a%20b%25". The unsigned cast matters for bytes from 0x80 up, which as a
// signed char would give negative indexes into HEX.
void appendPath(std::string& text, std::string_view path) {
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte < 0x7f && byte != '%') {
      text += c;
    } else {
      text += '%';
      text += HEX[byte >> 4];
      text += HEX[byte & 15];
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool readPath(std::string_view field, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      path += field[i];
      continue;
    }
    // Both digits must lie within the field: "%41" reads as "A", while a field that ends in "%4"
    // is refused.
    if (i + 2 >= field.size()) return false;
    const int high = hexValue(field[i + 1]), low = hexValue(field[i + 2]);
    if (high < 0 || low < 0) return false;
    path += static_cast<char>(high << 4 | low);
    i += 2;
  }
  return true;
}

// The width must be exactly what appendHex() writes, so "1f" without its zeros is refused. Testing
// the size first also makes field[0] valid.
bool readHex(std::string_view field, std::uint64_t& value) {
  return field.size() == HEX_DIGITS && hexValue(field[0]) >= 0 && readNumber(field, value, 16);
}

// Up to the next ':' of a step, or its end.
std::string_view nextPart(std::string_view& field) {
  const std::size_t end = std::min(field.find(':'), field.size());
  const std::string_view part = field.substr(0, end);
  field.remove_prefix(std::min(end + 1, field.size()));
  return part;
}

// "rKFILE:SIZE:HASH:PATH" (K: 'a' any file, 'g' a regular one), "iFILE:PATH"
// or "i-:PATH", "o:PATH", "f1:PATH" or "f0:PATH".
bool appendStep(std::string& text, const SourceStep& step) {
  switch (step.question) {
    case SourceStep::Question::Read:
      if (!step.yes) return false;
      text += 'r';
      text += step.kind == ModelFileKind::Regular ? 'g' : 'a';
      appendNumber(text, step.file);
      text += ':';
      appendNumber(text, step.digest.size);
      text += ':';
      appendHex(text, step.digest.hash);
      break;
    case SourceStep::Question::Importable:
      text += 'i';
      // Not being importable is an ordinary answer and no failure, so it is written too, with '-'
      // because there is no file to number.
      if (step.yes) {
        appendNumber(text, step.file);
      } else {
        text += '-';
      }
      break;
    case SourceStep::Question::Obstacle:
      if (!step.answer.empty()) return false;
      text += 'o';
      break;
    case SourceStep::Question::PlainFolder:
      text += step.yes ? "f1" : "f0";
      break;
  }
  // A read of "a/b" as a regular file, numbered 2 and 40 bytes long, comes out as
  // "rg2:40:HASH:a/b".
  text += ':';
  appendPath(text, step.path);
  return true;
}

// Expects a fresh `step`: parts that a question does not write, such as the file number after
// "i-", are left at their defaults.
bool parseStep(std::string_view field, SourceStep& step) {
  if (field.empty()) return false;
  const char question = field[0];
  field.remove_prefix(1);
  switch (question) {
    case 'r': {
      if (field.empty() || (field[0] != 'a' && field[0] != 'g')) return false;
      step.question = SourceStep::Question::Read;
      step.kind = field[0] == 'g' ? ModelFileKind::Regular : ModelFileKind::Any;
      field.remove_prefix(1);
      step.yes = true;
      // Each nextPart() call consumes its part, so the calls must keep the order in which
      // appendStep() writes.
      const std::string_view file = nextPart(field), size = nextPart(field);
      if (!readNumber(file, step.file) || !readNumber(size, step.digest.size) ||
          !readHex(nextPart(field), step.digest.hash)) {
        return false;
      }
      break;
    }
    case 'i': {
      step.question = SourceStep::Question::Importable;
      const std::string_view file = nextPart(field);
      step.yes = file != "-";
      if (step.yes && !readNumber(file, step.file)) return false;
      break;
    }
    case 'o':
      step.question = SourceStep::Question::Obstacle;
      // What is left of "o:PATH" is ":PATH"; the empty part before the colon is taken here, which
      // leaves the path.
      if (!nextPart(field).empty()) return false;
      break;
    case 'f': {
      step.question = SourceStep::Question::PlainFolder;
      const std::string_view answer = nextPart(field);
      if (answer != "0" && answer != "1") return false;
      step.yes = answer == "1";
      break;
    }
    default:
      return false;
  }
  return readPath(field, step.path);
}

// A number as eight bytes, the lowest first on any machine.
void appendWord(ContentHash& hash, std::uint64_t word) {
  char bytes[8];
  for (char& byte : bytes) {
    byte = static_cast<char>(word & 0xff);
    word >>= 8;
  }
  hash.append(bytes, sizeof bytes);
}

}  // namespace

bool settingsDigest(const std::vector<std::string>& settings, std::uint64_t& digest) {
  const std::string& build = buildIdentity();
  if (build.empty()) return false;
  ContentHash hash;
  // Each piece after its length, so that no two lists run together alike.
  const auto add = [&](std::string_view piece) {
    // The lists "ab", "c" and "a", "bc" join to the same bytes, but their lengths 2, 1 and 1, 2
    // give the hash different input.
    appendWord(hash, piece.size());
    hash.append(piece);
  };
  add(build);
  for (const std::string& setting : settings) add(setting);
  digest = hash.digest().hash;
  return true;
}

// Only the name varies in length, and its size goes first; the other pieces are eight bytes each.
// The order of the calls counts, so the same lines in another order are other input to the hash.
void LinesDigest::add(std::string_view name, const ContentDigest& digest) {
  appendWord(hash, name.size());
  hash.append(name);
  appendWord(hash, digest.size);
  appendWord(hash, digest.hash);
}

bool appendInputsLine(std::string& text, std::string_view runs, const RunInputs& inputs) {
  // Built apart from `text`, because a step may be refused after earlier ones are already written.
  std::string line(runs);
  line += ' ';
  line += MARK;
  line += ' ';
  appendHex(line, inputs.settings);
  line += ' ';
  appendNumber(line, inputs.headers);
  line += ' ';
  appendHex(line, inputs.lines);
  for (const SourceStep& step : inputs.steps) {
    line += ' ';
    if (!appendStep(line, step)) return false;
  }
  line += '\n';
  text += line;
  return true;
}

// `runs` is set only on success and is a view into the caller's line, which must outlive it.
// `inputs` may be partly overwritten when the answer is false.
bool parseInputsLine(std::string_view line, std::string_view& runs, RunInputs& inputs) {
  const std::string_view runsField = nextField(line);
  std::uint64_t runsValue = 0;
  // The fields are consumed from left to right as the conditions are tested, so their order here
  // is the order in the line. `runsValue` only checks the form of the field.
  if (!readHex(runsField, runsValue) || nextField(line) != MARK ||
      !readHex(nextField(line), inputs.settings) || !readNumber(nextField(line), inputs.headers) ||
      !readHex(nextField(line), inputs.lines)) {
    return false;
  }
  inputs.steps.clear();
  // A line that ends after its fixed fields is valid and has no steps; two blanks in a row give an
  // empty step, which parseStep() refuses.
  while (!line.empty()) {
    if (!parseStep(nextField(line), inputs.steps.emplace_back())) return false;
  }
  runs = runsField;
  return true;
}
