// Environment every test may rely on, set before main() so that the test executables
// behave the same under ctest and when run by hand, whatever the caller's shell holds:
// a home, configuration, runtime and temporary folder of the process's own (removed at
// its end, however it ends),
// and of the program's and Qt's variables only those set here. Before each test the
// environment is put back, so that a test run alone and its executable run whole
// start alike.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "TestSupport.h"
#include "TestTime.h"
#include "TestWatchdog.h"

extern char **environ;

namespace {

// A function's own: a namespace-scope string would be initialised again,
// empty, after the environment below (made first of all) has filled it.
std::string &CallersRuntime() {
  static std::string dir;
  return dir;
}

// Knobs a contributor sets on purpose: how long the kill tests run, their seed, the
// program they also send to, and how far time limits stretch under a slow build; and
// what a kill test's own driver or victim, the test executable run again, is to do.
bool Kept(const std::string &name) {
  for (const char *k : {"TRAVUNE_TEST_TIME_SCALE", "TRAVUNE_KILLS", "TRAVUNE_SET_KILLS", "TRAVUNE_KILL_SEED", "TRAVUNE_KILL_SEND",
                        "TRAVUNE_TEST_CPU_SECONDS", "TRAVUNE_TEST_CPU_REPORT",
                        "TRAVUNE_LOG_KILLS", "TRAVUNE_LOG_KILL_DRIVER", "TRAVUNE_PRINT_KILL_DRIVER", "TRAVUNE_END_RUNS",
                        "TRAVUNE_END_DRIVER", "TRAVUNE_ENV_VICTIM"})
    if (name == k) return true;
  return false;
}

// The program's variables (port, simulated box) and Qt's (platform, scaling, style)
// change what a test sees; so do the scripts' (the sanitized pass and fuzz time
// of scripts/sanitize.sh, the load test's loops), which the scripts' own test
// runs as each case says.
bool Cleared(const std::string &name) {
  if (name.rfind("SANITIZE_", 0) == 0 || name == "FUZZ_SECONDS" || name == "LOAD_LOOPS") return true;
  return (name.rfind("TRAVUNE_", 0) == 0 || name.rfind("QT_", 0) == 0) && !Kept(name);
}

// A folder made with a name no other process has (mkdtemp: this process's,
// mode 0700) from a template ending in XXXXXX; empty when it cannot be made.
std::string MadeFolder(const std::string &tmpl) {
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  // Checked all the same: a directory, this user's, closed to others.
  struct stat st {};
  if (::lstat(buf.data(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::rmdir(buf.data());
    return {};
  }
  return buf.data();
}

// A process caught while it starts another program shows no environment
// for a moment: it is read again until it shows one, unless it has ended
// (a zombie) or is the kernel's own (a kernel thread has none). A program
// started with no environment at all shows none for good: a second,
// stretched by the load, tells it from one starting.
std::string StartingEnvironment(const std::string &pid) {
  for (TWaitLimit starting(std::chrono::seconds(1)); !starting.Passed();) {
    const int fd = ::open(("/proc/" + pid + "/environ").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string env;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) env.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    if (!env.empty()) return env;
    std::string stat;
    if (std::FILE *f = std::fopen(("/proc/" + pid + "/stat").c_str(), "re")) {
      for (int c; (c = std::fgetc(f)) != EOF;) stat.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    char state = 0;
    unsigned long flags = 0;
    constexpr unsigned long kKernelThread = 0x00200000;  // PF_KTHREAD
    if (std::sscanf(stat.c_str() + close + 1, " %c %*d %*d %*d %*d %*d %lu", &state, &flags) != 2 || state == 'Z' ||
        state == 'X' || (flags & kKernelThread))
      return {};
    ::usleep(1000);  // not a limit: a slice of the wait
  }
  return {};
}

// Whether a process's starting environment names one of the folders: it was
// started by this process or by one it started (or a program of theirs).
bool StartedHere(const std::string &pid, const std::vector<std::string> &folders) {
  const std::string env = StartingEnvironment(pid);
  for (std::size_t at = 0; at < env.size();) {
    const std::size_t end = std::min(env.find('\0', at), env.size());
    const std::string entry = env.substr(at, end - at);
    at = end + 1;
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
    if (name != "HOME" && name != "TMPDIR" && name != "XDG_RUNTIME_DIR") continue;
    for (const std::string &f : folders)
      if (value == f || value.rfind(f + "/", 0) == 0) return true;
  }
  return false;
}

// A caller may start the tests with signals ignored or blocked (a runner's
// background job ignores SIGINT and SIGQUIT, some runners SIGTERM too), and
// both are inherited across exec: a test that ends a child by a signal would
// then wait for an end that never comes. Every test process starts as a
// shell's foreground command does: nothing blocked, nothing ignored.
void DefaultSignals() {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    if (sig == SIGKILL || sig == SIGSTOP || ::sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) continue;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(sig, &plain, nullptr);
  }
}

// The guardian, once every holder of the pipe's other end has gone: the
// processes still running with the folders in their environment (programs a
// test started and could not end) are killed, and their end waited for, so
// that none writes there again; then the folders go.
[[noreturn]] void Guard(int gone, const std::vector<std::string> &folders) {
  for (char c;;) {
    const ssize_t n = ::read(gone, &c, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  const uid_t me = ::getuid();
  const pid_t self = ::getpid();
  // Until a look finds none: one killed may have started another meanwhile.
  for (int look = 0; look < 20; ++look) {
    std::vector<int> killed;
    if (DIR *proc = ::opendir("/proc")) {
      while (const dirent *e = ::readdir(proc)) {
        const std::string pid = e->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || std::atoi(pid.c_str()) == self) continue;
        struct stat st {};
        if (::stat(("/proc/" + pid).c_str(), &st) != 0 || st.st_uid != me || !StartedHere(pid, folders)) continue;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, std::atoi(pid.c_str()), 0));
        if (fd >= 0 && ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) == 0) killed.push_back(fd);
        else if (fd >= 0) ::close(fd);
      }
      ::closedir(proc);
    }
    for (const int fd : killed) {
      pollfd p{fd, POLLIN, 0};
      while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
      ::close(fd);
    }
    if (killed.empty()) break;
  }
  for (const std::string &f : folders) {
    std::error_code ec;
    std::filesystem::remove_all(f, ec);
  }
  ::_exit(0);
}

// Starts the guardian of the folders, which removes them once this process
// has gone, however it ended: by _exit at its CPU budget, by a signal,
// SIGKILL too. It holds one end of a pipe whose other end only this process
// and the children it forks without starting another program hold, so the
// pipe's end means they all have gone. Forked twice, in a session of its
// own, it lies outside this process's tree and terminal group: a kill of the
// tree (ctest's time-out) or Ctrl+C leaves it to do its work. Its pid, or 0.
pid_t StartGuardian(const std::vector<std::string> &folders) {
  int gone[2], told[2];
  if (::pipe2(gone, O_CLOEXEC) != 0) return 0;
  if (::pipe2(told, O_CLOEXEC) != 0) return 0;
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::setsid();
    const pid_t guardian = ::fork();
    if (guardian != 0) {
      (void)!::write(told[1], &guardian, sizeof guardian);
      ::_exit(0);
    }
    // Nothing of this process's stays open in it (a test's pipes, ctest's
    // output), and it holds no folder as its working one.
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
    const int keep = ::fcntl(gone[0], F_DUPFD_CLOEXEC, 3);
    ::close_range(3, static_cast<unsigned>(keep) - 1, 0);
    ::close_range(static_cast<unsigned>(keep) + 1, ~0U, 0);
    (void)!::chdir("/");
    for (const int sig : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGTERM}) ::signal(sig, SIG_IGN);
    Guard(keep, folders);
  }
  ::close(gone[0]);
  ::close(told[1]);
  pid_t guardian = 0;
  if (middle < 0 || ::read(told[0], &guardian, sizeof guardian) != sizeof guardian) guardian = 0;
  ::close(told[0]);
  if (middle > 0)
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  // gone[1] stays open, unseen, until the process ends.
  return guardian;
}

