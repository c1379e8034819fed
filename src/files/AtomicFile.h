// Files that are either fully written or not changed at all: the data goes
// to a temporary file beside the target, which is renamed over it at the end
// (through the program's one gate, FileReplace::TNewFile). A target that is a
// symbolic link, a FIFO, a device or a directory is refused: nothing is
// written through a link, and the link stays as it is.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/FileFault.h"

namespace FileReplace {
class TNewFile;
}

// A file operation that failed: what was done, the file and the fault apart,
// so that a box words it in the user's language (FileErrorShown); what() is
// the English line of the logs and the peers: "Cannot write <file>: <cause>",
// "<file> is read only", or (faNone) the cause alone, the caller naming the file.
class EFileError : public std::runtime_error {
 public:
  enum TAct : uint8_t { faNone, faRead, faWrite };
  EFileError(TAct act, std::string file, TFileFault fault);
  static EFileError Read(std::string file, int err) { return {faRead, std::move(file), TFileFault::FromErrno(err)}; }
  static EFileError Write(std::string file, int err) { return {faWrite, std::move(file), TFileFault::FromErrno(err)}; }
  TAct Act() const { return act_; }
  const std::string &File() const { return file_; }
  const TFileFault &Fault() const { return fault_; }

 private:
  TAct act_;
  std::string file_;
  TFileFault fault_;
};

class TAtomicFile {
 public:
  // Creates the temporary file in the target's directory; throws EFileError.
  explicit TAtomicFile(std::string target);
  ~TAtomicFile();  // removes the temporary file unless committed
  TAtomicFile(const TAtomicFile &) = delete;
  TAtomicFile &operator=(const TAtomicFile &) = delete;

  const std::string &Target() const { return target_; }

  void Write(std::string_view data);  // throws EFileError
  // Flushes, gives the file the target's permissions and renames it over the
  // target. Throws EFileError; the target is then unchanged.
  void Commit();
  void Discard();  // removes the temporary file now

 private:
  [[noreturn]] void Throw() const;
  std::string target_;  // as the user named it: errors name this
  std::unique_ptr<FileReplace::TNewFile> file_;
};

// Writes data to name through a TAtomicFile; throws EFileError.
void WriteFileAtomically(const std::string &name, std::string_view data);

// The whole file, unbounded (for the tests' own files; a file a user names
// is read through RegularFile); throws EFileError naming the cause.
std::string ReadWholeFile(const std::string &name);
