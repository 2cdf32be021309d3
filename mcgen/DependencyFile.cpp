#include "mcgen/DependencyFile.h"

#include <cstring>

namespace {

// Ninja ends a path at any of these, and Make globs '*', '?' and '['.
constexpr const char* NEVER_WRITABLE = "\"'*;<>?[&|^`()";

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

bool writeMakePath(const std::string& path, bool target, std::string& written) {
  std::string out;
  if (path.empty() || path[0] == '~') return false;  // Make reads ~ as a home folder
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (isControl(static_cast<unsigned char>(c)) || std::strchr(NEVER_WRITABLE, c)) return false;
    // A target with '%' makes a pattern rule, one with '=' a variable.
    if (target && (c == '%' || c == '=')) return false;
    switch (c) {
      case '\\': {
        std::size_t run = 1;
        while (i + run < path.size() && path[i + run] == '\\') ++run;
        const char next = i + run < path.size() ? path[i + run] : '\0';
        if (next == '\0' || next == '#' || next == ':' || next == '$') return false;
        // Both read 2N+1 backslashes before a blank as N and the blank.
        out.append(next == ' ' ? 2 * run : run, '\\');
        i += run - 1;
        break;
      }
      case ' ':
        out += "\\ ";
        break;
      case '#':
        out += "\\#";
        break;
      case ':':
        if (i + 1 == path.size()) return false;  // Ninja keeps the backslash there
        out += "\\:";
        break;
      case '$':
        out += "$$";
        break;
      default:
        out += c;
    }
  }
  written = std::move(out);
  return true;
}

bool dependencyFileText(const std::vector<std::string>& targets,
                        const std::vector<std::string>& prerequisites, std::string& text,
                        std::string& unwritable) {
  std::string rule, emptyRules, written;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (!writeMakePath(targets[i], true, written)) {
      unwritable = targets[i];
      return false;
    }
    rule += (i == 0 ? "" : " \\\n ") + written;
  }
  rule += ":";
  for (const std::string& prerequisite : prerequisites) {
    if (!writeMakePath(prerequisite, false, written)) {
      unwritable = prerequisite;
      return false;
    }
    rule += " \\\n " + written;
    emptyRules += "\n" + written + ":\n";
  }
  text = rule + "\n" + emptyRules;
  return true;
}
