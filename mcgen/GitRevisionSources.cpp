#include "mcgen/GitRevisionSources.h"

#include <filesystem>
#include <utility>

#include "mcgen/PathsInside.h"

namespace {

std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// `word` as a shell reads it back: as it is when it holds only characters
// that no shell takes for anything else (and starts with no '~', which
// names a home folder), else in single quotes (a ' in it as '\'').
std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() && word[0] != '~' &&
                     word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789._/~^-") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// `git fetch --depth=1 REMOTE REF`, each word quoted for the shell, and
// after --end-of-options when one would be read as an option of git
// (--upload-pack=COMMAND runs COMMAND).
std::string fetchCommand(const std::string& remote, const std::string& ref) {
  const bool optionLike = remote.rfind('-', 0) == 0 || ref.rfind('-', 0) == 0;
  return std::string("git fetch --depth=1 ") + (optionLike ? "--end-of-options " : "") +
         shellWord(remote) + " " + shellWord(ref);
}

// How to fetch `revision` into a shallow clone, which holds only part of
// the history: the branch of a remote, a commit some way back, or anything
// else by its name. A command that the user is told to run, so nothing in
// the revision may change what it does.
std::string fetchAdvice(const std::string& revision, const std::vector<std::string>& remotes) {
  const auto tilde = revision.find('~');
  if (tilde != std::string::npos && revision.substr(0, tilde) == "HEAD") {
    const std::string depth = revision.substr(tilde + 1);
    if (depth.find_first_not_of("0123456789") == std::string::npos) {
      return "git fetch --deepen=" + (depth.empty() ? std::string("1") : depth);
    }
  }
  const auto slash = revision.find('/');
  if (slash != std::string::npos) {
    for (const std::string& remote : remotes) {
      if (revision.compare(0, slash, remote) == 0 && slash == remote.size()) {
        return fetchCommand(remote, revision.substr(slash + 1));
      }
    }
  }
  return fetchCommand(remotes.empty() ? std::string("origin") : remotes.front(), revision);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::unique_ptr<GitRevisionSources> GitRevisionSources::open(const std::string& revision,
                                                             const std::string& anyPath,
                                                             std::string& error) {
  std::string folder = std::filesystem::path(anyPath).parent_path().string();
  if (folder.empty()) folder = ".";
  const GitResult where =
      runGit({"-C", folder, "rev-parse", "--show-toplevel", "--is-shallow-repository"});
  if (!where.ran) {
    error = where.err;
    return nullptr;
  }
  const std::vector<std::string> answers = linesOf(where.out);
  if (where.exitStatus != 0 || answers.size() != 2) {
    error = "'" + folder + "' is in no git repository, so --against='" + revision +
            "' names no revision of it (git: " + firstLine(where.err) + ")";
    return nullptr;
  }
  const std::string& top = answers[0];
  const bool shallow = answers[1] == "true";
  // The revision stands alone after --end-of-options, so that no text of it
  // can be taken for an option of git.
  const GitResult commit = runGit(
      {"-C", top, "rev-parse", "--verify", "--quiet", "--end-of-options", revision + "^{commit}"});
  if (!commit.ran) {
    error = commit.err;
    return nullptr;
  }
  const std::vector<std::string> commits = linesOf(commit.out);
  if (commit.exitStatus != 0 || commits.size() != 1) {
    error = "cannot find the revision '" + revision + "' in the git repository at " + top;
    if (shallow) {
      const GitResult remotes = runGit({"-C", top, "remote"});
      error += ", a shallow clone, which holds only part of the history: fetch it first, "
               "with '" +
               fetchAdvice(revision, linesOf(remotes.out)) + "'";
    }
    return nullptr;
  }
  return std::unique_ptr<GitRevisionSources>(new GitRevisionSources(revision, top, commits[0]));
}

GitRevisionSources::GitRevisionSources(std::string revision, std::string top,
                                       std::string commit)
    : revision(std::move(revision)),
      top(std::move(top)),
      commitId(std::move(commit)),
      currentFolder(currentFolderPath()),
      blobs(this->top, true, true),
      entries(this->top, false, false) {}

bool GitRevisionSources::inRepository(const std::string& path, std::string& inside) const {
  return pathInside(top, currentFolder, path, inside) && inside != ".";
}

std::string GitRevisionSources::unplaced(const std::string& path) {
  std::string inside;
  if (inRepository(path, inside)) return "";
  return "is outside the git repository at " + top;
}

bool GitRevisionSources::fetched(const std::string& inside) {
  if (const auto known = found.find(inside); known != found.end()) return known->second;
  GitObjects::Object object;
  if (!blobs.lookUp(commitId + ":" + inside, object, failure)) return false;
  const bool file = object.kind == GitObjects::Kind::Blob;
  if (file) memory.set(inside, std::move(object.text));
  found.emplace(inside, file);
  return file;
}

bool GitRevisionSources::importableAt(const std::string& path, FileIdentity& identity) {
  std::string inside;
  if (!inRepository(path, inside)) return disk.importableAt(path, identity);
  return fetched(inside) && memory.importableAt(inside, identity);
}

bool GitRevisionSources::read(const std::string& path, ModelFileKind kind, std::string& text,
                              FileIdentity& identity, std::string& reason) {
  std::string inside;
  if (!inRepository(path, inside)) return disk.read(path, kind, text, identity, reason);
  if (!fetched(inside)) {
    reason = failure.empty() ? "no such file in " + revision : failure;
    return false;
  }
  return memory.read(inside, kind, text, identity, reason);
}

std::string GitRevisionSources::obstacleAt(const std::string& path) {
  std::string inside;
  if (!inRepository(path, inside)) return disk.obstacleAt(path);
  return failure;
}

bool GitRevisionSources::isPlainFolder(const std::string& path) {
  std::string inside;
  if (!inRepository(path, inside)) return disk.isPlainFolder(path);
  GitObjects::Object object;
  return entries.lookUp(commitId + ":" + inside, object, failure) &&
         object.kind == GitObjects::Kind::Tree;
}

std::string GitRevisionSources::displayName(const std::string& path) {
  std::string inside;
  if (!inRepository(path, inside)) return path;
  return revision + ":" + inside;
}
