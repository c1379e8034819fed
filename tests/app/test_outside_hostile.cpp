// What outside the program may do to it: folders that cannot be looked at,
// another user's floods, a folder the program cannot write while it runs,
// names a second start may not hand over, a shared group of one member.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OwnNamespace.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "app/OutsideMessages.h"
#include "app/ProgramPaths.h"
#include "tests_app_common.h"

namespace {

// Another user, for a process this test makes one of (as root only).
constexpr uid_t kOther = 4321;

// A home of the test's own, in a folder any user may pass through, owned by
// owner (made so as root only), HOME naming it while this lives.
struct THome {
  std::string path;
  std::string saved;
  bool had = false;
  explicit THome(uid_t owner = ::geteuid()) {
    char made[] = "/tmp/trv-hostile-XXXXXX";
    if (!::mkdtemp(made)) return;
    path = made;
    ::chmod(path.c_str(), 0700);
    if (owner != ::geteuid()) (void)!::chown(path.c_str(), owner, owner);
    if (const char *d = std::getenv("HOME")) had = true, saved = d;
    ::setenv("HOME", path.c_str(), 1);
  }
  ~THome() {
    had ? ::setenv("HOME", saved.c_str(), 1) : ::unsetenv("HOME");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  THome(const THome &) = delete;
  THome &operator=(const THome &) = delete;
};

// Runs action in a forked child as user uid (as root; as itself otherwise),
// and hands back what it returned ("!" when it could not become that user).
std::string InChildAs(uid_t uid, const std::function<std::string()> &action) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "!no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string said = "!";
    if (uid == ::geteuid() || (::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0)) said = action();
    WriteAllToPipe(out[1], said);
    ::_exit(0);
  }
  ::close(out[1]);
  const std::string said = ReadPipeToEnd(out[0]);
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  return said;
}

// The program and its English language file in a folder of their own (it
// writes its settings beside itself), and a "QUIT.SET", which ends it.
struct TCopy {
  QTemporaryDir dir, files;
  QString quit = files.path() + "/QUIT.SET";
  TCopy() { std::ofstream(quit.toStdString()) << "[Common]\r\n"; }
  bool Made() const {
    const QString bin = QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR"));
    for (const char *f : {"travune", "lexi001.dll"})
      if (!QFile::copy(bin + "/" + f, dir.path() + "/" + f)) return false;
    return true;
  }
  std::string Dir() const { return dir.path().toStdString(); }
};

// A run of "travune ARGS" (the program itself from bin, else the one built)
// whose stderr is read as it comes.
struct TRun : TProgramRun {
  explicit TRun(const QStringList &args, const QString &bin = {}, bool desktop = true,
                const QString &platform = QStringLiteral("offscreen")) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("TRAVUNE_PORT", "sim");
    if (desktop) e.insert("QT_QPA_PLATFORM", platform);
    else for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) e.remove(v);
    Start(bin.isEmpty() ? QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR")) + "/travune" : bin, args, e);
  }
  // Its exit code once ended (the event itself), -1 when it did not end normally.
  int Code() {
    WaitUntil([&] { return p.state() == QProcess::NotRunning; });
    said += p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

// Asks the running program "identify" until it answers, or it ended.
bool Answers(TRun &program) {
  for (;;) {
    TRun identify({"--send", "identify"}, program.p.program());
    if (identify.Code() == 0) return true;
    if (program.p.state() == QProcess::NotRunning) return false;
  }
}

// The program's own copy in a home of the test's, started and answering
// (Start); `said` holds why not.
struct TRunningCopy {
  THome home;
  TCopy copy;
  std::optional<TRun> program;
  std::string said;
  bool Start() {
    if (!copy.Made()) {
      said = "the program was not copied";
      return false;
    }
    program.emplace(QStringList{}, copy.dir.path() + "/travune");
    const bool answers = Answers(*program);
    said = program->said.toStdString();
    return answers;
  }
};

}  // namespace

