// Reading a file that a user or another program named, or that a file names
// (a set's companions, a journal's temporaries). Only a regular file is
// opened, and without blocking: a FIFO or a device in its place would hang the
// window or act on the device. A symbolic link at the name is refused, never
// followed: what a file holds, its size and its kind are learnt from the name
// itself (a writer that reads the old file first would otherwise read the
// file a link leads to). A file larger than its kind can hold is
// refused before a byte of it is read, and reading never goes past that size.
// Every reader of such a file uses this.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include "shared/FileFault.h"

namespace RegularFile {

// Caps: INI files (settings, data-set companions, "Quorel.ini", calibration),
// the language files, and small text files such as "dealer.nfo" and the
// journals of a set's save. A voltmeter log grows while it is written; its
// cap is what the program opens again without keeping the user waiting
// (about a day of the fastest logging, a month of lines every 0.5 s). The
// cap of a data set's samples follows from its record (files/DatReader.h).
inline constexpr std::uint64_t MaxIniFile = 4u << 20;
inline constexpr std::uint64_t MaxLanguageFile = 16u << 20;
inline constexpr std::uint64_t MaxTextFile = 1u << 20;
inline constexpr std::uint64_t MaxLogFile = 256u << 20;

enum TStatus : uint8_t { rfOk, rfMissing, rfFailed };

// Checks name without opening it for long: a regular file of at most
// maxBytes. Why: the reason of rfFailed (EnglishText gives it in words).
TStatus Check(const std::string &name, std::uint64_t maxBytes, TFileFault *why = nullptr);

// A file read in pieces: opened only when Check passes, checked again on the
// opened file (so that nothing swapped in between is read), and read no
// further than maxBytes (a file that grows while it is read fails).
class TReader {
 public:
  TReader(const std::string &name, std::uint64_t maxBytes);
  ~TReader();
  TReader(const TReader &) = delete;
  TReader &operator=(const TReader &) = delete;

  TStatus Status() const { return status_; }
  const TFileFault &Why() const { return why_; }
  std::uint64_t Size() const { return size_; }  // when it was opened
  // Up to size bytes; 0 at the end; -1 with Why() on an error.
  long Read(char *buf, std::size_t size);

 private:
  int fd_ = -1;
  std::uint64_t max_ = 0, size_ = 0, done_ = 0;
  TStatus status_ = rfFailed;
  TFileFault why_;
};

// The whole file, read only when Check passes.
TStatus Read(const std::string &name, std::uint64_t maxBytes, std::string &data, TFileFault *why = nullptr);

// A TReader as an input stream, for readers that take a file line by line.
// Fails (no character) when the file is refused; an error on the way ends the
// input, and Status() then tells.
class TStream : public std::istream {
 public:
  TStream(const std::string &name, std::uint64_t maxBytes);
  ~TStream() override;
  TStatus Status() const;
  const TFileFault &Why() const;

 private:
  class TBuffer;
  std::unique_ptr<TBuffer> buffer_;
};

}  // namespace RegularFile
