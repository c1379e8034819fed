// Messages from other programs: what is accepted, what is refused, and a
// second process talking to the running program through the socket.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTemporaryDir>
#include <QMessageBox>
#include <sys/file.h>
#include <filesystem>
#include <QFileInfo>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <grp.h>
#include <sched.h>
#include <memory>
#include <set>
#include <regex>
#include <optional>
#include <unistd.h>

#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "controls/OwnSpeedButton.h"
#include "menus/MenuContext.h"
#include "menus/MenuSet.h"
#include "scope/ScopeKeys.h"
#include "app/OutsideMessages.h"
#include "app/ProgramPaths.h"
#include "driver/KV520.h"
#include "TestWork.h"
#include "program_fixture.h"
#include "shared/IniFile.h"
#include "app/LangText.h"
#include "modal_steps.h"
#include "UnsavedAnswers.h"
#include "texts/TAppStrings.h"
#include "texts/TOwnStrings.h"
#include <QPushButton>
#include <thread>

namespace {

// A home of the test's own: the program lock and its socket are the user's
// and the home's, so the programs of each test are its own.
struct OwnHome {
  QTemporaryDir dir{QString::fromStdString(OwnRuntimeDir() + "/h-XXXXXX")};
  std::string saved;
  bool had = false;
  OwnHome() {
    if (const char *d = std::getenv("HOME")) had = true, saved = d;
    chmod(dir.path().toLocal8Bit().constData(), 0700);
    setenv("HOME", dir.path().toLocal8Bit().constData(), 1);
  }
  ~OwnHome() {
    if (had)
      setenv("HOME", saved.c_str(), 1);
    else
      unsetenv("HOME");
  }
  std::string Path() const { return dir.path().toStdString(); }
  // The folder of the socket (and of a lock file where one stands in).
  std::string Folder() const { return Path() + "/.cache/travune"; }
  std::string Socket() const { return TProgramLock::SocketPath(Folder()); }
};

// Runs "travune ARGS" (the client mode) to its end, the event loop running:
// its end is the event waited for (the client's own wait for an answer has
// its limit, TRAVUNE_SEND_WAIT_MS).
struct ClientRun {
  int code = -1;
  QString out, err;
};
ClientRun RunClient(const QStringList &args, const std::function<void()> &atEnd = {}) {
  QProcess p;
  const char *bin = std::getenv("TRAVUNE_BIN_DIR");
  p.setProgram(QString::fromLocal8Bit(bin ? bin : "") + "/travune");
  p.setArguments(args);
  if (atEnd) QObject::connect(&p, &QProcess::finished, atEnd);
  const bool ran = RunUntilEnd(p);
  ClientRun r;
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  r.code = ran && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

// The program and its English language file in a folder of their own (the
// program writes "Quorel.ini" beside itself), and a "QUIT.SET", which ends it.
struct TProgramCopy {
  QTemporaryDir dir, files;
  QString quit = files.path() + "/QUIT.SET";
  TProgramCopy() { std::ofstream(quit.toStdString()) << "[Common]\r\n"; }
  bool Made() const {
    const QString bin = QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR"));
    for (const char *f : {"travune", "lexi001.dll"})
      if (!QFile::copy(bin + "/" + f, dir.path() + "/" + f)) return false;
    return true;
  }
  // p starts the copy on the simulated box.
  void Prepare(QProcess &p) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TRAVUNE_PORT", "sim");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProgram(dir.path() + "/travune");
    p.setProcessEnvironment(env);
  }
};

// A forked child that talks to path with plain system calls only: it sends
// "identify" and exits 0 when an answer came (4 when the peer closed first).
pid_t AskInChild(const std::string &path, const std::vector<int> &closeFirst) {
  const std::string frame = OutsideMessages::Frame("identify");
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (int f : closeFirst) close(f);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) _exit(2);
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) _exit(3);
  pollfd p{fd, POLLIN, 0};
  char head[4];
  if (poll(&p, 1, -1) != 1 || read(fd, head, 4) != 4) _exit(4);
  _exit(0);
}

// Waits for a child's end while the event loop runs (no limit of the
// test's: its end is the event); its exit code, or -1.
int WaitChild(pid_t pid) {
  int status = 0;
  bool done = false;
  WaitUntil([&] { return done || (done = waitpid(pid, &status, WNOHANG) == pid); });
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the one value a child reports on its non-blocking pipe while the event
// loop runs; false when the pipe closed without it.
template <class T> bool WaitForReport(int fd, T &value) {
  bool told = false, ended = false;
  WaitUntil([&] {
    const ssize_t n = read(fd, &value, sizeof value);
    told = told || n == sizeof value;
    ended = ended || n == 0;
    return told || ended;
  });
  return told;
}

// This program as the lock's holder, answering what others send.
struct TAnsweringProgram {
  TProgramLock lock;
  TOutsideMessageServer server;
  bool Listen(TMainWindow &main) {
    if (lock.Take() != TProgramLock::plTaken) return false;
    server.OnMessage = [&main](const TOutsideMessage &m) { return main.HandleOutsideMessage(m); };
    return server.ListenAsLockHolder(lock);
  }
};

}  // namespace

bool WriteScopeSet(TMainWindow &main, const std::string &dat, int32_t length, const std::function<uint16_t(int32_t)> &sample) {
  TSettings &m = *main.MeasurementSetting;
  main.Setting->CopyTo(m);
  m.SetMeasureMode(mCh1);
  m.SetRecordLength(length);
  m.dtActiveDevice = dtScope;
  if (sample)
    for (int32_t i = 0; i < length; ++i) main.Hardware->pSamples[1][i] = sample(i);
  for (int c = 1; c <= 4; ++c) main.Hardware->FirstRead[c] = 0;
  return main.DataFiles->WriteDataFile(1, dat);
}

