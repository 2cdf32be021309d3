#ifndef MCGEN_OUTPUTRECORD_H
#define MCGEN_OUTPUTRECORD_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "language/HeaderNames.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/HeaderWriting.h"

// The record that mcgen keeps in an output folder, ".mcgen-outputs", of the
// headers it wrote there, so that a later run can remove those it no longer
// generates and never a file it did not write. Runs on different models may
// share a folder: each line belongs to the runs on one set of model files
// named on the command line, and a run changes only its own lines.
//
// The record is text: "mcgen-outputs 1" (the format's version), then one
// line per header, "RUNS NAME INODE SIZE SECONDS.NANOSECONDS": RUNS, 16 hex
// digits, stands for the set of model files; the rest is what the header's
// file was once written. A file of that name is taken for the one mcgen wrote
// only while all of these still hold. A record of another version, or a line
// that does not read so, is as good as none: nothing that it names is ever
// removed.
// What a file is once written, to tell later whether it is still that file.
struct FileStamp {
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t seconds = 0;  // of the modification time
  long nanoseconds = 0;
};

// The runs and the name are views: into the record's text as it was read,
// or into what the run holds for the whole of keeping the record. A record
// of 10^5 headers made two strings for every line, a third of the time that
// keeping it took.
struct RecordedFile {
  std::string_view runs;
  std::string_view name;
  FileStamp stamp;
};

extern const char* const OUTPUT_RECORD_NAME;

// What stands for the runs on these model files, in any order.
std::string runsOf(std::vector<std::string> modelFiles);

// The lines are taken where they lie: a record of 10^5 headers copied line
// by line cost more than all else that a run does after its headers.
std::string outputRecordText(const std::vector<const RecordedFile*>& files);
// The files' runs and names are views into `text`, which must outlive them.
std::vector<RecordedFile> parseOutputRecord(std::string_view text);

// After `headers` were put in `folder` with `outcomes`: with `prune`, and
// when no header failed, removes each header of the earlier record that the
// run no longer generates and that is still the file mcgen wrote; then writes
// the record anew, all at once, as the headers are written. What cannot be
// removed or written is reported on `errors`; returns false then.
bool keepOutputRecord(HeaderFolder& folder, const std::vector<std::string>& modelFiles,
                      const std::vector<HeaderName>& headers,
                      const std::vector<HeaderOutcome>& outcomes, bool prune,
                      std::ostream& errors);

#endif
