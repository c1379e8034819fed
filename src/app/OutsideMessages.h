// Messages from other programs: a local socket of this user on which another
// process (or a second start of this program) can identify the running
// instance, have it open a file, and pause or resume the measurements.
// Messages are framed (a 4-byte big-endian length, then UTF-8 text: the
// command on the first line, its argument after it) and checked where they
// enter; anything else is ignored and logged.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class QLocalSocket;

enum TOutsideCommand : uint8_t { ocIdentify, ocOpenFile, ocOpenLines, ocPause, ocResume };

struct TOutsideMessage {
  TOutsideCommand Command = ocIdentify;
  std::string Argument;  // the file name, or the forwarded lines
};

namespace OutsideMessages {

// Caps of the message texts: one file name, the forwarded lines.
inline constexpr size_t MaxFileName = 255;
inline constexpr size_t MaxLines = 512;
// The longest frame body: the longest command word, a line break and lines.
inline constexpr size_t MaxFrame = 16 + MaxLines;
// Added to the instrument's model code in the answer to "identify"; whoever
// checks the answer uses the same value.
inline constexpr uint32_t Handshake = 0x51A70000u;

// The socket: "control" in $XDG_RUNTIME_DIR/travune, or in /tmp/travune-UID
// when there is no runtime directory (in the user's cache folder when that
// name is another user's). The listening side makes the directory
// (mode 0700); a client only looks, so that asking never leaves a directory
// behind. Either refuses a directory that is not this user's with that mode,
// or one below a folder another user may change (a link on the way
// included). Empty when no safe directory can be had (error says why; a
// client finding none gets no error: no program can listen there).
std::string SocketPath(std::string *error = nullptr, bool create = true);
// The directory of the socket, made when missing and closed to others again
// when its mode was opened: the program that holds the program lock owns it.
std::string SocketDirectory(std::string *error, bool create, bool repair);
// The folders the socket may be in, in order: $XDG_RUNTIME_DIR/travune alone,
// or /tmp/travune-UID and then travune-run-UID in the user's cache folder,
// for when another user made the first name; none whose socket's path would
// be too long (the program is then reached at its lock's name only).
std::vector<std::string> SocketDirectoryCandidates();
// Why there is no candidate at all, in words.
std::string NoSocketFolderReason();
// The user's home folder, where the user's own settings live: $HOME when it
// is a folder of this user, else the one the user database names; as the
// kernel finds it (no link, "." or "..").
std::string HomeFolder();
// The first candidate that is this user's private folder (made when create
// says so); a client takes the first one in which a socket stands, or else
// the first such folder. Empty with the first refusal's reason when none is.
std::string ChooseSocketDirectory(const std::vector<std::string> &candidates, bool create, bool repair,
                                  std::string *error);
// The socket path for that program.
std::string OwnSocketPath(std::string *error = nullptr);

// Checks one frame body; nullopt (with the reason) when it is refused.
std::optional<TOutsideMessage> Parse(const std::string &body, std::string *reason = nullptr);
// A name another program may have us open: absolute, a regular file (not a
// link to one), no quote or control character (C0, DEL, C1) in it.
bool AcceptableFileName(const std::string &name, std::string *reason = nullptr);
// The peer on a connected local socket runs as user uid.
bool PeerIsUser(int fd, uid_t uid);
// The lines of a forwarded text: CR and LF separate lines.
std::vector<std::string> SplitLines(const std::string &text);

// Frames a body: length then text.
std::string Frame(const std::string &body);

// Client side: sends one message to the running program at path and waits
// for its answer (at most timeoutMs, the connection included: a program whose
// queue of connections is full is waited for; without limit when negative).
// Who listens is asked of the kernel first: a process of another user gets
// nothing (srForeign, error says so). The outcome says whether a program was
// there at all, so that a slow one is never taken for none.
enum TSendResult : uint8_t { srAnswered, srNoProgram, srNoAnswer, srForeign };
TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, const std::string &path,
                 std::string *error = nullptr);
// The same to this user's program: at the name of its program lock (whatever
// the environment of either), else at the socket of this user; a socket
// directory that cannot be had gives srNoProgram with its reason in error.
// stillWaiting is called once when no answer has come after a second.
TSendResult Send(const std::string &body, std::string &answer, int timeoutMs = 10000, std::string *error = nullptr,
                 const std::function<void()> &stillWaiting = {});

// Answers beginning so are refusals; anything else is the program's answer.
inline constexpr const char *RefusedPrefix = "REFUSED ";
inline constexpr const char *ErrorPrefix = "ERROR ";
bool IsRefusal(const std::string &answer);

}  // namespace OutsideMessages