TEST(OutsideMessages, ParseAcceptsTheFiveCommandsAndRefusesTheRest) {
  QTemporaryDir tmp;
  const std::string file = tmp.path().toStdString() + "/a.set";
  std::ofstream(file) << "x";
  const std::string dir = tmp.path().toStdString();
  const std::string nbsp = dir + "/\xC2\xA0\xC3\xA4.set";  // U+00A0 and a-umlaut: no control characters
  // Files that exist, so that only their names can refuse them.
  for (const std::string &name : {nbsp, dir + "/a\x7F.set", dir + "/a\xC2\x85.set", dir + "/a\xC2\x9F.set"})
    std::ofstream(name) << "x";
  const struct {
    std::string body;
    bool accepted;
    TOutsideCommand command;
  } cases[] = {
      {"identify", true, ocIdentify},
      {"pause", true, ocPause},
      {"resume", true, ocResume},
      {"open\n" + file, true, ocOpenFile},
      {"open\n" + nbsp, true, ocOpenFile},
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
      {"open\n" + dir + "/a\".set", false, ocPause},  // the opener would drop the quote
      {"open\n" + dir + "/a\x7F.set", false, ocPause},  // DEL
      {"open\n" + dir + "/a\xC2\x85.set", false, ocPause},  // C1 (NEL) in UTF-8
      {"open\n" + dir + "/a\xC2\x9F.set", false, ocPause},  // C1 (APC)
      {"open", false, ocPause},                     // no name at all
      {"lines", false, ocPause},
      {"lines\n", false, ocPause},
  };
  for (const auto &c : cases) {
    std::string why;
    const auto m = OutsideMessages::Parse(c.body, &why);
    EXPECT_EQ(m.has_value(), c.accepted) << c.body.substr(0, 40) << " " << why;
    if (m && c.accepted) {
      EXPECT_EQ(m->Command, c.command);
    }
    if (!c.accepted) {
      // A reason that says something, not just the command's name.
      EXPECT_FALSE(why.empty() || why.back() == ' ' || why.back() == ':') << c.body.substr(0, 40) << " [" << why << "]";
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
  OwnHome home;
  std::string error;
  const std::string path = OutsideMessages::SocketPath(&error);
  ASSERT_FALSE(path.empty()) << error;
  EXPECT_EQ(path, home.Socket());
  struct stat st {};
  ASSERT_EQ(stat((home.Folder()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A socket file nobody listens on (a killed program's) is taken over.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const OutsideMessages::TSocketAddress a(path);
    ASSERT_EQ(bind(fd, a.Address(), a.Length()), 0);
    close(fd);
  }
  TOutsideMessageServer first;
  EXPECT_TRUE(first.Listen(path));
  // A live one is left to its program.
  TOutsideMessageServer second;
  EXPECT_FALSE(second.Listen(path));

  // A folder others can enter is refused by a client, and closed again by
  // the program's side.
  chmod((home.Folder()).c_str(), 0755);
  EXPECT_TRUE(OutsideMessages::SocketPath(&error, false).empty());
  EXPECT_NE(error.find("private"), std::string::npos);
  EXPECT_EQ(OutsideMessages::SocketPath(&error), path) << error;
  ASSERT_EQ(stat((home.Folder()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Whatever stands at the folder's name that is not this user's private
// folder, or a home below a folder another user may change, gives no lock at
// all (nothing else decides), with the reason, which the start tells the
// user. Nothing is made through a link.
TEST(ProgramLock, NoLockWhereAnotherUserMayChangeTheWayToIt) {
  QTemporaryDir work{QString::fromStdString(OwnRuntimeDir() + "/w-XXXXXX")};
  const std::string root = work.path().toStdString();
  const std::string elsewhere = root + "/elsewhere", open = root + "/open";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const struct {
    const char *name;
    std::string home;
    std::function<bool(const std::string &folder)> plant;
    const char *why;
    TProgramLock::TResult taken;
  } plants[] = {
      {"a file", root + "/h1", [](const std::string &f) { return bool(std::ofstream(f)); }, std::strerror(ENOTDIR),
       TProgramLock::plFailed},
      {"a link to a private folder", root + "/h2",
       [&](const std::string &f) { return symlink(elsewhere.c_str(), f.c_str()) == 0; }, std::strerror(ENOTDIR),
       TProgramLock::plFailed},
      {"a FIFO", root + "/h3", [](const std::string &f) { return mkfifo(f.c_str(), 0600) == 0; }, std::strerror(ENOTDIR),
       TProgramLock::plFailed},
      {"a home below a folder anybody may change", open + "/h4", [](const std::string &) { return true; },
       "another user may change", TProgramLock::plFailed},
      {"another user's folder", root + "/h5",
       [](const std::string &f) { return geteuid() == 0 && mkdir(f.c_str(), 0700) == 0 && chown(f.c_str(), 65534, 65534) == 0; },
       "not a private folder", TProgramLock::plFailed},
  };
  for (const auto &p : plants) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(mkdir(p.home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((p.home + "/.cache").c_str(), 0700), 0);
    const std::string saved = std::getenv("HOME");
    setenv("HOME", p.home.c_str(), 1);
    if (!p.plant(p.home + "/.cache/travune")) {
      setenv("HOME", saved.c_str(), 1);
      // Acting as a second user id needs root.
      ASSERT_NE(geteuid(), 0u);
      continue;
    }
    std::string why;
    EXPECT_EQ(TProgramLock::Folder(&why, true), "");
    EXPECT_NE(why.find(p.why), std::string::npos) << why;
    TProgramLock lock;
    EXPECT_EQ(lock.Take(&why), p.taken);
    EXPECT_NE(why.find(p.why), std::string::npos) << why;
    setenv("HOME", saved.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));  // nothing made through the link
  }
}

TEST(OutsideMessages, OversizedOrMalformedFramesAreDropped) {
  EnsureQApp();
  OwnHome home;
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
    ASSERT_TRUE(s.waitForConnected(-1));
    s.write(bytes.data(), static_cast<qint64>(bytes.size()));
    s.flush();
    // Until the server, in this process, drops the connection.
    EXPECT_TRUE(WaitForCondition([&] { return s.state() != QLocalSocket::ConnectedState; })) << "the connection stays";
  };
  sendRaw(std::string("\x7F\xFF\xFF\xFF", 4) + "pause");  // declared 2 GB
  sendRaw(OutsideMessages::Frame("format\nc:"));
  EXPECT_EQ(refused.size(), 2u);
  EXPECT_TRUE(handled.empty());
}

TEST_F(MainWindowTest, AnotherProcessPausesAndResumesTheMeasurements) {
  OwnHome home;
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
    RunUntilEnd(p);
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

// A flood of connections that never send, from another process, with this
// one held to 1,024 file descriptors: the socket keeps serving. When accept
// itself fails (no descriptor left) the server says so and serves again once
// descriptors are free.
TEST(OutsideMessages, AFloodOfSilentPeersAndAFailingAcceptLeaveTheSocketServing) {
  EnsureQApp();
  OwnHome home;
  TOutsideMessageServer server;
  server.IdleTimeoutMs = ProgramLimitMs(500);
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  const std::string path = server.ServerPath();

  int report[2];
  ASSERT_EQ(pipe(report), 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  const pid_t flood = fork();
  if (flood == 0) {
    close(report[0]);
    rlimit lots{4096, 4096};
    setrlimit(RLIMIT_NOFILE, &lots);
    int held = 0;
    for (int i = 0; i < 2000; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) break;
      timeval t{0, 200000};
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
      if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) ++held;
    }
    (void)!write(report[1], &held, sizeof held);
    pause();
    _exit(0);
  }
  close(report[1]);
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit low{1024, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  fcntl(report[0], F_SETFL, O_NONBLOCK);
  int held = -1;
  EXPECT_TRUE(WaitForReport(report[0], held)) << "the flood ended without saying how many connections it holds";
  close(report[0]);
  EXPECT_GT(held, 1500);
  EXPECT_LE(server.Connections(), TOutsideMessageServer::MaxConnections);
  const ClientRun during = RunClient({"--send", "identify"});
  EXPECT_EQ(during.code, 0) << during.err.toStdString();
  EXPECT_EQ(during.out, "1369899008");
  // Peers that never send are dropped after their time.
  EXPECT_TRUE(WaitForCondition([&] { return server.Connections() == 0; }));
  kill(flood, SIGKILL);
  waitpid(flood, nullptr, 0);

  // Every descriptor taken: accept fails while a peer waits.
  testing::internal::CaptureStderr();
  std::vector<int> filler;
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
  const pid_t asker = AskInChild(path, filler);
  // Until the asker has come and the server has failed to take it.
  EXPECT_TRUE(WaitForCondition([&] { return server.AcceptFailing(); }, 60000));
  for (int fd : filler) close(fd);
  EXPECT_EQ(WaitChild(asker), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot accept"), std::string::npos) << said;
  setrlimit(RLIMIT_NOFILE, &saved);
  const ClientRun after = RunClient({"--send", "identify"});
  EXPECT_EQ(after.code, 0);
}

// A peer whose file fails to open gets its refusal at once; the box follows
// and may stay up longer than any connection lives without harm.
TEST_F(MainWindowTest, APeerWhoseOpenFailsIsAnsweredBeforeTheBoxWhichMayCloseLate) {
  OwnHome home;
  AddLanguageFile();
  StartAndWait();
  TOutsideMessageServer server;
  server.OnMessage = [this](const TOutsideMessage &m) { return main->HandleOutsideMessage(m); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  QTemporaryDir dir;
  // Far larger than any settings file: refused as unreadable.
  const std::string set = dir.path().toStdString() + "/big.set";
  std::ofstream(set) << "[Common]\r\n";
  ASSERT_EQ(truncate(set.c_str(), 64 << 20), 0);

  ModalAnswerer boxes;
  QElapsedTimer boxTime;
  bool closed = false;
  boxes.answer = [&](QWidget *m) {
    boxTime.start();
    QTimer::singleShot(6000, m, [m, &closed] {
      ClickMessageBox(m, QMessageBox::Ok);
      closed = true;
    });
  };
  bool boxUpAtAnswer = false;
  const ClientRun r = RunClient({"--send", "open", QString::fromStdString(set)},
                                [&] { boxUpAtAnswer = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); });
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.startsWith("ERROR")) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("too large")) << r.out.toStdString();
  EXPECT_TRUE(boxUpAtAnswer);
  ASSERT_TRUE(WaitForCondition([&] { return closed; }));
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_NE(boxes.seen[0].find("too large"), std::string::npos) << boxes.seen[0];
  WaitForCondition([] { return false; }, 100);
  const ClientRun after = RunClient({"--send", "identify"});
  EXPECT_EQ(after.code, 0);
  EXPECT_EQ(after.out.toULongLong(), OutsideMessages::Handshake + main->Hardware->byInstrumentType);
}

// What the client says when the program cannot take a message.
TEST_F(MainWindowTest, TheClientSaysWhyAMessageWasNotTaken) {
  OwnHome home;
  AddLanguageFile();
  StartAndWait();
  TOutsideMessageServer server;
  server.OnMessage = [this](const TOutsideMessage &m) { return main->HandleOutsideMessage(m); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  QTemporaryDir dir;
  const std::string quoted = dir.path().toStdString() + "/a\"b.set";
  std::ofstream(quoted) << "[Common]\r\n";
  const std::string fifo = dir.path().toStdString() + "/fifo.set";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  // Straight to the socket, past the client's own check: refused with a reason.
  QLocalSocket s;
  s.connectToServer(QString::fromStdString(server.ServerPath()));
  ASSERT_TRUE(s.waitForConnected(-1));
  const std::string frame = OutsideMessages::Frame("open\n" + fifo);
  s.write(frame.data(), static_cast<qint64>(frame.size()));
  QByteArray in;
  WaitForCondition([&] { return (in += s.readAll()).size() > 4 && s.state() != QLocalSocket::ConnectedState; });
  EXPECT_EQ(in.mid(4).toStdString(), "REFUSED open: not a regular file");

  const struct {
    QStringList args;
    int code;
    const char *said;  // on stderr
  } cases[] = {
      {{"--send", "open", QString::fromStdString(quoted)}, 1, "quote"},
      {{"--send", "open", QString::fromStdString(fifo)}, 1, "not a regular file"},
  };
  for (const auto &c : cases) {
    const ClientRun r = RunClient(c.args);
    EXPECT_EQ(r.code, c.code) << c.said;
    EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("no running program")) << r.err.toStdString();
  }
  // A socket folder others may enter is named as the reason.
  chmod((home.Folder()).c_str(), 0755);
  const ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("not a private folder of this user")) << r.err.toStdString();
  chmod((home.Folder()).c_str(), 0700);
}

// "QUIT.SET" while a modal dialog is open: the program ends when the dialog
// closes, not under it.
TEST_F(MainWindowTest, QuitSettingsFileDuringAModalDialogEndsWhenItCloses) {
  AddLanguageFile();
  StartAndWait();
  QTemporaryDir dir;
  const std::string quit = dir.path().toStdString() + "/QUIT.SET";
  std::ofstream(quit) << "[Common]\r\n";
  QDialog dialog(main.get());
  bool exitingUnderDialog = true;
  QTimer::singleShot(0, &dialog, [&] {
    main->HandleOutsideMessage({ocOpenFile, quit});
    QTimer::singleShot(200, &dialog, [&] {
      exitingUnderDialog = main->Exiting;
      dialog.reject();
    });
  });
  dialog.exec();
  EXPECT_FALSE(exitingUnderDialog);
  EXPECT_TRUE(WaitForCondition([this] { return main->Exiting && main->Terminated; }));
}

namespace {

// Answers every box after a while: Yes where there is one, else OK, else the
// button that gives up ("Exit without saving").
void AnswerLate(QWidget *m, int ms) {
  QTimer::singleShot(ms, m, [m] {
    auto *box = qobject_cast<QMessageBox *>(m);
    if (!box) return;
    if (QAbstractButton *yes = box->button(QMessageBox::Yes)) return yes->click();
    if (QAbstractButton *ok = box->button(QMessageBox::Ok)) return ok->click();
    for (QAbstractButton *b : box->buttons())
      if (box->buttonRole(b) == QMessageBox::RejectRole) return b->click();
  });
}

// Sends a frame and lets the connection go without waiting for the answer.
void SendAndGo(const std::string &path, const std::string &body) {
  QLocalSocket s;
  s.connectToServer(QString::fromStdString(path));
  ASSERT_TRUE(s.waitForConnected(-1));
  const std::string frame = OutsideMessages::Frame(body);
  s.write(frame.data(), static_cast<qint64>(frame.size()));
  s.flush();
  s.waitForBytesWritten(-1);
  s.abort();
}

}  // namespace

// "QUIT.SET" from a sender that does not wait, with a "Quorel.ini" that could
// not be read: the exit asks its questions after the answer, the program ends
// through them, and "Yes" to replacing the file writes it anew.
TEST_F(MainWindowTest, QuitSettingsFileFromAGoneSenderEndsThroughTheExitsQuestions) {
  OwnHome home;
  AddLanguageFile();
  WriteIni("[Common]\r\n");
  ASSERT_EQ(truncate(IniPath().toLocal8Bit().constData(), 10LL << 30), 0);  // sparse: far beyond any INI file
  ModalAnswerer boxes;
  // Late enough for the sender's going to be seen while a box is up.
  boxes.answer = [](QWidget *m) { AnswerLate(m, 300); };
  StartAndWait();
  ASSERT_FALSE(main->Terminated);
  TOutsideMessageServer server;
  server.OnMessage = [this](const TOutsideMessage &m) { return main->HandleOutsideMessage(m); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  QTemporaryDir dir;
  const std::string quit = dir.path().toStdString() + "/QUIT.SET";
  std::ofstream(quit) << "[Common]\r\n";

  SendAndGo(server.ServerPath(), "open\n" + quit);
  EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
  WaitFor([] { return false; }, 500);  // nothing may still run on a freed connection
  ASSERT_EQ(boxes.seen.size(), 2u);
  EXPECT_NE(boxes.seen[0].find("too large"), std::string::npos) << boxes.seen[0];
  EXPECT_NE(boxes.seen[1].find("Replace it"), std::string::npos) << boxes.seen[1];
  EXPECT_LT(QFileInfo(IniPath()).size(), 1 << 20);
  EXPECT_NO_THROW(TIniFile(IniPath().toStdString()));
}

// A box raised by a window while an outside open runs (the generator's, for
// a waveform without its companions) stays up longer than a connection may
// idle; its sender gives up, and a message behind it is answered all the same.
TEST_F(WholeProgramTest, ABoxDuringAnOutsideOpenOutlivesItsSenderAndTheMessageBehindIsAnswered) {
  OwnHome home;
  AddLanguageFile();
  MakeProgramWindows();
  TOutsideMessageServer server;
  server.OnMessage = [this](const TOutsideMessage &m) { return main->HandleOutsideMessage(m); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  QTemporaryDir dir;
  const std::string set = dir.path().toStdString() + "/gen.set";
  std::ofstream(set) << "[Common]\r\nActive device=Oscilloscope\r\n[Function generator]\r\n"
                        "Signal type=Arbitrary\r\nWaveformName=wave.dat\r\n";
  std::ofstream(dir.path().toStdString() + "/wave.dat") << "x";
  ModalAnswerer boxes;
  bool closed = false;
  boxes.answer = [&closed](QWidget *m) {
    QTimer::singleShot(6000, m, [m, &closed] {
      ClickMessageBox(m, QMessageBox::Ok);
      closed = true;
    });
  };
  SendAndGo(server.ServerPath(), "open\n" + set);
  ASSERT_TRUE(WaitFor([&] { return !boxes.seen.empty(); }));
  QLocalSocket behind;
  behind.connectToServer(QString::fromStdString(server.ServerPath()));
  ASSERT_TRUE(behind.waitForConnected(-1));
  const std::string frame = OutsideMessages::Frame("identify");
  behind.write(frame.data(), static_cast<qint64>(frame.size()));
  behind.flush();
  QByteArray in;
  const std::string expected = std::to_string(OutsideMessages::Handshake + main->Hardware->byInstrumentType);
  WaitFor([&] { return (in += behind.readAll()).size() >= qsizetype(4 + expected.size()) ||
                       behind.state() == QLocalSocket::UnconnectedState; });
  EXPECT_EQ(in.mid(4).toStdString(), expected);
  ASSERT_TRUE(WaitFor([&] { return closed; }));
  WaitFor([] { return false; }, 300);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_NE(boxes.seen[0].find("File missing"), std::string::npos) << boxes.seen[0];
  const ClientRun after = RunClient({"--send", "identify"});
  EXPECT_EQ(after.code, 0) << after.err.toStdString();
  EXPECT_EQ(after.out.toStdString(), expected);
}

// A second start whose name the running program cannot open never becomes a
// second program: the refusal is printed and the start ends with 1.
TEST_F(MainWindowTest, ASecondStartWithANameItCannotOpenIsRefusedAndNeverASecondProgram) {
  OwnHome home;
  AddLanguageFile();
  StartAndWait();
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  TOutsideMessageServer server;
  server.OnMessage = [this](const TOutsideMessage &m) { return main->HandleOutsideMessage(m); };
  ASSERT_TRUE(server.ListenAsLockHolder(lock));
  QTemporaryDir dir;
  const std::string fifo = dir.path().toStdString() + "/fifo.set";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.path().toStdString() + "/link.set";
  std::ofstream(dir.path().toStdString() + "/real.set") << "[Common]\r\n";
  ASSERT_EQ(symlink((dir.path().toStdString() + "/real.set").c_str(), link.c_str()), 0);
  // A name with a line break: the program would open its first line.
  const std::string broken = dir.path().toStdString() + "/x.SET";
  std::ofstream(broken) << "[Common]\r\n";
  std::ofstream(broken + "\nzzz") << "[Common]\r\n";
  const struct {
    std::string name;
    const char *said;
  } cases[] = {
      {dir.path().toStdString() + "/missing.set", "no such file"},
      {fifo, "not a regular file"},
      {link, "a symbolic link"},
      {dir.path().toStdString(), "not a regular file"},
      {broken + "\nzzz", "control character"},
  };
  // Started without a desktop: the box each would show too is another test's.
  std::vector<std::pair<const char *, QByteArray>> desktop;
  for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (qEnvironmentVariableIsSet(v)) desktop.emplace_back(v, qgetenv(v)), qunsetenv(v);
  for (const auto &c : cases) {
    const ClientRun r = RunClient({QString::fromStdString(c.name)});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
  }
  for (const auto &[v, value] : desktop) qputenv(v, value);
}

// A sustained flood of connections (silent ones, thousands a second) from
// another process, with real "identify" requests among them: the requests
// whose message is in are answered, only silent peers give way.
TEST(OutsideMessages, AFloodOfConnectionsLetsTheRealRequestsThrough) {
  EnsureQApp();
  OwnHome home;
  TOutsideMessageServer server;
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", server.ServerPath().c_str());
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t flood = fork();
  if (flood == 0) {
    close(report[0]);
    std::vector<int> ring(256, -1);
    long made = 0;
    timespec start{}, now{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    do {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      timeval t{0, 200000};  // a connect that waits ends, so that the flood ends on time
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
      if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) ++made;
      int &slot = ring[static_cast<size_t>(made) % ring.size()];
      if (slot >= 0) close(slot);
      slot = fd;
      clock_gettime(CLOCK_MONOTONIC, &now);
    } while (now.tv_sec - start.tv_sec < 6);
    (void)!write(report[1], &made, sizeof made);
    _exit(0);
  }
  close(report[1]);
  fcntl(report[0], F_SETFL, O_NONBLOCK);  // the event loop must run while the flood is on
  WaitForCondition([] { return false; }, 500);
  std::vector<std::unique_ptr<QProcess>> askers;
  for (int i = 0; i < 20; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR")) + "/travune");
    p->setArguments({"--send", "identify"});
    p->start();
    askers.push_back(std::move(p));
    WaitForCondition([] { return false; }, 200);
  }
  int answered = 0;
  for (auto &p : askers) {
    // Its end is the event: the client's own wait for an answer has its limit.
    WaitUntil([&] { return p->state() == QProcess::NotRunning; });
    if (p->exitCode() == 0 &&
        p->readAllStandardOutput().trimmed() == "1369899008")
      ++answered;
  }
  long made = 0;
  EXPECT_TRUE(WaitForReport(report[0], made)) << "the flood ended without saying how many connections it made";
  close(report[0]);
  waitpid(flood, nullptr, 0);
  std::printf("flood: %ld connections in 6 s; %d of 20 requests answered\n", made, answered);
  // Far more than are held at once, however busy the machine: silent peers gave way.
  EXPECT_GT(made, 10 * TOutsideMessageServer::MaxConnections);
  EXPECT_GE(answered, 19);
}

// The socket file removed while the program runs: it is made again and the
// program is reached within a few seconds.
TEST(OutsideMessages, ARemovedSocketFileIsMadeAgain) {
  EnsureQApp();
  OwnHome home;
  TOutsideMessageServer server;
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
  const std::string path = server.ServerPath();
  ASSERT_EQ(unlink(path.c_str()), 0);
  struct stat st {};
  EXPECT_TRUE(WaitForCondition([&] { return lstat(path.c_str(), &st) == 0; }));
  const ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "1369899008");
}

// An outside open of a file the opener can do nothing with is answered
// "ERROR" and why, judged by extension and content; a settings file or a data
// file set is taken.
TEST_F(MainWindowTest, AnOutsideOpenOfAFileOfNoUseIsAnsweredWithWhy) {
  AddLanguageFile();
  StartAndWait();
  TAppFiles &files = *main->Hosts->Files;
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(files.SaveSettingsFile(dir + "/good.SET"));
  ASSERT_TRUE(files.WriteDataFile(1, dir + "/good.DAT"));
  for (const char *companion : {"/bad.GEG", "/bad.REF"})
    QFile::copy(QString::fromStdString(dir + "/good" + std::string(companion).substr(4)),
                QString::fromStdString(dir + companion));
  std::ofstream(dir + "/bad.DAT") << "no samples here\r\n";
  std::ofstream(dir + "/lone.dat") << "no samples here\r\n";
  std::ofstream(dir + "/bad.xyz") << "[Common]\r\n";
  std::ofstream(dir + "/prose.set") << "A letter, not settings.\r\n";
  const struct {
    std::string name;
    const char *answer;  // the beginning of the answer
    const char *why;
  } cases[] = {
      {dir + "/good.SET", "OK", ""},
      {dir + "/good.DAT", "OK", ""},
      {dir + "/bad.xyz", "ERROR", "neither a settings file"},
      {dir + "/prose.set", "ERROR", "no section"},
      {dir + "/lone.dat", "ERROR", "File missing"},
      // Beside another save's GEG: refused by its check before it is parsed.
      {dir + "/bad.DAT", "ERROR", "come from different saves"},
  };
  std::vector<std::string> shown;
  main->ShowError = [&](const QString &t) { shown.push_back(t.toStdString()); };
  for (const auto &c : cases) {
    const std::string answer = main->HandleOutsideMessage({ocOpenFile, c.name});
    EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.name << ": " << answer;
    EXPECT_NE(answer.find(c.why), std::string::npos) << c.name << ": " << answer;
  }
  // The user at the program learns each refusal as well, once answered.
  EXPECT_TRUE(shown.empty());
  WaitFor([&] { return shown.size() == 4; });
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].rfind("Error opening " + dir + "/bad.xyz : ", 0), 0u) << shown[0];
}

// Whether a name is a settings file or a data file set is read from the
// extension of its file name alone, by the answer and by the opening that
// follows, on every path a name comes in: a ".set" in a folder's name or
// inside the file's name leaves a data set a data set, and a settings file
// named ".DAT" is no data set: it is refused, never answered "OK" to open
// nothing.
TEST_F(WholeProgramTest, AFileOpensAsItsExtensionSaysOnEveryPath) {
  OwnHome home;
  AddLanguageFile();
  MakeProgramWindows();
  TAnsweringProgram answering;
  ASSERT_TRUE(answering.Listen(*main));
  std::vector<std::string> shown;
  main->ShowError = [&](const QString &t) { shown.push_back(t.toStdString()); };
  ModalAnswerer boxes;
  boxes.answer = [](QWidget *m) {
    if (auto *d = qobject_cast<QDialog *>(m)) QTimer::singleShot(0, d, [d] { d->reject(); });
  };
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  constexpr int32_t kDataLength = 700, kSetLength = 3000, kOwnLength = 1000;
  // Binary sets: no reader of settings files takes one for its own.
  main->asApplicationSetting->SetDataFileType(ftBinary);
  enum TKind { kSettings, kData, kNeither };
  auto make = [&](const std::string &name, TKind kind) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(name)).path()));
    if (kind == kData) {
      ASSERT_TRUE(WriteScopeSet(*main, name, kDataLength, [](int32_t i) { return uint16_t(0x8000 + i * 16); }));
      return;
    }
    // Saved under a settings file's own name, then given the one of the case.
    s.SetRecordLength(kSetLength);
    s.dtActiveDevice = dtScope;
    const std::string made = dir + "/made.SET";
    QFile::remove(QString::fromStdString(made));
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(made));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(made), QString::fromStdString(name)));
  };
  const struct {
    std::string name;
    TKind made, opens;
  } names[] = {
      {dir + "/my.settings/x.DAT", kData, kData},
      {dir + "/exp.SETUP/y.dat", kData, kData},
      {dir + "/run.set1.DAT", kData, kData},
      {dir + "/exp.SETUP/scope.SET", kSettings, kSettings},
      {dir + "/my.dat/s.set", kSettings, kSettings},
      {dir + "/S.SET.DAT", kSettings, kNeither},
      {dir + "/S.SET.bak", kSettings, kNeither},
  };
  for (const auto &c : names) ASSERT_NO_FATAL_FAILURE(make(c.name, c.made));
  // Each path's answer: "OK", "ERROR", or none (the command line's opener).
  auto client = [](const QStringList &args) { return RunClient(args).code == 0 ? "OK" : "ERROR"; };
  const struct {
    const char *name;
    std::function<std::string(const std::string &)> send;
  } paths[] = {
      {"the message", [&](const std::string &f) { return main->HandleOutsideMessage({ocOpenFile, f}); }},
      {"--send open", [&](const std::string &f) { return client({"--send", "open", QString::fromStdString(f)}); }},
      {"a second start", [&](const std::string &f) { return client({QString::fromStdString(f)}); }},
      {"the command line", [&](const std::string &f) {
         main->DataFiles->OpenParameterFile(f);
         return std::string();
       }},
  };
  for (const auto &p : paths)
    for (const auto &c : names) {
      SCOPED_TRACE(c.name + " by " + p.name);
      s.SetRecordLength(kOwnLength);
      main->LoadedDataFileName.clear();
      main->DataFileLoaded = false;
      shown.clear();
      const std::string answer = p.send(c.name);
      // Everything queued before this marker has run.
      bool done = false;
      main->QueueOutsideAction([&done] { done = true; });
      ASSERT_TRUE(WaitFor([&] { return done; }));
      QCoreApplication::processEvents();
      if (!answer.empty()) EXPECT_EQ(answer.substr(0, 5), c.opens == kNeither ? "ERROR" : "OK") << answer;
      switch (c.opens) {
        case kData:
          EXPECT_TRUE(realScope->isVisible());
          EXPECT_EQ(main->LoadedDataFileName, c.name);
          EXPECT_EQ(main->MeasurementSetting->lRecordLength(), kDataLength);
          EXPECT_EQ(hw.pSamples[1][kDataLength - 1], uint16_t(0x8000 + (kDataLength - 1) * 16));
          break;
        case kSettings:
          EXPECT_EQ(s.lRecordLength(), kSetLength);
          EXPECT_NE(main->LoadedDataFileName, c.name);
          break;
        case kNeither:
          EXPECT_EQ(s.lRecordLength(), kOwnLength);
          EXPECT_TRUE(main->LoadedDataFileName.empty());
          // The user at the program is told as the sender is.
          if (!answer.empty()) EXPECT_EQ(shown.size(), 1u);
          break;
      }
    }
}

