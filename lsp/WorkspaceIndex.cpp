/*
 * Checks the ".mc" files below the workspace's folders on background threads and keeps the results
 * in tables that answer questions about names, imports and diagnostics. start() makes the threads;
 * serve() has them load the stored index, walk the folders and take roots from a queue. index()
 * keeps a root's old record when upToDate() finds nothing changed, and otherwise checks it and
 * hands the result to merge(). `work` guards the queue, the counters and the news, `data` the
 * tables, and `flagsLock` the flags of the pass. When nothing is left to do, finishedOne() ends
 * the pass, and a thread saves what changed.
 */
#include "lsp/WorkspaceIndex.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "language/DiskSources.h"
#include "lsp/IndexStore.h"
#include "lsp/PublishedDiagnostics.h"
#include "lsp/WorkspaceFolders.h"
#include "lsp/RootCheck.h"

namespace {

// Paths are compared as strings here, so "/a/./b.mc" and "/a/b.mc" must become one.
std::string normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

// The index works beside the answers, which come first: its threads yield
// to the one that answers.
void lowerThisThreadsPriority() {
#ifdef SYS_gettid
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
#endif
}

}  // namespace

// What a check found, in the words of the check, before it is merged.
struct WorkspaceIndex::Checked {
  struct File {
    std::string path;
    FileIdentity identity;
    ContentDigest digest;
    // False for a text open in the editor, whose content says nothing about the disk's; merge()
    // then leaves the path's stamp alone.
    bool fromDisk = false;
    FileStamp stamp;
    // The tables already held this content when index() looked, so no occurrences were gathered.
    bool occurrencesMade = false;
    // Keys stay strings until merge(), since giving out a key's number changes the tables and
    // needs the write lock.
    std::vector<std::pair<std::string, IndexedOccurrence>> occurrences;  // with their keys
  };
  std::uint64_t flags = 0;
  std::map<std::string, IndexSources::Looked> looked;
  std::vector<File> files;
  bool unreadable = false;
  std::string unreadableReason;
  // Either three lists, in the order of PositionEncoding, or a single one that serves every
  // encoding.
  std::vector<std::vector<PublishedDiagnostic>> published;
  std::vector<std::string> errors;
  std::string flagsProblem;
};

namespace {

// flagsOf() dereferences commandsFiles without a test, so one is made when the settings bring
// none.
WorkspaceIndex::Settings withCommandsFiles(WorkspaceIndex::Settings settings) {
  if (!settings.commandsFiles) settings.commandsFiles = std::make_shared<CommandsFiles>();
  return settings;
}

}  // namespace

WorkspaceIndex::WorkspaceIndex(Settings given) : settings(withCommandsFiles(std::move(given))) {}

WorkspaceIndex::~WorkspaceIndex() {
  {
    // Set under the lock, so that a thread which has just found nothing to do cannot miss the
    // wake-up and sleep on through the join.
    const std::lock_guard<std::mutex> guard(work);
    stopping = true;
  }
  workChanged.notify_all();
  becameComplete.notify_all();
  // Joined before the save below, which then has the tables to itself.
  for (std::thread& thread : threads) thread.join();
  // Even what is not complete: each record holds on its own.
  if (loaded && changedSinceSave) save();
}

void WorkspaceIndex::start() {
  // Held until all threads exist: each takes this lock first in serve(), so none reads `threads`
  // while it still grows.
  const std::lock_guard<std::mutex> guard(work);
  if (started) return;
  started = true;
  walkWanted = true;
  // Texts given by openTextsChanged() before the start are kept.
  if (!open) open = std::make_shared<OpenTexts>();
  disk = std::make_shared<DiskFiles>();
  for (unsigned i = 0; i < std::max(1u, settings.threads); ++i) {
    threads.emplace_back([this] { serve(); });
  }
}

// Queues just the roots whose last check looked at one of the changed paths, or which are such a
// path themselves. The readers are gathered under `data` and queued under `work`, one lock after
// the other.
void WorkspaceIndex::openTextsChanged(std::shared_ptr<const OpenTexts> texts,
                                      const std::vector<std::string>& changed) {
  std::vector<std::string> readers;
  {
    const std::shared_lock<std::shared_mutex> reading(data);
    std::unordered_set<std::uint32_t> ids;
    for (const std::string& path : changed) {
      const auto found = tables.pathIds.find(path);
      // A path without a number was never looked at by a merged check, so no root depends on it.
      if (found != tables.pathIds.end()) ids.insert(found->second);
    }
    if (!ids.empty()) {
      for (const auto& [root, record] : tables.roots) {
        const bool reads = std::any_of(record.looked.begin(), record.looked.end(),
                                       [&](const LookedAt& looked) { return ids.count(looked.path); });
        if (reads || ids.count(root)) readers.push_back(tables.paths[root].path);
      }
    }
  }
  const std::lock_guard<std::mutex> guard(work);
  // The texts are replaced and the roots queued under one hold of the lock, so a thread that takes
  // one of these roots sees the new texts.
  open = std::move(texts);
  if (!started) return;
  // finishedOne() drops the disk's files at the end of a pass; the queued roots begin a new one.
  if (!disk) disk = std::make_shared<DiskFiles>();
  for (const std::string& root : readers) enqueue(root);
  workChanged.notify_all();
}

