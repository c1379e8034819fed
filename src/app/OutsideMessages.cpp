#include "app/OutsideMessages.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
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
  struct stat st {};
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return refuse("not a regular file");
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

bool Send(const std::string &body, std::string &answer, int timeoutMs, const std::string &path) {
  if (path.empty()) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path));
  if (!socket.waitForConnected(timeoutMs)) return false;
  const std::string frame = Frame(body);
  socket.write(frame.data(), static_cast<qint64>(frame.size()));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray in;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    if (in.size() >= 4) {
      const auto *p = reinterpret_cast<const unsigned char *>(in.constData());
      const uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
      if (n > MaxFrame) return false;
      if (static_cast<uint32_t>(in.size()) >= 4 + n) {
        answer.assign(in.constData() + 4, n);
        return true;
      }
    }
    if (!socket.waitForReadyRead(static_cast<int>(timeoutMs - clock.elapsed())) &&
        socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
      return false;
    in += socket.readAll();
  }
  return false;
}

}  // namespace OutsideMessages

TOutsideMessageServer::TOutsideMessageServer(QObject *parent) : QObject(parent) {}

TOutsideMessageServer::~TOutsideMessageServer() {
  if (server_) server_->close();
}

bool TOutsideMessageServer::Listen(const std::string &path) {
  if (path.empty()) return false;
  const QString name = QString::fromStdString(path);
  {
    // A program that still answers keeps its socket.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
  }
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    std::fprintf(stderr, "travune: cannot listen on %s: %s\n", path.c_str(),
                 server_->errorString().toLocal8Bit().constData());
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &TOutsideMessageServer::NewConnection);
  return true;
}

std::string TOutsideMessageServer::ServerPath() const {
  return server_ ? server_->fullServerName().toStdString() : std::string();
}

void TOutsideMessageServer::NewConnection() {
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!OutsideMessages::PeerIsUser(static_cast<int>(socket->socketDescriptor()), getuid())) {
      Refuse(socket, "peer of another user");
      continue;
    }
    // A peer that never completes its message is dropped.
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    if (socket->bytesAvailable() > 0) ReadFrom(socket);
  }
}

void TOutsideMessageServer::ReadFrom(QLocalSocket *socket) {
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
  socket->read(4);
  const QByteArray body = socket->read(n);
  std::string reason;
  const auto message = OutsideMessages::Parse(body.toStdString(), &reason);
  if (!message) {
    Refuse(socket, reason);
    return;
  }
  std::string answer = "OK";
  try {
    if (OnMessage) answer = OnMessage(*message);
  } catch (const std::exception &e) {
    answer = std::string("ERROR ") + e.what();
  }
  const std::string frame = OutsideMessages::Frame(answer);
  socket->write(frame.data(), static_cast<qint64>(frame.size()));
  socket->flush();
  socket->disconnectFromServer();
}

void TOutsideMessageServer::Refuse(QLocalSocket *socket, const std::string &reason) {
  std::fprintf(stderr, "travune: message from outside ignored: %s\n", reason.c_str());
  if (OnRefused) OnRefused(reason);
  socket->abort();
}
