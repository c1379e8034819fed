// One program per user: decides which process is the program. Everything
// lives in the user's private folder "<home>/.cache/travune" (this user's,
// mode 0700, no folder on the way another user may change), so no other user
// can open, take or replace any of it. Two things decide together, one
// mechanism for every start:
// - the lock file "lock-<system>", locked (flock) where the file system
//   locks files: starts that can lock it are taken one at a time;
// - the socket "control-<system>": a start becomes the program only by
//   putting its listening socket at that name in one step that fails when
//   anything stands there (a link of a socket that listens already), so a
//   start where locking fails and one where it works can never both pass,
//   and a start that finds a program listening never starts beside it.
// <system> names the running system, so that machines sharing a home each
// have their own program. Beside them the program holds a socket of an
// abstract name (no file: nothing removes it), which a start asks when it
// would become the program: a program of this user that lost its folder (it
// was removed whole) is found there, and the start is not the program.
// Another user may take that name, or flood it, but never make a start
// believe that a program of this user runs: the peer's user is checked, and
// a name not to be had only leaves that case unguarded.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

class TProgramLock {
 public:
  enum TResult : uint8_t { plTaken, plHeldByOther, plFailed };
  TProgramLock() = default;
  ~TProgramLock();
  TProgramLock(const TProgramLock &) = delete;
  TProgramLock &operator=(const TProgramLock &) = delete;

  // One try, without waiting. Taken: this process is the program, and its
  // socket listens at its name. Held by other: another process holds the
  // lock file, or a program of this user listens at the socket. Failed: no
  // private folder for the lock (why says why).
  TResult Take(std::string *why = nullptr);
  // This process took the program's place.
  bool IsProgram() const { return program_; }
  // It holds the lock file too (false where the file system locks no file,
  // or when another process locked the file now at its name).
  bool Held() const { return fd_ >= 0; }

  // While this is the program, looked at every few seconds: a lock file
  // removed or replaced, its folder with it, is made and locked again. Found
  // locked by another process, this program keeps running (it still drives
  // the port) but no longer holds the file: Held() is false and why says so;
  // the message server then decides whether another program has taken over.
  void Keep(std::string *why = nullptr);

  // The listening socket made by Take (-1 when none); the message server
  // takes it over and owns it from then on.
  int TakeListener();
  int Listener() const { return listener_; }
  // Outcome of putting a listening socket at the socket's name.
  enum TPlaced : uint8_t { psPlaced, psProgramThere, psFailed };
  // Puts a new listening socket at the socket's name: fd is its descriptor.
  // What stands there and is not a program of this user listening (a stale
  // socket, a file) is taken away first; a program that listens there is
  // left alone (psProgramThere) unless replace says so (the holder of the
  // lock file, whose right the name is).
  static TPlaced PlaceSocket(int &fd, bool replace, std::string *why);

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
  // The abstract name the program holds beside its folder (without its
  // leading NUL), and how many of those who connected there are let go at
  // each look.
  static std::string MarkerName();
  static constexpr int MarkerPeersPerTurn = 64;
  // False: files are taken as on a file system that locks none (tests).
  static inline bool FileLocks = true;

 private:
  TResult TakeFile(const std::string &folder, std::string *why, bool *unlockable = nullptr);
  static bool MarkedRunning();
  enum TMark { mkOurs, mkOthers, mkNone };
  TMark Mark();
  int fd_ = -1;
  int marker_ = -1;
  bool program_ = false;
  int listener_ = -1;
  std::string path_;
};