// Starts a new pass: the walk queues each root it finds again, and upToDate() decides which of
// them need a check. A thread in the middle of a root goes on with its own pointer to the old
// DiskFiles.
void WorkspaceIndex::filesChanged() {
  const std::lock_guard<std::mutex> guard(work);
  if (!started) return;
  disk = std::make_shared<DiskFiles>();
  {
    const std::lock_guard<std::mutex> flagsGuard(flagsLock);
    passFlags.reset();
  }
  walkWanted = true;
  complete = false;
  workChanged.notify_all();
}

WorkspaceIndex::Status WorkspaceIndex::status() const {
  const std::lock_guard<std::mutex> guard(work);
  Status now;
  now.started = started;
  now.complete = complete;
  now.limited = limited;
  now.found = found;
  const std::size_t pending = queue.size() + busy;
  // With 100 found, 30 queued and 2 busy this gives 68. It is an estimate, as a busy thread counts
  // as one though it may hold up to 32 roots; the test keeps the unsigned difference from
  // wrapping.
  now.indexed = found > pending ? found - pending : 0;
  if (complete) now.indexed = found;
  now.checked = checkedCount;
  now.reused = reusedCount;
  return now;
}

bool WorkspaceIndex::waitUntilComplete(std::chrono::milliseconds most) const {
  std::unique_lock<std::mutex> guard(work);
  // Returns at once when the index was never started, as nothing would wake it. The result is true
  // only for a finished pass, not for a timeout or a stop.
  becameComplete.wait_for(guard, most, [this] { return complete || stopping || !started; });
  return complete;
}

WorkspaceIndex::News WorkspaceIndex::takeNews() {
  const std::lock_guard<std::mutex> guard(work);
  News taken = std::move(news);
  // A moved-from value need not be empty, so the news is reset explicitly; each item is handed out
  // once.
  news = News();
  return taken;
}

// Must be called without `work`, which it takes itself. The callback runs after the lock is
// released, so that it may ask for the news.
void WorkspaceIndex::tell(const std::function<void(News&)>& what) {
  {
    const std::lock_guard<std::mutex> guard(work);
    what(news);
  }
  if (settings.changed) settings.changed();
}

// The caller holds `work`. `queued` names the roots that wait, not those in hand: a root that
// changes while it is being indexed is queued a second time and checked again with the new
// content.
void WorkspaceIndex::enqueue(const std::string& root) {
  if (queued.insert(root).second) queue.push_back(root);
  complete = false;
}

// ---- The threads

void WorkspaceIndex::serve() {
  lowerThisThreadsPriority();
  std::unique_lock<std::mutex> guard(work);
  while (true) {
    // Loading and walking may run side by side, but roots wait for the load, since upToDate()
    // compares them with the stored records.
    workChanged.wait(guard, [this] {
      return stopping || (!loaded && !loading) || (walkWanted && !walking) ||
             (loaded && (!queue.empty() || saveWanted));
    });
    if (stopping) return;
    if (!loaded && !loading) {
      // Never set back, so that one thread loads and does so once. `busy` keeps the pass from
      // ending meanwhile.
      loading = true;
      ++busy;
      guard.unlock();
      load();
      guard.lock();
      loaded = true;
      workChanged.notify_all();
      finishedOne();
      continue;
    }
    if (loaded && saveWanted) {
      // Both flags fall before the lock is released: a change made during the save sets
      // changedSinceSave again and is left for the next save.
      saveWanted = false;
      changedSinceSave = false;
      guard.unlock();
      save();
      guard.lock();
      continue;
    }
    if (walkWanted && !walking) {
      // Cleared before the walk, so that filesChanged() during it asks for another one; `walking`
      // keeps two walks from running at once.
      walkWanted = false;
      walking = true;
      // Each walk lets a root be counted anew as checked or reused.
      countedThisPass.clear();
      ++busy;
      guard.unlock();
      walk();
      guard.lock();
      walking = false;
      finishedOne();
      continue;
    }
    if (queue.empty()) continue;
    // A few roots at a time when there are many, so that the threads take
    // this lock seldom.
    std::vector<std::string> taken;
    // With 4 threads, 800 roots give min(32, 800 / 16 = 50) = 32 at a time, 100 give 6, and 10
    // give 0, raised to 1. The share shrinks with the queue, so the threads finish at about the
    // same time.
    const std::size_t share = std::max<std::size_t>(1, std::min<std::size_t>(32, queue.size() / (4 * threads.size())));
    while (taken.size() < share && !queue.empty()) {
      taken.push_back(std::move(queue.front()));
      queue.pop_front();
      queued.erase(taken.back());
    }
    // Raised before the lock is released: the queue may look empty to others while these roots are
    // still in hand, and the pass must not end then.
    ++busy;
    guard.unlock();
    for (const std::string& root : taken) index(root);
    guard.lock();
    finishedOne();
  }
}

