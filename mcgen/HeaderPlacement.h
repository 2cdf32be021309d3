#ifndef MCGEN_HEADERPLACEMENT_H
#define MCGEN_HEADERPLACEMENT_H

#include <cstddef>
#include <memory>
#include <string>

#include "language/sources/ContentHash.h"
#include "language/system/PosixFiles.h"
#include "mcgen/BackgroundWriter.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/HeaderRendering.h"

// Puts one header in its folder as it is rendered. A header that stays
// small is collected whole and handed to HeaderFolder::write. One that grows
// past a few megabytes (a component of a million variables gives 150 MB) is
// never held whole: each block is compared with the header in the folder as
// it comes, and from the first difference on (or if there is no header yet)
// written to an unnamed file in the folder, on a thread of its own (see
// BackgroundWriter), which takes the header's place once complete. Where
// the file system has no unnamed files, the text is collected whole after
// all.
class HeaderPlacement : public TextSink {
 public:
  // `text` is the buffer to collect into, reused from header to header.
  HeaderPlacement(HeaderFolder& folder, const std::string& fileName, std::string& text);

  void append(const char* data, std::size_t size) override;
  // Once the whole text is rendered. On failure `reason` says why, and the
  // header in the folder is as it was.
  HeaderWrite finish(std::string& reason);
  // Of the whole text, once finished.
  const ContentDigest& digest() const { return whole; }

 private:
  enum class State { Collecting, Comparing, Writing, Failed };

  // What append() does with text that is hashed already.
  void appendUnhashed(const char* data, std::size_t size);
  void startStreaming();
  void compare(const char* data, std::size_t size);
  // Starts the unnamed file with the `matched` bytes that the old header and
  // the text share; collects the text whole instead when there is no
  // unnamed file to be had.
  void startWriting();
  void write(const char* data, std::size_t size);
  void fail(int error);

  HeaderFolder& folder;
  const std::string& fileName;
  std::string& text;
  State state = State::Collecting;
  bool streaming = false;
  FileDescriptor old{-1};     // the header in the folder, while comparing
  std::size_t matched = 0;    // bytes of it equal to the text so far
  FileDescriptor output{-1};  // the unnamed file, while writing
  // Writes into `output`, which must outlive it (it is declared after it).
  std::unique_ptr<BackgroundWriter> writer;
  std::unique_ptr<char[]> block;
  int error = 0;
  ContentHash hash;
  ContentDigest whole;
};

#endif
