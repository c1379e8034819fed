// The server side of the messages from outside, owned by the program body:
// decides which peers are served and what each is answered. Only peers of
// this user are served; another user's are counted, not echoed (one line a
// minute at most, with how many). Every accepted message reaches OnMessage on
// the GUI thread, whose text is sent back as the answer. The handler must not
// wait for the user or run an event loop: it answers and queues what it has
// to do. A peer whose whole message has arrived is always answered; only
// silent ones (no whole message) are dropped after their time, and under the
// cap the oldest silent one gives way. A failing accept (no file descriptors
// left) pauses and tries again, re-listening when the listening socket itself
// broke. The socket file and the program lock are looked at every WatchMs:
// removed or replaced, they are made again.
#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "app/OutsideMessages.h"

class QLocalSocket;
class QSocketNotifier;
class QTimer;
class TProgramLock;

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
  // The same at this user's socket (SocketPath), whose folder is made again,
  // or waited for, when it goes or cannot be had.
  bool ListenAtUserSocket(std::string *error = nullptr);
  // For the program that holds the program lock: serves the socket the lock
  // made (or makes it, replacing whatever took its name), and keeps the lock
  // with it. False (error: why) means only that no socket could be had yet:
  // it is tried again at every look.
  bool ListenAsLockHolder(TProgramLock &lock, std::string *error = nullptr);
  std::string ServerPath() const { return listenFd_ >= 0 ? path_ : std::string(); }
  int Connections() const;
  // A failing accept is being waited out (said once on stderr).
  bool AcceptFailing() const { return acceptFailing_; }
  std::function<std::string(const TOutsideMessage &)> OnMessage;
  // Why a message was ignored (logged as well); tests read it.
  std::function<void(const std::string &)> OnRefused;
  // Another program of this user holds the lock now and listens at the
  // socket (this one's lock file was removed and taken meanwhile): this
  // program must end in order. Called once.
  std::function<void()> OnTakenOver;
  // A peer that has not sent its whole message by then is dropped.
  int IdleTimeoutMs = 5000;
  // How often the socket file and the lock are looked at.
  int WatchMs = 2000;
  // Refused peers of other users are reported at most this often.
  int RefusedReportMs = 60000;
  // The user whose peers are served.
  uid_t ServedUser;

 private:
  bool StartListening(std::string *error);
  bool OpenListener(std::string *error);
  void Serve(int fd);
  void CloseListener();
  void TakenOver();
  bool SocketFileIntact() const;
  void Watch();
  void Say(const std::string &line);
  void Accept(int listener);
  void AcceptAll();
  void Pause(bool paused);
  void Adopt(int fd);
  void CountForeign();
  void ReportForeign();
  bool MakeRoom();
  void ReadFrom(QLocalSocket *socket);
  void Answer(QLocalSocket *socket, const std::string &answer);
  void Refuse(QLocalSocket *socket, const std::string &reason);
  std::string path_;
  std::function<std::string(std::string *)> where_;  // the path to listen on, now
  TProgramLock *lock_ = nullptr;                     // held by this program: the socket's name is ours
  int listenFd_ = -1;
  ino_t listenInode_ = 0;
  dev_t listenDevice_ = 0;
  QSocketNotifier *notifier_ = nullptr;
  QTimer *retry_ = nullptr;
  QTimer *watch_ = nullptr;
  QTimer *foreignReport_ = nullptr;
  long foreignRefused_ = 0;  // not yet reported
  bool foreignSaid_ = false;
  std::chrono::steady_clock::time_point foreignSaidAt_;
  std::string said_;      // the last state line written to stderr
  std::string lockSaid_;  // the last line about the lock
  bool takenOver_ = false;
  bool acceptFailing_ = false;
  bool handling_ = false;
  std::vector<QPointer<QLocalSocket>> open_;  // not yet answered, oldest first
};

// The program's answers while its windows are made, before its event loop
// runs: a thread of its own serves the lock's listening socket, so that a
// second start is answered at once however long the start takes (a busy
// machine, a box). "identify" gets the handshake (no instrument known yet);
// every other message of this user's that passes the checks is taken ("OK")
// and kept, in its order, for the main window. Peers of another user are
// closed unserved.
class TEarlyAnswers {
 public:
  // Serves listenFd (not owned) until Stop.
  explicit TEarlyAnswers(int listenFd);
  ~TEarlyAnswers();
  TEarlyAnswers(const TEarlyAnswers &) = delete;
  TEarlyAnswers &operator=(const TEarlyAnswers &) = delete;
  // Ends the thread once the message it is reading has been answered, and
  // gives what was taken, in its order.
  std::vector<TOutsideMessage> Stop();
  // A peer that has not sent its whole message by then is dropped.
  static inline int PeerLimitMs = 2000;

 private:
  void Run();
  void Serve(int fd);
  int listen_;
  int stop_[2] = {-1, -1};
  std::vector<TOutsideMessage> taken_;
  void *thread_ = nullptr;  // std::thread, kept out of the header
};