// Called with `work` held, after each load, walk or batch. The pass ends only when no thread is
// busy, nothing is queued or wanted, and the stored index is in.
void WorkspaceIndex::finishedOne() {
  --busy;
  if (busy > 0 || !queue.empty() || walkWanted || walking || !loaded || complete) return;
  // Needs no wake-up: the calling thread goes back to the wait in serve(), finds saveWanted set
  // and does the save. If the index is stopping instead, changedSinceSave is still set and the
  // destructor saves.
  if (changedSinceSave && settings.stored) saveWanted = true;
  // The pass is over: what the disk held is read again next time; the
  // paths are put in order once for the answers.
  complete = true;
  {
    // Here `data` is taken while `work` is held. Nobody may take them the other way round, which
    // is why the other methods release `data` before they lock `work`.
    const std::unique_lock<std::shared_mutex> writing(data);
    if (!tables.ranked()) tables.rankPaths();
  }
  disk.reset();
  {
    const std::lock_guard<std::mutex> flagsGuard(flagsLock);
    passFlags.reset();
  }
  // Written directly, as tell() would lock `work` a second time.
  news.completed = true;
  becameComplete.notify_all();
  // `work` is still held during this call, so the callback must not call takeNews() or status()
  // itself; it can only signal another thread to do so.
  if (settings.changed) settings.changed();
}

// Queues the roots in batches while it goes, so that checking starts before the walk ends, and
// remembers all it has seen to remove the roots that have gone.
void WorkspaceIndex::walk() {
  namespace fs = std::filesystem;
  std::unordered_set<std::string> seen;
  bool stopped = false, overLimit = false;
  std::vector<std::string> batch;
  // Also the place where the walk learns that the index is stopping, so that it may go on for up
  // to one batch after that.
  const auto flush = [&] {
    const std::lock_guard<std::mutex> guard(work);
    for (std::string& root : batch) enqueue(root);
    found = seen.size();
    stopped = stopping;
    batch.clear();
    workChanged.notify_all();
  };
  for (const std::string& folder : settings.folders) {
    std::error_code error;
    // Links to directories are not entered, as follow_directory_symlink is not given; a link to a
    // parent thus makes no endless walk.
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied,
                                             error);
    for (; !error && !stopped && !overLimit && entries != fs::recursive_directory_iterator();
         entries.increment(error)) {
      const fs::path& path = entries->path();
      const std::string name = path.filename().string();
      std::error_code ignored;
      if (!name.empty() && name[0] == '.') {
        // A directory such as ".git" is skipped with all below it; without this only its own entry
        // would be passed over.
        if (entries->is_directory(ignored)) entries.disable_recursion_pending();
        continue;
      }
      if (path.extension() != ".mc" || !entries->is_regular_file(ignored)) continue;
      std::string file = normal(path.string());
      // Folders may lie inside one another, and the file was then met already.
      if (seen.count(file)) continue;
      // Tested only for a file not seen before: with a limit of 2, two files are within it and the
      // third distinct one ends the walk.
      if (seen.size() >= settings.mostFiles) {
        overLimit = true;
        break;
      }
      seen.insert(file);
      batch.push_back(std::move(file));
      if (batch.size() >= 64) flush();
    }
  }
  // Called even with an empty batch, to bring `found` and `stopped` up to date.
  flush();
  // The roots that are no longer there go, with what only they read (the
  // stored index's too, once it is read).
  {
    std::unique_lock<std::mutex> guard(work);
    // Stored roots that came in after the removal below would stay for good. A lone thread cannot
    // wait here for itself, as serve() has it load before it walks.
    workChanged.wait(guard, [this] { return loaded || stopping; });
    stopped = stopped || stopping;
  }
  bool removed = false;
  {
    const std::unique_lock<std::shared_mutex> writing(data);
    for (auto root = tables.roots.begin(); root != tables.roots.end();) {
      // A walk cut short has not seen everything, so it may not conclude that a root is gone.
      if (!stopped && !seen.count(tables.paths[root->first].path)) {
        // Gives back the use that merge() took of each file version through useVersion().
        for (const std::uint32_t version : root->second.files) tables.dropUser(version);
        tables.troubled.erase(root->first);
        root = tables.roots.erase(root);
        removed = true;
      } else {
        ++root;
      }
    }
  }
  {
    const std::lock_guard<std::mutex> guard(work);
    if (removed) changedSinceSave = true;
    // Told when the limit is first passed, and again only after a walk that stayed within it.
    if (overLimit && !limited) news.limitReached = true;
    limited = overLimit;
  }
  tell([](News& told) { told.diagnosticsChanged = true; });
}