// Files handed over while the program starts are opened, even where a file
// of its settings folder cannot be looked at (a loop of links stands at the
// name of the print the last run left queued): the program runs on, and
// opens them in their order ("QUIT.SET" last ends it).
TEST(OutsideHostile, FilesHandedOverAtTheStartAreOpenedWhateverItsFolderCannotTell) {
  EnsureQApp();
  THome home;
  TCopy copy;
  ASSERT_TRUE(copy.Made());
  const std::string queued = copy.Dir() + "/travune-queued-print.txt";
  ASSERT_EQ(::symlink("travune-queued-print.txt", queued.c_str()), 0);
  std::vector<std::string> sets;
  for (const char *n : {"a.SET", "b.SET"}) {
    sets.push_back(copy.files.path().toStdString() + "/" + n);
    std::ofstream(sets.back()) << "[Common]\r\n";
  }
  TRun program({}, copy.dir.path() + "/travune");
  ASSERT_TRUE(Answers(program)) << program.said.toStdString();
  // A start never becomes a second program of the build's own.
  const QString bin = copy.dir.path() + "/travune";
  for (const std::string &set : sets) {
    TRun start({QString::fromStdString(set)}, bin);
    EXPECT_EQ(start.Code(), 0) << start.said.toStdString();
  }
  TRun last({copy.quit}, bin);
  EXPECT_EQ(last.Code(), 0) << last.said.toStdString();
  EXPECT_EQ(program.Code(), 0) << program.said.toStdString();
}

// Where XDG_CONFIG_HOME cannot be looked at (a loop of links, a folder on
// the way that refuses a look) or is missing in a folder of another user's,
// it is not the user's folder: the settings go to the home's, and the start
// says why when nobody could tell; advice never names another user's folder.
TEST(OutsideHostile, AConfigurationHomeThatCannotBeLookedAtIsNotTakenForMissing) {
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? kOther : ::geteuid();
  THome home(user);
  ASSERT_FALSE(home.path.empty());
  const std::string loop = home.path + "/loop", closed = home.path + "/closed", foreign = home.path + "/foreign";
  ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
  ASSERT_EQ(::mkdir(closed.c_str(), 0000), 0);
  ASSERT_EQ(::mkdir(foreign.c_str(), 0555), 0);
  if (root) {
    ASSERT_EQ(::lchown(loop.c_str(), user, user), 0);
    ASSERT_EQ(::chown(closed.c_str(), user, user), 0);
  }
  const struct {
    std::string named;
    bool told;
  } cases[] = {{loop + "/config", true}, {closed + "/config", true}, {foreign + "/config", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.named);
    const std::string said = InChildAs(user, [&] {
      ::setenv("XDG_CONFIG_HOME", c.named.c_str(), 1);
      ProgramPaths::OverrideProgramDir(home.path + "/no-such-folder");
      const std::string dir = ProgramPaths::ConfigDir(), note = ProgramPaths::ConfigNote();
      return dir + "\n" + note + "\n" + (ProgramPaths::MayOwn(foreign) ? "owns" : "not");
    });
    ASSERT_NE(said, "!");
    const std::size_t a = said.find('\n'), b = said.find('\n', a + 1);
    EXPECT_EQ(said.substr(0, a), std::filesystem::canonical(home.path).string() + "/.config/travune/");
    EXPECT_EQ(said.find(c.named, a) != std::string::npos && a + 1 != b, c.told) << said;
    if (root) EXPECT_EQ(said.substr(b + 1), "not");
  }
  ::chmod(closed.c_str(), 0700);
}

