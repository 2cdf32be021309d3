/*
 * Turns the JSON text of commands files into commands and back, and finds the checker flags that
 * the build uses for one model. The text passes through CommandsReader into a list;
 * buildCommandsFileOf adds an index by model path; buildFlagsFor then walks the candidate paths,
 * gets the file at each from the caller's callback, and has buildFlagsOf parse the matching
 * command. Models are matched by path text after lexical normalisation, without asking the disk,
 * so the two sides of a lookup must be normalised in the same way. Commands and flags are built in
 * a local and moved to the caller on success, so a failure leaves the caller's values as they
 * were.
 */
#include "language/BuildCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <utility>

#include "language/ModelOptions.h"
#include "language/OptionSyntax.h"

const char* const BUILD_COMMANDS_FILE = "mcgen_commands.json";

namespace {

namespace fs = std::filesystem;

// Deeper than any member a compilation database has; a value nested deeper
// is refused rather than read on the stack.
constexpr int MOST_NESTING = 64;

// A reader of the JSON text of a commands file: the array of commands is
// taken, every other value only read over. Each method leaves `at` after
// what it read, or sets `problem` and returns false.
class CommandsReader {
 public:
  // Keeps a view and copies nothing, so the text must outlive the reader.
  explicit CommandsReader(std::string_view text) : text(text) {}

  // A command joins the list once its closing brace and its required members have been checked.
  // Commands taken before a failure stay in `commands`, which is why readBuildCommands passes a
  // list of its own.
  bool read(std::vector<BuildCommand>& commands) {
    skipBlanks();
    if (at == text.size()) return true;
    if (!expect('[', "expected '[': a commands file is a JSON array of commands")) return false;
    const bool read = readItems(']', "expected ',' or ']' after a command", [&] {
      BuildCommand command;
      if (!readCommand(command)) return false;
      commands.push_back(std::move(command));
      return true;
    });
    if (!read) return false;
    skipBlanks();
    if (at != text.size()) return fail("text after the array of commands");
    return true;
  }

  std::string problemText() const {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < problemAt && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem;
  }

 private:
  bool readCommand(BuildCommand& command) {
    // Kept so that a missing member is reported at the command's '{' and not after its '}'.
    const std::size_t start = at;
    if (!expect('{', "expected a command, a JSON object")) return false;
    Members seen;
    const bool read = readItems('}', "expected ',' or '}' after a member",
                                [&] { return readMember(command, seen); });
    if (!read) return false;
    // Names the first one missing, in this order, when several are.
    const char* missing = !seen.directory   ? "directory"
                          : !seen.file      ? "file"
                          : !seen.arguments ? "arguments"
                                            : nullptr;
    if (missing) {
      at = start;
      return fail(std::string("a command without \"") + missing + "\"");
    }
    return true;
  }

  // The members of a command read so far.
  struct Members {
    bool directory = false, file = false, arguments = false;
  };

  bool readMember(BuildCommand& command, Members& seen) {
    const std::size_t keyAt = at;
    std::string key;
    if (!readKey(key)) return false;
    // Marks a member as seen and refuses a second one, with the position moved back to its key.
    // Without this, a second "file" would be appended to the first, because readString and
    // readArguments add to what they are given.
    const auto once = [&](bool& member) {
      if (member) {
        at = keyAt;
        return fail("\"" + key + "\" given twice");
      }
      member = true;
      return true;
    };
    if (key == "arguments") return once(seen.arguments) && readArguments(command.arguments);
    // Other members are outside the duplicate check and may repeat. Their value starts at depth 1
    // of the nesting limit.
    if (key != "directory" && key != "file") return skipValue(1);
    if (!once(key == "directory" ? seen.directory : seen.file)) return false;
    // readString moves past the value, so its start is kept to report an empty string at its
    // opening quote.
    const std::size_t valueAt = at;
    std::string& value = key == "directory" ? command.directory : command.file;
    if (!peekIs('"')) return fail("\"" + key + "\" must be a string");
    if (!readString(value)) return false;
    if (!value.empty()) return true;
    at = valueAt;
    return fail("\"" + key + "\" is empty");
  }

