#ifndef MCGEN_OUTPUTRECORD_H
#define MCGEN_OUTPUTRECORD_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "language/GeneratedCode.h"
#include "language/ContentHash.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/HeaderWriting.h"
#include "mcgen/RunInputs.h"

// The record that mcgen keeps in an output folder, ".mcgen-outputs", of the
// headers it wrote there, so that a later run can remove those it no longer
// generates and never a file it did not write. Runs on different models may
// share a folder: each line belongs to the runs on one set of model files
// named on the command line, and a run changes only its own lines.
//
// The record is text: "mcgen-outputs 2" (the format's version), then one
// line per header, "RUNS NAME SIZE HASH": RUNS, 16 hex digits, stands for
// the set of model files as named on the command line; SIZE and HASH (16 hex
// digits) are of the bytes that mcgen wrote. A file of that name is taken for
// mcgen's while it holds those bytes, wherever the folder has been copied,
// cloned or restored to; nothing in the record depends on the machine, the
// time or the folder's place, so two runs on the same models into two fresh
// folders leave the same bytes. Lines are grouped by RUNS, in its order, each
// group in the order of its run's headers.
//
// After the lines of a run's headers, the record may keep the run's inputs
// (see RunInputs), on one line that readers of the headers' lines pass over.
//
// A record of version 1 (inode, size and modification time in place of the
// hash) is read, each file that is still the one recorded taken at its
// present bytes. A record of another version, or a line that does not read
// so, is as good as none: nothing that it names is ever removed.
struct RecordedFile {
  // Views: into the record's text as it was read, or into what the run holds
  // for the whole of keeping the record. A record of 10^5 headers made two
  // strings for every line, a third of the time that keeping it took.
  std::string_view runs;
  std::string_view name;
  ContentDigest digest;
};

extern const char* const OUTPUT_RECORD_NAME;

// What stands for the runs on these model files, in any order.
std::string runsOf(std::vector<std::string> modelFiles);

// One line of the record, its newline included.
std::string outputRecordLine(std::string_view runs, std::string_view name,
                             const ContentDigest& digest);
// The lines are taken where they lie: a record of 10^5 headers copied line
// by line cost more than all else that a run does after its headers. The
// inputs lines (each with its newline, by their runs in order) go after the
// lines of their runs.
std::string outputRecordText(const std::vector<const RecordedFile*>& files,
                             const std::vector<std::string_view>& inputsLines = {});
// The files' runs and names are views into `text`, which must outlive them.
std::vector<RecordedFile> parseOutputRecord(std::string_view text);
// Whether `text` is a record as this version writes it: every line read,
// in order, the lines of one name with one digest. A run that changes no
// file leaves such a record as it is.
bool recordAsWritten(std::string_view text);
// The inputs that the record `text` keeps for the runs on `runs`, and those
// runs' lines in order; false when it keeps none.
bool recordedInputsOf(std::string_view text, std::string_view runs, RunInputs& inputs,
                      std::vector<RecordedFile>& lines);

// The files that mcgen wrote into a folder, by any runs, as its record and
// the journals that runs left there (killed ones, and those still going)
// list them: a file of a name listed is mcgen's while it holds bytes listed
// under that name. Read on the first question.
class FilesMcgenWrote {
 public:
  explicit FilesMcgenWrote(const HeaderFolder& folder) : folder(folder) {}
  FilesMcgenWrote(const FilesMcgenWrote&) = delete;
  FilesMcgenWrote& operator=(const FilesMcgenWrote&) = delete;

  // Whether a file of that name that holds bytes of `digest` is mcgen's;
  // whether any is.
  bool holds(std::string_view name, const ContentDigest& digest);
  bool lists(std::string_view name);

 private:
  void readOnce();

  const HeaderFolder& folder;
  bool read = false;
  std::string record;
  std::vector<RunTemporaries::Journal> journals;
  std::vector<RecordedFile> files;  // views into the texts above
};

// After `files` (headers and generators' files, by their names in the
// folder) were put in `folder` with `outcomes` by the runs on `runs`, with
// the folder locked for the while: merges what runs that were killed
// journaled; with `prune`, and when no file failed, removes each file of the
// earlier record that the run no longer writes, that is still what mcgen
// wrote and that no other runs' lines name; then writes the record anew,
// all at once, as the headers are written. What cannot be removed or
// written is reported on `errors`; returns false then. With `inputs` (their
// settings and steps), and when every file was put in place and nothing was
// left to remove, the record keeps them as the inputs of the runs on
// `runs`, whose earlier inputs go in any case.
bool keepOutputRecord(HeaderFolder& folder, const std::string& runs,
                      const std::vector<std::string_view>& files,
                      const std::vector<HeaderOutcome>& outcomes, bool prune,
                      std::ostream& errors, const RunInputs* inputs = nullptr);

#endif
