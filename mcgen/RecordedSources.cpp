/*
 * Passes a check's questions on to another provider, logging each with its answer, and can put a
 * logged list to the files again. The logging methods number files through `met` and `identities`,
 * while replay() numbers them afresh and leaves the texts it read in `kept`, where read() looks
 * first. So replay() comes before the check that is to use those texts, and forget() before a log
 * that is to number its files from 0.
 */
#include "mcgen/RecordedSources.h"

// A new file's number is the length of `inOrder` before it is added: files A, B, A get 0, 1, 0.
// The map and the vector must therefore grow together and be emptied together.
std::uint32_t RecordedSources::numberOf(const FileIdentity& identity,
                                        std::map<FileIdentity, std::uint32_t>& numbers,
                                        std::vector<FileIdentity>& inOrder) {
  const auto [entry, added] =
      numbers.try_emplace(identity, static_cast<std::uint32_t>(inOrder.size()));
  if (added) inOrder.push_back(identity);
  return entry->second;
}

bool RecordedSources::importableAt(const std::string& path, FileIdentity& identity) {
  SourceStep& step = recorded.emplace_back();
  step.question = SourceStep::Question::Importable;
  step.path = path;
  step.yes = files.importableAt(path, identity);
  if (step.yes) step.file = numberOf(identity, met, identities);
  return step.yes;
}

bool RecordedSources::read(const std::string& path, ModelFileKind kind, std::string& text,
                           FileIdentity& identity, std::string& reason) {
  SourceStep& step = recorded.emplace_back();
  step.question = SourceStep::Question::Read;
  step.path = path;
  step.kind = kind;
  // One path may have been replayed several times. Equal keys stay in insertion order, so repeated
  // reads of one kind get their texts back in the order in which replay() read them.
  const auto [first, last] = kept.equal_range(path);
  auto found = first;
  while (found != last && found->second.kind != kind) ++found;
  if (found != last) {
    text = std::move(found->second.text);
    identity = found->second.identity;
    step.digest = found->second.digest;
    // A kept text serves one read, since it was moved out above; a further read of the path goes
    // to the provider unless another is kept.
    kept.erase(found);
    step.yes = true;
  } else {
    step.yes = files.read(path, kind, text, identity, reason);
    if (step.yes) step.digest = digestOf(text);
  }
  if (step.yes) {
    step.file = numberOf(identity, met, identities);
  } else {
    step.answer = reason;
  }
  return step.yes;
}

std::string RecordedSources::obstacleAt(const std::string& path) {
  SourceStep& step = recorded.emplace_back();
  step.question = SourceStep::Question::Obstacle;
  step.path = path;
  step.answer = files.obstacleAt(path);
  return step.answer;
}

bool RecordedSources::isPlainFolder(const std::string& path) {
  SourceStep& step = recorded.emplace_back();
  step.question = SourceStep::Question::PlainFolder;
  step.path = path;
  step.yes = files.isPlainFolder(path);
  return step.yes;
}

// Leaves `kept` and `replayed` alone, so texts read by a replay are still there for the next
// check.
void RecordedSources::forget() {
  recorded.clear();
  met.clear();
  identities.clear();
}

bool RecordedSources::replay(const std::vector<SourceStep>& steps) {
  std::map<FileIdentity, std::uint32_t> numbers;
  std::vector<FileIdentity>& inOrder = replayed;
  inOrder.clear();
  // The file an answer met is the one recorded: the same number, whether
  // met before or first met now.
  const auto sameFile = [&](const SourceStep& step, const FileIdentity& identity) {
    // If files recorded as 0 and 1 have become one file, the second answer gets 0 where 1 was
    // recorded, and the replay fails even though both texts may be unchanged.
    return numberOf(identity, numbers, inOrder) == step.file;
  };
  for (const SourceStep& step : steps) {
    switch (step.question) {
      case SourceStep::Question::Read: {
        Kept read{step.kind, {}, {}, {}};
        std::string reason;
        const bool yes = files.read(step.path, step.kind, read.text, read.identity, reason);
        // A read that fails just as it did when recorded is a match; it leaves nothing in `kept`,
        // so a later check asks the provider again.
        if (!yes) {
          if (step.yes || reason != step.answer) return false;
          break;
        }
        read.digest = digestOf(read.text);
        const bool same = step.yes && read.digest == step.digest && sameFile(step, read.identity);
        // Kept even when the answer differs, because the check that follows a failed replay still
        // needs the text. `same` is worked out before this, as the move empties `read`.
        kept.emplace(step.path, std::move(read));
        if (!same) return false;
        break;
      }
      case SourceStep::Question::Importable: {
        FileIdentity identity;
        const bool yes = files.importableAt(step.path, identity);
        if (yes != step.yes || (yes && !sameFile(step, identity))) return false;
        break;
      }
      case SourceStep::Question::Obstacle:
        if (files.obstacleAt(step.path) != step.answer) return false;
        break;
      case SourceStep::Question::PlainFolder:
        if (files.isPlainFolder(step.path) != step.yes) return false;
        break;
    }
  }
  return true;
}