// A peer is answered in the protocol's fixed English, bytes of UTF-8, whatever
// the program's language; the user's box says the same in the language. Each
// error an open, pause or resume can meet, in Russian and in Japanese (whose
// code pages made "ERROR " followed by CP1251 or Shift-JIS bytes).
TEST_F(MainWindowTest, EveryErrorAnswerIsTheProtocolsEnglishWhateverTheLanguage) {
  const QDir bin(QString::fromStdString(BinDir()));
  for (const QString &f : bin.entryList({"lexi*.dll"}, QDir::Files)) ASSERT_TRUE(QFile::copy(bin.filePath(f), progDir.path() + "/" + f));
  StartAndWait();
  TAppFiles &files = *main->Hosts->Files;
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(files.SaveSettingsFile(dir + "/good.SET"));
  std::ofstream(dir + "/nul.SET") << std::string(4096, '\0');
  std::filesystem::create_symlink(dir + "/good.SET", dir + "/link.SET");
  std::ofstream(dir + "/big.SET") << "[Common]\r\n";
  ASSERT_EQ(truncate((dir + "/big.SET").c_str(), 5 << 20), 0);
  std::ofstream(dir + "/other.xyz") << "[Common]\r\n";
  std::ofstream(dir + "/lone.DAT") << "no samples here\r\n";
  // Beside a FIFO in its settings' place.
  std::ofstream(dir + "/odd.DAT") << "no samples here\r\n";
  std::ofstream(dir + "/odd.REF") << "[Common]\r\n";
  ASSERT_EQ(mkfifo((dir + "/odd.GEG").c_str(), 0600), 0);
  // A voltmeter log whose column heads name no display.
  TSettings volt;
  volt.dtActiveDevice = dtVolt;
  ASSERT_TRUE(volt.SaveToFile(dir + "/log.GEG"));
  ASSERT_TRUE(volt.SaveToFile(dir + "/log.REF"));
  std::ofstream(dir + "/log.DAT") << "Time between measurements         : 0.10s\t\r\nDate          Time          \t\r\n"
                                     "14-12-2026    12:00:00      0.501       0.200       \r\n";

  // The answers, by the protocol's sentences; the box shows the language's
  // sentence of the same fault (its words before the first value).
  auto own = [](auto s) { return std::function<QString()>([s] { return LangText::OwnQ(s); }); };
  const struct {
    std::string name, answer;
    std::function<QString()> shown;
  } cases[] = {
      {dir + "/absent.SET", "ERROR no such settings file", own(&TOwnStrings::NoSuchSettingsFile)},
      {dir + "/nul.SET", "ERROR no settings file: it has no section", own(&TOwnStrings::SettingsFileNoSection)},
      {dir + "/link.SET", "ERROR a symbolic link: nothing is read or written through it (the link and its file stay as they are)",
       own(&TOwnStrings::FileIsLink)},
      {dir + "/big.SET", "ERROR too large (5242880 bytes; a file of this kind holds at most 4194304)", own(&TOwnStrings::FileTooLarge)},
      {dir + "/other.xyz", "ERROR neither a settings file (.SET) nor a data file set (.DAT)", own(&TOwnStrings::NotSettingsNorData)},
      {dir + "/lone.DAT", "ERROR File missing: " + dir + "/lone.GEG", [] { return LangText::AppQ(322); }},
      {dir + "/odd.DAT", "ERROR " + dir + "/odd.GEG: not a regular file", own(&TOwnStrings::NotRegularFile)},
      {dir + "/log.DAT",
       "ERROR the column heads of this voltmeter log were not recognised (a last header line naming the displays, such as "
       "\"Display 1,1\"), so its values cannot be read",
       own(&TOwnStrings::VoltLogHeadsUnknown)},
  };
  std::vector<QString> shown;
  main->ShowError = [&](const QString &t) { shown.push_back(t); };
  for (TLanguage language : {lRussian, lJapanese}) {
    ASSERT_TRUE(main->ChangeLanguage(language));
    for (const auto &c : cases) {
      SCOPED_TRACE(std::to_string(int(language)) + " " + c.name);
      shown.clear();
      EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, c.name}), c.answer);
      ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
      const QString sentence = c.shown(), words = sentence.left(sentence.indexOf(QLatin1Char('%'))).trimmed();
      ASSERT_TRUE(std::any_of(words.begin(), words.end(), [](QChar ch) { return ch.unicode() > 127; })) << words.toStdString();
      EXPECT_TRUE(shown.front().contains(words)) << shown.front().toStdString();
    }
  }
  // Once the end is taken, in the language still.
  std::ofstream(dir + "/QUIT.SET") << "[Common]\r\n";
  main->ShowError = nullptr;
  EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, dir + "/QUIT.SET"}), "OK");
  const std::string ending = "ERROR the program is ending";
  EXPECT_EQ(main->HandleOutsideMessage({ocPause, ""}), ending);
  EXPECT_EQ(main->HandleOutsideMessage({ocResume, ""}), ending);
  EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, dir + "/good.SET"}), ending);
  EXPECT_EQ(main->HandleOutsideMessage({ocIdentify, ""}), std::to_string(OutsideMessages::Handshake + main->Hardware->byInstrumentType));
  EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
}

// A query creates nothing: in a home without the program's folder, the
// client says that no program answered and leaves none behind.
TEST(OutsideMessages, AQueryCreatesNoDirectory) {
  EnsureQApp();
  OwnHome home;
  const ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("no running program")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.Path() + "/.cache")));
}

// A socket folder that cannot be had at start (a file took its name) is
// tried again, with one line on stderr, and served once it can be had; a
// folder removed later is made again.
TEST(OutsideMessages, ASocketDirectoryUnusableAtStartIsTriedAgain) {
  EnsureQApp();
  OwnHome home;
  const std::string dir = home.Folder();
  ASSERT_EQ(mkdir((home.Path() + "/.cache").c_str(), 0700), 0);
  std::ofstream(dir) << "taken";
  TOutsideMessageServer server;
  server.WatchMs = 100;
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  testing::internal::CaptureStderr();
  std::string error;
  EXPECT_FALSE(server.ListenAtUserSocket(&error));
  EXPECT_NE(error.find(dir + ": " + std::strerror(ENOTDIR)), std::string::npos) << error;
  WaitForCondition([] { return false; }, 500);
  ASSERT_EQ(unlink(dir.c_str()), 0);
  EXPECT_TRUE(WaitForCondition([&] { return !server.ServerPath().empty(); }));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "travune: listening for messages from outside on " + home.Socket() + "\n");
  ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();

  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WaitForCondition([&] { return QFileInfo::exists(QString::fromStdString(home.Socket())); }));
  r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// A settings file near its size cap opens with work linear in its size:
// padded to 4 MiB, the program's own settings file takes some 5 to 40 times
// the work of opening it as saved; sections looked up by walking those read
// so far take some 2,000 times.
TEST_F(WholeProgramTest, ASettingsFileNearItsCapOpensInLinearTime) {
  AddLanguageFile();
  MakeProgramWindows();
  QTemporaryDir dir;
  main->Setting->SetRecordLength(5000);
  const std::string saved = dir.path().toStdString() + "/saved.SET", padded = dir.path().toStdString() + "/padded.SET",
                    twin = dir.path().toStdString() + "/twin.SET";
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(saved));
  {
    // Comment labels and keys of no owner; its twin differs in one byte, so
    // that each of them read after the other is parsed afresh.
    std::string text = ReadWholeFile(saved);
    const std::size_t size = 4u << 20;
    int n = 0;
    while (text.size() < size / 2) text += "[Label " + std::to_string(++n) + "]\r\nText=a comment label\r\n";
    text += "[Padding]\r\n";
    while (text.size() < size - 1024) text += "Key" + std::to_string(++n) + "=a value\r\n";
    std::ofstream(padded, std::ios::binary) << text;
    text[text.find("Text=a comment label") + 5] = 'b';
    std::ofstream(twin, std::ios::binary) << text;
  }
  const auto open = [&](const std::string &set) {
    main->Setting->SetRecordLength(1000);
    main->DataFiles->OpenParameterFile(set);
    EXPECT_EQ(main->Setting->lRecordLength(), 5000);
  };
  bool other = false;
  EXPECT_LT(CpuTimeGrowth([&] { open(saved); }, [&] { open((other = !other) ? twin : padded); }), 200);
}

