// The one gate through which the program creates, replaces or truncates a
// file: the INI class, the data files and their sets, the voltmeter's log and
// its reserve, images, the crash report, the remembered print. It never
// follows a symbolic link at a name it writes (the link and the file it leads
// to stay as they are, and the writer says why), never writes into a FIFO, a
// device or a directory, creates its own files only where nothing is
// (O_EXCL, O_NOFOLLOW), and replaces a file only by renaming a new file of
// its own over it. A target the user made read-only is refused. Temporaries
// are hidden beside their target, named after it, this process and the file
// itself, and locked while they are written; those no writer holds any
// longer go on the next write into that folder.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "shared/FileFault.h"

namespace FileReplace {

// The file exists and has no write permission bit, or this process may not
// write it. A missing file, or a link (never written through), is not read-only.
bool IsReadOnly(const std::string &name);
// "<name> is read only"
std::string ReadOnlyText(const std::string &name);

// Why nothing may be written at name: a symbolic link (Link), a FIFO, a
// device or a directory (NotRegular), a read-only file (ReadOnly). No fault
// when name is missing or a regular file this process may replace.
TFileFault TargetFault(const std::string &name);

// Makes path, where nothing may be yet: no link, FIFO or file in its place is
// opened. The descriptor (write-only, close-on-exec), or -1 with errno.
// Async-signal-safe.
int CreateExclusive(const char *path, mode_t mode);
int CreateExclusive(const std::string &path, mode_t mode = 0600);
// The same under a new name: templ ends in "XXXXXX", which becomes letters
// and digits of a name that was free; templ then holds the name.
int CreateUnique(std::string &templ, mode_t mode = 0600);

// A template for CreateUnique beside target: "<dir>/.<name>.~tv<pid>-XXXXXX".
std::string TempTemplate(const std::string &target);
// Makes a temporary beside target in that form, its letters tied to the file
// (its inode), locked (flock) for as long as the descriptor stays open; name
// gets its path. Where the file system cannot make or lock such a file, an
// ordinary name, which no sweep ever takes. The descriptor (write-only), or
// -1 with errno.
int CreateTemporary(const std::string &target, std::string &name);
// Removes the temporaries in target's directory (of any name) that are
// provably left by a writer of this program that is gone: named as
// CreateTemporary names them (letters and file agree), regular files of this
// user, and not locked by any writer, whatever process namespace or machine
// it runs in. Those of a switch of several files (marked SetMark) are left to
// that switch's own recovery: they may be all that is left of the new half of
// a set.
void RemoveStaleTemporaries(const std::string &target);
inline constexpr const char *SetMark = ".~tvset";

// Puts temp, a new file of this process, in target's place by renaming it;
// refused (temp stays) when target is a link or no regular file, unless
// replaceOdd: the user agreed to replace what stands there (a link itself,
// never its file; a FIFO; never a folder).
TFileFault RenameOver(const std::string &temp, const std::string &target, bool replaceOdd = false);
// The same from a signal handler (async-signal-safe): false when refused or
// failed.
bool RenameOverInHandler(const char *temp, const char *target);
// The new name and its folder made durable.
void SyncDirectoryOf(const std::string &path);

// A file written whole to a temporary beside its target, then renamed over
// it; the target is the old file or the new, never a mix. Every step reports
// a fault instead of throwing; nothing is left behind unless committed.
class TNewFile {
 public:
  // Checks the target (TargetFault), sweeps the folder's stale temporaries
  // and creates the temporary. Fault() tells when it could not. replaceOdd:
  // as for RenameOver.
  explicit TNewFile(std::string target, bool replaceOdd = false);
  ~TNewFile();
  TNewFile(const TNewFile &) = delete;
  TNewFile &operator=(const TNewFile &) = delete;

  const std::string &Target() const { return target_; }
  const TFileFault &Fault() const { return fault_; }
  // The temporary's descriptor, -1 when there is none.
  int Descriptor() const { return fd_; }
  // The name under which a library that opens by name reaches exactly this
  // file (the descriptor's own, not the temporary's name in the folder).
  std::string DescriptorPath() const;

  bool Write(std::string_view data);
  // Flushes the data, gives the file the target's permissions (a new target
  // the usual ones) and renames it over the target. keepOpen: the descriptor
  // stays open for writing on at the target's place (a log); ReleaseDescriptor
  // hands it over. False with Fault(); the target is then unchanged.
  bool Commit(bool keepOpen = false);
  int ReleaseDescriptor();
  // Removes the temporary now.
  void Discard();

 private:
  bool Fail(TFileFault fault);
  std::string target_, temp_;
  bool replaceOdd_ = false;
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  TFileFault fault_;
  bool done_ = false;
};

// Removes name only when a regular file stands there: a link, a FIFO or a
// folder the user put at the name stays.
void RemoveIfRegular(const std::string &name);

// Replaces name by a file holding data; the fault when it could not.
TFileFault WriteWhole(const std::string &name, std::string_view data);

// For tests: called with every name the gate is about to create, just before
// it does, so that something can be put there first.
using TCreateWatch = std::function<void(const std::string &path)>;
void SetCreateWatch(TCreateWatch watch);

}  // namespace FileReplace
