// Messages from other programs: the parser of a frame body, the framing, and
// the input sent as bytes on the socket to the program's own server, which
// must answer, refuse or wait for the rest, and never take more than a frame.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include "FuzzSupport.h"
#include "app/OutsideMessages.h"

namespace {

std::string gPath;
int gSeen = 0;

// What an accepted message may carry.
void CheckAccepted(const TOutsideMessage &m) {
  if (m.Argument.size() > OutsideMessages::MaxFrame) FuzzMismatch("argument longer than a frame");
  if (m.Command == ocOpenFile && (m.Argument.empty() || m.Argument.front() != '/'))
    FuzzMismatch("open of a relative name");
  if ((m.Command == ocIdentify || m.Command == ocPause || m.Command == ocResume) && !m.Argument.empty())
    FuzzMismatch("argument to a command without one");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  static QCoreApplication app(*argc, *argv);
  gPath = FuzzDir() + "control";
  static TOutsideMessageServer server;
  server.OnMessage = [](const TOutsideMessage &m) {
    ++gSeen;
    CheckAccepted(m);
    return std::string("OK");
  };
  server.OnRefused = [](const std::string &) { ++gSeen; };
  if (!server.Listen(gPath)) std::abort();
  return 0;
}

// Leading byte: bit 0 sent to the server, bit 1 framed first (else the
// input's own bytes, its length header included).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t mode = TakeByte(data, size);
  const std::string body(reinterpret_cast<const char *>(data), size);
  if (const auto m = OutsideMessages::Parse(body)) {
    if (body.size() > OutsideMessages::MaxFrame) FuzzMismatch("frame too long accepted");
    CheckAccepted(*m);
  }
  const std::string frame = OutsideMessages::Frame(body);
  const auto *p = reinterpret_cast<const unsigned char *>(frame.data());
  const uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  if (n != body.size() || frame.compare(4, std::string::npos, body) != 0) FuzzMismatch("frame");
  if (!(mode & 1)) return 0;

  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(gPath));
  // A local server of this process: the connection is made at once, or the
  // target hangs and libFuzzer's own time-out ends it.
  if (!socket.waitForConnected(-1)) std::abort();
  const std::string bytes = mode & 2 ? frame : body;
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket.flush();
  const int before = gSeen;
  QElapsedTimer clock;
  clock.start();
  // An incomplete frame is waited for; the bound keeps the run going.
  // This is not a limit: a message seen later only goes unchecked.
  while (gSeen == before && clock.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (gSeen > before + 1) FuzzMismatch("more than one message from one connection");
  socket.abort();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