  bool readArguments(std::vector<std::string>& arguments) {
    const std::size_t start = at;
    if (!expect('[', "\"arguments\" must be an array of strings")) return false;
    const bool read = readItems(']', "expected ',' or ']' after an argument", [&] {
      std::string argument;
      if (!peekIs('"')) return fail("\"arguments\" must be an array of strings");
      if (!readString(argument)) return false;
      arguments.push_back(std::move(argument));
      return true;
    });
    if (!read) return false;
    // Later code skips arguments[0] as the program, so a list without one is refused here, at its
    // '['.
    if (arguments.empty()) {
      at = start;
      return fail("\"arguments\" is empty: it starts with the program");
    }
    return true;
  }

  // A JSON string, its escapes resolved; the bytes between are taken as
  // they are, but no control character.
  bool readString(std::string& value) {
    // The callers have already seen the quote at `at`, so it is stepped over unchecked. What
    // follows is appended to `value`, which is not cleared first.
    ++at;  // the '"'
    while (true) {
      if (at == text.size()) return fail("a string without its closing '\"'");
      const char c = text[at];
      if (c == '"') {
        ++at;
        return true;
      }
      // The cast matters where char is signed: bytes from 0x80 up would be negative, hence below
      // 0x20, and UTF-8 text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
      if (c != '\\') {
        value += c;
        ++at;
        continue;
      }
      if (at + 1 == text.size()) return fail("a string without its closing '\"'");
      const char escaped = text[at + 1];
      const char* const simple = "\"\\/bfnrt";
      const char* const meant = "\"\\/\b\f\n\r\t";
      // The two tables match index by index: 'n' is at 5 in `simple`, and `meant[5]` is a newline.
      // The length 8 keeps the closing NUL of `simple` out of the search, so a backslash before a
      // NUL byte counts as an unknown escape.
      if (const char* found = std::char_traits<char>::find(simple, 8, escaped)) {
        value += meant[found - simple];
        at += 2;
        continue;
      }
      if (escaped != 'u') return fail("an unknown escape in a string");
      if (!readCodePoint(value)) return false;
    }
  }

  // "\uXXXX", or two of them for a code point beyond U+FFFF, as UTF-8.
  bool readCodePoint(std::string& value) {
    // Errors about the code point itself are reported at the backslash of its first escape, so
    // `at` is moved back here before fail().
    const std::size_t start = at;
    unsigned point = 0;
    if (!readHex(point)) return false;
    if (point >= 0xDC00 && point < 0xE000) {
      at = start;
      return fail("a lone low surrogate in a string");
    }
    if (point >= 0xD800 && point < 0xDC00) {
      unsigned low = 0;
      if (text.substr(at, 2) != "\\u" || !readHex(low) || low < 0xDC00 || low >= 0xE000) {
        at = start;
        return fail("a high surrogate without its low one in a string");
      }
      point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
    }
    if (point == 0) {
      at = start;
      return fail("a NUL character in a string: no path holds one");
    }
    // Splits the point into six-bit groups behind a lead byte that tells the length. U+00E9 takes
    // the two-byte form: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (point < 0x80) {
      value += static_cast<char>(point);
    } else if (point < 0x800) {
      value += static_cast<char>(0xC0 | (point >> 6));
      value += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      value += static_cast<char>(0xE0 | (point >> 12));
      value += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      value += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      value += static_cast<char>(0xF0 | (point >> 18));
      value += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      value += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      value += static_cast<char>(0x80 | (point & 0x3F));
    }
    return true;
  }

  // The four hex digits after "\u", `at` on the backslash.
  bool readHex(unsigned& point) {
    // Steps over the backslash and the 'u', which the callers have matched. `point` must come in
    // as 0, as the digits are added to it: "00e9" gives 14 * 16 + 9 = 233.
    at += 2;
    for (int digit = 0; digit < 4; ++digit, ++at) {
      if (at == text.size()) return fail("\\u without four hex digits");
      const char c = text[at];
      const int value = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (value < 0) return fail("\\u without four hex digits");
      point = point * 16 + static_cast<unsigned>(value);
    }
    return true;
  }

