/*
 * Wraps the FileReplace gate so that its failures, reported as false with a stored fault, come out
 * as EFileError exceptions naming the target. Leaving the scope without Commit, by an exception
 * too, drops the new data. ReadWholeFile stands apart and uses the system calls directly.
 */
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/FileNames.h"
#include "shared/FileReplace.h"

using namespace tfiles;

static std::string WhatText(EFileError::TAct act, const std::string &file, const TFileFault &fault) {
  if (act == EFileError::faNone || fault.Code == TFileFaultCode::ReadOnly) return EnglishText(fault, file);
  return (act == EFileError::faRead ? "Cannot read " : "Cannot write ") + file + ": " + EnglishText(fault, file);
}

// The base class is initialised before the members, so WhatText still sees file and fault before
// they are moved from.
EFileError::EFileError(TAct act, std::string file, TFileFault fault)
    : std::runtime_error(WhatText(act, file, fault)), act_(act), file_(std::move(file)), fault_(std::move(fault)) {}

TAtomicFile::TAtomicFile(std::string target)
    : target_(std::move(target)), file_(std::make_unique<FileReplace::TNewFile>(target_)) {
  if (file_->Fault()) Throw();
}

TAtomicFile::~TAtomicFile() = default;  // the gate removes the temporary unless committed

void TAtomicFile::Throw() const {
  const TFileFault &f = file_->Fault();
  // A call that failed without a stored fault still needs a cause: EBADF serves.
  throw EFileError(EFileError::faWrite, target_, f ? f : TFileFault::FromErrno(EBADF));
}

void TAtomicFile::Write(std::string_view data) {
  if (!file_->Write(data)) Throw();
}

void TAtomicFile::Commit() {
  if (!file_->Commit()) Throw();
}

void TAtomicFile::Discard() { file_->Discard(); }

void WriteFileAtomically(const std::string &name, std::string_view data) {
  TAtomicFile f(name);
  f.Write(data);
  f.Commit();
}

std::string ReadWholeFile(const std::string &name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFileError::Read(name, errno);
  std::string data;
  struct stat st {};
  // The size only spares reallocations; the loop reads to the end whatever it says.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Kept first, because close may change errno.
      const int err = errno;
      ::close(fd);
      throw EFileError::Read(name, err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}