// Another user connecting and closing at the program's abstract name as
// fast as it can (three processes) takes no turn of the program's: the
// user's own "identify" and a file handed over are answered meanwhile.
TEST(OutsideHostile, AFloodFromAnotherUserLeavesTheProgramAnswering) {
  EnsureQApp();
  TRunningCopy running;
  ASSERT_TRUE(running.Start()) << running.said;
  TCopy &copy = running.copy;
  TRun &program = *running.program;
  const std::string name = TProgramLock::MarkerName();
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path + 1, name.data(), std::min(name.size(), sizeof a.sun_path - 2));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof a.sun_path - 2));
  std::vector<pid_t> flood;
  const std::unique_ptr<void, std::function<void(void *)>> stop(reinterpret_cast<void *>(1), [&flood](void *) {
    for (const pid_t p : flood) ::kill(p, SIGKILL);
    for (const pid_t p : flood) ::waitpid(p, nullptr, 0);
  });
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  for (int k = 0; k < 3; ++k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kOther) != 0 || ::setuid(kOther) != 0)) ::_exit(1);
      bool told = false;
      for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), length) == 0 && !told)
          told = ::write(ready[1], "x", 1) == 1;
        ::close(fd);
      }
    }
    flood.push_back(pid);
  }
  ::close(ready[1]);
  // Each has reached the program's name at least once.
  char x[3];
  for (std::size_t got = 0; got < sizeof x;) {
    const ssize_t n = ::read(ready[0], x + got, sizeof x - got);
    ASSERT_GT(n, 0);
    got += static_cast<std::size_t>(n);
  }
  ::close(ready[0]);
  // Past the program's next look at its lock (every two seconds), more than once.
  const QString bin = copy.dir.path() + "/travune";
  for (int round = 0; round < 3; ++round) {
    TRun identify({"--send", "identify"}, bin);
    ASSERT_EQ(identify.Code(), 0) << identify.said.toStdString();
    // The handshake, plus the instrument's model code once the box is found.
    const unsigned long answer = identify.p.readAllStandardOutput().trimmed().toULong();
    EXPECT_TRUE(answer >= OutsideMessages::Handshake && answer < OutsideMessages::Handshake + 0x10000u) << answer;
  }
  TRun last({copy.quit}, bin);
  EXPECT_EQ(last.Code(), 0) << last.said.toStdString();
  EXPECT_EQ(program.Code(), 0) << program.said.toStdString();
}

// Those who connect at the program's abstract name (anybody may) are let go
// a bounded number at each look of the program's, never all that keep coming
// in one turn of its event loop; over the turns every one of them is.
TEST(OutsideHostile, ConnectionsAtTheAbstractNameAreLetGoAFewAtEachLook) {
  THome home;
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  const std::string name = TProgramLock::MarkerName();
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path + 1, name.data(), std::min(name.size(), sizeof a.sun_path - 2));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof a.sun_path - 2));
  std::vector<int> waiting;
  const std::unique_ptr<void, std::function<void(void *)>> closeAll(reinterpret_cast<void *>(1), [&waiting](void *) {
    for (const int fd : waiting) ::close(fd);
  });
  const int many = 4 * TProgramLock::MarkerPeersPerTurn;
  for (int k = 0; k < many; ++k) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&a), length), 0) << std::strerror(errno);
    waiting.push_back(fd);
  }
  // A connection let go reads its end; one still waiting reads nothing yet.
  const auto letGo = [&waiting] {
    int n = 0;
    char byte = 0;
    for (const int fd : waiting) n += ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    return n;
  };
  lock.Keep();
  EXPECT_GT(letGo(), 0);
  EXPECT_LE(letGo(), TProgramLock::MarkerPeersPerTurn);
  for (int look = 0; look < many && letGo() < many; ++look) lock.Keep();
  EXPECT_EQ(letGo(), many);
}

