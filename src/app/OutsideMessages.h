// Messages from other programs: a local socket of this user on which another
// process (or a second start of this program) can identify the running
// instance, have it open a file, and pause or resume the measurements.
// Messages are framed (a 4-byte big-endian length, then UTF-8 text: the
// command on the first line, its argument after it) and checked where they
// enter; anything else is ignored and logged.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class QLocalServer;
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
// when there is no runtime directory. The directory is made with mode 0700
// and refused when it is not a directory of this user with that mode.
// Empty when no safe directory can be had (error says why).
std::string SocketPath(std::string *error = nullptr);

// Checks one frame body; nullopt (with the reason) when it is refused.
std::optional<TOutsideMessage> Parse(const std::string &body, std::string *reason = nullptr);
// A name another program may have us open: absolute, a regular file.
bool AcceptableFileName(const std::string &name, std::string *reason = nullptr);
// The peer on a connected local socket runs as user uid.
bool PeerIsUser(int fd, uid_t uid);
// The lines of a forwarded text: CR and LF separate lines.
std::vector<std::string> SplitLines(const std::string &text);

// Frames a body: length then text.
std::string Frame(const std::string &body);

// Client side: sends one message to the running program and waits for its
// answer (at most timeoutMs). False when no program answered.
bool Send(const std::string &body, std::string &answer, int timeoutMs = 10000,
          const std::string &path = SocketPath());

}  // namespace OutsideMessages

// The server side, owned by the main window; every accepted message reaches
// OnMessage on the GUI thread, whose text is sent back as the answer.
class TOutsideMessageServer : public QObject {
  Q_OBJECT
 public:
  explicit TOutsideMessageServer(QObject *parent = nullptr);
  ~TOutsideMessageServer() override;
  // Listens on path (a stale socket of a killed program is replaced; a live
  // one is left alone and false returned).
  bool Listen(const std::string &path = OutsideMessages::SocketPath());
  std::string ServerPath() const;
  std::function<std::string(const TOutsideMessage &)> OnMessage;
  // Why a message was ignored (logged as well); tests read it.
  std::function<void(const std::string &)> OnRefused;

 private:
  void NewConnection();
  void ReadFrom(QLocalSocket *socket);
  void Refuse(QLocalSocket *socket, const std::string &reason);
  QLocalServer *server_ = nullptr;
};