void WorkspaceIndex::load() {
  if (!settings.stored) return;
  std::vector<std::string> files, problems;
  for (const std::string& folder : settings.folders) {
    std::string problem;
    // One entry for each folder, in the folders' order, as save() pairs them by index. A folder
    // without a place on disk keeps an empty entry, which save() skips.
    files.push_back(IndexStore::locationFor(folder, problem));
    if (files.back().empty()) {
      problems.push_back("mcgen-lsp keeps no index of " + folder + " on disk: " + problem);
      continue;
    }
    const std::string text = IndexStore::load(files.back());
    if (text.empty()) continue;
    // Taken for the merging of each text alone, so that answers are not held up while the file is
    // read.
    const std::unique_lock<std::shared_mutex> writing(data);
    IndexStore::read(text, folder, settings.version, tables);
  }
  {
    const std::lock_guard<std::mutex> guard(work);
    storeFiles = std::move(files);
    news.storeProblems = std::move(problems);
  }
  if (settings.changed) settings.changed();
}

void WorkspaceIndex::save() {
  std::vector<std::string> files;
  {
    const std::lock_guard<std::mutex> guard(work);
    files = storeFiles;
  }
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < files.size() && i < settings.folders.size(); ++i) {
    if (files[i].empty()) continue;
    const std::string& folder = settings.folders[i];
    // Each root in the first folder that holds it.
    const auto keep = [&](const std::string& root) {
      // The first folder in the settings' order wins, not the deepest: with "/w" before "/w/a",
      // the root "/w/a/x.mc" is written to the store of "/w" only.
      for (std::size_t j = 0; j < settings.folders.size(); ++j) {
        if (WorkspaceFolders::isBelow(root, settings.folders[j])) return j == i;
      }
      return false;
    };
    std::string text;
    {
      // Only building the text needs the tables; the slower write to disk happens after the lock
      // is released.
      const std::shared_lock<std::shared_mutex> reading(data);
      text = IndexStore::write(tables, folder, settings.version, keep);
    }
    std::string problem;
    if (!IndexStore::save(files[i], text, problem)) problems.push_back("mcgen-lsp cannot keep its index: " + problem);
  }
  if (problems.empty()) return;
  tell([&](News& told) {
    for (std::string& problem : problems) {
      // tell() runs this with `work` held, which guards toldProblems too. A problem that comes
      // back with every save is told once.
      if (toldProblems.insert(problem).second) told.storeProblems.push_back(std::move(problem));
    }
  });
}

// The first root of a pass makes the ProjectFlags, and the others share them. The pointer is
// copied under the lock and used outside it, so a reset at the end of a pass cannot destroy the
// object during the lookup.
std::shared_ptr<const ProjectFlags::Found> WorkspaceIndex::flagsOf(const std::string& root) {
  std::shared_ptr<ProjectFlags> flags;
  {
    const std::lock_guard<std::mutex> guard(flagsLock);
    if (!passFlags) {
      passFlags = std::make_shared<ProjectFlags>(settings.flags,
                                                 FlagsLookup{settings.folders, settings.commandsDir},
                                                 flagsDisk, *settings.commandsFiles);
    }
    flags = passFlags;
  }
  return flags->of(root);
}

