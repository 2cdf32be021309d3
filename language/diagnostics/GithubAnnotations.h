#ifndef LANGUAGE_DIAGNOSTICS_GITHUBANNOTATIONS_H
#define LANGUAGE_DIAGNOSTICS_GITHUBANNOTATIONS_H

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"

// Which file of the checked-out tree an annotation of a place in a file is
// attached to, and whether at its line: a file of another revision
// ("origin/main:app.mc") has no lines in the tree, so it is attached to the
// file of its path there, as a whole, or to none.
struct AnnotatedFile {
  std::string path;
  bool atLine = true;
};
using AnnotatedFileOf = std::function<std::optional<AnnotatedFile>(std::size_t file)>;

// Writes diagnostics as GitHub Actions workflow commands, one line each
// ("::error file=F,line=L,endLine=L,col=C,endColumn=E,title=ID::MESSAGE"),
// which the runner shows as annotations on the files of a pull request: the
// level is the diagnostic's, error or warning; the columns are
// those of the diagnostic's range, on its line, the end inclusive; the title
// is the kind's id, and the message holds the diagnostic's text, its
// warning's name, its suggestion and its notes, one a line. Then one
// "::error::MESSAGE" for each of `messages`, what the run said about no
// place in a model. Values are escaped as the runner reads them ('%', CR and
// LF in a message; also ':' and ',' in a property).
void writeGithubAnnotations(std::ostream& out, const std::vector<const Diagnostic*>& diagnostics,
                            const SourceFiles& files, const std::vector<std::string>& messages,
                            const AnnotatedFileOf& annotatedFile = nullptr);

// A message or a property value escaped for a workflow command.
std::string githubEscapedMessage(const std::string& text);
std::string githubEscapedProperty(const std::string& text);

#endif
