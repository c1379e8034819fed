#include "app/OutsideMessages.h"

#include <QByteArray>
#include <QVariant>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutsideMessages {

namespace {

// Makes dir (mode 0700) or accepts it when it already is this user's own,
// closed to others and not a link.
bool SafeDirectory(const std::string &dir, std::string *error) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = dir + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    if (error) *error = dir + ": not a private directory of this user";
    return false;
  }
  return true;
}

bool ValidUtf8(const std::string &s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode.
    static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

std::string SocketPath(std::string *error) {
  std::string dir;
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    if (!SafeDirectory(runtime, error)) return {};
    dir = std::string(runtime) + "/travune";
  } else {
    dir = "/tmp/travune-" + std::to_string(getuid());
  }
  if (!SafeDirectory(dir, error)) return {};
  return dir + "/control";
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool AcceptableFileName(const std::string &name, std::string *reason) {
  auto refuse = [&](const char *why) {
    if (reason) *reason = why;
    return false;
  };
  if (name.empty() || name.front() != '/') return refuse("not an absolute path");
  if (name.size() > MaxFileName) return refuse("file name too long");
  // The opener drops quotes (a command line's), so such a name would open another file.
  if (name.find('"') != std::string::npos) return refuse("a quote in the file name");
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return refuse("a control character in the file name");
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return refuse(errno == ENOENT ? "no such file" : "cannot be reached");
  if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
  return true;
}

std::optional<TOutsideMessage> Parse(const std::string &body, std::string *reason) {
  auto refuse = [&](const std::string &why) -> std::optional<TOutsideMessage> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (body.size() > MaxFrame) return refuse("message too long");
  if (body.find('\0') != std::string::npos) return refuse("NUL byte in message");
  if (!ValidUtf8(body)) return refuse("message is not UTF-8 text");
  const size_t eol = body.find('\n');
  const std::string word = body.substr(0, eol);
  const std::string arg = eol == std::string::npos ? std::string() : body.substr(eol + 1);
  TOutsideMessage m;
  m.Argument = arg;
  if (word == "identify" || word == "pause" || word == "resume") {
    if (!arg.empty()) return refuse("unexpected argument to " + word);
    m.Command = word == "identify" ? ocIdentify : word == "pause" ? ocPause : ocResume;
    return m;
  }
  std::string why;
  if (word == "open") {
    m.Command = ocOpenFile;
    if (!AcceptableFileName(arg, &why)) return refuse("open: " + why);
    return m;
  }
  if (word == "lines") {
    m.Command = ocOpenLines;
    if (arg.size() > MaxLines) return refuse("lines: too long");
    // Only the first line is ever opened; it is held to the same rule.
    const auto lines = SplitLines(arg);
    if (lines.empty() || !AcceptableFileName(lines.front(), &why)) return refuse("lines: " + why);
    return m;
  }
  return refuse("unknown command");
}

std::string Frame(const std::string &body) {
  const auto n = static_cast<uint32_t>(body.size());
  std::string out;
  out += static_cast<char>(n >> 24);
  out += static_cast<char>(n >> 16);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(n);
  return out + body;
}

bool PeerIsUser(int fd, uid_t uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == uid;
}

TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, const std::string &path) {
  if (path.empty()) return srNoProgram;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path));
  // A listening program accepts the connection at once, however busy it is;
  // from here on only its answer is waited for.
  if (!socket.waitForConnected(std::min(timeoutMs, 2000))) return srNoProgram;
  const std::string frame = Frame(body);
  socket.write(frame.data(), static_cast<qint64>(frame.size()));
  QByteArray in;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    if (in.size() >= 4) {
      const auto *p = reinterpret_cast<const unsigned char *>(in.constData());
      const uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
      if (n > MaxFrame) return srNoAnswer;
      if (static_cast<uint32_t>(in.size()) >= 4 + n) {
        answer.assign(in.constData() + 4, n);
        return srAnswered;
      }
    }
    if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, timeoutMs - clock.elapsed()))) &&
        socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
      return srNoAnswer;
    in += socket.readAll();
  }
  return srNoAnswer;
}

TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, std::string *error) {
  const std::string path = SocketPath(error);
  return path.empty() ? srNoProgram : Send(body, answer, timeoutMs, path);
}

bool IsRefusal(const std::string &answer) {
  return answer.rfind(RefusedPrefix, 0) == 0 || answer.rfind(ErrorPrefix, 0) == 0;
}

}  // namespace OutsideMessages