// The program lock: one holder per user and home, whatever becomes of the
// program's folder (removed, opened to others) and whatever the environment
// of a start (no runtime folder, one too long for a socket, another
// temporary folder); once the program is gone the next start is the program.
TEST(ProgramLock, OneHolderPerUserWhateverBecomesOfItsFolder) {
  OwnHome home;
  const std::string dir = home.Folder();
  auto first = std::make_unique<TProgramLock>();
  TProgramLock second;
  std::string why;
  ASSERT_EQ(first->Take(&why), TProgramLock::plTaken) << why;
  EXPECT_EQ(second.Take(), TProgramLock::plHeldByOther);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(second.Take(), TProgramLock::plHeldByOther);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(second.Take(), TProgramLock::plHeldByOther);
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string longRuntime = home.Path() + "/" + std::string(120, 'r');
  ASSERT_EQ(mkdir(longRuntime.c_str(), 0700), 0);
  const std::vector<std::pair<const char *, const char *>> environments = {
      {"XDG_RUNTIME_DIR", nullptr}, {"XDG_RUNTIME_DIR", longRuntime.c_str()}, {"TMPDIR", "/"},
      {"XDG_CACHE_HOME", "/"}};
  for (const auto &[name, value] : environments) {
    SCOPED_TRACE(name);
    const char *had = std::getenv(name);
    const std::string saved = had ? had : "";
    value ? setenv(name, value, 1) : unsetenv(name);
    TProgramLock third;
    EXPECT_EQ(third.Take(), TProgramLock::plHeldByOther);
    had ? setenv(name, saved.c_str(), 1) : unsetenv(name);
  }
  first.reset();
  EXPECT_EQ(second.Take(&why), TProgramLock::plTaken) << why;
  EXPECT_TRUE(second.Held());
}

// The socket of the lock holder replaced by a regular file or by another
// program's socket, or its directory opened to others: the holder makes it
// again and is reached there.
TEST(ProgramLock, TheHolderMakesItsSocketAgainWhateverTookItsPlace) {
  EnsureQApp();
  OwnHome home;
  const std::string dir = home.Folder();
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  TOutsideMessageServer server;
  server.WatchMs = 100;
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  ASSERT_TRUE(server.ListenAsLockHolder(lock));
  const std::string path = server.ServerPath();
  // Until the watch has made the socket again: asked until it answers.
  auto reached = [&] {
    return WaitForCondition([&] {
      const ClientRun r = RunClient({"--send", "identify"});
      return r.code == 0 && r.out == "1369899008";
    });
  };
  const std::function<void()> takeovers[] = {
      [&] {
        ASSERT_EQ(unlink(path.c_str()), 0);
        std::ofstream(path) << "a file";
      },
      [&] {
        ASSERT_EQ(unlink(path.c_str()), 0);
        TOutsideMessageServer squatter;
        ASSERT_TRUE(squatter.Listen(path));
        WaitForCondition([] { return false; }, 300);
      },
      [&] { ASSERT_EQ(chmod(dir.c_str(), 0755), 0); },
  };
  testing::internal::CaptureStderr();
  for (const auto &takeover : takeovers) {
    takeover();
    EXPECT_TRUE(reached());
  }
  testing::internal::GetCapturedStderr();
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// Two starts 0.1 s apart, ten times, in a program directory of their own:
// the first is the program; the second hands it its file ("QUIT.SET") and
// ends at once; the program opens the file and so ends as well. (On a busy
// machine the second may reach the lock first: it is the program then, opens
// its own file, and the first, with nothing to hand over, says so and ends.)
TEST(ProgramLock, TwoStartsCloseTogetherMakeOneProgramWhichOpensTheSecondsFile) {
  EnsureQApp();
  OwnHome home;
  TProgramCopy prog;
  ASSERT_TRUE(prog.Made());
  int secondFirst = 0;
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE(run);
    QProcess first, second;
    for (QProcess *p : {&first, &second}) prog.Prepare(*p);
    second.setArguments({prog.quit});
    first.start();
    WaitForCondition([] { return false; }, 100);
    second.start();
    // Each start's end is the event waited for, however long a busy machine
    // takes; one that never ends is ctest's to end.
    EXPECT_TRUE(WaitForEnd(second));
    EXPECT_TRUE(WaitForEnd(first));
    const QString said = first.readAllStandardError() + second.readAllStandardError();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << said.toStdString();
    if (first.exitCode() != 0) {
      EXPECT_EQ(first.exitCode(), 1);
      EXPECT_TRUE(said.contains("the program already runs")) << said.toStdString();
      ++secondFirst;
    }
  }
  EXPECT_LT(secondFirst, 10);
  // The program wrote its settings beside itself, as Exit does.
  EXPECT_TRUE(QFile::exists(prog.dir.path() + "/Quorel.ini"));
}

// The socket's folder removed, lock file and all, while the program runs, and
// a start right after, ten times: the start finds the program there and ends;
// the program is reached again at its socket, made anew.
TEST(ProgramLock, TheSocketFolderRemovedMakesNoSecondProgram) {
  EnsureQApp();
  OwnHome home;
  const std::string dir = home.Folder();
  TProgramCopy prog;
  ASSERT_TRUE(prog.Made());
  QProcess program;
  prog.Prepare(program);
  program.start();
  auto listens = [&] { return QFileInfo::exists(QString::fromStdString(home.Socket())); };
  // Until it listens or has ended.
  WaitForCondition([&] { return listens() || program.state() == QProcess::NotRunning; });
  ASSERT_TRUE(listens()) << program.readAllStandardError().toStdString();
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE(run);
    std::filesystem::remove_all(dir);
    QProcess second;
    prog.Prepare(second);
    second.start();
    EXPECT_TRUE(WaitForEnd(second));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("the program already runs"));
    ASSERT_EQ(program.state(), QProcess::Running);
  }
  WaitForCondition([&] { return listens() || program.state() == QProcess::NotRunning; });
  ASSERT_TRUE(listens()) << program.readAllStandardError().toStdString();
  const ClientRun reached = RunClient({"--send", "identify"});
  EXPECT_EQ(reached.code, 0) << reached.err.toStdString();
  program.kill();
  WaitForEnd(program);
}

namespace {

// Starts racing for the lock: each a forked child, in an environment of its
// own (a runtime folder too long for a socket, none, one below a folder
// others may change, another network namespace where that can be had), all
// let go at once; each reports what Take gave it, and a winner holds the
// lock until the round is over.
struct TRaceRound {
  std::vector<char> results;  // 'T' taken, 'H' held by another, 'F' failed, '?' no report
};
TRaceRound RaceForTheLock(int starts, const std::vector<std::function<void()>> &environments) {
  int go[2], done[2], report[2];
  TRaceRound round;
  if (pipe(go) != 0 || pipe(done) != 0 || pipe(report) != 0) return round;
  std::vector<pid_t> children;
  for (int i = 0; i < starts; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      close(done[1]);
      close(report[0]);
      environments[static_cast<std::size_t>(i) % environments.size()]();
      char c;
      (void)!read(go[0], &c, 1);
      TProgramLock lock;
      const TProgramLock::TResult r = lock.Take();
      c = r == TProgramLock::plTaken ? 'T' : r == TProgramLock::plHeldByOther ? 'H' : 'F';
      (void)!write(report[1], &c, 1);
      (void)!read(done[0], &c, 1);  // held until the round ends
      _exit(0);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(done[0]);
  close(report[1]);
  (void)!write(go[1], std::string(static_cast<std::size_t>(starts), 'g').data(), static_cast<std::size_t>(starts));
  for (int i = 0; i < starts; ++i) {
    char c = '?';
    if (read(report[0], &c, 1) != 1) c = '?';
    round.results.push_back(c);
  }
  close(go[1]);
  close(done[1]);
  close(report[0]);
  for (const pid_t pid : children) waitpid(pid, nullptr, 0);
  return round;
}

}  // namespace

// Four starts racing, 50 rounds, each start in another environment of the
// same user and home (a runtime folder too long for a socket or below a
// folder others may change, none, another network namespace): one program
// each round, and the others find it held.
TEST(ProgramLock, FourStartsRacingMakeOneProgramInEveryRound) {
  OwnHome home;
  const std::string longRuntime = home.Path() + "/" + std::string(120, 'r');
  const std::string open = home.Path() + "/open", below = open + "/run";
  ASSERT_EQ(mkdir(longRuntime.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(below.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const std::vector<std::function<void()>> environments = {
      [&] { setenv("XDG_RUNTIME_DIR", longRuntime.c_str(), 1); },
      [] { unsetenv("XDG_RUNTIME_DIR"); },
      [&] { setenv("XDG_RUNTIME_DIR", below.c_str(), 1); },
      // Another network namespace where this user may make one (root).
      [] { (void)unshare(CLONE_NEWNET); },
  };
  for (int round = 1; round <= 50; ++round) {
    SCOPED_TRACE(round);
    const TRaceRound r = RaceForTheLock(4, environments);
    ASSERT_EQ(r.results.size(), 4u);
    EXPECT_EQ(std::count(r.results.begin(), r.results.end(), 'T'), 1) << std::string(r.results.begin(), r.results.end());
    EXPECT_EQ(std::count(r.results.begin(), r.results.end(), 'H'), 3) << std::string(r.results.begin(), r.results.end());
  }
}

namespace {

// A server that answers every message "OK" and keeps what it was sent.
struct TTakingServer {
  std::vector<TOutsideMessage> taken;
  TOutsideMessageServer server;
  TTakingServer() {
    server.OnMessage = [this](const TOutsideMessage &m) {
      taken.push_back(m);
      return std::string("OK");
    };
  }
};

// A start of "travune ARGS" whose stderr is read as it comes; env changes
// the test's environment for it.
struct TStart : TProgramRun {
  explicit TStart(const QStringList &args, const std::function<void(QProcessEnvironment &)> &env = {}) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (env) env(e);
    Start(QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR")) + "/travune", args, e);
  }
};

}  // namespace

// A second start while the program makes its windows (its event loop not
// running yet, as on a loaded machine or behind a question) is answered at
// once and ends, its file kept for the main window. A program that does not
// answer at all (stopped, or its window busy) leaves a start with a file
// told within the step's limit, on the desktop too, that the file was not
// opened, never waiting for ever.
TEST(ProgramLock, AStartIsAnsweredWhileTheProgramStartsAndToldWhenItDoesNotAnswer) {
  EnsureQApp();
  OwnHome home;
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  QTemporaryDir files;
  const std::string set = files.path().toStdString() + "/late.SET";
  std::ofstream(set) << "[Common]\r\n";
  {
    TEarlyAnswers answers(lock.Listener());
    const ClientRun second = RunClient({QString::fromStdString(set)});
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    const std::vector<TOutsideMessage> taken = answers.Stop();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].Command, ocOpenLines);
    EXPECT_EQ(taken[0].Argument, set);
  }
  // Nobody answers at the socket now, as with a stopped program.
  TStart third({QString::fromStdString(set)}, [](QProcessEnvironment &e) {
    e.insert("TRAVUNE_SEND_WAIT_MS", "300");
    e.insert("QT_QPA_PLATFORM", "offscreen");
  });
  EXPECT_TRUE(third.Says("said on the desktop")) << third.said.toStdString();
  EXPECT_TRUE(third.said.contains("did not answer within 300 ms")) << third.said.toStdString();
  EXPECT_TRUE(third.said.contains(QString::fromStdString(set + " was not opened"))) << third.said.toStdString();
  // The program answers again (continued, its window free): the message a
  // start left at the socket before it gave up is not carried out, as its
  // user was told; a sender still waiting (its writing side shut, as a
  // script's may be) is served. Early and once the windows are made.
  struct TBehind {
    std::unique_ptr<QLocalSocket> waiting;
    std::unique_ptr<TStart> identify;  // ends once the server came past both
    // Once the waiting sender has its answer and the identify has ended.
    bool Served() const {
      return (waiting->bytesAvailable() >= 4 || waiting->state() != QLocalSocket::ConnectedState) &&
             identify->p.state() == QProcess::NotRunning;
    }
  };
  auto leaveBehind = [&set](bool shutWriting) {
    {
      TStart gaveUp({QString::fromStdString(set)}, [](QProcessEnvironment &e) {
        e.insert("TRAVUNE_SEND_WAIT_MS", "300");
        e.insert("QT_QPA_PLATFORM", "offscreen");
      });
      EXPECT_TRUE(gaveUp.Says("was not opened")) << gaveUp.said.toStdString();
    }
    TBehind b;
    b.waiting = std::make_unique<QLocalSocket>();
    b.waiting->connectToServer(QString::fromStdString(OutsideMessages::SocketPath()));
    EXPECT_TRUE(b.waiting->waitForConnected(-1));
    const int fd = int(b.waiting->socketDescriptor());
    const std::string frame = OutsideMessages::Frame("open\n" + set);
    EXPECT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size()));
    if (shutWriting) ::shutdown(fd, SHUT_WR);
    b.identify = std::make_unique<TStart>(QStringList{"--send", "identify"});
    return b;
  };
  {
    const TBehind b = leaveBehind(true);
    TEarlyAnswers again(lock.Listener());
    WaitUntil([&] { return b.Served(); });
    EXPECT_EQ(b.identify->p.exitCode(), 0) << b.identify->said.toStdString();
    EXPECT_EQ(again.Stop().size(), 1u) << "only the waiting sender's open is taken";
  }
  {
    const TBehind b = leaveBehind(false);
    TOutsideMessageServer server;
    int opens = 0;
    server.OnMessage = [&opens](const TOutsideMessage &m) {
      opens += m.Command != ocIdentify;
      return std::string("1369899008");
    };
    ASSERT_TRUE(server.ListenAsLockHolder(lock));
    WaitUntil([&] { return b.Served(); });
    EXPECT_EQ(b.identify->p.exitCode(), 0) << b.identify->said.toStdString();
    EXPECT_EQ(opens, 1) << "only the waiting sender's open is carried out";
  }
}

