#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/FileNames.h"
#include "shared/FileReplace.h"

using namespace tfiles;

static std::string WhatText(EFileError::TAct act, const std::string &file, const TFileFault &fault) {
  if (act == EFileError::faNone || fault.Code == TFileFaultCode::ReadOnly) return EnglishText(fault, file);
  return (act == EFileError::faRead ? "Cannot read " : "Cannot write ") + file + ": " + EnglishText(fault, file);
}

EFileError::EFileError(TAct act, std::string file, TFileFault fault)
    : std::runtime_error(WhatText(act, file, fault)), act_(act), file_(std::move(file)), fault_(std::move(fault)) {}

static mode_t NewFileMode(const std::string &target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

TAtomicFile::TAtomicFile(std::string target)
    : target_(std::move(target)), file_(FileReplace::ResolveLinks(target_)) {
  if (FileReplace::IsReadOnly(file_)) throw EFileError(EFileError::faWrite, target_, TFileFault::Of(TFileFaultCode::ReadOnly));
  FileReplace::RemoveStaleTemporaries(file_);
  const std::string pattern = FileReplace::TempTemplate(file_);
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  fd_ = ::mkstemp(buf.data());
  if (fd_ < 0) throw EFileError::Write(target_, errno);
  temp_.assign(buf.data());
}

TAtomicFile::~TAtomicFile() {
  if (!done_) Discard();
}

void TAtomicFile::Write(std::string_view data) {
  if (fd_ < 0) {
    // Writing after Close appends to the temporary file again.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) throw EFileError::Write(target_, errno);
  }
  const char *p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFileError::Write(target_, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void TAtomicFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  int err = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw EFileError::Write(target_, err);
}

void TAtomicFile::Commit() {
  Close();
  // The user may have made the target read-only while it was being written.
  if (FileReplace::IsReadOnly(file_)) throw EFileError(EFileError::faWrite, target_, TFileFault::Of(TFileFaultCode::ReadOnly));
  if (::chmod(temp_.c_str(), NewFileMode(file_)) != 0 || ::rename(temp_.c_str(), file_.c_str()) != 0)
    throw EFileError::Write(target_, errno);
  done_ = true;
}

void TAtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) ::unlink(temp_.c_str());
  done_ = true;
}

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
  if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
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