  // Any JSON value, read over.
  bool skipValue(int depth) {
    // Bounds the recursion through readItems. An unknown member's value may have 64 arrays one in
    // another, but a value inside the innermost is at depth 65 and refused.
    if (depth > MOST_NESTING) return fail("a value nested too deep");
    if (at == text.size()) return fail("expected a value");
    const char c = text[at];
    if (c == '"') {
      std::string ignored;
      return readString(ignored);
    }
    if (c == '[' || c == '{') {
      ++at;
      return readItems(c == '[' ? ']' : '}',
                       c == '[' ? "expected ',' or ']'" : "expected ',' or '}'", [&] {
                         std::string ignored;
                         // An array's item is a bare value, while an object's has a name and ':'
                         // before it; the rest is the same for both.
                         return (c == '[' || readKey(ignored)) && skipValue(depth + 1);
                       });
    }
    // Compares just the word's own length. For "truex" this succeeds and leaves `at` on the 'x',
    // which the caller then refuses because it expects ',' or the closing bracket.
    for (const std::string_view word : {"true", "false", "null"}) {
      if (text.substr(at, word.size()) == word) {
        at += word.size();
        return true;
      }
    }
    return skipNumber();
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool skipNumber() {
    const auto digits = [&] {
      const std::size_t start = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
      return at > start;
    };
    const std::size_t start = at;
    take('-');
    // After a leading 0 no further digits are taken, so "01" ends after the 0 and the caller
    // refuses the 1. Text that starts no number is reported at its first character, a lone '-'
    // included.
    if (!take('0') && !digits()) {
      at = start;
      return fail("expected a value");
    }
    if (take('.') && !digits()) return fail("expected a digit");
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return fail("expected a digit");
    }
    return true;
  }

  // The items of an array or the members of an object, after its opening
  // bracket, each read by `readItem`, up to `close`.
  template <typename ReadItem>
  bool readItems(char close, const char* otherwise, ReadItem readItem) {
    // The closing bracket is accepted before the first item, for an empty list, and after an item,
    // but not after a comma. In "[1,]" the item reader meets the ']' and fails.
    skipBlanks();
    if (take(close)) return true;
    while (true) {
      if (!readItem()) return false;
      skipBlanks();
      if (take(close)) return true;
      if (!expect(',', otherwise)) return false;
      skipBlanks();
    }
  }

  // A member's name and its ':', up to its value.
  bool readKey(std::string& key) {
    if (!peekIs('"')) return fail("expected a member's name, a string");
    if (!readString(key)) return false;
    skipBlanks();
    if (!expect(':', "expected ':' after a member's name")) return false;
    skipBlanks();
    return true;
  }

  void skipBlanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
      ++at;
    }
  }
  bool peekIs(char c) const { return at < text.size() && text[at] == c; }
  bool take(char c) {
    if (!peekIs(c)) return false;
    ++at;
    return true;
  }
  // At the end of the text the message says so first, since the character looked for may simply
  // have been cut off.
  bool expect(char c, const std::string& otherwise) {
    if (take(c)) return true;
    return fail(at == text.size() ? "the text ends early: " + otherwise : otherwise);
  }
  // Returns false so that callers can write `return fail(...)`. The position is taken from `at` as
  // it stands, so a caller that wants an earlier place must move `at` back first. The last call
  // wins.
  bool fail(const std::string& what) {
    problem = what;
    problemAt = at;
    return false;
  }

  std::string_view text;
  // Stays at or below text.size(): string_view::substr throws for a start beyond the end, and the
  // readers call it with `at` unchecked.
  std::size_t at = 0;
  std::string problem;
  std::size_t problemAt = 0;
};

// A string of the file: quoted, with '"', '\' and control characters
// escaped, every other byte as it is.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// The order of members and the blanks are fixed, because buildCommandsText sorts and compares
// commands by this text.
std::string commandText(const BuildCommand& command) {
  std::string text = "  {\n    \"directory\": " + quoted(command.directory) +
                     ",\n    \"file\": " + quoted(command.file) + ",\n    \"arguments\": [";
  for (std::size_t i = 0; i < command.arguments.size(); ++i) {
    text += (i ? ", " : "") + quoted(command.arguments[i]);
  }
  return text + "]\n  }";
}

// Whether `path` is `folder` or under it, both lexically normal; compared
// by whole names, so that /work is not under /w.
bool isUnder(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty() && std::next(f) == folder.end()) return true;  // a trailing '/'
    // The end is tested before `*p` is read: a path that runs out of names first is above the
    // folder, not under it.
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

// "/w/" becomes "/w", so that buildCommandsCandidates can compare a folder with it by ==. The root
// "/" has no relative part and is kept.
fs::path withoutTrailingSlash(fs::path path) {
  path = path.lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

}  // namespace

