// A refusal of the file system that root meets as well: an action run in a
// child process that sees a folder mounted read-only, in a mount namespace of
// its own (inside a user namespace of its own where this user may not mount
// otherwise). Mode bits alone refuse an ordinary user only; a read-only
// mount refuses everybody, and nobody else sees it.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "TestSupport.h"

// Puts the calling process, which must have one thread (a child just
// forked), into a mount namespace of its own whose mounts nobody else sees:
// as root directly, else inside a user namespace of its own that maps this
// user and group onto themselves. Empty when done, else why not.
inline std::string EnterOwnMountNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    auto put = [](const char *file, const std::string &text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
      return std::string("the user namespace's ids could not be mapped: ") + std::strerror(errno);
  } else if (const int why = errno; uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
    return std::string("no user and mount namespace of its own can be made here: ") + std::strerror(why);
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("the namespace's mounts could not be made its own: ") + std::strerror(errno);
  return {};
}

// Mounts dir over itself read-only in the current (own) mount namespace,
// keeping the flags the mount it lies on has (a user namespace may not
// clear them). Empty when done, else why not.
inline std::string MountReadOnly(const std::string &dir) {
  struct statvfs st {};
  if (::statvfs(dir.c_str(), &st) != 0) return dir + ": " + std::strerror(errno);
  unsigned long kept = 0;
  for (const auto &[has, flag] : {std::pair<unsigned long, unsigned long>{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV},
                                  {ST_NOEXEC, MS_NOEXEC}, {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME},
                                  {ST_RELATIME, MS_RELATIME}})
    if (st.f_flag & has) kept |= flag;
  if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) != 0)
    return "cannot mount " + dir + " read-only: " + std::strerror(errno);
  return {};
}

// What an action run with a folder read-only gave back.
struct TReadOnlyRun {
  std::string why;     // why it could not run (no namespace, no mount); empty when it ran
  std::string result;  // what the action returned
};

// Runs action in a child process that sees dir (and all below it) mounted
// read-only; everything else, this process included, sees the folder as it
// is. The action returns a text for the caller's checks (gtest's assertions
// do not reach back from the child).
inline TReadOnlyRun RunWithFolderReadOnly(const std::string &dir, const std::function<std::string()> &action) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {std::string("no pipe: ") + std::strerror(errno), {}};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return {std::string("no child: ") + std::strerror(errno), {}};
  }
  if (pid == 0) {
    ::close(out[0]);
    std::string why = EnterOwnMountNamespace();
    if (why.empty()) why = MountReadOnly(dir);
    // A first byte tells the two apart: '+' the action's result, '-' why not.
    const std::string said = why.empty() ? "+" + action() : "-" + why;
    WriteAllToPipe(out[1], said);
    ::_exit(0);
  }
  ::close(out[1]);
  const std::string said = ReadPipeToEnd(out[0]);
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty())
    return {"the child with the read-only folder ended without its answer (status " + std::to_string(status) + ")", {}};
  if (said[0] == '-') return {said.substr(1), {}};
  return {{}, said.substr(1)};
}
