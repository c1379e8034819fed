// Messages from other programs: what is accepted, what is refused, and a
// second process talking to the running program through the socket.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/OutsideMessages.h"
#include "driver/KV520.h"
#include "main_fixture.h"

namespace {

struct RuntimeDir {
  QTemporaryDir dir;
  std::string saved;
  bool had = false;
  RuntimeDir() {
    if (const char *d = std::getenv("XDG_RUNTIME_DIR")) had = true, saved = d;
    chmod(dir.path().toLocal8Bit().constData(), 0700);
    setenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit().constData(), 1);
  }
  ~RuntimeDir() {
    if (had)
      setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
};

}  // namespace

TEST(OutsideMessages, ParseAcceptsTheFiveCommandsAndRefusesTheRest) {
  QTemporaryDir tmp;
  const std::string file = tmp.path().toStdString() + "/a.set";
  std::ofstream(file) << "x";
  const std::string dir = tmp.path().toStdString();
  const struct {
    std::string body;
    bool accepted;
    TOutsideCommand command;
  } cases[] = {
      {"identify", true, ocIdentify},
      {"pause", true, ocPause},
      {"resume", true, ocResume},
      {"open\n" + file, true, ocOpenFile},
      {"lines\n" + file + "\r\nsecond line is never opened", true, ocOpenLines},
      {"pause\nnow", false, ocPause},               // no argument expected
      {"finished", false, ocPause},                 // recording end stays inside the program
      {"update", false, ocPause},                   // so does the transient update
      {"open\nrelative.set", false, ocPause},       // not absolute
      {"open\n" + dir, false, ocPause},             // a directory
      {"open\n" + file + "x", false, ocPause},      // missing
      {"open\n/" + std::string(300, 'a'), false, ocPause},  // longer than a name may be
      {std::string("open\n") + '\0' + file, false, ocPause},
      {"open\n\xC0\xAF" + file, false, ocPause},   // overlong UTF-8
      {"open\n" + file + "\xE2\x82", false, ocPause},  // cut UTF-8
      {"lines\n" + std::string(600, 'x'), false, ocPause},
      {"lines\n\n" + file, false, ocPause},         // first line empty
  };
  for (const auto &c : cases) {
    std::string why;
    const auto m = OutsideMessages::Parse(c.body, &why);
    EXPECT_EQ(m.has_value(), c.accepted) << c.body.substr(0, 40) << " " << why;
    if (m && c.accepted) {
      EXPECT_EQ(m->Command, c.command);
    }
    if (!c.accepted) {
      EXPECT_FALSE(why.empty());
    }
  }
  EXPECT_EQ(OutsideMessages::SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(OutsideMessages, PeerCredentialsAreChecked) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_TRUE(OutsideMessages::PeerIsUser(fds[0], getuid()));
  EXPECT_FALSE(OutsideMessages::PeerIsUser(fds[0], getuid() + 1));
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(OutsideMessages::PeerIsUser(-1, getuid()));
}

TEST(OutsideMessages, SocketDirectoryIsPrivateAndAStaleSocketIsReplaced) {
  EnsureQApp();
  RuntimeDir runtime;
  std::string error;
  const std::string path = OutsideMessages::SocketPath(&error);
  ASSERT_FALSE(path.empty()) << error;
  struct stat st {};
  ASSERT_EQ(stat((runtime.dir.path().toStdString() + "/travune").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A socket file nobody listens on (a killed program's) is taken over.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    close(fd);
  }
  TOutsideMessageServer first;
  EXPECT_TRUE(first.Listen(path));
  // A live one is left to its program.
  TOutsideMessageServer second;
  EXPECT_FALSE(second.Listen(path));

  // A directory others can enter is refused.
  chmod((runtime.dir.path().toStdString() + "/travune").c_str(), 0755);
  EXPECT_TRUE(OutsideMessages::SocketPath(&error).empty());
  EXPECT_NE(error.find("private"), std::string::npos);
}

TEST(OutsideMessages, OversizedOrMalformedFramesAreDropped) {
  EnsureQApp();
  RuntimeDir runtime;
  TOutsideMessageServer server;
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  std::vector<std::string> refused, handled;
  server.OnRefused = [&](const std::string &r) { refused.push_back(r); };
  server.OnMessage = [&](const TOutsideMessage &m) {
    handled.push_back(m.Argument);
    return std::string("OK");
  };
  auto sendRaw = [&](const std::string &bytes) {
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(server.ServerPath()));
    ASSERT_TRUE(s.waitForConnected(static_cast<int>(TimeLimit(std::chrono::seconds(1)).count())));
    s.write(bytes.data(), static_cast<qint64>(bytes.size()));
    s.flush();
    QElapsedTimer t;
    t.start();
    while (s.state() == QLocalSocket::ConnectedState && t.elapsed() < TimeLimit(std::chrono::seconds(2)).count()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      s.waitForReadyRead(10);
    }
  };
  sendRaw(std::string("\x7F\xFF\xFF\xFF", 4) + "pause");  // declared 2 GB
  sendRaw(OutsideMessages::Frame("format\nc:"));
  EXPECT_EQ(refused.size(), 2u);
  EXPECT_TRUE(handled.empty());
}

TEST_F(MainWindowTest, AnotherProcessPausesAndResumesTheMeasurements) {
  RuntimeDir runtime;
  AddLanguageFile();
  StartAndWait();
  ASSERT_TRUE(main->Hardware->bInstrumentPresent);
  TOutsideMessageServer server;
  server.OnMessage = [this](const TOutsideMessage &m) { return main->HandleOutsideMessage(m); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));

  auto send = [&](const QStringList &args, QString &out) {
    QProcess p;
    p.setProgram(QString::fromStdString(BinDir()) + "/travune");
    p.setArguments(QStringList{"--send"} + args);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // generous: a loaded machine starts programs slowly
    p.start();
    loop.exec();
    out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  QString out;
  main->Hardware->StartMeasurements();
  ASSERT_TRUE(main->Hardware->PollTimer->isActive());
  EXPECT_EQ(send({"pause"}, out), 0);
  EXPECT_EQ(out, "OK");
  EXPECT_FALSE(main->Hardware->PollTimer->isActive());
  EXPECT_EQ(send({"resume"}, out), 0);
  EXPECT_TRUE(main->Hardware->PollTimer->isActive());
  EXPECT_EQ(send({"identify"}, out), 0);
  EXPECT_EQ(out.toULongLong(), OutsideMessages::Handshake + main->Hardware->byInstrumentType);
  EXPECT_EQ(send({"open", "/no/such/file.set"}, out), 1);  // refused before it reaches the program
  EXPECT_EQ(send({"format"}, out), 2);
}

TEST_F(MainWindowTest, PauseDuringARecordingOnlyAsksTheLoopToEnd) {
  AddLanguageFile();
  StartAndWait();
  main->TransRecording = true;
  main->Hardware->bAbortTransient = false;
  CallLog().clear();
  main->HardwarePause();
  EXPECT_TRUE(main->Hardware->bAbortTransient);
  // The recorder finishes on the loop's own end message, once.
  for (const auto &c : CallLog()) EXPECT_EQ(c.find("finished"), std::string::npos);
  main->TransRecording = false;
}