// The program never gives way: its lock file removed and locked by
// another process, it goes on, says so once and is reached at its socket; a
// start meanwhile finds it there and is not the program; its folder renamed
// away and back, the file it holds is kept.
TEST(ProgramLock, ALockFileRemovedOrTakenLeavesTheProgramReachable) {
  EnsureQApp();
  OwnHome home;
  const std::string dir = home.Folder();
  const std::string file = TProgramLock::LockPath(dir);
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  TOutsideMessageServer server;
  server.WatchMs = 50;
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  bool takenOver = false;
  server.OnTakenOver = [&] { takenOver = true; };
  ASSERT_TRUE(server.ListenAsLockHolder(lock));
  // Renamed away and back: the same file, kept.
  ASSERT_EQ(rename(dir.c_str(), (dir + ".away").c_str()), 0);
  ASSERT_EQ(rename((dir + ".away").c_str(), dir.c_str()), 0);
  lock.Keep();
  EXPECT_TRUE(lock.Held());
  // Removed: a start finds the program at its socket, and is not one.
  ASSERT_EQ(unlink(file.c_str()), 0);
  TProgramLock second;
  EXPECT_EQ(second.Take(), TProgramLock::plHeldByOther);
  // Removed and locked by another process: the program goes on, reached.
  testing::internal::CaptureStderr();
  unlink(file.c_str());
  const int other = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(WaitForCondition([&] { return !lock.Held(); }));
  WaitForCondition([] { return false; }, 20 * server.WatchMs);
  EXPECT_FALSE(server.ServerPath().empty());
  EXPECT_FALSE(takenOver);
  const ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "1369899008");
  TProgramLock third;
  EXPECT_EQ(third.Take(), TProgramLock::plHeldByOther);
  close(other);
  // Let go by the other process: held again.
  EXPECT_TRUE(WaitForCondition([&] { return lock.Held(); }));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("this program goes on"), std::string::npos) << said;
}

// The folder removed whole, lock file, socket and all: a start before the
// holder looked again is not the program (the holder is found at the name
// nothing removes) and reaches the holder once it has made its socket again.
// Another program taking both where that name cannot be asked (another
// network namespace): the holder learns that it was taken over (to end in
// order, with the Exit's questions) and no longer listens.
TEST(ProgramLock, AFolderRemovedWholeMakesNoSecondProgram) {
  EnsureQApp();
  OwnHome home;
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  TOutsideMessageServer server;
  server.WatchMs = 50;
  server.OnMessage = [](const TOutsideMessage &) { return std::string("1369899008"); };
  int takenOver = 0;
  server.OnTakenOver = [&] { ++takenOver; };
  ASSERT_TRUE(server.ListenAsLockHolder(lock));
  testing::internal::CaptureStderr();
  std::filesystem::remove_all(home.Folder());
  {
    TProgramLock next;
    EXPECT_EQ(next.Take(), TProgramLock::plHeldByOther);
  }
  EXPECT_TRUE(WaitForCondition([&] { return TProgramLock::ProgramListens(home.Socket()); }));
  const ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "1369899008");
  // Taken over from another network namespace, where one can be made.
  std::filesystem::remove_all(home.Folder());
  int report[2], done[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(done), 0);
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    close(done[1]);
    bool apart = unshare(CLONE_NEWNET) == 0;
    if (!apart && unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
      apart = getuid() == uid;
    }
    char c = 'u';
    TProgramLock next;
    if (apart) c = next.Take() == TProgramLock::plTaken ? 'T' : 'H';
    (void)!write(report[1], &c, 1);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  close(report[1]);
  close(done[0]);
  char c = '?';
  if (read(report[0], &c, 1) != 1) c = '?';
  if (c == 'T') EXPECT_TRUE(WaitForCondition([&] { return takenOver > 0; }));
  close(done[1]);
  close(report[0]);
  waitpid(child, nullptr, 0);
  testing::internal::GetCapturedStderr();
  if (c == 'u') GTEST_SKIP() << "no network namespace of its own can be made here";
  ASSERT_EQ(c, 'T');
  EXPECT_EQ(takenOver, 1);
  EXPECT_TRUE(server.ServerPath().empty());
}

namespace {

// Calls back at each showing of the widget it filters.
class TOnShow : public QObject {
 public:
  explicit TOnShow(std::function<void()> shown) : shown_(std::move(shown)) {}

 protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Show) shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};

}  // namespace

// A file handed over while the program is still starting (its windows made,
// the start-up tick to come: a second start waits only for the socket) is
// opened once the start is done: the window it names comes up with every
// menu it needs in place.
TEST_F(WholeProgramTest, AFileHandedOverDuringTheStartIsOpenedOnceStarted) {
  AddLanguageFile();
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/spectrum.set";
  std::ofstream(path) << "[Common]\r\nActive device=Spectrum analyzer\r\n";
  std::vector<std::string> errors;
  bool shownBeforeTheMenus = false;
  TOnShow onShow([&] { shownBeforeTheMenus = shownBeforeTheMenus || !Logged("menus"); });
  MakeProgramWindows([&] {
    main->ShowError = [&errors](const QString &text) { errors.push_back(text.toStdString()); };
    realSpectrum->installEventFilter(&onShow);
    // The start-up tick a second after the first activation, as in the program.
    TMainWindow::StartupDelayMs = 1000;
    EXPECT_EQ(main->HandleOutsideMessage({ocOpenLines, path}), "OK");
  });
  EXPECT_TRUE(WaitFor([this] { return realSpectrum->isVisible(); }));
  EXPECT_FALSE(shownBeforeTheMenus);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

namespace {

// Runs "travune ARGS" to its end in env (the test's own, changed).
ClientRun RunIn(const std::function<void(QProcessEnvironment &)> &change, const QStringList &args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  change(env);
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProgram(QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR")) + "/travune");
  p.setArguments(args);
  const bool ran = RunUntilEnd(p);
  ClientRun r;
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  r.code = ran && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

}  // namespace

// One program per user, whatever the environment of a start: the program
// started with a runtime folder; its clients and a second start without one
// and with another temporary folder (as an ssh or su shell may have), with a
// runtime folder whose path leaves no room for a socket, and with one below a
// folder another user may change (never used). Each finds the program at its
// socket beside the lock at once; the second start hands its file over and
// ends, and the program opens it.
TEST(ProgramLock, StartsInEveryEnvironmentOfTheUserFindTheOneProgram) {
  EnsureQApp();
  OwnHome home;
  TProgramCopy prog;
  ASSERT_TRUE(prog.Made());
  QTemporaryDir work;
  const std::string w = work.path().toStdString();
  const std::string longRuntime = w + "/" + std::string(std::max<std::ptrdiff_t>(1, 100 - std::ptrdiff_t(w.size())), 'r');
  const std::string otherTmp = w + "/tmp";
  for (const std::string &d : {longRuntime, otherTmp}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  struct TEnvironment {
    const char *what;
    std::function<void(QProcessEnvironment &)> change;
    std::string runtime;  // where no socket folder may be made
  };
  std::vector<TEnvironment> environments = {
      {"no runtime folder, another temporary folder",
       [&](QProcessEnvironment &e) {
         e.remove("XDG_RUNTIME_DIR");
         e.insert("TMPDIR", QString::fromStdString(otherTmp));
       }},
      {"a runtime folder too long for a socket",
       [&](QProcessEnvironment &e) { e.insert("XDG_RUNTIME_DIR", QString::fromStdString(longRuntime)); }, longRuntime},
  };
  const std::string shared = w + "/shared", below = shared + "/runtime";
  if (geteuid() == 0) {
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(below.c_str(), 0700), 0);
    ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
    environments.push_back({"a runtime folder below another user's folder",
                            [&](QProcessEnvironment &e) { e.insert("XDG_RUNTIME_DIR", QString::fromStdString(below)); },
                            below});
  }
  QProcess program;
  prog.Prepare(program);
  program.start();
  ClientRun first;
  // Until its windows are made it answers with no instrument known yet.
  ASSERT_TRUE(WaitForCondition([&] {
    first = RunClient({"--send", "identify"});
    return (first.code == 0 && first.out != QString::number(OutsideMessages::Handshake)) ||
           program.state() != QProcess::Running;
  }));
  ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  for (const TEnvironment &e : environments) {
    SCOPED_TRACE(e.what);
    const ClientRun r = RunIn(e.change, {"--send", "identify"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, first.out);
    if (!e.runtime.empty()) EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(e.runtime + "/travune")));
  }
  const ClientRun second = RunIn(environments[0].change, {prog.quit});
  EXPECT_EQ(second.code, 0) << second.err.toStdString();
  EXPECT_TRUE(WaitForEnd(program));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// A start in another network namespace meets the same lock and reaches the
// program at its socket. A lock file held by a process of this user that
// does not listen leaves a start with a file told within its limit, on the
// desktop too, that the file was not opened, never waiting for ever nor
// starting beside it.
TEST(ProgramLock, AStartElsewhereMeetsTheLockAndOneThatCannotReachItSaysSo) {
  EnsureQApp();
  OwnHome home;
  {
    TProgramLock lock;
    ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t start = fork();
    if (start == 0) {
      close(report[0]);
      char c = unshare(CLONE_NEWNET) == 0 ? 'n' : 'u';
      TProgramLock second;
      if (c == 'n')
        c = second.Take() != TProgramLock::plHeldByOther ? 'l'
            : !TProgramLock::ProgramListens(OutsideMessages::SocketPath(nullptr, false)) ? 's'
                                                                                          : 'n';
      (void)!write(report[1], &c, 1);
      _exit(0);
    }
    close(report[1]);
    char c = '?';
    if (read(report[0], &c, 1) != 1) c = '?';
    close(report[0]);
    waitpid(start, nullptr, 0);
    if (c != 'u') {
      EXPECT_NE(c, 'l') << "a start in another network namespace took the lock";
      EXPECT_NE(c, 's') << "a start in another network namespace did not reach the program";
    }
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // A process of this user holding the lock file that never listens.
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    const int fd = open(TProgramLock::LockPath(home.Folder()).c_str(), O_RDWR | O_CREAT, 0600);
    const char c = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'k' : 'x';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  if (read(ready[0], &c, 1) != 1) c = '?';
  close(ready[0]);
  const std::unique_ptr<void, std::function<void(void *)>> reap(reinterpret_cast<void *>(1), [holder](void *) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  });
  ASSERT_EQ(c, 'k');
  QTemporaryDir files;
  const std::string set = files.path().toStdString() + "/late.SET";
  std::ofstream(set) << "[Common]\r\n";
  TStart start({QString::fromStdString(set)}, [](QProcessEnvironment &e) {
    e.insert("TRAVUNE_SEND_WAIT_MS", "300");
    e.insert("QT_QPA_PLATFORM", "offscreen");
  });
  EXPECT_TRUE(start.Says("said on the desktop")) << start.said.toStdString();
  EXPECT_TRUE(start.said.contains("cannot be reached from here")) << start.said.toStdString();
  EXPECT_TRUE(start.said.contains("was not opened")) << start.said.toStdString();
}

// Another user connecting in a loop is counted, not echoed: the first
// refusal is said at once, the rest in one line with how many (at most one a
// period, the last when the server goes), and none is served.
TEST(OutsideMessages, PeersOfAnotherUserAreCountedNotEchoed) {
  EnsureQApp();
  OwnHome home;
  constexpr int kPeers = 1000;
  int refused = 0, answered = 0;
  testing::internal::CaptureStderr();
  {
    TOutsideMessageServer server;
    server.ServedUser = getuid() + 1;  // every peer here is another user's
    server.OnRefused = [&](const std::string &) { ++refused; };
    server.OnMessage = [&](const TOutsideMessage &) { return ++answered, std::string("OK"); };
    ASSERT_TRUE(server.Listen(OutsideMessages::SocketPath()));
    const OutsideMessages::TSocketAddress a(server.ServerPath());
    for (int done = 0; done < kPeers;) {
      std::vector<int> peers;
      for (int i = 0; i < 50 && done < kPeers; ++i, ++done) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(connect(fd, a.Address(), a.Length()), 0);
        peers.push_back(fd);
      }
      EXPECT_TRUE(WaitForCondition([&] { return refused == done; }));
      for (const int fd : peers) close(fd);
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(said, "travune: a connection of another user was refused\n"
                  "travune: " + std::to_string(kPeers - 1) + " connections of other users were refused\n");
}

// A socket listening where the program would, with room for `backlog`
// clients waiting to be taken; -1 with errno where it cannot.
static int ListenAsTheProgram(const OutsideMessages::TSocketAddress &a, int backlog) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, a.Address(), a.Length()) != 0 || listen(fd, backlog) != 0) {
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// A program that ends while a client waits for its answer (the connection
// closed before an answer came) is said to have ended, not to have kept the
// client waiting.
TEST(OutsideMessages, AClientWhoseProgramEndsSaysThatItEnded) {
  EnsureQApp();
  OwnHome home;
  const std::string path = OutsideMessages::SocketPath();
  const OutsideMessages::TSocketAddress a(path);
  const int listener = ListenAsTheProgram(a, 4);
  ASSERT_GE(listener, 0) << std::strerror(errno);
  // Takes the message whole, then ends without an answer.
  std::thread ending([listener] {
    const int peer = accept(listener, nullptr, nullptr);
    char buf[64];
    (void)!read(peer, buf, sizeof buf);
    close(peer);
  });
  const ClientRun r = RunClient({"--send", "identify"});
  ending.join();
  close(listener);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("ended before it answered")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("did not answer in time")) << r.err.toStdString();
}

// The program answers from its first moment: while a start-up box is up (a
// "Quorel.ini" too large to read), "identify" is answered (no instrument
// known yet) and "pause" and a file are taken, to be carried out once the
// box is answered.
TEST(ProgramLock, TheProgramAnswersWhileAStartUpBoxIsUp) {
  EnsureQApp();
  OwnHome home;
  TProgramCopy prog;
  ASSERT_TRUE(prog.Made());
  std::ofstream(prog.dir.path().toStdString() + "/Quorel.ini") << std::string(5 << 20, '\0');
  QProcess program;
  prog.Prepare(program);
  program.start();
  ClientRun identify;
  ASSERT_TRUE(WaitForCondition([&] {
    identify = RunClient({"--send", "identify"});
    return identify.code == 0 || program.state() != QProcess::Running;
  }));
  ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  EXPECT_EQ(identify.out, QString::number(OutsideMessages::Handshake));
  for (const QStringList &args : {QStringList{"--send", "pause"}, QStringList{"--send", "open", prog.quit}}) {
    const ClientRun r = RunClient(args);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "OK");
  }
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  WaitForEnd(program);
}

// A client asks the kernel who listens before it sends a byte: to a socket of
// another user's process in the socket's place it sends nothing and says so.
TEST(OutsideMessages, AClientSendsNothingToAnotherUsersListener) {
  if (geteuid() != 0) GTEST_SKIP() << "cannot run: acting as a second user id needs root, and this runs as user "
                                   << geteuid();
  EnsureQApp();
  OwnHome home;
  const std::string path = OutsideMessages::SocketPath();
  ASSERT_FALSE(path.empty());
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t other = fork();
  if (other == 0) {
    close(report[0]);
    // Bound where only this user may bind, then listening as another user.
    const OutsideMessages::TSocketAddress a(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    long got = -1;
    if (bind(fd, a.Address(), a.Length()) == 0 && setgroups(0, nullptr) == 0 && setgid(65534) == 0 &&
        setuid(65534) == 0 && listen(fd, 4) == 0) {
      (void)!write(report[1], &got, sizeof got);
      // What each client sent before it went.
      for (int n = 0; n < 2; ++n) {
        const int peer = accept(fd, nullptr, nullptr);
        char buf[64];
        got = 0;
        for (ssize_t k; (k = read(peer, buf, sizeof buf)) > 0;) got += k;
        close(peer);
        (void)!write(report[1], &got, sizeof got);
      }
    }
    _exit(0);
  }
  close(report[1]);
  long got = 0;
  ASSERT_EQ(read(report[0], &got, sizeof got), ssize_t(sizeof got)) << "the other user's listener did not start";
  std::string answer, error;
  EXPECT_EQ(OutsideMessages::Send("identify", answer, ProgramLimitMs(), path, &error), OutsideMessages::srForeign);
  EXPECT_NE(error.find("another user (65534)"), std::string::npos) << error;
  EXPECT_EQ(read(report[0], &got, sizeof got), ssize_t(sizeof got));
  EXPECT_EQ(got, 0);
  const ClientRun r = RunClient({"--send", "identify"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("another user")) << r.err.toStdString();
  EXPECT_EQ(read(report[0], &got, sizeof got), ssize_t(sizeof got));
  EXPECT_EQ(got, 0);
  close(report[0]);
  EXPECT_EQ(WaitChild(other), 0);
}

// A recording no file holds is never thrown away unasked: a settings file
// from outside that would close the recorder (one for the scope, or
// "QUIT.SET") asks first, in the program's language, once the recording it
// came during has stopped and holds the samples taken, whichever way it came (another program's "--send
// open", a second start's file, forwarded lines, the opener as the command
// line calls it). Left unopened, nothing changes and the recording stays;
// discarded, the file opens; saved, the recording is written and then the
// file opens. A recording written before is not asked about.
TEST_F(WholeProgramTest, AFileFromOutsideAsksBeforeItClosesARecordingNotSaved) {
  OwnHome home;
  AddLanguageFile();
  MakeProgramWindows();
  TAnsweringProgram answering;
  ASSERT_TRUE(answering.Listen(*main));
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  QTemporaryDir dir;
  const std::string scopeSet = dir.path().toStdString() + "/scope.SET", quit = dir.path().toStdString() + "/QUIT.SET";
  // A file sent during a recording comes while it runs: that recording is
  // one no machine ends before the message (ten minutes at its rate).
  constexpr int32_t kFileLength = 5000, kRecording = 64, kLongRecording = 60000;
  s.SetRecordLength(kFileLength);
  s.dtActiveDevice = dtScope;
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(scopeSet));
  std::ofstream(quit) << "[Common]\r\n";
  // A data set of the scope, as a file manager hands one over.
  const std::string scopeDat = dir.path().toStdString() + "/scope.DAT";
  ASSERT_TRUE(WriteScopeSet(*main, scopeDat, kFileLength, [](int32_t i) { return uint16_t(0x8000 + (i % 100) * 64); }));
  // A recording of the recorder; `during` runs once it has taken some samples.
  auto record = [&](const std::function<void()> &during) {
    if (main->ScopeButton->isChecked()) {
      main->ScopeButton->setChecked(false);
      main->ScopeButtonClick();
    }
    if (!main->TransButton->isChecked()) {
      main->TransButton->setChecked(true);
      main->TransButtonClick();
    }
    s.HoldNotification();
    s.SetMeasureMode(mCh12);
    s.SetTransSampleTime(during ? 0.01L : 0.002L);
    s.SetRecordLength(during ? kLongRecording : kRecording);
    s.ReleaseNotification();
    TStepper step("a recording", [&] {
      if (!main->TransRecording || hw.lTransientCount < 8) return false;
      if (during) during();
      return true;
    });
    realTrans->RecordGivenUp();  // the record before is the test's to replace
    realTrans->StartButtonClick();
    ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
  };
  const struct {
    const char *path;
    std::string file;
    std::function<void()> send;
    bool duringRecording;
  } paths[] = {
      {"--send open", scopeSet, [&] { EXPECT_EQ(RunClient({"--send", "open", QString::fromStdString(scopeSet)}).code, 0); }, false},
      {"a second start's file", scopeSet, [&] { EXPECT_EQ(RunClient({QString::fromStdString(scopeSet)}).code, 0); }, false},
      {"sent during the recording", scopeSet, [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, scopeSet}), "OK"); }, true},
      {"forwarded lines", scopeSet, [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenLines, scopeSet + "\nsecond"}), "OK"); }, false},
      {"the command line's opener", scopeSet, [&] { main->DataFiles->OpenParameterFile(scopeSet); }, false},
      {"QUIT.SET", quit, [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, quit}), "OK"); }, false},
      // A data set opens as the scope's File menu reads one.
      {"--send open a data set", scopeDat,
       [&] { EXPECT_EQ(RunClient({"--send", "open", QString::fromStdString(scopeDat)}).code, 0); }, false},
      {"a second start's data set", scopeDat, [&] { EXPECT_EQ(RunClient({QString::fromStdString(scopeDat)}).code, 0); },
       false},
      {"a data set sent during the recording", scopeDat,
       [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, scopeDat}), "OK"); }, true},
  };
  const QString question = LangText::OwnQ(&TOwnStrings::UnsavedRecordQuestion)
                               .arg(QStringLiteral("%1"), LangText::AppQ(offsetof(TAppStrings, TransientRecorder)));
  ASSERT_TRUE(question.contains("%1"));
  int saves = 0;
  for (const auto &p : paths)
    for (const std::string answer : {"LeaveFileUnopened", "SaveRecord", "DiscardRecord"}) {
      // The program's end is left to its own tests.
      if (p.file == quit && answer != "LeaveFileUnopened") continue;
      SCOPED_TRACE(std::string(p.path) + ", " + answer);
      const std::string saved = dir.path().toStdString() + "/saved" + std::to_string(++saves) + ".DAT";
      main->ChooseFile = [saved](auto &&...) { return saved; };
      // The question as it comes, and the recording it asks about.
      QString asked;
      bool whileRecording = false, unsaved = false;
      std::vector<uint16_t> samples;
      TStepper reply("the question", [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "UnsavedRecordQuestion") return false;
        asked = box->text();
        whileRecording = main->TransRecording;
        unsaved = realTrans->HoldsUnsavedRecord();
        samples.assign(hw.pSamples[1], hw.pSamples[1] + main->MeasurementSetting->lRecordLength());
        Later(box->findChild<QPushButton *>(QString::fromStdString(answer)));
        return true;
      });
      ASSERT_NO_FATAL_FAILURE(record(p.duringRecording ? p.send : std::function<void()>()));
      if (!p.duringRecording) p.send();
      ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
      EXPECT_EQ(asked, question.arg(QString::fromStdString(p.file)));
      EXPECT_FALSE(whileRecording);
      EXPECT_TRUE(unsaved);
      // A file sent during the recording stops it rather than wait for its end.
      if (p.duringRecording) {
        EXPECT_GE(samples.size(), size_t(8));
        EXPECT_LT(samples.size(), size_t(kLongRecording));
      } else {
        EXPECT_EQ(samples.size(), size_t(kRecording));
      }
      ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
      QCoreApplication::processEvents();
      if (answer == "LeaveFileUnopened") {
        EXPECT_TRUE(realTrans->isVisible());
        EXPECT_TRUE(realTrans->HoldsUnsavedRecord());
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), hw.pSamples[1]));
        EXPECT_EQ(s.lRecordLength(), p.duringRecording ? kLongRecording : kRecording);
        EXPECT_FALSE(main->EndPending());
        continue;
      }
      ASSERT_TRUE(WaitFor([&] { return main->ScopeButton->isChecked() && s.lRecordLength() == kFileLength; }));
      EXPECT_FALSE(realTrans->isVisible());
      // The set is the scope's record, its window shown.
      if (p.file == scopeDat) {
        EXPECT_TRUE(realScope->isVisible());
        EXPECT_TRUE(main->DataFileLoaded);
        EXPECT_EQ(main->LoadedDataFileName, scopeDat);
        EXPECT_EQ(main->MeasurementSetting->lRecordLength(), kFileLength);
        EXPECT_EQ(hw.pSamples[1][kFileLength - 1], uint16_t(0x8000 + 99 * 64));
      }
      if (answer == "SaveRecord") {
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));
        TSettings written;
        written.LoadFromFile(saved.substr(0, saved.size() - 3) + "GEG", 15);
        EXPECT_EQ(written.lRecordLength(), int32_t(samples.size()));
      } else {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(saved)));
      }
    }

  // Written by the user first: the file opens without a question.
  ASSERT_NO_FATAL_FAILURE(record({}));
  main->ChooseFile = [&](auto &&...) { return dir.path().toStdString() + "/own.DAT"; };
  realTrans->SaveWavButtonClick();
  ASSERT_FALSE(realTrans->HoldsUnsavedRecord());
  ModalAnswerer boxes;
  EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, scopeSet}), "OK");
  ASSERT_TRUE(WaitFor([&] { return main->ScopeButton->isChecked() && s.lRecordLength() == kFileLength; }));
  EXPECT_TRUE(boxes.seen.empty());
}


