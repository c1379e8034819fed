// The environment every test runs in (tests/TestEnvironment.cpp), seen from
// this executable run again as a child: no shell between, so that any
// character and any length of a folder's name reaches it as it is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FullDisk.h"
#include "TestSupport.h"
#include "TestTime.h"

extern char **environ;

namespace {

// This executable run again with some variables changed (NAME=VALUE) and
// the given arguments; its output and error output in one pipe, read until
// the child and every holder of the pipe have ended.
struct TRun {
  pid_t pid = -1;
  int out = -1;  // the child's output
};

// With `oddSignals` the child starts as some runners start their jobs: the
// signals that end a process ignored or blocked.
TRun Start(const std::vector<std::string> &set, const std::vector<std::string> &args,
           const std::vector<std::pair<int, int>> &fds = {}, bool oddSignals = false) {
  std::vector<std::string> vars;
  for (char **e = environ; *e; ++e) {
    const std::string v = *e;
    const std::string name = v.substr(0, v.find('='));
    if (std::none_of(set.begin(), set.end(), [&](const std::string &s) { return s.substr(0, s.find('=')) == name; }))
      vars.push_back(v);
  }
  vars.insert(vars.end(), set.begin(), set.end());
  std::vector<std::string> argv{"/proc/self/exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char *> envp, argp;
  for (std::string &v : vars) envp.push_back(v.data());
  for (std::string &a : argv) argp.push_back(a.data());
  envp.push_back(nullptr);
  argp.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    // Descriptors the child is to hold, under the numbers it is told; moved
    // out of the way first, as one may already have a number another is to get.
    std::vector<int> moved;
    for (const auto &[from, to] : fds) moved.push_back(::fcntl(from, F_DUPFD_CLOEXEC, 100));
    for (std::size_t i = 0; i < fds.size(); ++i) ::dup2(moved[i], fds[i].second);
    if (oddSignals) {
      for (const int sig : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) ::signal(sig, SIG_IGN);
      sigset_t blocked;
      ::sigemptyset(&blocked);
      for (const int sig : {SIGTERM, SIGXCPU, SIGCHLD}) ::sigaddset(&blocked, sig);
      ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    }
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  return {pid, out[0]};
}

// What a pipe carries until every holder of its other end has closed it, or
// until the limit passes (false then): a child that does not end is the
// test's failure, not a suite that hangs.
bool ReadToEnd(int fd, std::string &into, TWaitLimit &limit) {
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(limit.Left(std::chrono::milliseconds(200)).count()));  // not a limit: a slice of the wait
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) {
      if (limit.Passed()) return false;
      continue;
    }
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n > 0) into.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) return false;
  }
}

// Everything the child said; then its status. A child whose output has not
// ended within a minute (stretched by the load) is killed and the test fails.
int Finish(const TRun &r, std::string &said) {
  TWaitLimit limit(std::chrono::minutes(1));
  if (!ReadToEnd(r.out, said, limit)) {
    ADD_FAILURE() << "the child's output did not end within " << limit.WaitedMs() << " ms; it said: " << said;
    ::kill(r.pid, SIGKILL);
  }
  ::close(r.out);
  int status = 0;
  while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

int RunSelf(const std::vector<std::string> &set, const std::vector<std::string> &args, std::string &said) {
  return Finish(Start(set, args), said);
}

// A folder in the test's own temporary folder whose name holds a quote and a
// space, padded to `length` characters in all where its parent leaves room.
std::string OddFolder(const TScratchDir &in, std::size_t length) {
  std::string path = in.Path() + "/it's folder " + std::to_string(length) + " ";
  if (path.size() < length) path += std::string(length - path.size(), 'x');
  std::filesystem::create_directory(path);
  return path;
}

// For a failure's words: the processes that still hold the pipe whose end
// `fd` is, with their state and environment.
std::string Holders(int fd) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const std::string pipe = std::filesystem::read_symlink(self).string();
  std::string out;
  for (const auto &p : std::filesystem::directory_iterator("/proc")) {
    std::error_code ec;
    for (const auto &f : std::filesystem::directory_iterator(p.path() / "fd", ec)) {
      std::error_code e2;
      if (std::filesystem::read_symlink(f.path(), e2).string() == pipe && p.path().filename() != "self") {
        std::ifstream st(p.path() / "stat");
        std::string line;
        std::getline(st, line);
        std::ifstream env(p.path() / "environ");
        std::string e((std::istreambuf_iterator<char>(env)), std::istreambuf_iterator<char>());
        for (char &c : e) if (c == 0) c = ' ';
        out += "\n" + f.path().string() + " " + line + " ENV " + e.substr(0, 600);
      }
    }
  }
  return out;
}