// Compares everything the root's last check looked at with what is there now, and gives up at the
// first difference. A wrong "true" would leave old results in the tables, so a doubtful case
// counts as changed or is settled by reading the file.
bool WorkspaceIndex::upToDate(const std::string& root, const OpenTexts& openNow, DiskFiles& files,
                              std::uint64_t flags) {
  struct Restamp {
    std::uint32_t path;
    FileStamp stamp;
  };
  std::vector<Restamp> restamped;
  {
    const std::shared_lock<std::shared_mutex> reading(data);
    const auto id = tables.pathIds.find(root);
    if (id == tables.pathIds.end()) return false;
    const auto record = tables.roots.find(id->second);
    if (record == tables.roots.end() || record->second.flags != flags) return false;
    for (const LookedAt& looked : record->second.looked) {
      const PathEntry& entry = tables.paths[looked.path];
      const IndexSources::Looked& was = looked.what;
      // An earlier failure is always tried again.
      if (was.failed) return false;
      if (const OpenTexts::Text* text = openNow.find(entry.path)) {
        // An open text takes the disk's place. It is news if the file was not found before; if the
        // check never read it, its content does not matter.
        if (!was.found || (was.read && text->digest != was.digest)) return false;
        continue;
      }
      const std::shared_ptr<const DiskFiles::File> file = files.lookAt(entry.path);
      // A file that has appeared counts as much as one that has gone, since it may change where an
      // import leads.
      if (file->importable != was.found) return false;
      if (!was.found) continue;
      if (file->identity != was.identity) return false;
      if (!was.read) continue;
      // A settled stamp that is the same spares reading the file; the digest kept with the path
      // then speaks for its content.
      if (entry.stamped && entry.settled && entry.stamp == file->stamp) {
        if (entry.digest != was.digest) return false;
        continue;
      }
      const std::shared_ptr<const DiskFiles::File> read = files.readAt(entry.path);
      if (!read->readable || read->digest != was.digest) return false;
      // The content is the same and only the stamp is not known to vouch for it. It is noted now
      // and written later, as the lock held here is a shared one.
      restamped.push_back({looked.path, read->stamp});
    }
  }
  if (!restamped.empty()) {
    {
      const std::lock_guard<std::mutex> guard(work);
      // The new stamps are worth saving: they spare the next run these reads.
      changedSinceSave = true;
    }
    const std::int64_t now = nowNanoseconds();
    const std::unique_lock<std::shared_mutex> writing(data);
    for (const Restamp& again : restamped) {
      PathEntry& entry = tables.paths[again.path];
      entry.stamped = true;
      entry.stamp = again.stamp;
      entry.settled = settledAt(now, again.stamp);
    }
  }
  return true;
}

// Brings one root up to date, on a thread that holds no lock. The check works on its own data and
// takes the tables' lock just briefly, so that several roots can be checked at once.
void WorkspaceIndex::index(const std::string& root) {
  std::shared_ptr<const OpenTexts> openNow;
  std::shared_ptr<DiskFiles> files;
  {
    // Texts and disk files are taken together and used throughout, so that the whole check sees
    // one state of the open texts.
    const std::lock_guard<std::mutex> guard(work);
    openNow = open;
    files = disk;
  }
  if (!files) files = std::make_shared<DiskFiles>();
  const std::shared_ptr<const ProjectFlags::Found> found = flagsOf(root);
  const ModelFlags& flags = found->flags;
  const std::uint64_t flagsDigest = found->digest;
  if (upToDate(root, *openNow, *files, flagsDigest)) {
    const std::lock_guard<std::mutex> guard(work);
    // False marks the root as reused; merge() turns it to true if the root is checked later in the
    // same pass.
    if (countedThisPass.emplace(root, false).second) ++reusedCount;
    return;
  }

  RootCheck check;
  check.path = root;
  IndexSources sources(openNow, *files);
  check.run(sources, flags.options, flags.lint);

  Checked checked;
  checked.flags = flagsDigest;
  // What the check asked for, found or not, becomes the record that upToDate() goes through next
  // time.
  checked.looked = sources.looked();
  checked.flagsProblem = flags.problem;
  const ModelCheck& model = *check.check;
  for (const Diagnostic* diagnostic : model.diagnostics.sorted()) {
    if (diagnostic->severity == Severity::Error) checked.errors.push_back(diagnostic->message);
  }
  // Not even the root itself could be read, so there is a single list, which serves every
  // encoding.
  if (model.fileIdentities.empty()) {
    checked.unreadable = true;
    checked.unreadableReason = model.unreadable.empty() ? "" : model.unreadable.front().reason;
    checked.published.push_back(unreadableDiagnostics(check));
  } else {
    const std::vector<std::vector<const Diagnostic*>> byFile = diagnosticsByFile(check);
    for (const PositionEncoding encoding :
         {PositionEncoding::Utf8, PositionEncoding::Utf16, PositionEncoding::Utf32}) {
      // Only the diagnostics of file 0 are kept, which diagnostics() later gives under the root's
      // path.
      checked.published.push_back(publishedDiagnostics(check, 0, byFile[0], false, encoding));
    }
  }
  // One list when the encodings count alike.
  std::vector<std::vector<PublishedDiagnostic>>& published = checked.published;
  // Compared in the form in which they are sent, so that lists count as alike exactly when a
  // client would get the same text.
  const auto alike = [](const std::vector<PublishedDiagnostic>& a, const std::vector<PublishedDiagnostic>& b) {
    MessageWriter first, second;
    writeJson(first, a);
    writeJson(second, b);
    return first.take() == second.take();
  };
  if (published.size() == 3 && alike(published[0], published[1]) && alike(published[0], published[2])) {
    published.resize(1);
  }
  // The files, and the occurrences of those whose content the index does
  // not hold yet.
  const ModelIndex names(model, true);
  for (std::uint32_t file = 0; file < check.paths.size(); ++file) {
    Checked::File made;
    made.path = check.paths[file];
    made.identity = model.fileIdentities[file];
    const auto looked = checked.looked.find(made.path);
    // The digest noted at reading spares a second pass over the text; it is computed only where
    // none was noted.
    made.digest = looked != checked.looked.end() && looked->second.read ? looked->second.digest
                                                                         : digestOf(check.text(file));
    if (!openNow->find(made.path)) {
      const std::shared_ptr<const DiskFiles::File> onDisk = files->lookAt(made.path);
      made.fromDisk = onDisk->read && onDisk->readable;
      made.stamp = onDisk->stamp;
    }
    checked.files.push_back(std::move(made));
  }
  {
    const std::shared_lock<std::shared_mutex> reading(data);
    for (Checked::File& file : checked.files) {
      const auto path = tables.pathIds.find(file.path);
      // A file that many roots import has its occurrences gathered once for each content, not once
      // for each root.
      file.occurrencesMade = path != tables.pathIds.end() && tables.hasVersion(path->second, file.digest);
    }
  }
  for (const Occurrence& occurrence : names.all()) {
    const std::uint32_t file = occurrence.where.start.file;
    if (file >= checked.files.size() || checked.files[file].occurrencesMade) continue;
    const LineIndex& lines = check.linesOf(file);
    const std::size_t offset = lines.offsetOf(occurrence.where.start);
    // The key is left open; merge() fills it in once it has a number.
    IndexedOccurrence made{occurrence.kind, occurrence.declaration, NO_KEY, {}, occurrence.where.length};
    for (const PositionEncoding encoding :
         {PositionEncoding::Utf8, PositionEncoding::Utf16, PositionEncoding::Utf32}) {
      const TextPosition position = lines.positionOf(offset, encoding);
      made.start.line = position.line;
      // The line is the same in every encoding but the column is not: after an emoji of four bytes
      // at the start of a line, the columns are 4, 2 and 1.
      made.start.column[static_cast<std::size_t>(encoding)] = position.character;
    }
    std::string key = occurrence.key;
    if (occurrence.kind == SymbolKind::Import) {
      // An import is filed under the path of the file it leads to, which importsOf() looks up
      // again; one that leads to none of the check's files gets an empty key.
      key = occurrence.importedFile < check.paths.size() ? check.paths[occurrence.importedFile] : "";
    }
    checked.files[file].occurrences.emplace_back(std::move(key), made);
  }
  merge(root, checked);
}