// The functions of the program's sources that call one of `call`, by name
// ("TTrans::StartButtonClick", or a free function's own name). A function
// begins on a line of its own at the margin; its definition is no call.
std::set<std::string> CallersInSources(const std::vector<std::string> &calls) {
  std::set<std::string> callers;
  const std::regex head(R"(^[A-Za-z][^(;=]*?\b((?:\w+::)*~?\w+)\()");
  for (const auto &e : std::filesystem::recursive_directory_iterator(SourceDirFile("src"))) {
    if (e.path().extension() != ".cpp") continue;
    std::ifstream in(e.path());
    std::string line, function;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, head)) {
        function = m[1];
        continue;
      }
      for (const std::string &c : calls)
        if (line.find(c) != std::string::npos && line.find("//") > line.find(c)) callers.insert(function);
    }
  }
  return callers;
}

// Every path that would replace or clear the recorder's record while it holds
// a recording no file holds asks once, in the program's language: save the
// record, discard it or stay. Those are the window closed (its button, its
// close box, Exit, the main window's close box, the end of the session, a
// settings file, "QUIT.SET" or a data set from outside in either variant), a
// new recording (the Start button, its key, its menu), a set read into it (the
// File menu, the "O" button, a settings file naming its set in the
// single-window variant) and Erase. Staying keeps the window, its record and
// the program as they were; saving writes the record before the path goes on,
// discarding lets it go without a second question on the way. A path that
// closes the window taken while the recording runs stops it first: the
// question comes once the samples taken are held, and is about them. The
// paths are those of the program's sources: each function that calls the one
// question has its row, and nothing else replaces the record.
TEST_F(WholeProgramTest, EveryPathThatWouldCloseAnUnsavedRecordingAsksOnce) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  TMenuContext &ctx = main->Hosts->Menus->Context();
  QTemporaryDir dir;
  constexpr int32_t kRecording = 500, kTakenFirst = 20, kSetLength = 300;
  // A recording; `during` runs inside its loop once it has taken some samples,
  // on a clock slow enough that it is far from done then. The record before
  // it is the test's to replace.
  auto record = [&](const std::function<void()> &during, int32_t length = 500) {
    if (main->ScopeButton->isChecked()) {
      main->ScopeButton->setChecked(false);
      main->ScopeButtonClick();
    }
    if (!main->TransButton->isChecked()) main->TransButton->click();
    ASSERT_TRUE(realTrans->isVisible());
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetTransSampleTime(during ? 0.01L : 0.0002L);
    s.SetRecordLength(length);
    s.ReleaseNotification();
    std::optional<TStepper> step;
    if (during)
      step.emplace("a path while recording", [&] {
        if (!main->TransRecording || hw.lTransientCount < kTakenFirst) return false;
        during();
        return true;
      });
    realTrans->RecordGivenUp();
    realTrans->StartButtonClick();
    ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
    if (!during) ASSERT_TRUE(realTrans->HoldsUnsavedRecord());
  };
  // Files from outside that would close the recorder: the scope's settings,
  // the end of the program and a data set; the recorder's settings with its
  // set beside them, which the single-window variant reads into it.
  const std::string scopeSet = dir.path().toStdString() + "/scope.SET", quit = dir.path().toStdString() + "/QUIT.SET",
                    recDat = dir.path().toStdString() + "/rec.DAT", recSet = dir.path().toStdString() + "/rec.SET";
  s.dtActiveDevice = dtScope;
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(scopeSet));
  std::ofstream(quit) << "[Common]\r\n";
  ASSERT_NO_FATAL_FAILURE(record({}, kSetLength));
  main->ChooseFile = [recDat](auto &&...) { return recDat; };
  realTrans->SaveWavButtonClick();
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(recDat)));
  s.dtActiveDevice = dtTrans;
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(recSet));
  auto send = [&](const std::string &file) { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, file}), "OK"); };
  auto transMenu = [&](std::initializer_list<int> at) { MenuClick(ctx, ctx.Menus.MainMenu(mwTrans).At(at)); };
  // What the path leaves once it went on.
  enum TOutcome { kCloses, kEnds, kRecordsAnew, kErases, kReadsSet };
  const struct {
    const char *path;
    std::function<void()> take;
    const char *via;  // the function through which it asks
    TOutcome outcome;
    std::string file;  // the file from outside the question names
    bool whileRecording = true;  // the path can be taken while a recording runs
    uint16_t variant = 2;
  } paths[] = {
      {"the recorder's button", [&] { main->TransButton->click(); }, "TMainWindow::TransButtonClick", kCloses, {}},
      {"the recorder's close box", [&] { realTrans->close(); }, "TTrans::closeEvent", kCloses, {}},
      {"the main window's close box", [&] { main->close(); }, "TMainWindow::ExitButtonClick", kEnds, {}},
      {"the Exit button", [&] { main->ExitButton->click(); }, "TMainWindow::ExitButtonClick", kEnds, {}},
      // Refused for now whatever the answer: the program ends through Exit.
      {"the end of the session", [&] { EXPECT_FALSE(main->MayEndSession()); }, "TMainWindow::MayEndSession", kEnds, {}},
      {"a settings file from outside", [&] { send(scopeSet); }, "TAppFileHost::MayCloseWindows", kCloses, scopeSet},
      {"QUIT.SET from outside", [&] { send(quit); }, "TAppFileHost::MayCloseWindows", kEnds, quit},
      {"a data set from outside", [&] { send(recDat); }, "TAppFileHost::MayCloseWindows", kCloses, recDat},
      {"a data set from outside, single-window variant", [&] { send(recDat); }, "TAppFileHost::MayCloseWindows",
       kCloses, recDat, true, 1},
      {"the recorder's settings and set, single-window variant", [&] { send(recSet); },
       "TAppFileHost::MayCloseWindows", kReadsSet, recSet, true, 1},
      {"the Start button", [&] { realTrans->StartButton->click(); }, "TTrans::StartButtonClick", kRecordsAnew, {}, false},
      {"the Start key", [&] { realTrans->FormKeyDown(VK_S, 0); }, "TTrans::StartButtonClick", kRecordsAnew, {}, false},
      {"Measure, Start", [&] { transMenu({1, 9}); }, "TTrans::StartButtonClick", kRecordsAnew, {}, false},
      {"the Erase button", [&] { realTrans->EraseButton->click(); }, "TTrans::EraseButtonClick", kErases, {}, false},
      {"File, Read waveform", [&] { transMenu({0, 6}); }, "TMainWindow::ReadDataSet", kReadsSet, {}, false},
      {"the O button", [&] { realTrans->ReadWavButton->click(); }, "TMainWindow::ReadDataSet", kReadsSet, {}, false},
  };
  // Each function that asks is a path of the table, and whatever replaces or
  // clears the record asks first: a function that does calls the question
  // itself or is the question (a settings file's opener asks through its
  // host), and the recorder freshly shown holds nothing to ask about.
  {
    std::set<std::string> vias;
    for (const auto &p : paths) vias.insert(p.via);
    EXPECT_EQ(CallersInSources({"MayReplaceRecorderRecord("}), vias);
    std::set<std::string> asking = CallersInSources({"MayReplaceRecorderRecord(", "MayCloseWindows("});
    // The clear and the reader's wrapper are checked at their own callers.
    asking.insert({"TMainWindow::MayReplaceRecorderRecord", "TTrans::FormShow", "TTrans::EraseRecord",
                   "TAppFiles::ReadDataFile"});
    for (const std::string &f : CallersInSources({"ReleaseHeldRecord(", "EraseRecord(", "MayDropUnsavedRecord(",
                                                 "ReadDataFile(", "HideForm(TransWindow)"}))
      EXPECT_TRUE(asking.count(f)) << f << " replaces the recorder's record without asking";
  }
  const QString window = LangText::AppQ(offsetof(TAppStrings, TransientRecorder));
  const QString question = LangText::OwnQ(&TOwnStrings::UnsavedCloseQuestion).arg(window);
  int saves = 0;
  for (const bool running : {false, true})
    for (const auto &p : paths)
      for (const std::string answer : {"StayWithRecord", "DiscardRecord", "SaveRecord"}) {
        if (running && !p.whileRecording) continue;
        // The program's end with a save is the last case below.
        if (p.outcome == kEnds && answer != "StayWithRecord") continue;
        SCOPED_TRACE(std::string(p.path) + (running ? " while recording, " : ", ") + answer);
        const std::string saved = dir.path().toStdString() + "/saved" + std::to_string(++saves) + ".DAT";
        main->ChooseFile = [saved, recDat](const QString &, const std::string &, const QString &, const QString &,
                                           bool save) { return save ? saved : recDat; };
        TUnsavedAnswers answers;
        // A file's question stays by leaving the file unopened.
        answers.answer = answer == "StayWithRecord" && !p.file.empty() ? "LeaveFileUnopened" : answer;
        // What the question is about, as it shows.
        bool recordingAsked = true;
        int32_t held = 0;
        std::vector<uint16_t> samples;
        answers.atAsk = [&] {
          recordingAsked = main->TransRecording;
          held = main->MeasurementSetting->lRecordLength();
          samples.assign(hw.pSamples[1], hw.pSamples[1] + held);
        };
        if (running) {
          ASSERT_NO_FATAL_FAILURE(record([&] {
            hw.nProductVariant = p.variant;
            p.take();
          }));
        } else {
          ASSERT_NO_FATAL_FAILURE(record({}));
          hw.nProductVariant = p.variant;
          p.take();
        }
        ASSERT_TRUE(WaitFor([&] { return answers.asked > 0 && QApplication::activeModalWidget() == nullptr; }));
        // Everything queued before this marker has run.
        bool done = false;
        main->QueueOutsideAction([&done] { done = true; });
        ASSERT_TRUE(WaitFor([&] { return done; }));
        QCoreApplication::processEvents();
        hw.nProductVariant = 2;
        if (!main->isVisible()) main->show();
        EXPECT_EQ(answers.asked, 1);
        EXPECT_EQ(answers.text, p.file.empty() ? question
                                               : LangText::OwnQ(&TOwnStrings::UnsavedRecordQuestion)
                                                     .arg(QString::fromStdString(p.file), window));
        EXPECT_FALSE(recordingAsked);
        // A recording stopped early holds the samples it took, and only those.
        if (running) {
          EXPECT_GE(held, kTakenFirst);
          EXPECT_LT(held, kRecording);
          EXPECT_EQ(held, hw.lTransientCount);
        } else {
          EXPECT_EQ(held, kRecording);
        }
        EXPECT_FALSE(main->Exiting || main->Terminated || main->EndTaken());
        if (answer == "StayWithRecord") {
          EXPECT_TRUE(realTrans->isVisible());
          EXPECT_TRUE(main->TransButton->isChecked());
          EXPECT_TRUE(realTrans->HoldsUnsavedRecord());
          EXPECT_EQ(main->MeasurementSetting->lRecordLength(), held);
          EXPECT_TRUE(std::equal(samples.begin(), samples.end(), hw.pSamples[1]));
          continue;
        }
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(saved)), answer == "SaveRecord");
        if (answer == "SaveRecord") {
          TSettings written;
          written.LoadFromFile(saved.substr(0, saved.size() - 3) + "GEG", 15);
          EXPECT_EQ(written.lRecordLength(), held);
        }
        switch (p.outcome) {
          case kCloses:
            EXPECT_FALSE(realTrans->isVisible());
            EXPECT_FALSE(main->TransButton->isChecked());
            // A data set is the scope's, as its own File menu reads one.
            if (p.file == recDat) {
              EXPECT_TRUE(main->ScopeButton->isChecked());
              EXPECT_EQ(main->MeasurementSetting->lRecordLength(), kSetLength);
              EXPECT_EQ(main->LoadedDataFileName, recDat);
            }
            break;
          case kRecordsAnew:
            ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
            EXPECT_TRUE(realTrans->isVisible());
            // Only a new recording's record is one not saved again.
            EXPECT_TRUE(realTrans->HoldsUnsavedRecord());
            break;
          case kErases:
            EXPECT_TRUE(realTrans->isVisible());
            EXPECT_FALSE(realTrans->HoldsRecord());
            break;
          case kReadsSet:
            EXPECT_TRUE(realTrans->isVisible());
            EXPECT_EQ(main->MeasurementSetting->lRecordLength(), kSetLength);
            EXPECT_EQ(main->LoadedDataFileName, recDat);
            break;
          case kEnds: break;
        }
      }

  // A recording written already (as automatic saving writes each) is
  // replaced unasked.
  {
    ASSERT_NO_FATAL_FAILURE(record({}));
    main->ChooseFile = [&](auto &&...) { return dir.path().toStdString() + "/written.DAT"; };
    realTrans->SaveWavButtonClick();
    ASSERT_FALSE(realTrans->HoldsUnsavedRecord());
    TUnsavedAnswers answers;
    realTrans->StartButtonClick();
    ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
    EXPECT_EQ(answers.asked, 0);
  }

  // The recorder's own settings from outside leave its record alone: they
  // neither stop a recording nor ask, and once it has ended by itself, its
  // record is the one taken, whole.
  {
    for (const std::string &file : {recSet})
      for (const bool running : {false, true}) {
        SCOPED_TRACE(file + (running ? " while recording" : ""));
        TUnsavedAnswers answers;
        answers.answer = "LeaveFileUnopened";
        bool sent = false;
        if (running) {
          ASSERT_NO_FATAL_FAILURE(record([&] {
            send(file);
            sent = true;
          }));
        } else {
          ASSERT_NO_FATAL_FAILURE(record({}));
          send(file);
          sent = true;
        }
        ASSERT_TRUE(sent);
        std::vector<uint16_t> samples(hw.pSamples[1], hw.pSamples[1] + kRecording);
        // Everything queued before this marker has run.
        bool done = false;
        main->QueueOutsideAction([&done] { done = true; });
        ASSERT_TRUE(WaitFor([&] { return done; }));
        EXPECT_EQ(answers.asked, 0);
        EXPECT_TRUE(realTrans->isVisible());
        EXPECT_EQ(main->MeasurementSetting->lRecordLength(), kRecording);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), hw.pSamples[1]));
      }
  }

  // A voltmeter log being written: every path that ends the program asks once
  // whether to end it. Staying, the log goes on writing lines under its Stop
  // box, and the program runs on.
  {
    TUnsavedAnswers discard;
    discard.answer = "DiscardRecord";
    main->TransButton->click();
    ASSERT_TRUE(WaitFor([&] { return !realTrans->isVisible() && QApplication::activeModalWidget() == nullptr; }));
  }
  main->VoltButton->click();
  ASSERT_TRUE(realVolt->isVisible());
  const std::string log = dir.path().toStdString() + "/log.DAT";
  realVolt->ChooseLogFile = [log] { return log; };
  realVolt->Meter.rMeasureTime = 0.5;
  realVolt->SettingsToggle(5);  // mean values off: a line per step
  auto logLines = [&] {
    std::ifstream in(log);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  };
  const QString logQuestion = LangText::OwnQ(&TOwnStrings::LogEndQuestion).arg(realVolt->windowTitle());
  {
    TUnsavedAnswers answers;
    answers.answer = "StayWithRecord";
    size_t row = 0;
    std::ptrdiff_t linesBefore = -1;
    TStepper step("paths during a log", [&] {
      if (!realVolt->LogDialog || QApplication::activeModalWidget() != realVolt->LogDialog) return false;
      // Each path once the log has written a line since the last one's question.
      if (logLines() <= linesBefore) return false;
      // The program's own paths: a file from outside waits for the log's end.
      while (row < std::size(paths) && (paths[row].outcome != kEnds || !paths[row].file.empty())) ++row;
      if (row == std::size(paths)) {
        Later(realVolt->LogDialog->CancelButton);
        return true;
      }
      SCOPED_TRACE(std::string(paths[row].path) + " during a log");
      const int asked = answers.asked;
      paths[row].take();
      EXPECT_EQ(answers.asked, asked + 1);
      EXPECT_EQ(answers.text, logQuestion);
      EXPECT_TRUE(realVolt->LogBeingWritten());
      EXPECT_FALSE(main->Exiting || main->Terminated || main->EndTaken());
      linesBefore = logLines();
      ++row;
      return false;
    });
    realVolt->SaveAquisitionClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.asked, 3);
    EXPECT_FALSE(main->Exiting || main->Terminated);
  }
  main->VoltButton->click();
  ASSERT_FALSE(realVolt->isVisible());

  // Exit with the record saved first: written, then the program ends.
  const std::string last = dir.path().toStdString() + "/last.DAT";
  main->ChooseFile = [last](auto &&...) { return last; };
  ASSERT_NO_FATAL_FAILURE(record({}));
  TUnsavedAnswers answers;
  answers.answer = "SaveRecord";
  main->ExitButton->click();
  ASSERT_TRUE(WaitFor([&] { return main->Terminated; }));
  EXPECT_EQ(answers.asked, 1);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(last)));
}

