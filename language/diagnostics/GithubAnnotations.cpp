/*
 * Turns diagnostics into workflow command lines that GitHub Actions shows as annotations. For each
 * diagnostic a message of several lines is built from its text, fix and notes, and properties()
 * gives the place to attach it to; both are escaped, so that the command stays on one line. The
 * output is composed in memory and written to the stream in one go.
 */
#include "language/diagnostics/GithubAnnotations.h"

#include <sstream>

namespace {

std::string placeText(const SourceFiles& files, const SourceRange& where) {
  const SourceLocation& at = where.start;
  return files.name(at.file) + ':' + std::to_string(at.line) + ':' + std::to_string(at.column);
}

// The properties of a command about `where`: its file, and its line and
// columns when the file is one of the tree's.
std::string properties(const SourceFiles& files, const SourceRange& where,
                       const AnnotatedFileOf& annotatedFile) {
  const std::size_t file = where.start.file;
  // Without a callback the file's own name is used, with its lines; a callback that returns
  // nothing leaves the annotation without a file.
  const std::optional<AnnotatedFile> annotated =
      annotatedFile ? annotatedFile(file) : AnnotatedFile{files.name(file), true};
  if (!annotated) return "";
  std::string text = "file=" + githubEscapedProperty(annotated->path);
  if (!annotated->atLine) return text;
  const std::string line = std::to_string(where.start.line);
  const int column = where.start.column > 0 ? where.start.column : 1;
  // An empty range is given one column, as the end is inclusive: column 5 with length 3 ends at 7,
  // with length 0 at 5.
  const std::size_t length = where.length > 0 ? where.length : 1;
  // The runner takes columns only on one line, and an end before the start
  // not at all.
  text += ",line=" + line + ",endLine=" + line + ",col=" + std::to_string(column) +
          ",endColumn=" + std::to_string(column + static_cast<long>(length) - 1);
  return text;
}

}  // namespace

std::string githubEscapedMessage(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '%': escaped += "%25"; break;
      case '\r': escaped += "%0D"; break;
      case '\n': escaped += "%0A"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string githubEscapedProperty(const std::string& text) {
  std::string escaped;
  // '%' has to be escaped first: done afterwards, it would turn the "%3A" made here into "%253A".
  for (const char c : githubEscapedMessage(text)) {
    switch (c) {
      case ':': escaped += "%3A"; break;
      case ',': escaped += "%2C"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

void writeGithubAnnotations(std::ostream& stream,
                            const std::vector<const Diagnostic*>& diagnostics,
                            const SourceFiles& files, const std::vector<std::string>& messages,
                            const AnnotatedFileOf& annotatedFile) {
  std::ostringstream out;
  for (const Diagnostic* d : diagnostics) {
    const DiagnosticKindInfo& kind = infoOf(d->kind);
    const bool error = d->severity == Severity::Error;
    // The place opens the text as well, so it is still told when properties() gives no file or no
    // line.
    std::string message = placeText(files, d->where) + ": " + d->message;
    if (kind.warning) message += std::string(error ? " [-Werror=" : " [-W") + std::string(kind.id) + "]";
    if (!d->fix.empty()) message += "\nfix: " + d->fix;
    for (const Note& note : d->notes) {
      // These line breaks become "%0A" when the whole message is escaped below.
      message += "\n" + placeText(files, note.where) + ": note: " + note.message;
    }
    std::string head = properties(files, d->where, annotatedFile);
    // The comma separates properties, so it is left out when the title is the first one.
    head += std::string(head.empty() ? "" : ",") + "title=" + githubEscapedProperty(std::string(kind.id));
    out << "::" << (error ? "error" : "warning") << ' ' << head
        << "::" << githubEscapedMessage(message) << '\n';
  }
  for (const std::string& message : messages) {
    out << "::error::" << githubEscapedMessage(message) << '\n';
  }
  stream << out.str();
  stream.flush();
}
