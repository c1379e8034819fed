// INI files as the profile functions treat them: section and key names
// compared without regard to case, order of first write kept, values updated
// in place, quotes stripped on read, LF and CRLF read, CRLF written.
// Every file of the system (settings files, data-file companions, the program
// INI file, calibration files) goes through this class.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shared/FileFault.h"
#include "shared/Rtl.h"

class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The file and the fault apart, so that the sentence shown can be worded in
  // the user's language; what() stays the whole English line for logs.
  EIniFileError(std::string file, TFileFault fault, bool writing, const std::string &what)
      : std::runtime_error(what), file_(std::move(file)), fault_(std::move(fault)), writing_(writing) {}
  const std::string &File() const { return file_; }
  const TFileFault &Fault() const { return fault_; }
  bool Writing() const { return writing_; }
  // The fault in the fixed English (the system's text for most).
  std::string Reason() const { return EnglishText(fault_, file_); }

 private:
  std::string file_;
  TFileFault fault_;
  bool writing_ = false;
};

class TIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty INI.
  // An unreadable existing file throws EIniFileError.
  explicit TIniFile(std::string fileName);
  // An empty INI bound to fileName, which is not read: UpdateFile replaces
  // whatever is there (a file that could not be read is not read again; a
  // link itself, never its file; a FIFO; not a folder).
  struct TReplace {};
  TIniFile(std::string fileName, TReplace);
  // An empty INI in memory, bound to no file: a file built whole from several
  // owners and written once (Text) by the caller.
  TIniFile();
  ~TIniFile();  // Does not write: changes reach the disk only through UpdateFile.
  // One owner of the contents: a copy would free them twice.
  TIniFile(const TIniFile &) = delete;
  TIniFile &operator=(const TIniFile &) = delete;

  const std::string &FileName() const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal integers; a value that is not one gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // "0" is false, any other integer true; a non-integer gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // '.' as decimal separator whatever the locale; not a number gives the default.
  Extended ReadFloat(std::string_view section, std::string_view key, Extended def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // A text of the user's (comments, names): quoted when reading would
  // otherwise lose its outer blanks or quotes, so that it round-trips.
  void WriteText(std::string_view section, std::string_view key, std::string_view text);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1"/"0"
  // Shortest general form with at most 15 significant digits, '.' separator.
  void WriteFloat(std::string_view section, std::string_view key, Extended value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // key names
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Writes the whole file to a temporary file in the same directory and
  // renames it over the old one. Throws EIniFileError naming the cause; the
  // old file is then intact.
  void UpdateFile();

  // The file's contents as UpdateFile would write them.
  std::string Text() const;

  // Called with the section and key of every value looked up in any file
  // (for tests that hold every key read to a table); none when empty.
  using TReadObserver = std::function<void(std::string_view section, std::string_view key)>;
  static void SetReadObserver(TReadObserver observer);

  // Files looked for on disk to be read, on the calling thread so far (for
  // tests that hold one load of a file to one read).
  static uint64_t FilesRead();

 private:
  struct Impl;
  Impl *d;
};