// A question answered Stay leaves nothing behind: whichever path asked first
// (and whether it came during the recording), every other path asks again
// after it, in each order.
TEST_F(WholeProgramTest, AfterStayEveryPathAsksAgain) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  QTemporaryDir dir;
  const std::string set = dir.path().toStdString() + "/set.DAT";
  auto record = [&](bool slow) {
    if (!main->TransButton->isChecked()) main->TransButton->click();
    ASSERT_TRUE(realTrans->isVisible());
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetTransSampleTime(slow ? 0.01L : 0.0002L);
    s.SetRecordLength(200);
    s.ReleaseNotification();
    realTrans->RecordGivenUp();
    realTrans->StartButtonClick();
  };
  ASSERT_NO_FATAL_FAILURE(record(false));
  ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
  main->ChooseFile = [set](auto &&...) { return set; };
  realTrans->SaveWavButtonClick();
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(set)));
  const struct {
    const char *name;
    std::function<void()> take;
  } paths[] = {
      {"the recorder's close box", [&] { realTrans->close(); }},
      {"the Exit button", [&] { main->ExitButton->click(); }},
      {"the main window's close box", [&] { main->close(); }},
      {"the recorder's button", [&] { main->TransButton->click(); }},
      {"the Start button", [&] { realTrans->StartButton->click(); }},
      {"the O button", [&] { realTrans->ReadWavButton->click(); }},
      {"the Erase button", [&] { realTrans->EraseButton->click(); }},
  };
  for (const bool duringRecording : {false, true})
    for (const auto &first : paths)
      for (const auto &second : paths) {
        // Only a path that closes the window is taken while a recording runs.
        if (&first == &second || (duringRecording && &first >= &paths[4])) continue;
        SCOPED_TRACE(std::string(first.name) + (duringRecording ? " during the recording" : "") + ", then " +
                     second.name);
        TUnsavedAnswers answers("StayWithRecord");
        ASSERT_NO_FATAL_FAILURE(record(duringRecording));
        if (duringRecording) {
          ASSERT_TRUE(WaitFor([&] { return main->Hardware->lTransientCount >= 10; }));
          first.take();
        } else {
          ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
          first.take();
        }
        ASSERT_TRUE(WaitFor([&] { return answers.asked == 1 && QApplication::activeModalWidget() == nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(main->CloseWaits());
        second.take();
        ASSERT_TRUE(WaitFor([&] { return answers.asked == 2 && QApplication::activeModalWidget() == nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(realTrans->isVisible());
        EXPECT_TRUE(realTrans->HoldsUnsavedRecord());
        EXPECT_FALSE(main->Exiting || main->Terminated || main->EndTaken());
      }
}

// Exit during a voltmeter log, the log ended at the question: it ends as its
// Stop ends it (its end and companions written, no second question), then the
// program ends.
TEST_F(WholeProgramTest, ExitEndsALogBeingWrittenAsItsStopDoesWhenAnswered) {
  AddLanguageFile();
  MakeProgramWindows();
  QTemporaryDir dir;
  main->VoltButton->click();
  ASSERT_TRUE(realVolt->isVisible());
  const std::string log = dir.path().toStdString() + "/log.DAT";
  realVolt->ChooseLogFile = [log] { return log; };
  realVolt->Meter.rMeasureTime = 0.5;
  realVolt->SettingsToggle(5);  // mean values off: a line per step
  auto logText = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  TUnsavedAnswers answers;
  answers.answer = "EndLog";
  bool logRanAtQuestion = false;
  answers.atAsk = [&] { logRanAtQuestion = realVolt->LogBeingWritten(); };
  TStepper step("Exit during a log", [&] {
    if (!realVolt->LogDialog || QApplication::activeModalWidget() != realVolt->LogDialog) return false;
    const std::string text = logText();
    if (std::count(text.begin(), text.end(), '\n') < 12) return false;
    main->ExitButton->click();
    return true;
  });
  realVolt->SaveAquisitionClick();
  // The log's end is written before the program goes on to its end: the
  // companions of the end carry the check of the whole log.
  const std::string written = logText();
  std::ifstream gegFile(dir.path().toStdString() + "/log.GEG");
  const std::string geg((std::istreambuf_iterator<char>(gegFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(geg.find("[Data file check]"), std::string::npos) << geg;
  EXPECT_NE(geg.find("Size=" + std::to_string(written.size()) + "\r\n"), std::string::npos) << geg;
  EXPECT_FALSE(main->Terminated);
  ASSERT_TRUE(WaitFor([&] { return main->Terminated; }));
  EXPECT_EQ(answers.asked, 1);
  EXPECT_TRUE(logRanAtQuestion);
  EXPECT_EQ(logText(), written);
}

namespace {

// Runs the program's client with arguments given as bytes (no locale comes
// between) in folder, to its end while the event loop runs.
ClientRun RunBytes(const std::vector<std::string> &args, const std::string &folder) {
  const std::string bin = std::string(std::getenv("TRAVUNE_BIN_DIR")) + "/travune";
  int err[2];
  ClientRun r;
  if (pipe2(err, O_CLOEXEC) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    dup2(err[1], 1);
    if (chdir(folder.c_str()) != 0) _exit(120);
    std::vector<char *> argv{const_cast<char *>(bin.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(121);
  }
  close(err[1]);
  r.code = WaitChild(pid);
  char buf[4096];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) r.err += QString::fromLocal8Bit(buf, n);
  close(err[0]);
  return r;
}

}  // namespace

// A file whose name is not UTF-8 (a Latin-1 name from an older tool) is
// handed over as the file system's bytes, absolute or relative, by --send and
// by a second start.
TEST(OutsideMessages, ANameThatIsNotTextIsHandedOverAsItsBytes) {
  EnsureQApp();
  OwnHome home;
  QTemporaryDir files;
  const std::string dir = files.path().toStdString();
  const std::string name = dir + "/Messung \xfc" + "1.SET";
  std::ofstream(name) << "[Common]\r\n";
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  TTakingServer server;
  const std::vector<TOutsideMessage> &taken = server.taken;
  ASSERT_TRUE(server.server.ListenAsLockHolder(lock));
  const ClientRun sent = RunBytes({"--send", "open", name}, "/");
  EXPECT_EQ(sent.code, 0) << sent.err.toStdString();
  const ClientRun started = RunBytes({"Messung \xfc" "1.SET"}, dir);
  EXPECT_EQ(started.code, 0) << started.err.toStdString();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].Command, ocOpenFile);
  EXPECT_EQ(taken[0].Argument, name);
  EXPECT_EQ(taken[1].Command, ocOpenLines);
  EXPECT_EQ(taken[1].Argument, name);
}

// A start with a file that meets a program that is ending (its Exit's
// question up, or a "QUIT.SET" taken) waits for it to end and hands the file
// to the program that comes next; a client is told that the program ended.
TEST(ProgramLock, AStartMeetingAProgramThatEndsHandsItsFileToTheNext) {
  EnsureQApp();
  OwnHome home;
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  QTemporaryDir files;
  const std::string set = files.path().toStdString() + "/next.SET";
  std::ofstream(set) << "[Common]\r\n";
  // The start hands its file over as lines, the client as one file: each
  // counted apart, so the wait below ends on the client's own tries.
  int startAsked = 0, clientAsked = 0;
  auto ending = std::make_unique<TOutsideMessageServer>();
  ending->OnMessage = [&](const TOutsideMessage &m) {
    if (m.Command == ocIdentify) return std::string("1369899008");
    ++(m.Command == ocOpenFile ? clientAsked : startAsked);
    return std::string(OutsideMessages::EndingAnswer);
  };
  ASSERT_TRUE(ending->ListenAsLockHolder(lock));
  TStart start({QString::fromStdString(set)});
  // Asked again and again: it waits, it does not give up.
  WaitUntil([&] { return startAsked >= 3 || start.p.state() == QProcess::NotRunning; });
  ASSERT_EQ(start.p.state(), QProcess::Running) << start.said.toStdString();
  TStart client({"--send", "open", QString::fromStdString(set)});
  WaitUntil([&] { return clientAsked >= 2 || client.p.state() == QProcess::NotRunning; });
  // It ends: the client says so; the start waits for the next program.
  ending.reset();
  WaitUntil([&] { return client.p.state() == QProcess::NotRunning; });
  client.said += client.p.readAllStandardError();
  EXPECT_EQ(client.p.exitCode(), 1);
  EXPECT_TRUE(client.said.contains("has ended")) << client.said.toStdString();
  ASSERT_EQ(start.p.state(), QProcess::Running) << start.said.toStdString();
  TTakingServer next;
  const std::vector<TOutsideMessage> &taken = next.taken;
  ASSERT_TRUE(next.server.ListenAsLockHolder(lock));
  // Its end is the event, this process answering meanwhile.
  WaitUntil([&] { return start.p.state() == QProcess::NotRunning; });
  start.said += start.p.readAllStandardError();
  EXPECT_EQ(start.p.exitCode(), 0) << start.said.toStdString();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].Command, ocOpenLines);
  EXPECT_EQ(taken[0].Argument, set);
}

// Another user holding every lock it can take on the user's home (a home of
// mode 755, one of 750 shared with the other user's group, one of 700) stops
// no start: the user's starts race and one of them is the program, every
// round.
TEST(ProgramLock, AnotherUserHoldingEveryLockItCanTakeStopsNoStart) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's process needs root to be made here";
  const uid_t other = 4321;
  const gid_t shared = 4321;
  struct TCase {
    mode_t mode;
    bool group;
  };
  for (const TCase &k : {TCase{0755, false}, TCase{0750, true}, TCase{0700, false}}) {
    SCOPED_TRACE(k.mode);
    // In the tests' own folder, which the other user may pass through: a
    // killed test leaves nothing behind.
    const TScratchDir made(OwnPlainDir());
    const std::string dir = made.Path();
    ASSERT_EQ(chmod(dir.c_str(), k.mode), 0);
    if (k.group) ASSERT_EQ(chown(dir.c_str(), 0, shared), 0);
    const char *had = std::getenv("HOME");
    const std::string saved = had ? had : "";
    setenv("HOME", dir.c_str(), 1);
    const std::unique_ptr<void, std::function<void(void *)>> back(reinterpret_cast<void *>(1), [had, saved](void *) {
      had ? setenv("HOME", saved.c_str(), 1) : unsetenv("HOME");
    });
    // The user's program ran before: its folders and files are there, the
    // cache folder open to reading as many tools leave it.
    { TProgramLock before; ASSERT_EQ(before.Take(), TProgramLock::plTaken); }
    ASSERT_EQ(chmod((dir + "/.cache").c_str(), 0755), 0);
    const std::string folder = dir + "/.cache/travune";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      close(report[0]);
      if ((k.group && setgroups(1, &shared) != 0) || setgid(shared) != 0 || setuid(other) != 0) _exit(1);
      char held = 0;
      for (const std::string &path : {dir, dir + "/.cache", folder, TProgramLock::LockPath(folder),
                                       TProgramLock::SocketPath(folder)}) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ++held;
      }
      // Nor does a folder or file of its own in the user's place help it.
      (void)mkdir(folder.c_str(), 0777);
      (void)!write(report[1], &held, 1);
      pause();
      _exit(0);
    }
    close(report[1]);
    char held = -1;
    if (read(report[0], &held, 1) != 1) held = -1;
    close(report[0]);
    const std::unique_ptr<void, std::function<void(void *)>> reap(reinterpret_cast<void *>(1), [holder](void *) {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
    });
    ASSERT_GE(held, 0);
    if (k.mode != 0700) EXPECT_GE(held, 1) << "the other user took no lock at all";
    for (int round = 1; round <= 10; ++round) {
      SCOPED_TRACE(round);
      const TRaceRound r = RaceForTheLock(4, {[] {}});
      EXPECT_EQ(std::count(r.results.begin(), r.results.end(), 'T'), 1) << std::string(r.results.begin(), r.results.end());
      EXPECT_EQ(std::count(r.results.begin(), r.results.end(), 'H'), 3) << std::string(r.results.begin(), r.results.end());
    }
  }
}

// Starts where the file system locks no file race with starts where it does,
// 50 rounds: one program each round.
TEST(ProgramLock, StartsWhereLocksFailAndWhereTheyWorkMakeOneProgram) {
  OwnHome home;
  const std::vector<std::function<void()>> environments = {[] { TProgramLock::FileLocks = false; }, [] {}};
  for (int round = 1; round <= 50; ++round) {
    SCOPED_TRACE(round);
    const TRaceRound r = RaceForTheLock(4, environments);
    EXPECT_EQ(std::count(r.results.begin(), r.results.end(), 'T'), 1) << std::string(r.results.begin(), r.results.end());
    EXPECT_EQ(std::count(r.results.begin(), r.results.end(), 'H'), 3) << std::string(r.results.begin(), r.results.end());
  }
}

// Settings, lock and socket share one home: a configuration home of another
// user's (HOME or XDG_CONFIG_HOME kept by su -m or sudo) is not where the
// user's settings go.
TEST(ProgramLock, SettingsGoToTheHomeOfTheLock) {
  OwnHome home;
  QTemporaryDir foreign;
  std::string other = "/";
  if (geteuid() == 0) {
    other = foreign.path().toStdString();
    ASSERT_EQ(chown(other.c_str(), 4321, 4321), 0);
  }
  const char *had = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = had ? had : "";
  setenv("XDG_CONFIG_HOME", other.c_str(), 1);
  // A program folder that takes no files: the settings go to the home.
  ProgramPaths::OverrideProgramDir(home.Path() + "/no-such-folder");
  const std::string config = ProgramPaths::ConfigDir();
  ProgramPaths::ClearOverrides();
  had ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(config, OutsideMessages::HomeFolder() + "/.config/travune/");
  EXPECT_EQ(OutsideMessages::HomeFolder(), std::filesystem::canonical(home.Path()).string());
}

// In a sandbox that maps only this user (root's folders, and every other
// user's, show the overflow owner), a home below folders of such owners that
// this user cannot change holds the lock.
TEST(ProgramLock, ASandboxThatMapsOnlyTheUserFindsItsPrivateFolder) {
  std::string top;
  std::unique_ptr<TScratchDir> made;
  const char *had = std::getenv("HOME");
  const std::string saved = had ? had : "";
  std::unique_ptr<OwnHome> own;
  if (geteuid() == 0) {
    // Root maps itself only: a folder of another user shows the overflow owner.
    made = std::make_unique<TScratchDir>(OwnPlainDir());
    top = made->Path();
    ASSERT_EQ(chmod(top.c_str(), 0755), 0);
    ASSERT_EQ(chown(top.c_str(), 4321, 4321), 0);
    ASSERT_EQ(mkdir((top + "/home").c_str(), 0700), 0);
    setenv("HOME", (top + "/home").c_str(), 1);
  } else {
    own = std::make_unique<OwnHome>();
  }
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    std::string said = "-no user namespace of its own can be made here";
    if (unshare(CLONE_NEWUSER) == 0) {
      std::ofstream("/proc/self/setgroups") << "deny";
      { std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1"; }
      { std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1"; }
      std::string why;
      said = TProgramLock::Folder(&why, true).empty() ? "+" + why : "+";
    }
    (void)!write(report[1], said.data(), said.size());
    _exit(0);
  }
  close(report[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  close(report[0]);
  waitpid(child, nullptr, 0);
  if (!own) had ? setenv("HOME", saved.c_str(), 1) : unsetenv("HOME");
  ASSERT_FALSE(said.empty());
  if (said[0] == '-') GTEST_SKIP() << said.substr(1);
  EXPECT_EQ(said, "+");
}

// A client waiting for room in the program's full queue of connections when
// the program ends is told that it ended, not that no program answered.
TEST(OutsideMessages, AClientWaitingForRoomWhenTheProgramEndsSaysThatItEnded) {
  EnsureQApp();
  OwnHome home;
  const std::string path = OutsideMessages::SocketPath();
  const OutsideMessages::TSocketAddress a(path);
  const int listener = ListenAsTheProgram(a, 0);
  ASSERT_GE(listener, 0) << std::strerror(errno);
  std::vector<int> waiting;
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connect(fd, a.Address(), a.Length()) != 0) {
      close(fd);
      break;
    }
    waiting.push_back(fd);
  }
  // The client's own limit out of reach: only the end can end its wait.
  TStart client({"--send", "identify"}, [](QProcessEnvironment &e) { e.insert("TRAVUNE_SEND_WAIT_MS", "3600000"); });
  const std::string syscall = "/proc/" + std::to_string(client.p.processId()) + "/syscall";
  WaitUntil([&] {
    std::string number;
    std::ifstream(syscall) >> number;
    return number == std::to_string(SYS_connect) || client.p.state() == QProcess::NotRunning;
  });
  close(listener);
  WaitUntil([&] { return client.p.state() == QProcess::NotRunning; });
  client.said += client.p.readAllStandardError();
  for (const int fd : waiting) close(fd);
  EXPECT_EQ(client.p.exitCode(), 1);
  EXPECT_TRUE(client.said.contains("ended before it answered")) << client.said.toStdString();
}