bool readBuildCommands(std::string_view text, std::vector<BuildCommand>& commands,
                       std::string& problem) {
  CommandsReader reader(text);
  std::vector<BuildCommand> read;
  if (!reader.read(read)) {
    problem = reader.problemText();
    return false;
  }
  commands = std::move(read);
  return true;
}

std::string buildCommandsText(std::vector<BuildCommand> commands) {
  std::vector<std::string> texts;
  texts.reserve(commands.size());
  for (const BuildCommand& command : commands) texts.push_back(commandText(command));
  std::sort(texts.begin(), texts.end());
  // std::unique drops neighbours that are equal, so the sort must come before it.
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  // Without this case, no commands would give an array with an empty line in it.
  if (texts.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < texts.size(); ++i) text += (i ? ",\n" : "") + texts[i];
  return text + "\n]\n";
}

// An absolute right side of '/' replaces what is on its left, so an absolute `directory` or `file`
// needs no case of its own. With the folder /w/build, the directory "." and the file "../m/a", the
// result is /w/m/a.
std::string modelPathOf(const BuildCommand& command, const std::string& commandsFolder) {
  return (fs::path(commandsFolder) / command.directory / command.file).lexically_normal().string();
}

// Paths of `added` are sorted for a binary search per old command. The commands kept hold their
// order and `added` follows in its own, with several commands for one model kept as they are.
// `added` must not be `commands` itself, as a vector cannot insert its own range.
void mergeBuildCommands(std::vector<BuildCommand>& commands, const std::vector<BuildCommand>& added,
                        const std::string& commandsFolder) {
  std::vector<std::string> replaced;
  for (const BuildCommand& command : added)
    replaced.push_back(modelPathOf(command, commandsFolder));
  std::sort(replaced.begin(), replaced.end());
  commands.erase(std::remove_if(commands.begin(), commands.end(),
                                [&](const BuildCommand& command) {
                                  return std::binary_search(replaced.begin(), replaced.end(),
                                                            modelPathOf(command, commandsFolder));
                                }),
                 commands.end());
  commands.insert(commands.end(), added.begin(), added.end());
}

std::vector<std::string> BuildFlags::arguments() const {
  std::vector<std::string> arguments;
  for (const std::string& dir : importDirs) arguments.insert(arguments.end(), {"-I", dir});
  arguments.insert(arguments.end(), checkOptions.begin(), checkOptions.end());
  return arguments;
}

bool buildFlagsOf(const BuildCommand& command, const std::string& commandsFolder,
                  BuildFlags& flags, std::string& problem) {
  const std::vector<ModelOption>& table = modelOptionTable();
  // Built on the first call and kept. It holds pointers into the table and follows its order,
  // because the row that readOption sets is used below as an index into the table.
  static const std::vector<const OptionForm*> forms = [&] {
    std::vector<const OptionForm*> all;
    for (const ModelOption& option : table) all.push_back(&option.form);
    return all;
  }();
  const fs::path directory = fs::path(commandsFolder) / command.directory;
  const std::vector<std::string>& arguments = command.arguments;
  BuildFlags read;
  ModelOptions taken;  // each value taken as a run takes it, so that a bad one is refused
  for (std::size_t at = 1; at < arguments.size(); ++at) {
    if (arguments[at] == "--") break;
    // A lone "-" or an empty argument counts as a model file too.
    if (arguments[at].size() < 2 || arguments[at][0] != '-') continue;  // a model file
    // Taken before the table is asked. The '=' in the prefix keeps a longer name, such as
    // "--linter", from passing as this option.
    if (arguments[at] == "--lint" || arguments[at].rfind("--lint=", 0) == 0) {
      read.checkOptions.push_back(arguments[at]);
      continue;
    }
    std::size_t row = 0;
    std::string value;
    if (!readOption(forms, arguments, at, row, value, problem)) return false;
    const ModelOption& option = table[row];
    // `taken` is dropped at the end; what counts is whether the option accepts the value, and the
    // problem it sets if not.
    if (!option.apply(taken, value, problem)) return false;
    const OptionForm& form = option.form;
    // A relative folder is meant from where the build runs: with the directory /w/build, "../inc"
    // becomes /w/inc.
    if (form.value == OptionValue::Folder) {
      read.importDirs.push_back((directory / value).lexically_normal().string());
    } else if (value.empty()) {
      read.checkOptions.emplace_back(form.longName ? form.longName : form.shortName);
    } else {
      // The option is written under its long name where it has one, whichever spelling the command
      // used. A long name is joined to its value with '=', a short one directly.
      read.checkOptions.push_back(form.longName ? std::string(form.longName) + "=" + value
                                                : std::string(form.shortName) + value);
    }
  }
  flags = std::move(read);
  return true;
}