// Whether a path is made of plain characters only: one a tool's settings
// file takes as it is (a print scheduler's takes no space or quote).
bool Plain(const std::string &path) {
  return path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") == std::string::npos;
}

// The variable that names a test process's short folder to the processes it
// starts.
constexpr const char *kPlainFolderVariable = "TRAVUNE_TEST_PLAIN_DIR";

// The short folder of the test process that started this one, when the
// environment names one that is provably its: a folder (no link) of this
// user, of plain characters, that others may pass through but not list.
std::string ParentsPlainFolder() {
  const char *named = std::getenv(kPlainFolderVariable);
  if (!named || *named != '/' || !Plain(named)) return {};
  struct stat st {};
  if (::lstat(named, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0777) != 0711) return {};
  return named;
}

// The process's own folders. Its folder under the temporary directory holds
// its home and its temporary folder (TMPDIR), so whatever the process and
// the processes it starts make there goes with it: the folder of a child
// test process is made in it too. Its short folder, of plain characters,
// lies under a base of its own (the first of /tmp and /dev/shm where this
// user may make one, else the temporary directory where that is short and
// plain): a socket's path holds at most 107 bytes, and the caller's
// temporary folder may take them all or hold characters a tool takes
// nowhere. It holds the runtime folder, where sockets are made, and others
// may pass through it (not list it) to a folder a test makes for a print
// scheduler's filters. A forked child that ends normally leaves the folders
// to the process that made them; the guardian removes them when the process
// has gone by any other way.
class TEnvironmentFolder {
 public:
  // Room for the longest name made in the runtime folder: the program's
  // socket in folders of the tests' own.
  static constexpr std::size_t kSocketRoom = 48;