// The mount points below `below` that a process's mount namespace holds
// (its mountinfo, whose names escape a space and the like as \ooo).
std::vector<std::string> MountsBelow(const std::string &pid, const std::string &below) {
  std::vector<std::string> found;
  std::ifstream info("/proc/" + pid + "/mountinfo");
  for (std::string line; std::getline(info, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    std::string name;
    for (std::size_t i = 0; i < point.size(); ++i)
      if (point[i] == '\\' && i + 3 < point.size()) {
        name += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        name += point[i];
      }
    if (name.rfind(below + "/", 0) == 0) found.push_back(name);
  }
  return found;
}

}  // namespace

// A test executable started with a temporary folder that does not exist ends
// with one line of its own saying so, not with an uncaught exception; one
// started with an empty TMPDIR (or TMP), which tools take as unset, runs in
// the system's temporary folder; one whose temporary folder is long or holds
// a quote and a space runs as in any other (its sockets fit, below).
TEST(TestEnvironment, AMissingTmpdirIsSaidInOneLineAndAnEmptyOneIsTheSystems) {
  TScratchDir scratch;
  const std::string odd61 = OddFolder(scratch, 61), odd90 = OddFolder(scratch, 90);
  const std::string sockets = "--gtest_filter=TestEnvironment.TheRuntimeFolderHoldsTheSocketsWhateverTheTemporaryFolder";
  const struct {
    std::vector<std::string> set;
    std::string args;
    int code;
    std::string said;  // what it prints: the whole line when it fails, else among its output
  } cases[] = {
      {{"TMPDIR=/no/such/folder"}, "--gtest_list_tests", 2, "the tests need a temporary folder: TMPDIR=/no/such/folder is none"},
      {{"TMPDIR="}, "--gtest_list_tests", 0, "TestEnvironment."},
      {{"TMPDIR=", "TMP="}, "--gtest_list_tests", 0, "TestEnvironment."},
      {{"TMPDIR=" + odd61}, sockets, 0, "[  PASSED  ] 1 test."},
      {{"TMPDIR=" + odd90}, sockets, 0, "[  PASSED  ] 1 test."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.set.back());
    std::string said;
    const int status = RunSelf(c.set, {c.args}, said);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << said;
    if (c.code != 0) {
      EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
  }
  // Each child's folders went with it.
  EXPECT_TRUE(std::filesystem::is_empty(odd61));
  EXPECT_TRUE(std::filesystem::is_empty(odd90));
}

// What a test process, or a process it starts, makes in the temporary folder
// lies in the process's own folder, which goes at its end: a child killed or
// ended by _exit cannot leave its folders in the system's temporary folder,
// shared with every other program. The own folder is the home's parent.
TEST(TestEnvironment, TheTemporaryFolderLiesInTheProcesssOwnFolder) {
  const char *home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const std::filesystem::path own = std::filesystem::path(home).parent_path();
  ASSERT_EQ(own.filename().string().rfind("travune-env-", 0), 0u) << own;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path();
  EXPECT_EQ(tmp.parent_path(), own) << tmp;
  EXPECT_TRUE(std::filesystem::is_directory(tmp)) << tmp;
  const char *tmpdir = std::getenv("TMPDIR");
  ASSERT_NE(tmpdir, nullptr);
  EXPECT_EQ(std::filesystem::path(tmpdir), tmp);
}

// The tools the tests start (a print scheduler's in /usr/sbin) are found
// whatever PATH the caller has, an ordinary user's or none: the system's
// folders come first, then the caller's own, of which a relative or empty
// entry (the working folder) is left out.
TEST(TestEnvironment, TheSystemsToolFoldersComeFirstWhateverTheCallersPath) {
  if (const char *victim = std::getenv("TRAVUNE_ENV_VICTIM"); victim && std::strcmp(victim, "path") == 0) {
    std::cout << "PATH=" << std::getenv("PATH") << "\n";
    return;
  }
  const std::string system = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
  const struct {
    std::string callers, seen;
  } cases[] = {
      {"/usr/local/bin:/usr/bin:/bin", system},
      {"", system},
      {"/opt/tools/bin::relative:/usr/sbin:/opt/tools/bin", system + ":/opt/tools/bin"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("PATH=" + c.callers);
    std::string said;
    const int status = RunSelf({"PATH=" + c.callers, "TRAVUNE_ENV_VICTIM=path"},
                               {"--gtest_filter=TestEnvironment.TheSystemsToolFoldersComeFirstWhateverTheCallersPath"}, said);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("PATH=" + c.seen + "\n"), std::string::npos) << said;
  }
}

// The runtime folder is the process's own (this user's, closed to others)
// and holds the program's socket in a folder of a test's own within it,
// however long the caller's temporary folder and whatever it holds (run so by
// the test above); it lies in the short folder of plain characters, which
// others may pass through.
TEST(TestEnvironment, TheRuntimeFolderHoldsTheSocketsWhateverTheTemporaryFolder) {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(OwnRuntimeDir(), runtime);
  const std::string plain = OwnPlainDir();
  EXPECT_EQ(std::filesystem::path(runtime).parent_path().string(), plain);
  EXPECT_EQ(plain.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-"), std::string::npos) << plain;
  struct stat way {};
  ASSERT_EQ(::lstat(plain.c_str(), &way), 0);
  EXPECT_TRUE(S_ISDIR(way.st_mode));
  EXPECT_EQ(way.st_uid, ::geteuid());
  EXPECT_EQ(way.st_mode & 0777, 0711u);
  struct stat st {};
  ASSERT_EQ(::lstat(runtime, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string dir = std::string(runtime) + "/r-XXXXXX/travune";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/control";
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof a.sun_path) << path;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << std::strerror(errno);
  ::close(fd);
  std::filesystem::remove_all(std::string(runtime) + "/r-XXXXXX");
}

// A test process that ends by its CPU budget (_exit) or by a signal, SIGKILL
// too, leaves nothing in the temporary folder it was given, nor a runtime
// folder, nor a process it started running on: its guardian removes them
// once it has gone. The test runs this executable again as that process
// (TRAVUNE_ENV_VICTIM says how it ends and where it reports), which starts
// a program that would run on (cat, reading a pipe this test holds); or,
// nested, a test process of its own (as a kill test runs its victim) that
// does so: killed with it, that one leaves nothing either. The programs'
// end is seen on a pipe only they hold, not by a pid another process may
// have taken since. It is started with those signals ignored or blocked, as
// some runners start their jobs: a test process does not inherit that.
TEST(TestEnvironment, AProcessEndedByItsCpuBudgetOrASignalLeavesNothingBehind) {
  if (const char *victim = std::getenv("TRAVUNE_ENV_VICTIM")) {
    char mode[16] = {};
    int ready = -1, feed = -1, held = -1;
    ASSERT_EQ(std::sscanf(victim, "%15[^:]:%d:%d:%d", mode, &ready, &feed, &held), 4) << victim;
    const bool nest = std::strcmp(mode, "nest") == 0;
    // A small disk mounted in its temporary folder, as a full-disk test
    // mounts one, when it may mount (as root).
    if (std::strcmp(mode, "mount") == 0) {
      const std::string disk = std::filesystem::temp_directory_path().string() + "/disk";
      std::filesystem::create_directory(disk);
      new TSmallDisk(disk, 64);  // never unmounted: the process is killed with it
    }
    std::vector<std::string> inner{"TRAVUNE_ENV_VICTIM=wait:" + std::to_string(ready) + ":" + std::to_string(feed) + ":" +
                                   std::to_string(held)};
    for (char **e = environ; *e; ++e)
      if (std::string(*e).rfind("TRAVUNE_ENV_VICTIM=", 0) != 0) inner.emplace_back(*e);
    std::vector<char *> innerEnv;
    for (std::string &v : inner) innerEnv.push_back(v.data());
    innerEnv.push_back(nullptr);
    const pid_t stray = ::fork();
    if (stray == 0 && nest) {
      char self[] = "/proc/self/exe", filter[] = "--gtest_filter=TestEnvironment.AProcessEndedByItsCpuBudgetOrASignalLeavesNothingBehind";
      char *const argv[] = {self, filter, nullptr};
      ::execve(self, argv, innerEnv.data());
      ::_exit(127);
    }
    if (stray == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(feed, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::close(ready);
      char cat[] = "cat";
      char *const argv[] = {cat, nullptr};
      ::execve("/bin/cat", argv, environ);
      ::_exit(127);
    }
    ASSERT_GT(stray, 0);
    // Only the program started holds the end of the pipe the test watches.
    ::close(feed);
    ::close(held);
    std::ostringstream line;
    line << std::filesystem::path(std::getenv("HOME")).parent_path().string() << '\n'
         << std::getenv("XDG_RUNTIME_DIR") << '\n'
         << TestEnvironmentGuardian() << '\n';
    const std::string text = line.str();
    ASSERT_EQ(::write(ready, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ready);
    if (std::strcmp(mode, "cpu") == 0)
      for (volatile unsigned long spin = 0;;) spin = spin + 1;
    for (;;) ::pause();
  }

  TScratchDir scratch;
  const std::string tmp = OddFolder(scratch, 90);
  const struct {
    const char *mode;
    int signal;  // sent by this test; 0: the CPU budget ends it
  } cases[] = {{"cpu", 0}, {"wait", SIGKILL}, {"wait", SIGTERM}, {"nest", SIGKILL}, {"mount", SIGKILL}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.signal));
    int ready[2], feed[2], held[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
    const TRun run = Start({"TMPDIR=" + tmp, "TRAVUNE_TEST_CPU_SECONDS=1", "TRAVUNE_ENV_VICTIM=" + std::string(c.mode) + ":10:11:12"},
                           {"--gtest_filter=TestEnvironment.AProcessEndedByItsCpuBudgetOrASignalLeavesNothingBehind"},
                           {{ready[1], 10}, {feed[0], 11}, {held[1], 12}}, true);
    ASSERT_GT(run.pid, 0);
    ::close(ready[1]);
    ::close(feed[0]);
    ::close(held[1]);
    // Its report, read until every process that had the pipe has closed it.
    std::string report;
    TWaitLimit reporting(std::chrono::minutes(1));
    EXPECT_TRUE(ReadToEnd(ready[0], report, reporting)) << "no end of the report after " << reporting.WaitedMs() << " ms: " << report;
    ::close(ready[0]);
    // Each process's report: its folders and its guardian.
    struct TReport {
      std::string root, runtime;
      pid_t guardian = 0;
    };
    std::vector<TReport> reports;
    std::istringstream fields(report);
    for (TReport r; std::getline(fields, r.root) && std::getline(fields, r.runtime) && fields >> r.guardian;) {
      fields.ignore(1);
      reports.push_back(r);
    }
    const bool told = reports.size() == (std::strcmp(c.mode, "nest") == 0 ? 2u : 1u);
    // The small disk the process mounted (none where it may not mount).
    const std::vector<std::string> mounted = told ? MountsBelow(std::to_string(run.pid), reports[0].root) : std::vector<std::string>{};
    if (std::strcmp(c.mode, "mount") == 0 && mounted.empty())
      std::cout << "[   INFO   ] the victim could mount no small disk here: the killed mount's case checks nothing more\n";
    if (told && c.signal) ::kill(run.pid, c.signal);
    std::string said;
    const int status = Finish(run, said);
    ASSERT_TRUE(told) << "the child said: " << said << "\nand reported: " << report;
    if (c.signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status << said;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << said;
      EXPECT_NE(said.find("used more than its"), std::string::npos) << said;
    }
    for (const TReport &r : reports) {
      // The guardian's end, the event itself: it ends once it has done its work.
      EXPECT_GT(r.guardian, 0);
      const int gone = r.guardian > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, r.guardian, 0)) : -1;
      if (gone >= 0) {
        TWaitLimit guarding(std::chrono::minutes(1));
        pollfd p{gone, POLLIN, 0};
        while (::poll(&p, 1, static_cast<int>(guarding.Left(std::chrono::milliseconds(200)).count())) <= 0 &&  // not a limit: a slice
               !guarding.Passed()) {
        }
        EXPECT_TRUE(p.revents & POLLIN) << "guardian " << r.guardian << " still runs after " << guarding.WaitedMs() << " ms";
        ::close(gone);
      }
    }
    // Its mount went with it: nothing lies mounted below its folder here.
    for (const TReport &r : reports)
      EXPECT_EQ(MountsBelow("self", r.root), std::vector<std::string>{}) << "mounted there: " << testing::PrintToString(mounted);
    for (const TReport &r : reports) {
      EXPECT_FALSE(std::filesystem::exists(r.root)) << r.root;
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(r.runtime).parent_path())) << r.runtime;
    }
    // The programs started were ended too, before the guardians ended: the
    // pipe only they held is closed at its other end.
    pollfd ended{held[0], POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 0), 1);
    EXPECT_TRUE(ended.revents & POLLHUP) << "a program the test process started still runs" << Holders(held[0]);
    ::close(held[0]);
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << tmp;
    ::close(feed[1]);
    for (const TReport &r : reports) {
      std::filesystem::remove_all(r.root);
      std::filesystem::remove_all(std::filesystem::path(r.runtime).parent_path());
    }
  }
}

// The load factor: the load average or the tasks runnable now (the one
// asking aside), whichever is more, per core, and never below 1.
TEST(TestTime, TheLoadFactorIsTheWorkAskedForPerCore) {
  const struct {
    double average;
    long runnable, cores;
    double factor;
  } cases[] = {
      {24, 3, 8, 3},     // busy loops seen in the average
      {0.5, 33, 8, 4},   // a load that has just come
      {2, 1, 8, 1},      // cores to spare
      {6, 2, 0, 6},      // no core count: one
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(LoadFactor(c.average, c.runnable, c.cores), c.factor) << c.average << " " << c.runnable;
}

// A wait's limit follows the load while the wait lasts: at a load three times
// the cores it passes no sooner than three times its length on the clock
// (stretched by the time scale as well).
TEST(TestTime, AWaitLimitStretchesWithTheLoad) {
  const auto start = std::chrono::steady_clock::now();
  TWaitLimit limit(std::chrono::milliseconds(20), [] { return 3.0; });
  while (!limit.Passed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(static_cast<long long>(60 * TestTimeScale())));
  EXPECT_DOUBLE_EQ(limit.Load(), 3.0);
}
