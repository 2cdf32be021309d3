#ifndef LANGUAGE_SOURCES_SOURCEFILES_H
#define LANGUAGE_SOURCES_SOURCEFILES_H

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// The model files of a run, each with the name that diagnostics give it and
// its text, kept for the whole run: tokens and diagnostics refer to the text,
// and a file's index is the `file` of every SourceLocation in it. A file is
// named on the command line or imported by another file.
class SourceFiles {
 public:
  // Returns the new file's index. The text is not copied again later, so
  // views into it stay valid as more files are added.
  std::size_t add(std::string name, std::string text, bool imported = false);

  std::size_t size() const { return files.size(); }
  const std::string& name(std::size_t file) const { return files[file].name; }
  std::string_view text(std::size_t file) const { return files[file].text; }
  bool imported(std::size_t file) const { return files[file].imported; }

 private:
  struct File {
    std::string name;
    std::string text;
    bool imported;
  };
  std::deque<File> files;  // a deque never moves what it holds
};

#endif