  TEnvironmentFolder() : owner_(::getpid()) {
    DefaultSignals();
    // An empty name means none, as in every other tool: the system's folder.
    for (const char *name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
      if (const char *v = std::getenv(name); v && !*v) ::unsetenv(name);
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) {
      const char *named = std::getenv("TMPDIR");
      std::fprintf(stderr, "the tests need a temporary folder: TMPDIR=%s is none (%s)\n", named ? named : "",
                   ec.message().c_str());
      std::_Exit(2);
    }
    path_ = MadeFolder((tmp / "travune-env-XXXXXX").string());
    if (path_.empty()) {
      std::fprintf(stderr, "the tests cannot make their folder in %s: %s\n", tmp.c_str(), std::strerror(errno));
      std::_Exit(2);
    }
    const std::size_t most = sizeof(sockaddr_un::sun_path) - 1 - kSocketRoom;
    // A test process started by another (a kill test's victim, a test run
    // again as a child) makes its short folder inside its parent's, as its
    // other folder lies in its parent's temporary folder: when both are
    // killed, the parent's guardian, which ends the child's along with the
    // child, still removes everything either made.
    if (const std::string parent = ParentsPlainFolder(); !parent.empty() && parent.size() + sizeof "/own-XXXXXX/run" <= most)
      short_ = MadeFolder(parent + "/own-XXXXXX");
    for (const std::string &base : {std::string("/tmp"), std::string("/dev/shm"), tmp.string()}) {
      if (!short_.empty()) break;
      if (base.size() + sizeof "/travune-own-XXXXXX/run" > most || !Plain(base)) continue;
      short_ = MadeFolder(base + "/travune-own-XXXXXX");
    }
    if (short_.empty() || ::chmod(short_.c_str(), 0711) != 0 || ::mkdir((short_ + "/run").c_str(), 0700) != 0) {
      std::fprintf(stderr, "the tests need a folder of plain characters and at most %zu of them for their sockets: none "
                   "could be made in /tmp, /dev/shm or %s\n", most, tmp.c_str());
      Remove();
      std::_Exit(2);
    }
    guardian_ = StartGuardian({path_, short_});
    // As root, what the process mounts (a test's small disk) is its own: in
    // a mount namespace of its own, which goes with the last process in it
    // however that ends, SIGKILL too. Made while the process has one thread
    // (a namespace entered later would be one thread's alone), after the
    // guardian, which stays in the machine's: there nothing lies mounted on
    // the folders it removes.
    ownMounts_ = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  ~TEnvironmentFolder() {
    if (::getpid() == owner_) Remove();
  }
  void Remove() const {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (!short_.empty()) std::filesystem::remove_all(short_, ec);
  }
  const std::string &Path() const { return path_; }
  std::string Runtime() const { return short_ + "/run"; }
  const std::string &Short() const { return short_; }
  pid_t Guardian() const { return guardian_; }
  bool OwnMounts() const { return ownMounts_; }

 private:
  pid_t owner_;
  std::string path_, short_;
  pid_t guardian_ = 0;
  bool ownMounts_ = false;
};

// The CPU time one test may use, all its threads together, stretched like
// every other limit. Unlike the time on the clock it does not grow when the
// machine is busy, so a test that meets it does too much on any machine.
double CpuBudgetSeconds() {
  const char *v = std::getenv("TRAVUNE_TEST_CPU_SECONDS");
  double set = 0;
  if (v) std::from_chars(v, v + std::strlen(v), set);
  return (set > 0 ? set : TRAVUNE_TEST_CPU_SECONDS) * TestTimeScale();
}

double CpuSecondsUsed(int who) {
  rusage u{};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What the signal handler writes: made before the test runs, as a handler
// may not format or allocate.
char gCpuLimitLine[1024];
std::size_t gCpuLimitLength = 0;

void OnCpuLimit(int) {
  (void)!::write(2, gCpuLimitLine, gCpuLimitLength);
  ::_exit(1);
}

// Past its budget a test's process ends, naming the test; with
// TRAVUNE_TEST_CPU_REPORT each test's CPU seconds (its own, and those of the
// processes it started and waited for) are added to that file, from which
// the budget is measured.
class TCpuBudget : public testing::EmptyTestEventListener {
 public:
  TCpuBudget() {
    struct sigaction sa {};
    sa.sa_handler = OnCpuLimit;
    ::sigaction(SIGXCPU, &sa, nullptr);
  }
  void OnTestStart(const testing::TestInfo &test) override {
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const double budget = CpuBudgetSeconds();
    const int n = std::snprintf(gCpuLimitLine, sizeof gCpuLimitLine,
                                "[  FAILED  ] %s: used more than its %.0f s of CPU time (TRAVUNE_TEST_CPU_SECONDS, "
                                "stretched by TRAVUNE_TEST_TIME_SCALE); a test does that much work on no machine\n",
                                name.c_str(), budget);
    gCpuLimitLength = n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof gCpuLimitLine - 1) : 0;
    self_ = CpuSecondsUsed(RUSAGE_SELF);
    children_ = CpuSecondsUsed(RUSAGE_CHILDREN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0) return;
    rlim_t soft = static_cast<rlim_t>(self_ + budget + 1);
    if (limit.rlim_max != RLIM_INFINITY && soft > limit.rlim_max) soft = limit.rlim_max;
    limit.rlim_cur = soft;
    ::setrlimit(RLIMIT_CPU, &limit);
  }
  void OnTestEnd(const testing::TestInfo &test) override {
    const char *report = std::getenv("TRAVUNE_TEST_CPU_REPORT");
    if (!report || !*report) return;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    if (FILE *f = std::fopen(report, "ae")) {
      std::fprintf(f, "%s %s.%s %.2f %.2f\n", std::filesystem::path(self).filename().c_str(), test.test_suite_name(),
                   test.name(), CpuSecondsUsed(RUSAGE_SELF) - self_, CpuSecondsUsed(RUSAGE_CHILDREN) - children_);
      std::fclose(f);
    }
  }

 private:
  double self_ = 0, children_ = 0;
};

// The caller's PATH with the system's folders first: an ordinary user's
// holds no /usr/sbin, where the print scheduler's tools lie, and a
// contributor's may name other programs of the same names before the
// system's. A tool found nowhere there is still looked for in the caller's.
std::string ToolPath() {
  std::vector<std::string> folders{"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"};
  const char *set = std::getenv("PATH");
  const std::string callers = set ? set : "";
  for (std::size_t at = 0; at <= callers.size();) {
    const std::size_t end = std::min(callers.find(':', at), callers.size());
    const std::string folder = callers.substr(at, end - at);
    at = end + 1;
    // An empty entry or a relative one would name the working folder.
    if (!folder.empty() && folder[0] == '/' && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  std::string path;
  for (const std::string &f : folders) path += (path.empty() ? "" : ":") + f;
  return path;
}

class TCleanEnvironment : public testing::EmptyTestEventListener {
 public:
  TCleanEnvironment(const std::string &root, const std::string &plain, const std::string &runtime) {
    if (const char *r = std::getenv("XDG_RUNTIME_DIR")) CallersRuntime() = r;
    const std::string home = root + "/home";
    values_ = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_RUNTIME_DIR", runtime},
        {"TMPDIR", root + "/tmp"},
        {"PATH", ToolPath()},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"TRAVUNE_BIN_DIR", TRAVUNE_TEST_BIN_DIR},
        {"TRAVUNE_SOURCE_DIR", TRAVUNE_TEST_SOURCE_DIR},
        {kPlainFolderVariable, plain},
        // The machine's print scheduler is shared with every other process and may
        // be busy, stopped or full of someone else's queues: tests get an address
        // where none answers, and those that print start a scheduler of their own.
        {"CUPS_SERVER", "/dev/null/travune-tests-own-no-scheduler"},
    };
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "TMPDIR"})
      std::filesystem::create_directories(values_[name]);
    // A print scheduler's filters run as another user and reach their folder in
    // the temporary folder by its name: the way there may be passed, not listed;
    // the home stays the process's alone.
    namespace fs = std::filesystem;
    fs::permissions(home, fs::perms::owner_all);
    for (const std::string &way : {root, values_["TMPDIR"]})
      fs::permissions(way, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    Restore();
  }
  void OnTestStart(const testing::TestInfo &) override { Restore(); }
  // gtest has taken this process's share of the tests by now (a whole run in
  // parts): a test that runs this executable again as a child names the
  // test it wants, which the share would hide from it.
  void OnTestProgramStart(const testing::UnitTest &) override {
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"}) ::unsetenv(name);
  }

