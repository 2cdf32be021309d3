#ifndef LANGUAGE_SOURCES_MEMORYSOURCES_H
#define LANGUAGE_SOURCES_MEMORYSOURCES_H

#include <cstdint>
#include <map>
#include <string>

#include "language/sources/SourceProvider.h"

// Texts held in memory under their paths, before the files of another
// provider (the disk, for an editor's buffers) or in place of any. A path is
// looked up as written after lexical normalisation ("a/./b" is "a/b"); a
// text in memory is importable whatever kind of file its path names.
class MemorySources final : public SourceProvider {
 public:
  explicit MemorySources(SourceProvider* below = nullptr) : below(below) {}

  // Puts `text` at `path` in place of any text there; false when the text
  // did not change.
  bool set(const std::string& path, std::string text);
  void remove(const std::string& path);
  const std::string* find(const std::string& path) const;

  bool importableAt(const std::string& path, FileIdentity& identity) override;
  bool read(const std::string& path, ModelFileKind kind, std::string& text,
            FileIdentity& identity, std::string& reason) override;
  std::string obstacleAt(const std::string& path) override {
    return below ? below->obstacleAt(path) : std::string();
  }
  // Paths in memory are lexical: any folder that holds no file below.
  bool isPlainFolder(const std::string& path) override {
    return !below || below->isPlainFolder(path);
  }

 private:
  struct Held {
    std::string text;
    std::uint64_t number;  // its identity, when the provider below has no file there
  };
  const Held* held(const std::string& path) const;
  FileIdentity identityOf(const std::string& path, const Held& text);

  SourceProvider* below;
  std::map<std::string, Held> texts;
  std::uint64_t nextNumber = 0;
};

#endif