// One program per user: taken at the very start and held for the whole run
// (released when the process ends, however it ends). It is two things: a name
// in the abstract socket namespace, made from this user and the user's home
// folder (not from the runtime folder, the temporary folder or the shell: a
// desktop's start and an ssh or su shell's find each other), which nothing
// on disk can remove or replace, and a lock on "lock" in the socket's
// directory, for programs that share that directory but not the name. The
// name listens: other programs of this user reach the program there, also
// while it is still starting (their connection waits until it answers).
// Any user can hold any name there: one held by another user's process (or
// by one whose owner cannot be learnt) is never taken for this user's
// program; the lock then takes a name of its own with that name as its
// prefix, which later starts find by prefix and owner.
// Only the program that holds it drives the instrument and listens on the
// socket; a second start hands its file name over instead.
class TProgramLock {
 public:
  enum TResult : uint8_t { plTaken, plHeldByOther, plFailed };
  TProgramLock() = default;
  ~TProgramLock();
  TProgramLock(const TProgramLock &) = delete;
  TProgramLock &operator=(const TProgramLock &) = delete;
  // One try, without waiting; why: the reason of plFailed. Where no folder of
  // this user's own can be had, the name alone is the lock.
  TResult Take(std::string *why = nullptr);
  bool Held() const { return nameFd_ >= 0 && !lost_; }
  // While held: a lock file removed or replaced (its directory with it) is
  // made and locked again; the one this program holds, found again, is kept.
  // Found locked by another program, the lock is lost (said once): this
  // program gives way.
  void Keep();
  bool Lost() const { return lost_; }
  // The name's listening socket, for the message server to serve; from then
  // on the server releases it when the lock is lost.
  int DoorDescriptor() const { return nameFd_; }
  void SetServed() { served_ = true; }
  void ReleaseName();
  // This user and home folder, and the abstract name (without its leading
  // NUL) made from them; the names taken beside it when another user holds
  // it begin with it and "-".
  static std::string Identity();
  static std::string Name(const std::string &identity);
  static std::string Name() { return Name(Identity()); }
  // The name at which this user's program listens, empty when none does.
  static std::string FindDoor();

 private:
  TResult TakeName(const std::string &identity, std::string *why);
  TResult TakeFile(std::string *why);
  int fd_ = -1;
  int nameFd_ = -1;  // bound to the abstract name, listening
  bool served_ = false;
  bool lost_ = false;
  std::string path_;
  std::string said_;  // why it could not be made again, as last said
};

// The server side, owned by the main window; every accepted message reaches
// OnMessage on the GUI thread, whose text is sent back as the answer. The
// handler must not wait for the user or run an event loop: it answers and
// queues what it has to do. A peer whose whole message has arrived is always
// answered; only silent ones (no whole message) are dropped after their time,
// and under the cap the oldest silent one gives way. A failing accept (no file
// descriptors left) pauses and tries again, re-listening when the listening
// socket itself broke. The socket file is looked at every WatchMs: removed or
// replaced, or not to be had at all, it is made again.
class QSocketNotifier;
class QTimer;
class TOutsideMessageServer : public QObject {
  Q_OBJECT
 public:
  static constexpr int MaxConnections = 32;
  explicit TOutsideMessageServer(QObject *parent = nullptr);
  ~TOutsideMessageServer() override;
  // Listens on path (a stale socket of a killed program is replaced; a live
  // one is left alone and false returned). Error: why not, in words. Either
  // way the path is watched from then on and listened on again when needed.
  bool Listen(const std::string &path, std::string *error = nullptr);
  // The same at this user's socket (SocketPath), whose directory is made
  // again, or waited for, when it goes or cannot be had.
  bool ListenAtUserSocket(std::string *error = nullptr);
  // The same for the program that holds the program lock: whatever took the
  // socket's name (a file, another program's socket) is replaced, a directory
  // whose mode was opened is closed again, and the lock is kept with it. The
  // lock's name is served as well, from now on: false (error: why) means
  // only that no socket could be had in a folder.
  bool ListenAsLockHolder(TProgramLock &lock, std::string *error = nullptr);
  std::string ServerPath() const { return listenFd_ >= 0 ? path_ : std::string(); }
  int Connections() const;
  // A failing accept is being waited out (said once on stderr).
  bool AcceptFailing() const { return acceptFailing_; }
  std::function<std::string(const TOutsideMessage &)> OnMessage;
  // Why a message was ignored (logged as well); tests read it.
  std::function<void(const std::string &)> OnRefused;
  // A peer that has not sent its whole message by then is dropped.
  int IdleTimeoutMs = 5000;
  // How often the socket file is looked at.
  int WatchMs = 2000;

 private:
  bool StartListening(std::string *error);
  bool OpenListener(std::string *error);
  void CloseListener();
  void CloseDoor();
  bool SocketFileIntact() const;
  void Watch();
  void Say(const std::string &line);
  void Accept(int listener);
  void AcceptAll();
  void Pause(bool paused);
  void Adopt(int fd);
  bool MakeRoom();
  void ReadFrom(QLocalSocket *socket);
  void Answer(QLocalSocket *socket, const std::string &answer);
  void Refuse(QLocalSocket *socket, const std::string &reason);
  std::string path_;
  std::function<std::string(std::string *)> where_;  // the path to listen on, now
  TProgramLock *lock_ = nullptr;                     // held by this program: the name is ours
  int listenFd_ = -1;
  ino_t listenInode_ = 0;
  dev_t listenDevice_ = 0;
  QSocketNotifier *notifier_ = nullptr;
  QSocketNotifier *doorNotifier_ = nullptr;  // the lock's name
  QTimer *retry_ = nullptr;
  QTimer *watch_ = nullptr;
  std::string said_;  // the last state line written to stderr
  bool acceptFailing_ = false;
  bool handling_ = false;
  std::vector<QPointer<QLocalSocket>> open_;  // not yet answered, oldest first
};