 private:
  void Restore() {
    // A `--send` a test runs waits for the answer as long as the test's own
    // waits do: a program busy with a flood or a loaded machine is slow, not
    // silent. Its limit is stretched by the load as each test starts.
    values_["TRAVUNE_SEND_WAIT_MS"] = std::to_string(TimeLimit(std::chrono::minutes(1)).count());
    std::vector<std::string> names;
    for (char **e = environ; *e; ++e) {
      const char *eq = std::strchr(*e, '=');
      const std::string name = eq ? std::string(*e, static_cast<std::size_t>(eq - *e)) : std::string(*e);
      if (Cleared(name) && !values_.count(name)) names.push_back(name);
    }
    for (const std::string &name : names) ::unsetenv(name.c_str());
    for (const auto &[name, value] : values_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::map<std::string, std::string> values_;
};

// Made during static initialisation, before any test or QApplication reads the
// environment: ahead of every other file's statics (a test group's application
// object among them), whatever the link order; gtest owns the listener.
const TEnvironmentFolder kFolder __attribute__((init_priority(101)));
struct TEnvironmentSetUp {
  TEnvironmentSetUp() {
    testing::UnitTest::GetInstance()->listeners().Append(new TCleanEnvironment(kFolder.Path(), kFolder.Short(), kFolder.Runtime()));
    testing::UnitTest::GetInstance()->listeners().Append(new TCpuBudget);
  }
};
const TEnvironmentSetUp kEnvironmentSet __attribute__((init_priority(101)));

}  // namespace

std::string CallersRuntimeDir() { return CallersRuntime(); }

std::string OwnRuntimeDir() { return kFolder.Runtime(); }

std::string OwnPlainDir() { return kFolder.Short(); }

pid_t TestEnvironmentGuardian() { return kFolder.Guardian(); }

bool InOwnMountNamespace() { return kFolder.OwnMounts(); }

void RemoveTestEnvironmentFolder() { kFolder.Remove(); }
