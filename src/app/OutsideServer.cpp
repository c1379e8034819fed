#include "app/OutsideServer.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ProgramLock.h"

namespace {

// Whether a program listens on path: connecting tells at once (a full queue
// of waiting connections still means somebody is there).
bool SomeoneListens(const std::string &path) {
  const OutsideMessages::TSocketAddress address(path);
  if (!address.Valid()) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool there = ::connect(fd, address.Address(), address.Length()) == 0 || errno == EAGAIN;
  ::close(fd);
  return there;
}

// A whole frame is waiting on the socket, in its buffer or still in the
// kernel's (not read yet because the event loop has not come round to it).
bool WholeFrameArrived(QLocalSocket *socket) {
  QByteArray have = socket->peek(4 + OutsideMessages::MaxFrame);
  if (have.size() < static_cast<qsizetype>(4 + OutsideMessages::MaxFrame)) {
    char more[4 + OutsideMessages::MaxFrame];
    const ssize_t n = ::recv(static_cast<int>(socket->socketDescriptor()), more,
                             sizeof more - static_cast<size_t>(have.size()), MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) have.append(more, n);
  }
  if (have.size() < 4) return false;
  const uint32_t n = OutsideMessages::FrameLength(have.constData());
  // A length beyond any frame is refused as soon as it is read: an answer too.
  return n > OutsideMessages::MaxFrame || static_cast<uint32_t>(have.size()) >= 4 + n;
}

}  // namespace

TOutsideMessageServer::TOutsideMessageServer(QObject *parent) : QObject(parent), ServedUser(::getuid()) {
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  retry_->setInterval(100);
  connect(retry_, &QTimer::timeout, this, [this] {
    if (listenFd_ < 0) Watch();
    Pause(false);
    AcceptAll();
  });
  watch_ = new QTimer(this);
  connect(watch_, &QTimer::timeout, this, &TOutsideMessageServer::Watch);
  foreignReport_ = new QTimer(this);
  foreignReport_->setSingleShot(true);
  connect(foreignReport_, &QTimer::timeout, this, &TOutsideMessageServer::ReportForeign);
}

TOutsideMessageServer::~TOutsideMessageServer() {
  CloseListener();
  // What was refused since the last line is said before the program goes.
  if (foreignRefused_ > 0) ReportForeign();
}

int TOutsideMessageServer::Connections() const {
  int n = 0;
  for (const auto &s : open_)
    if (s) ++n;
  return n;
}

bool TOutsideMessageServer::Listen(const std::string &path, std::string *error) {
  where_ = [path](std::string *why) {
    if (path.empty() && why && why->empty()) *why = "no socket directory";
    return path;
  };
  return StartListening(error);
}

bool TOutsideMessageServer::ListenAtUserSocket(std::string *error) {
  where_ = [](std::string *why) { return OutsideMessages::SocketPath(why); };
  return StartListening(error);
}

bool TOutsideMessageServer::ListenAsLockHolder(TProgramLock &lock, std::string *error) {
  lock_ = &lock;
  where_ = [](std::string *why) { return OutsideMessages::SocketPath(why, true); };
  if (!lock.IsProgram()) {
    if (error) *error = "this program does not hold the program lock";
    return false;
  }
  // The socket the lock made as it was taken, where starts and clients have
  // been waiting since: served as it is.
  if (const int fd = lock.TakeListener(); fd >= 0) {
    watch_->start(WatchMs);
    CloseListener();
    path_ = where_(nullptr);
    Serve(fd);
    said_.clear();
    return true;
  }
  return StartListening(error);
}

void TOutsideMessageServer::Pause(bool paused) {
  if (notifier_) notifier_->setEnabled(!paused);
}

void TOutsideMessageServer::AcceptAll() {
  if (listenFd_ >= 0) Accept(listenFd_);
}

namespace {
std::string NotReceived(const std::string &why) {
  return "messages from outside are not received: " + why + "; trying again";
}
}  // namespace

bool TOutsideMessageServer::StartListening(std::string *error) {
  if (lock_ && !lock_->IsProgram()) {
    if (error) *error = "this program does not hold the program lock";
    return false;
  }
  watch_->start(WatchMs);
  std::string why;
  const std::string path = where_(&why);
  // A program that still answers keeps its socket, unless this one holds the
  // program lock: then nobody else has a right to the name.
  if (!path.empty() && !lock_ && SomeoneListens(path)) why = "another running program listens on " + path;
  else if (!path.empty()) {
    CloseListener();
    path_ = path;
    if (OpenListener(&why)) {
      said_.clear();
      return true;
    }
  }
  // The caller says so; the watch says no more until something changes.
  said_ = NotReceived(why);
  if (error) *error = why;
  return false;
}

