// One program per user: decides which process is the program. The program is
// the one process that holds an exclusive lock (flock) on the user's home
// folder (the user's own, found from the user and never from anything else
// in the environment): nothing removes or replaces it while the program runs,
// and taking it is one step that two starts cannot both pass, in whatever
// network, process or mount namespace they run. Where the file system locks
// no folder (a network home), a lock file stands in,
// "<home>/.cache/travune/lock-<system>", where <system> names the running
// system, so that machines sharing a home each have their own program. The
// socket "control-<system>" in that folder (only the user can change it) is
// only the way to reach the holder: the holder binds it right after it takes
// the lock, so it listens from the program's first moment.
#pragma once

#include <sys/types.h>

#include <string>

class TProgramLock {
 public:
  enum TResult : uint8_t { plTaken, plHeldByOther, plFailed };
  TProgramLock() = default;
  ~TProgramLock();
  TProgramLock(const TProgramLock &) = delete;
  TProgramLock &operator=(const TProgramLock &) = delete;

  // One try, without waiting. Taken: this process is the program, and its
  // socket listens (unless it could not be made: why says so, the lock is
  // held all the same). Held by other: another process holds the lock, or a
  // program of this user still listens at the socket (its lock file was
  // removed under it). Failed: no private folder for the lock (why).
  TResult Take(std::string *why = nullptr);
  bool Held() const { return fd_ >= 0; }

  // While held, looked at every few seconds: a lock file (where one stands
  // in) removed or replaced, its folder with it, is made and locked again. Found locked by another
  // process, this program keeps running (it still drives the port) but no
  // longer holds the file: Held() is false and why says so; the message
  // server then decides whether another program has taken over.
  void Keep(std::string *why = nullptr);

  // The listening socket made by Take (-1 when none); the message server
  // takes it over and owns it from then on.
  int TakeListener();
  // Binds a new listening socket at the socket's place, replacing whatever
  // stands there but a folder (the holder's right): its descriptor, or -1
  // with why.
  static int BindSocket(std::string *why);

  // The folder of the lock and the socket, made (mode 0700) when create says
  // so, and closed to others again when its mode was opened; empty with why
  // when it is not, or cannot be, this user's private folder (a folder above
  // it another user may change included). A client only looks: asking never
  // leaves a folder behind.
  static std::string Folder(std::string *why = nullptr, bool create = true);
  // The system's name in the file names: the boot id without its dashes.
  static std::string SystemKey();
  static std::string LockPath(const std::string &folder) { return folder + "/lock-" + SystemKey(); }
  static std::string SocketPath(const std::string &folder) { return folder + "/control-" + SystemKey(); }
  // Whether a program of this user listens at the socket path.
  static bool ProgramListens(const std::string &socketPath);
  // False: the lock file is taken as on a home that locks no folder (tests).
  static inline bool LockHomeFolder = true;

 private:
  TResult TakeHome(std::string *why);
  TResult TakeFile(const std::string &folder, std::string *why);
  int fd_ = -1;
  bool onHome_ = false;  // the lock is on the home folder itself
  int listener_ = -1;
  std::string path_;
};