// Puts a finished check into the tables under one write lock, so that a reader sees either the
// root's old record or its new one. Counters and news follow under `work`, and the callback comes
// last, with no lock held.
void WorkspaceIndex::merge(const std::string& rootPath, Checked& checked) {
  bool diagnosticsChanged = false;
  std::vector<std::string> problems;
  const std::int64_t now = nowNanoseconds();
  {
    const std::unique_lock<std::shared_mutex> writing(data);
    const std::uint32_t rootId = tables.pathId(rootPath);
    RootRecord made;
    made.flags = checked.flags;
    for (const auto& [path, what] : checked.looked) made.looked.push_back({tables.pathId(path), what});
    for (Checked::File& file : checked.files) {
      const std::uint32_t path = tables.pathId(file.path);
      PathEntry& entry = tables.paths[path];
      entry.identity = file.identity;
      // Only content that came from the disk may be tied to a stamp; an open text's digest here
      // would make upToDate() take the saved file for the edited one.
      if (file.fromDisk) {
        entry.stamped = true;
        entry.stamp = file.stamp;
        entry.digest = file.digest;
        entry.settled = settledAt(now, file.stamp);
      }
      std::vector<IndexedOccurrence> occurrences;
      // Asked again, as another root's merge may have added the same version since index() looked.
      if (!tables.hasVersion(path, file.digest)) {
        occurrences.reserve(file.occurrences.size());
        for (auto& [key, occurrence] : file.occurrences) {
          // An import that leads nowhere gets NO_KEY, which importsOf() passes over.
          occurrence.key = key.empty() && occurrence.kind == SymbolKind::Import ? NO_KEY : tables.keyId(key);
          occurrences.push_back(occurrence);
        }
      }
      made.files.push_back(tables.useVersion(path, file.digest, occurrences));
    }
    made.unreadable = checked.unreadable;
    made.unreadableReason = std::move(checked.unreadableReason);
    made.errors = std::move(checked.errors);
    made.flagsProblem = std::move(checked.flagsProblem);
    made.published = std::move(checked.published);
    const bool hasDiagnostics = !made.published.empty() && !made.published[0].empty();
    const bool had = tables.troubled.count(rootId) != 0;
    // A root that had diagnostics and has none now must be told of too, or the client would go on
    // showing the old ones. `had` is therefore read before setRoot() replaces the record.
    diagnosticsChanged = had || hasDiagnostics;
    tables.setRoot(rootId, std::move(made));
    // Read from the stored record, since the string in `checked` has been moved away.
    const std::string& problem = tables.roots.at(rootId).flagsProblem;
    if (!problem.empty()) problems.push_back(problem);
  }
  {
    const std::lock_guard<std::mutex> guard(work);
    const auto [counted, first] = countedThisPass.emplace(rootPath, true);
    if (first) {
      ++checkedCount;
    } else if (!counted->second) {
      counted->second = true;
      --reusedCount;
      ++checkedCount;
    }
    changedSinceSave = true;
    for (std::string& problem : problems) {
      // Many roots may share one flags problem, which is told once.
      if (toldProblems.insert(problem).second) news.flagsProblems.push_back(std::move(problem));
    }
    if (diagnosticsChanged) news.diagnosticsChanged = true;
  }
  if ((diagnosticsChanged || !problems.empty()) && settings.changed) settings.changed();
}