void TOutsideMessageServer::Say(const std::string &line) {
  // A state that lasts is said once, not at every look.
  if (line == said_) return;
  said_ = line;
  std::fprintf(stderr, "travune: %s\n", line.c_str());
}

bool TOutsideMessageServer::SocketFileIntact() const {
  struct stat st {};
  return ::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == listenInode_ &&
         st.st_dev == listenDevice_;
}

void TOutsideMessageServer::Watch() {
  if (!where_ || takenOver_) return;
  if (lock_) {
    std::string why;
    lock_->Keep(&why);
    // Said once for as long as it lasts: the program goes on, reached at its
    // socket, which new starts ask whenever they cannot take the lock.
    if (why != lockSaid_ && !why.empty())
      std::fprintf(stderr, "travune: the program lock cannot be kept (%s); this program goes on and is reached at its socket\n",
                   why.c_str());
    lockSaid_ = why;
  }
  std::string why;
  const std::string path = where_(&why);
  if (listenFd_ >= 0 && path == path_ && SocketFileIntact()) return;
  if (listenFd_ >= 0) {
    // Removed, replaced, or its folder gone: nobody could reach this one.
    CloseListener();
    Say("the message socket " + path_ + " is gone; listening again");
  }
  if (path.empty()) {
    Say(NotReceived(why));
    return;
  }
  // Another program listens there: one of this user that took the lock this
  // program lost is the program now, and this one ends in order; any other
  // listener keeps its socket unless this program holds the lock.
  if ((!lock_ || !lock_->Held()) && SomeoneListens(path)) {
    if (lock_ && TProgramLock::ProgramListens(path)) {
      TakenOver();
      return;
    }
    Say(NotReceived("another running program listens on " + path));
    return;
  }
  path_ = path;
  if (!OpenListener(&why)) {
    // A program of this user put its socket there in the moment since.
    if (takenOver_) return;
    Say(NotReceived(why));
    return;
  }
  Say("listening for messages from outside on " + path_);
}

void TOutsideMessageServer::TakenOver() {
  takenOver_ = true;
  watch_->stop();
  retry_->stop();
  Say("another program of yours has taken the program lock and its socket; this program ends");
  if (OnTakenOver) OnTakenOver();
}

bool TOutsideMessageServer::OpenListener(std::string *error) {
  int fd = -1;
  if (lock_) {
    // Whatever took the name (a file, a stale socket) goes; a program of this
    // user listening there goes only while this one holds the lock file (the
    // name is its right), else that program has taken over.
    if (TProgramLock::PlaceSocket(fd, lock_->Held(), error) == TProgramLock::psProgramThere) {
      TakenOver();
      return false;
    }
  } else {
    const OutsideMessages::TSocketAddress address(path_);
    auto fail = [&](const char *what) {
      if (error) *error = path_ + ": " + what + ": " + std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return false;
    };
    if (!address.Valid()) return fail("socket address");
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return fail("socket");
    // Only a stale socket is replaced.
    struct stat old {};
    if (::lstat(path_.c_str(), &old) == 0 && S_ISSOCK(old.st_mode)) ::unlink(path_.c_str());
    if (::bind(fd, address.Address(), address.Length()) != 0) return fail("bind");
    ::chmod(path_.c_str(), 0600);
    // A long queue: a burst of connections waits there instead of being turned away.
    if (::listen(fd, SOMAXCONN) != 0) return fail("listen");
  }
  if (fd < 0) return false;
  Serve(fd);
  return true;
}

void TOutsideMessageServer::Serve(int fd) {
  listenFd_ = fd;
  struct stat st {};
  const bool known = ::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  listenInode_ = known ? st.st_ino : 0;
  listenDevice_ = known ? st.st_dev : 0;
  notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(listenFd_); });
  acceptFailing_ = false;
  // Connections that came before it was served wait in the queue.
  QMetaObject::invokeMethod(this, [this] { AcceptAll(); }, Qt::QueuedConnection);
}

void TOutsideMessageServer::CloseListener() {
  delete notifier_;
  notifier_ = nullptr;
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  listenFd_ = -1;
  // The name is removed only while it still is this server's socket.
  if (!path_.empty() && SocketFileIntact()) ::unlink(path_.c_str());
}