// The program's folder taking no writing while it runs (mounted read-only)
// stops no start with a file: it asks whether the program listens before it
// would take the lock, and hands its file over.
TEST(OutsideHostile, AStartHandsItsFileOverWhileTheProgramsFolderTakesNoWriting) {
  EnsureQApp();
  TRunningCopy running;
  ASSERT_TRUE(running.Start()) << running.said;
  const THome &home = running.home;
  TCopy &copy = running.copy;
  TRun &program = *running.program;
  const std::string bin = copy.Dir() + "/travune", quit = copy.quit.toStdString();
  const TReadOnlyRun run = RunWithFolderReadOnly(home.path + "/.cache", [&] {
    int err[2];
    if (::pipe(err) != 0) return std::string("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(err[1], 2);
      for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(v);
      ::execl(bin.c_str(), bin.c_str(), quit.c_str(), static_cast<char *>(nullptr));
      ::_exit(127);
    }
    ::close(err[1]);
    const std::string said = ReadPipeToEnd(err[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + " " + said;
  });
  if (!run.why.empty()) GTEST_SKIP() << run.why;
  ASSERT_EQ(run.result.substr(0, 2), "0 ") << run.result;
  EXPECT_EQ(program.Code(), 0) << program.said.toStdString();
}

// Every name a second start may not hand over (missing, no regular file, a
// link, a quote, a control character, too long) is refused on the desktop
// too, saying that the file was not opened, and the program is given nothing.
TEST(OutsideHostile, EveryNameASecondStartMayNotHandOverIsToldOnTheDesktop) {
  EnsureQApp();
  THome home;
  TProgramLock lock;
  ASSERT_EQ(lock.Take(), TProgramLock::plTaken);
  std::vector<TOutsideMessage> taken;
  TOutsideMessageServer server;
  server.OnMessage = [&taken](const TOutsideMessage &m) {
    if (m.Command == ocIdentify) return std::to_string(OutsideMessages::Handshake);
    taken.push_back(m);
    return std::string("OK");
  };
  ASSERT_TRUE(server.ListenAsLockHolder(lock));
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  const std::string fifo = d + "/fifo.set", link = d + "/link.set", real = d + "/real.set";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(real) << "[Common]\r\n";
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  const std::string quoted = d + "/a\"b.SET", control = d + "/x.SET\nzzz", longName = d + "/" + std::string(250, 'n') + ".SET";
  for (const std::string &n : {quoted, control, longName}) std::ofstream(n) << "[Common]\r\n";
  const struct {
    std::string name;
    const char *said;
  } cases[] = {
      {d + "/missing.set", "no such file"},
      {fifo, "not a regular file"},
      {d, "not a regular file"},
      {link, "a symbolic link"},
      {quoted, "a quote"},
      {control, "control character"},
      {longName, "too long"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    {
      TRun start({QString::fromLocal8Bit(c.name.c_str())});
      EXPECT_TRUE(start.Says("said on the desktop")) << start.said.toStdString();
      EXPECT_TRUE(start.said.contains(c.said)) << start.said.toStdString();
    }
    // Without a desktop it says so on stderr alone and ends.
    TRun bare({QString::fromLocal8Bit(c.name.c_str())}, {}, false);
    EXPECT_EQ(bare.Code(), 1);
    EXPECT_TRUE(bare.said.contains(c.said)) << bare.said.toStdString();
  }
  EXPECT_TRUE(taken.empty());
}

// A folder on the way to the program's that the user's own group may write
// is the user's when nobody else is in that group (user-private groups and a
// umask of 002); a group with another user in it still keeps the lock out.
TEST(OutsideHostile, AFolderWritableByAGroupOfTheUserAloneHoldsTheLock) {
  const gid_t own = ::getegid();
  // Who else is in the user's group, from the user database itself.
  bool alone = true;
  if (const group *g = ::getgrgid(own)) {
    const passwd *me = ::getpwuid(::geteuid());
    for (char **m = g->gr_mem; *m; ++m) alone = alone && me && std::string(*m) == me->pw_name;
  } else {
    alone = false;
  }
  ::setpwent();
  for (const passwd *p; (p = ::getpwent());) alone = alone && (p->pw_gid != own || p->pw_uid == ::geteuid());
  ::endpwent();
  if (!alone) GTEST_SKIP() << "the user's group has other members here";
  THome home;
  const std::string cache = home.path + "/.cache";
  ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(cache.c_str(), 0775), 0);
  std::string why;
  EXPECT_FALSE(TProgramLock::Folder(&why, true).empty()) << why;
  // A group with other users in it (as root, who may give a folder any group).
  if (::geteuid() != 0) return;
  gid_t shared = 0;
  bool found = false;
  ::setpwent();
  for (const passwd *p; !found && (p = ::getpwent());)
    if (p->pw_uid != 0 && p->pw_gid != own) shared = p->pw_gid, found = true;
  ::endpwent();
  if (!found) return;
  ASSERT_EQ(::chown(cache.c_str(), 0, shared), 0);
  ASSERT_EQ(::chmod(cache.c_str(), 0775), 0);
  EXPECT_TRUE(TProgramLock::Folder(&why, true).empty());
  EXPECT_NE(why.find(cache), std::string::npos) << why;
}

// A user whose home does not exist runs from a stand-in that no other user
// can make or name: a folder another user made at the old name is passed
// over (and named), a runtime folder that appears while the program runs
// makes no second program, and the program keeps the stand-in it took.
TEST(OutsideHostile, AStandInForAMissingHomeIsTheUsersAloneAndStaysWhileTheProgramRuns) {
  if (::geteuid() != 0) GTEST_SKIP() << "a user without a home needs root to be made here";
  if (::getpwuid(kOther)) GTEST_SKIP() << "the user database names the test's other user here";
  const uid_t squatter = kOther + 1;
  char made[] = "/tmp/trv-standin-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string top = made, temp = top + "/tmp", runtime = top + "/run-user";
  const std::unique_ptr<void, std::function<void(void *)>> gone(reinterpret_cast<void *>(1), [top](void *) {
    OutsideMessages::OverrideStandInPlaces({}, {});
    std::error_code ec;
    std::filesystem::remove_all(top, ec);
  });
  ASSERT_EQ(::chmod(top.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
  // Another user took the name an earlier version used.
  const std::string old = temp + "/travune-" + std::to_string(kOther);
  ASSERT_EQ(::mkdir(old.c_str(), 0700), 0);
  ASSERT_EQ(::chown(old.c_str(), squatter, squatter), 0);
  OutsideMessages::OverrideStandInPlaces(runtime, temp);
  const char *had = std::getenv("HOME");
  const std::string saved = had ? had : "";
  ::unsetenv("HOME");
  const std::unique_ptr<void, std::function<void(void *)>> back(reinterpret_cast<void *>(1), [had, saved](void *) {
    if (had) ::setenv("HOME", saved.c_str(), 1);
  });
  // The program: it takes the lock, says where it runs from, and stays.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t program = ::fork();
  if (program == 0) {
    ::close(report[0]);
    std::string said = "!";
    if (::setgroups(0, nullptr) == 0 && ::setgid(kOther) == 0 && ::setuid(kOther) == 0) {
      TProgramLock lock;
      std::string why;
      said = (lock.Take(&why) == TProgramLock::plTaken ? "T" : "F" + why) + "\n" + OutsideMessages::HomeFolder() + "\n" +
             OutsideMessages::HomeNote() + "\n";
      (void)!::write(report[1], said.data(), said.size());
      for (;;) ::pause();
    }
    (void)!::write(report[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(report[1]);
  const std::unique_ptr<void, std::function<void(void *)>> reap(reinterpret_cast<void *>(1), [program](void *) {
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
  });
  std::string said;
  char buf[4096];
  while (std::count(said.begin(), said.end(), '\n') < 3) {
    const ssize_t n = ::read(report[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  ASSERT_EQ(said.substr(0, 2), "T\n") << said;
  const std::string standIn = said.substr(2, said.find('\n', 2) - 2);
  EXPECT_EQ(standIn.rfind(temp + "/travune-" + std::to_string(kOther) + "-", 0), 0u) << said;
  EXPECT_NE(said.find(old + " is not a private folder of yours"), std::string::npos) << said;
  // The runtime folder appears, as at a login: a start finds the program.
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ASSERT_EQ(::chown(runtime.c_str(), kOther, kOther), 0);
  const std::string start = InChildAs(kOther, [] {
    TProgramLock lock;
    std::string why;
    const TProgramLock::TResult r = lock.Take(&why);
    return std::string(r == TProgramLock::plTaken ? "T" : r == TProgramLock::plHeldByOther ? "H" : "F") + " " +
           OutsideMessages::HomeFolder() + "\n" + why;
  });
  EXPECT_EQ(start.substr(0, start.find('\n')), "H " + standIn) << start;
}

namespace {

// A port on the loopback nobody listens at now.
int FreeLocalPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// The keyboard of a program shown on the VNC platform: a viewer of the
// plainest protocol (3.3, no security) that presses keys only.
class TVncKeyboard {
 public:
  // Connects, within the wait's limit; false when the program's screen
  // never took the viewer.
  bool Connect(int port) {
    return WaitForCondition([&] {
      socket_.abort();
      socket_.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
      if (!socket_.waitForConnected(1000)) return false;  // not a limit: one try of the wait around it
      QByteArray hello;
      if (!Read(12, hello) || !hello.startsWith("RFB ")) return false;
      socket_.write("RFB 003.003\n");
      QByteArray security;
      if (!Read(4, security) || security != QByteArray("\0\0\0\1", 4)) return false;
      socket_.write(QByteArray(1, '\1'));  // shared
      QByteArray init;
      if (!Read(24, init)) return false;
      const auto nameLength = (quint32(uchar(init[20])) << 24) | (quint32(uchar(init[21])) << 16) |
                              (quint32(uchar(init[22])) << 8) | quint32(uchar(init[23]));
      QByteArray name;
      return Read(int(nameLength), name);
    });
  }
  // A press and release of the key of X keysym `key`.
  void Press(quint32 key) {
    for (const char down : {'\1', '\0'}) {
      QByteArray e(8, '\0');
      e[0] = 4;
      e[1] = down;
      for (int i = 0; i < 4; ++i) e[4 + i] = char(key >> (24 - 8 * i));
      socket_.write(e);
    }
    socket_.flush();
    socket_.waitForBytesWritten(-1);
  }

 private:
  bool Read(int n, QByteArray &into) {
    while (socket_.bytesAvailable() < n)
      if (!socket_.waitForReadyRead(2000)) return false;  // not a limit: one try of Connect's wait
    into = socket_.read(n);
    return true;
  }
  QTcpSocket socket_;
};

}  // namespace

// A start that ends while its windows are made (no language file: the box
// says so) tells, of every file that starts handed over meanwhile, that it
// was not opened: on stderr and in a box on the desktop.
TEST(OutsideHostile, FilesHandedOverToAStartThatEndsAreToldNotOpened) {
  EnsureQApp();
  THome home;
  QTemporaryDir dir, files;
  // The program alone, no language file beside it.
  ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR")) + "/travune", dir.path() + "/travune"));
  const QString bin = dir.path() + "/travune";
  std::vector<std::string> sets;
  for (const char *n : {"a.SET", "b.SET", "c.SET"}) {
    sets.push_back(files.path().toStdString() + "/" + n);
    std::ofstream(sets.back()) << "[Common]\r\n";
  }
  const int port = FreeLocalPort();
  ASSERT_GT(port, 0);
  TRun program({}, bin, true, QStringLiteral("vnc:size=640x480:port=%1").arg(port));
  ASSERT_TRUE(Answers(program)) << program.said.toStdString();
  for (const std::string &set : sets) {
    TRun start({QString::fromStdString(set)}, bin);
    EXPECT_EQ(start.Code(), 0) << start.said.toStdString();
  }
  // OK on the box that says the language files are missing, and on the one
  // that names the files; Return until the program has ended.
  TVncKeyboard keys;
  ASSERT_TRUE(keys.Connect(port)) << program.said.toStdString();
  constexpr quint32 kReturn = 0xff0d;
  EXPECT_TRUE(WaitForCondition([&] {
    if (program.p.state() == QProcess::NotRunning) return true;
    keys.Press(kReturn);
    program.p.waitForFinished(100);  // not a limit: a key each tenth of the wait
    return false;
  })) << "the boxes took no key: " << program.said.toStdString();
  EXPECT_EQ(program.Code(), 0) << program.said.toStdString();
  const std::string said = program.said.toStdString();
  std::size_t last = 0;
  for (const std::string &set : sets) {
    const std::size_t at = said.find("the program ended before it opened " + set + "; it was not opened");
    EXPECT_NE(at, std::string::npos) << set << " in\n" << said;
    if (at != std::string::npos) last = std::max(last, at);
  }
  EXPECT_NE(said.find("said on the desktop", last), std::string::npos) << said;
}