TOutsideMessageServer::TOutsideMessageServer(QObject *parent) : QObject(parent) {
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  retry_->setInterval(100);
  connect(retry_, &QTimer::timeout, this, [this] {
    if (listenFd_ < 0) {
      std::string error;
      if (OpenListener(&error))
        std::fprintf(stderr, "travune: listening again for messages from outside on %s\n", path_.c_str());
      else
        retry_->start(1000);
      return;
    }
    if (notifier_) notifier_->setEnabled(true);
    Accept();
  });
}

TOutsideMessageServer::~TOutsideMessageServer() { CloseListener(); }

int TOutsideMessageServer::Connections() const {
  int n = 0;
  for (const auto &s : open_)
    if (s) ++n;
  return n;
}

bool TOutsideMessageServer::Listen(const std::string &path, std::string *error) {
  if (path.empty()) {
    if (error && error->empty()) *error = "no socket directory";
    return false;
  }
  {
    // A program that still answers keeps its socket.
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(path));
    if (probe.waitForConnected(500)) {
      if (error) *error = "another running program listens on " + path;
      return false;
    }
  }
  CloseListener();
  path_ = path;
  return OpenListener(error);
}

bool TOutsideMessageServer::OpenListener(std::string *error) {
  auto fail = [&](const std::string &what) {
    const std::string text = path_ + ": " + what + ": " + std::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    if (error) *error = text;
    return false;
  };
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path_.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return fail("socket name");
  }
  std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) return fail("socket");
  // Only a socket is replaced: the directory is this user's own.
  struct stat old {};
  if (::lstat(path_.c_str(), &old) == 0 && S_ISSOCK(old.st_mode)) ::unlink(path_.c_str());
  if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) return fail("bind");
  ::chmod(path_.c_str(), 0600);
  if (::listen(listenFd_, 64) != 0) return fail("listen");
  struct stat st {};
  listenInode_ = ::stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TOutsideMessageServer::Accept);
  acceptFailing_ = false;
  return true;
}

void TOutsideMessageServer::CloseListener() {
  delete notifier_;
  notifier_ = nullptr;
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  listenFd_ = -1;
  // The name is removed only while it still is this server's socket.
  struct stat st {};
  if (!path_.empty() && ::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == listenInode_)
    ::unlink(path_.c_str());
}

void TOutsideMessageServer::Accept() {
  while (listenFd_ >= 0) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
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
      if (notifier_) notifier_->setEnabled(false);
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

void TOutsideMessageServer::Adopt(int fd) {
  if (!OutsideMessages::PeerIsUser(fd, getuid())) {
    ::close(fd);
    const std::string reason = "peer of another user";
    std::fprintf(stderr, "travune: message from outside ignored: %s\n", reason.c_str());
    if (OnRefused) OnRefused(reason);
    return;
  }
  auto *socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    ::close(fd);
    delete socket;
    return;
  }
  // The cap: the oldest connection that is not being answered gives way.
  std::erase_if(open_, [](const QPointer<QLocalSocket> &s) { return s.isNull(); });
  while (static_cast<int>(open_.size()) >= MaxConnections) {
    auto oldest = std::find_if(open_.begin(), open_.end(),
                               [](const QPointer<QLocalSocket> &s) { return !s->property("handling").toBool(); });
    if (oldest == open_.end()) break;
    QPointer<QLocalSocket> s = *oldest;
    open_.erase(oldest);
    s->abort();
    s->deleteLater();
  }
  open_.push_back(socket);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // A peer that never completes its message is dropped.
  QTimer::singleShot(IdleTimeoutMs, socket, [socket] {
    if (socket->property("handling").toBool()) return;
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
  unsigned char head[4];
  socket->peek(reinterpret_cast<char *>(head), 4);
  const uint32_t n = (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) | (uint32_t(head[2]) << 8) | head[3];
  if (n > OutsideMessages::MaxFrame) {
    Refuse(socket, "declared length too large");
    return;
  }
  if (socket->bytesAvailable() < 4 + static_cast<qint64>(n)) return;
  if (handling_) {
    // One message at a time: a handler that lets events run must not be
    // entered again; this one is taken up when it returns.
    QTimer::singleShot(20, socket, [this, socket] { ReadFrom(socket); });
    return;
  }
  socket->read(4);
  const QByteArray body = socket->read(n);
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
  // The handler may have let events run; the peer may be gone by now.
  if (!guard) return;
  socket->setProperty("handling", false);
  Answer(socket, answer);
}

void TOutsideMessageServer::Answer(QLocalSocket *socket, const std::string &answer) {
  socket->setProperty("answered", true);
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
