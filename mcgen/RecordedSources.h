#ifndef MCGEN_RECORDEDSOURCES_H
#define MCGEN_RECORDEDSOURCES_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "language/sources/ContentHash.h"
#include "language/sources/ModelFile.h"
#include "language/sources/SourceProvider.h"

// One question that a check asked of the files, and the answer it got.
// Files are told apart by the order in which the answers first met them,
// not by device and inode, which differ from machine to machine.
struct SourceStep {
  enum class Question : char { Read, Importable, Obstacle, PlainFolder };
  Question question = Question::Read;
  std::string path;
  ModelFileKind kind = ModelFileKind::Any;  // of a read
  bool yes = false;  // a read that succeeded, a file importable, a plain folder
  std::uint32_t file = 0;  // of a read or an importable file: the file met
  ContentDigest digest;    // of a read's text
  std::string answer;      // an obstacle, or why a read failed
};

// The files as a check sees them, through another provider, with every
// question and answer kept in order. A check reads the files only through
// its provider and decides only on the answers and the texts, so a check
// that would ask the same first question, get the same answer, and so on,
// would read the same model: replay() tells whether the files still give a
// recorded check's answers, without parsing a byte.
class RecordedSources final : public SourceProvider {
 public:
  explicit RecordedSources(SourceProvider& files) : files(files) {}

  bool importableAt(const std::string& path, FileIdentity& identity) override;
  // A text that replay() read is taken from it, not read again (a pipe
  // gives its text once).
  bool read(const std::string& path, ModelFileKind kind, std::string& text,
            FileIdentity& identity, std::string& reason) override;
  std::string obstacleAt(const std::string& path) override;
  bool isPlainFolder(const std::string& path) override;
  std::string displayName(const std::string& path) override { return files.displayName(path); }

  // Asks the questions of `steps` in their order; false at the first answer
  // that is not the one recorded. The texts read are kept for the check
  // that follows. Nothing of the replay is recorded.
  bool replay(const std::vector<SourceStep>& steps);
  // The questions asked since the last forget(), in order.
  const std::vector<SourceStep>& steps() const { return recorded; }
  void forget();
  // The identities of the files that the last replay met, in order.
  const std::vector<FileIdentity>& filesReplayed() const { return replayed; }

 private:
  std::uint32_t numberOf(const FileIdentity& identity, std::map<FileIdentity, std::uint32_t>& met,
                         std::vector<FileIdentity>& inOrder);

  struct Kept {
    ModelFileKind kind;
    std::string text;
    FileIdentity identity;
    ContentDigest digest;
  };

  SourceProvider& files;
  std::vector<SourceStep> recorded;
  std::map<FileIdentity, std::uint32_t> met;
  std::vector<FileIdentity> identities;
  std::vector<FileIdentity> replayed;
  std::multimap<std::string, Kept> kept;  // read by replay(), by path
};

#endif