// ---- Reading

const std::string& WorkspaceIndex::key(std::uint32_t id) const {
  const std::shared_lock<std::shared_mutex> reading(data);
  return tables.keys.at(id);
}

// Paths that a check merely looked for have a number too, so true does not mean that the file
// exists. `identity` is left untouched when the path is unknown.
bool WorkspaceIndex::knows(const std::string& path, FileIdentity* identity) const {
  const std::shared_lock<std::shared_mutex> reading(data);
  const auto found = tables.pathIds.find(path);
  if (found == tables.pathIds.end()) return false;
  if (identity) *identity = tables.paths[found->second].identity;
  return true;
}

namespace {

// Versions in the order of their paths (and contents), whatever order the
// tables keep, so that answers come in the same order every time.
void sortByPath(std::vector<std::uint32_t>& ids, const IndexTables& tables) {
  // The caller holds `data`. With ranks 3 and 7 the order is 0 - 1 = -1, so the first comes first;
  // while there are no ranks the paths themselves are compared. One path can have two versions,
  // when roots were checked with different contents, and the digest then decides.
  std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    const FileVersion& first = tables.versions.at(a);
    const FileVersion& second = tables.versions.at(b);
    const int order = tables.ranked() ? static_cast<int>(tables.ranks[first.path] > tables.ranks[second.path]) -
                                            static_cast<int>(tables.ranks[first.path] < tables.ranks[second.path])
                                      : tables.paths[first.path].path.compare(tables.paths[second.path].path);
    return order != 0 ? order < 0 : std::tie(first.digest.size, first.digest.hash) <
                                        std::tie(second.digest.size, second.digest.hash);
  });
}

}  // namespace

// Goes from the roots to their files and from those to the occurrences. `skip` runs with `data`
// held, so it must not call back into the index.
std::vector<WorkspaceIndex::Found> WorkspaceIndex::occurrencesOf(
    SymbolKind kind, const std::string& name, const FileIdentity* declaredIn,
    const std::function<bool(const std::string&)>& skip, std::vector<std::string>* rootsFound) const {
  const std::shared_lock<std::shared_mutex> reading(data);
  std::vector<Found> found;
  const auto keyFound = tables.keyIds.find(name);
  if (keyFound == tables.keyIds.end()) return found;
  const std::uint32_t wanted = keyFound->second;
  std::unordered_set<std::uint32_t> seen;
  std::vector<std::uint32_t> files;
  for (const auto& [rootId, root] : tables.roots) {
    // The same name may be declared in programs that have nothing to do with each other; only
    // roots that read the declaring file are meant.
    if (declaredIn) {
      const bool reads = std::any_of(root.files.begin(), root.files.end(), [&](std::uint32_t version) {
        return tables.paths[tables.versions.at(version).path].identity == *declaredIn;
      });
      if (!reads) continue;
    }
    if (rootsFound) rootsFound->push_back(tables.paths[rootId].path);
    for (const std::uint32_t id : root.files) {
      // Roots share the versions of common files, so each version is listed once.
      if (seen.insert(id).second) files.push_back(id);
    }
  }
  if (rootsFound) std::sort(rootsFound->begin(), rootsFound->end());
  sortByPath(files, tables);
  for (const std::uint32_t id : files) {
    const FileVersion& version = tables.versions.at(id);
    const PathEntry& path = tables.paths[version.path];
    bool skipped = false, asked = false;
    for (const IndexedOccurrence& occurrence : version.occurrences) {
      if (occurrence.kind != kind || occurrence.key != wanted) continue;
      // Asked at most once for a version, and only if it has a match, as `skip` may be costly.
      if (!asked) {
        skipped = skip && skip(path.path);
        asked = true;
      }
      if (!skipped) found.push_back({path.path, path.identity, occurrence});
    }
  }
  return found;
}

