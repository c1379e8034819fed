// Environment every test may rely on, set before main() so that the test executables
// behave the same under ctest and when run by hand, whatever the caller's shell holds:
// a home, configuration, runtime and temporary folder of the process's own (removed at
// its end),
// and of the program's and Qt's variables only those set here. Before each test the
// environment is put back, so that a test run alone and its executable run whole
// start alike.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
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
// what a kill test's own driver, the test executable run again, is to do.
bool Kept(const std::string &name) {
  for (const char *k : {"TRAVUNE_TEST_TIME_SCALE", "TRAVUNE_KILLS", "TRAVUNE_SET_KILLS", "TRAVUNE_KILL_SEED", "TRAVUNE_KILL_SEND",
                        "TRAVUNE_TEST_CPU_SECONDS", "TRAVUNE_TEST_CPU_REPORT",
                        "TRAVUNE_LOG_KILLS", "TRAVUNE_LOG_KILL_DRIVER", "TRAVUNE_PRINT_KILL_DRIVER", "TRAVUNE_END_RUNS",
                        "TRAVUNE_END_DRIVER"})
    if (name == k) return true;
  return false;
}

// The program's variables (port, simulated box) and Qt's (platform, scaling, style)
// change what a test sees.
bool Cleared(const std::string &name) {
  return (name.rfind("TRAVUNE_", 0) == 0 || name.rfind("QT_", 0) == 0) && !Kept(name);
}

// The process's own folder under the temporary directory. A forked child that ends
// normally leaves it to the process that made it. The process's temporary folder
// (TMPDIR) lies inside it, so whatever the process and the processes it starts
// make there goes with it, also what a child killed or ended by _exit left: the
// child's own folder is made in it too.
class TEnvironmentFolder {
 public:
  TEnvironmentFolder() : owner_(::getpid()) {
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
    const std::string tmpl = (tmp / "travune-env-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
      std::perror(("cannot make the tests' folder from " + tmpl).c_str());
      std::_Exit(2);
    }
    path_ = buf.data();
  }
  ~TEnvironmentFolder() {
    std::error_code ec;
    if (::getpid() == owner_) std::filesystem::remove_all(path_, ec);
  }
  const std::string &Path() const { return path_; }

 private:
  pid_t owner_;
  std::string path_;
};

// The CPU time one test may use, all its threads together, stretched like
// every other limit. Unlike the time on the clock it does not grow when the
// machine is busy, so a test that meets it does too much on any machine.
double CpuBudgetSeconds() {
  const char *v = std::getenv("TRAVUNE_TEST_CPU_SECONDS");
  const double set = v ? std::atof(v) : 0;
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

class TCleanEnvironment : public testing::EmptyTestEventListener {
 public:
  explicit TCleanEnvironment(const std::string &root) {
    if (const char *r = std::getenv("XDG_RUNTIME_DIR")) CallersRuntime() = r;
    const std::string home = root + "/home";
    values_ = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_RUNTIME_DIR", root + "/runtime"},
        {"TMPDIR", root + "/tmp"},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"TRAVUNE_BIN_DIR", TRAVUNE_TEST_BIN_DIR},
        {"TRAVUNE_SOURCE_DIR", TRAVUNE_TEST_SOURCE_DIR},
        // The machine's print scheduler is shared with every other process and may
        // be busy, stopped or full of someone else's queues: tests get an address
        // where none answers, and those that print start a scheduler of their own.
        {"CUPS_SERVER", "/dev/null/travune-tests-own-no-scheduler"},
        // A `--send` a test runs waits for the answer as long as the test's own
        // waits do: a program busy with a flood or a loaded machine is slow, not
        // silent.
        {"TRAVUNE_SEND_WAIT_MS", std::to_string(TimeLimit(std::chrono::minutes(1)).count())},
    };
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
      std::filesystem::create_directories(values_[name]);
    std::filesystem::permissions(values_["XDG_RUNTIME_DIR"], std::filesystem::perms::owner_all);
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

 private:
  void Restore() const {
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
    testing::UnitTest::GetInstance()->listeners().Append(new TCleanEnvironment(kFolder.Path()));
    testing::UnitTest::GetInstance()->listeners().Append(new TCpuBudget);
  }
};
const TEnvironmentSetUp kEnvironmentSet __attribute__((init_priority(101)));

}  // namespace

std::string CallersRuntimeDir() { return CallersRuntime(); }

void RemoveTestEnvironmentFolder() {
  std::error_code ec;
  std::filesystem::remove_all(kFolder.Path(), ec);
}