std::vector<std::string> buildCommandsCandidates(const std::string& modelPath,
                                                 const BuildCommandsLookup& lookup) {
  if (!lookup.commandsDir.empty()) {
    return {(fs::path(lookup.commandsDir) / BUILD_COMMANDS_FILE).lexically_normal().string()};
  }
  // In each folder on the way up: the folder itself, then these.
  static const char* const SUBFOLDERS[] = {"", "build"};
  const fs::path model = fs::path(modelPath).lexically_normal();
  // Without a workspace the model's own root path is the upper limit.
  const fs::path root = withoutTrailingSlash(
      lookup.workspaceRoot.empty() ? model.root_path() : fs::path(lookup.workspaceRoot));
  std::vector<std::string> candidates;
  // For a model outside the root, the loop below would never meet `root` and would climb to the
  // top of the file system.
  if (!isUnder(model, root)) return candidates;
  fs::path folder = model.parent_path();
  // Nearest folder first: for /w/a/m and the root /w, the files are those in /w/a, /w/a/build, /w
  // and /w/build.
  while (true) {
    for (const char* subfolder : SUBFOLDERS) {
      candidates.push_back((folder / subfolder / BUILD_COMMANDS_FILE).string());
    }
    // Tested after the folder's files are added, so that the root's own are included. The second
    // test stops at "/", whose parent is itself.
    if (folder == root || !folder.has_relative_path()) break;
    folder = folder.parent_path();
  }
  return candidates;
}

BuildCommandsFile buildCommandsFileOf(const std::string& path, std::string_view text) {
  BuildCommandsFile file;
  file.path = path;
  // `problem` is set on failure alone, so an empty one means success; buildFlagsFor relies on
  // that.
  if (!readBuildCommands(text, file.commands, file.problem)) file.commands.clear();
  const std::string folder = fs::path(path).parent_path().string();
  file.firstOfModel.reserve(file.commands.size());
  for (std::size_t i = 0; i < file.commands.size(); ++i) {
    // emplace leaves an existing entry alone, so the first command of a model wins. Indices are
    // stored, not pointers, so they still hold when the struct is copied or moved.
    file.firstOfModel.emplace(modelPathOf(file.commands[i], folder), i);
  }
  return file;
}

// The key is compared as exact text, so a path that is not normalised finds nothing. The pointer
// leads into `commands` and is good until that vector changes or goes away.
const BuildCommand* BuildCommandsFile::commandFor(const std::string& model) const {
  const auto found = firstOfModel.find(model);
  return found == firstOfModel.end() ? nullptr : &commands[found->second];
}

BuildFlagsFound buildFlagsFor(
    const std::string& modelPath, const BuildCommandsLookup& lookup,
    const std::function<const BuildCommandsFile*(const std::string& path)>& fileAt) {
  BuildFlagsFound found;
  const std::string model = fs::path(modelPath).lexically_normal().string();
  for (const std::string& candidate : buildCommandsCandidates(model, lookup)) {
    const BuildCommandsFile* file = fileAt(candidate);
    if (!file) continue;
    if (!file->problem.empty()) {
      found.problems.push_back(candidate + ": " + file->problem);
      continue;
    }
    const std::string folder = fs::path(candidate).parent_path().string();
    const BuildCommand* command = file->commandFor(model);
    // A file that has no command for this model is no problem; the search goes on to the next
    // candidate.
    if (!command) continue;
    std::string problem;
    // A refused command leaves `found.flags` empty, so the next candidate starts afresh.
    if (!buildFlagsOf(*command, folder, found.flags, problem)) {
      found.problems.push_back(candidate + ": the command of " + model + ": " + problem);
      continue;
    }
    found.commandsFile = candidate;
    return found;
  }
  // No command was taken: `commandsFile` and `flags` are empty, while `problems` may still say
  // why.
  return found;
}