void TOutsideMessageServer::Accept(int listener) {
  // A few at a time: under a flood of connections the window and the peers
  // already accepted get their turn between the rounds.
  for (int round = 0; listener >= 0 && round < MaxConnections; ++round) {
    if (!MakeRoom()) {
      // Every connection held has its message in: they are answered first,
      // the new ones wait in the queue meanwhile.
      Pause(true);
      retry_->start(10);
      return;
    }
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      if (acceptFailing_) {
        std::fprintf(stderr, "travune: accepting messages from outside again\n");
        acceptFailing_ = false;
      }
      Adopt(fd);
      continue;
    }
    const int err = errno;
    if (err == EAGAIN || err == EWOULDBLOCK) return;
    if (err == EINTR || err == ECONNABORTED || err == EPROTO) continue;
    if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM) {
      // The waiting peer stays in the queue; trying again at once would spin.
      if (!acceptFailing_)
        std::fprintf(stderr, "travune: cannot accept a message from outside (%s); trying again\n",
                     std::strerror(err));
      acceptFailing_ = true;
      Pause(true);
      retry_->start(100);
      return;
    }
    // The listening socket itself is broken: make a new one.
    std::fprintf(stderr, "travune: the message socket failed (%s); listening again\n", std::strerror(err));
    CloseListener();
    std::string error;
    if (!OpenListener(&error)) {
      std::fprintf(stderr, "travune: cannot listen on %s\n", error.c_str());
      retry_->start(1000);
    }
    return;
  }
}

bool TOutsideMessageServer::MakeRoom() {
  std::erase_if(open_, [](const QPointer<QLocalSocket> &s) { return s.isNull() || s->property("answered").toBool(); });
  if (static_cast<int>(open_.size()) < MaxConnections) return true;
  // The oldest peer that has not sent its whole message gives way; one whose
  // message is in is answered, whatever came after it.
  const auto silent = std::find_if(open_.begin(), open_.end(), [](const QPointer<QLocalSocket> &s) {
    return !s->property("handling").toBool() && !WholeFrameArrived(s);
  });
  if (silent == open_.end()) return false;
  QPointer<QLocalSocket> s = *silent;
  open_.erase(silent);
  s->abort();
  s->deleteLater();
  return true;
}

void TOutsideMessageServer::Adopt(int fd) {
  if (!OutsideMessages::PeerIsUser(fd, ServedUser)) {
    ::close(fd);
    CountForeign();
    return;
  }
  auto *socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    ::close(fd);
    delete socket;
    return;
  }
  open_.push_back(socket);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // A peer that never completes its message is dropped; one whose message is
  // in waits for its turn however long that takes.
  QTimer::singleShot(IdleTimeoutMs, socket, [socket] {
    if (socket->property("answered").toBool() || socket->property("handling").toBool() || WholeFrameArrived(socket))
      return;
    socket->abort();
    socket->deleteLater();
  });
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
  if (socket->bytesAvailable() > 0) ReadFrom(socket);
}

void TOutsideMessageServer::ReadFrom(QLocalSocket *socket) {
  if (socket->property("answered").toBool()) return;
  // The length is checked before the body is read.
  if (socket->bytesAvailable() < 4) return;
  char head[4];
  socket->peek(head, 4);
  const uint32_t n = OutsideMessages::FrameLength(head);
  if (n > OutsideMessages::MaxFrame) {
    Refuse(socket, "declared length too large");
    return;
  }
  if (socket->bytesAvailable() < 4 + static_cast<qint64>(n)) return;
  if (handling_) {
    // One message at a time; this one is taken up when the handler returns.
    QTimer::singleShot(20, socket, [this, socket] { ReadFrom(socket); });
    return;
  }
  socket->read(4);
  const QByteArray body = socket->read(n);
  if (OutsideMessages::Withdrawn(socket->peek(64).toStdString())) {
    // Nothing is answered: the sender has gone.
    socket->setProperty("answered", true);
    socket->abort();
    socket->deleteLater();
    return;
  }
  std::string reason;
  const auto message = OutsideMessages::Parse(body.toStdString(), &reason);
  if (!message) {
    Refuse(socket, reason);
    return;
  }
  std::string answer = "OK";
  QPointer<QLocalSocket> guard(socket);
  socket->setProperty("handling", true);
  handling_ = true;
  try {
    if (OnMessage) answer = OnMessage(*message);
  } catch (const std::exception &e) {
    answer = OutsideMessages::ErrorPrefix + std::string(e.what());
  }
  handling_ = false;
  if (!guard) return;
  socket->setProperty("handling", false);
  Answer(socket, answer);
}

void TOutsideMessageServer::Answer(QLocalSocket *socket, const std::string &answer) {
  socket->setProperty("answered", true);
  std::erase_if(open_, [socket](const QPointer<QLocalSocket> &s) { return s == socket; });
  const std::string frame = OutsideMessages::Frame(answer);
  socket->write(frame.data(), static_cast<qint64>(frame.size()));
  socket->flush();
  socket->disconnectFromServer();
}