// Compares identities rather than paths, so that an import through another path to the same file
// is found too.
std::vector<WorkspaceIndex::Found> WorkspaceIndex::importsOf(
    const FileIdentity& target, const std::function<bool(const std::string&)>& skip) const {
  const std::shared_lock<std::shared_mutex> reading(data);
  const auto imports = [&](const IndexedOccurrence& occurrence) {
    // NO_KEY has to be ruled out first, as it is no index into the keys.
    if (occurrence.kind != SymbolKind::Import || occurrence.key == NO_KEY) return false;
    const auto imported = tables.pathIds.find(tables.keys[occurrence.key]);
    return imported != tables.pathIds.end() && tables.paths[imported->second].identity == target;
  };
  std::vector<std::uint32_t> files;
  for (const auto& [id, version] : tables.versions) {
    if (std::any_of(version.occurrences.begin(), version.occurrences.end(), imports)) files.push_back(id);
  }
  sortByPath(files, tables);
  std::vector<Found> found;
  for (const std::uint32_t id : files) {
    const FileVersion& version = tables.versions.at(id);
    const PathEntry& path = tables.paths[version.path];
    if (skip && skip(path.path)) continue;
    for (const IndexedOccurrence& occurrence : version.occurrences) {
      if (imports(occurrence)) found.push_back({path.path, path.identity, occurrence});
    }
  }
  return found;
}

// Finds the declarations whose name contains `query`, which must already be in lower case, since
// only the names are lowered here. An empty query matches every name.
std::vector<WorkspaceIndex::Found> WorkspaceIndex::declarationsMatching(
    const std::string& query, const std::function<bool(const std::string&)>& skip) const {
  const std::shared_lock<std::shared_mutex> reading(data);
  // Each key's name is looked at once.
  std::vector<signed char> matches(tables.keys.size(), -1);
  const auto matching = [&](const IndexedOccurrence& occurrence) {
    if (!occurrence.declaration || occurrence.kind == SymbolKind::Import) return false;
    // -1 is not yet looked at, 0 no match and 1 a match. The answer is kept by key, so the second
    // pass below and further files with the same key cost no new comparison.
    signed char& known = matches[occurrence.key];
    if (known < 0) {
      const std::string& whole = tables.keys[occurrence.key];
      const std::size_t dot = whole.find('.');
      // Only what follows the first dot is searched: for "Shape.Area" the query "area" matches and
      // "shape" does not.
      std::string name = dot == std::string::npos ? whole : whole.substr(dot + 1);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      known = name.find(query) != std::string::npos ? 1 : 0;
    }
    return known == 1;
  };
  std::vector<std::uint32_t> files;
  for (const auto& [id, version] : tables.versions) {
    if (std::any_of(version.occurrences.begin(), version.occurrences.end(), matching)) files.push_back(id);
  }
  sortByPath(files, tables);
  std::vector<Found> found;
  for (const std::uint32_t id : files) {
    const FileVersion& version = tables.versions.at(id);
    const PathEntry& path = tables.paths[version.path];
    if (skip && skip(path.path)) continue;
    for (const IndexedOccurrence& occurrence : version.occurrences) {
      if (matching(occurrence)) found.push_back({path.path, path.identity, occurrence});
    }
  }
  return found;
}

WorkspaceIndex::RootOfCheck WorkspaceIndex::rootOfCheck(const std::string& path) {
  RootOfCheck made;
  made.path = path;
  // Found before `data` is locked, as looking up flags may take a while and needs none of the
  // tables.
  made.flags = flagsOf(path)->flags.options;
  const std::shared_lock<std::shared_mutex> reading(data);
  const auto id = tables.pathIds.find(path);
  if (id == tables.pathIds.end()) return made;
  const auto record = tables.roots.find(id->second);
  // Left empty for a root that has not been checked, which looks the same as a root without
  // errors.
  if (record != tables.roots.end()) made.errors = record->second.errors;
  return made;
}

std::vector<std::pair<std::string, std::string>> WorkspaceIndex::unreadableRoots() const {
  const std::shared_lock<std::shared_mutex> reading(data);
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [id, root] : tables.roots) {
    if (root.unreadable) found.emplace_back(tables.paths[id].path, root.unreadableReason);
  }
  // The tables go by number, which depends on the order in which the threads met the paths;
  // sorting makes the answer steady.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<WorkspaceIndex::RootDiagnostics> WorkspaceIndex::diagnostics(PositionEncoding encoding) const {
  const std::shared_lock<std::shared_mutex> reading(data);
  std::vector<RootDiagnostics> found;
  for (const std::uint32_t id : tables.troubled) {
    // Relies on each troubled root having a record; walk() therefore removes a root from both
    // under one lock.
    const RootRecord& root = tables.roots.at(id);
    // With three lists, Utf16 takes the one at index 1; a single list holds for every encoding.
    const std::size_t which = root.published.size() == 3 ? static_cast<std::size_t>(encoding) : 0;
    found.push_back({tables.paths[id].path, tables.paths[id].identity, root.published[which]});
  }
  return found;
}