void TOutsideMessageServer::Refuse(QLocalSocket *socket, const std::string &reason) {
  std::fprintf(stderr, "travune: message from outside ignored: %s\n", reason.c_str());
  if (OnRefused) OnRefused(reason);
  // The peer is this user's: it learns why.
  Answer(socket, OutsideMessages::RefusedPrefix + reason);
}

void TOutsideMessageServer::CountForeign() {
  if (OnRefused) OnRefused("peer of another user");
  ++foreignRefused_;
  // The first at once, then at most one line a period with how many came:
  // another user connecting in a loop never fills the program's stderr.
  const auto now = std::chrono::steady_clock::now();
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - foreignSaidAt_).count();
  if (!foreignSaid_ || since >= RefusedReportMs) {
    ReportForeign();
    return;
  }
  if (!foreignReport_->isActive()) foreignReport_->start(static_cast<int>(RefusedReportMs - since));
}

void TOutsideMessageServer::ReportForeign() {
  if (foreignRefused_ <= 0) return;
  if (foreignRefused_ == 1)
    std::fprintf(stderr, "travune: a connection of another user was refused\n");
  else
    std::fprintf(stderr, "travune: %ld connections of other users were refused\n", foreignRefused_);
  foreignRefused_ = 0;
  foreignSaid_ = true;
  foreignSaidAt_ = std::chrono::steady_clock::now();
}

TEarlyAnswers::TEarlyAnswers(int listenFd) : listen_(listenFd) {
  if (listen_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
  thread_ = new std::thread([this] { Run(); });
}

TEarlyAnswers::~TEarlyAnswers() { Stop(); }

std::vector<TOutsideMessage> TEarlyAnswers::Stop() {
  if (auto *t = static_cast<std::thread *>(thread_)) {
    (void)!::write(stop_[1], "s", 1);
    t->join();
    delete t;
    thread_ = nullptr;
  }
  for (int &fd : stop_)
    if (fd >= 0) fd = (::close(fd), -1);
  return std::move(taken_);
}

void TEarlyAnswers::Run() {
  for (;;) {
    pollfd watch[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(watch, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watch[1].revents) return;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // Out of descriptors: the peer waits in the queue for the main loop.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        pollfd only{stop_[0], POLLIN, 0};
        if (::poll(&only, 1, 100) > 0) return;
      }
      continue;
    }
    if (OutsideMessages::PeerIsUser(fd, ::getuid())) Serve(fd);
    ::close(fd);
  }
}

void TEarlyAnswers::Serve(int fd) {
  std::string in;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(PeerLimitMs);
  uint32_t n = 0;
  for (;;) {
    if (in.size() >= 4) {
      n = OutsideMessages::FrameLength(in.data());
      if (n > OutsideMessages::MaxFrame || in.size() >= 4 + n) break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    pollfd watch[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    const int ready = ::poll(watch, 2, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // Asked to stop while a peer is silent: it is dropped, as the main loop would drop it.
    if (ready <= 0 || (watch[1].revents && !(watch[0].revents & POLLIN))) return;
    char buf[4 + OutsideMessages::MaxFrame];
    const ssize_t got = ::recv(fd, buf, sizeof buf, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return;
    in.append(buf, static_cast<std::size_t>(got));
  }
  // Its withdrawal, sent by a sender that stopped waiting, is there by now
  // when the program answers only after a stop.
  char more[64];
  const ssize_t extra = ::recv(fd, more, sizeof more, MSG_DONTWAIT);
  if (extra > 0) in.append(more, static_cast<std::size_t>(extra));
  if (n <= OutsideMessages::MaxFrame && OutsideMessages::Withdrawn(std::string_view(in).substr(4 + n))) return;
  std::string answer, reason;
  if (n > OutsideMessages::MaxFrame) {
    answer = OutsideMessages::RefusedPrefix + std::string("declared length too large");
  } else if (const auto message = OutsideMessages::Parse(in.substr(4, n), &reason)) {
    if (message->Command == ocIdentify) {
      answer = std::to_string(OutsideMessages::Handshake);
    } else {
      taken_.push_back(*message);
      answer = "OK";
    }
  } else {
    std::fprintf(stderr, "travune: message from outside ignored: %s\n", reason.c_str());
    answer = OutsideMessages::RefusedPrefix + reason;
  }
  const std::string frame = OutsideMessages::Frame(answer);
  for (std::size_t done = 0; done < frame.size();) {
    pollfd out{fd, POLLOUT, 0};
    if (::poll(&out, 1, PeerLimitMs) <= 0) return;
    const ssize_t sent = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return;
    done += static_cast<std::size_t>(sent);
  }
}
