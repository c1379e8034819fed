// Environment every test may rely on, set before main() so that the test executables
// behave the same under ctest and when run by hand, whatever the caller's shell holds:
// a home, configuration and runtime folder of the process's own (removed at its end),
// and of the program's and Qt's variables only those set here. Before each test the
// environment is put back, so that a test run alone and its executable run whole
// start alike.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "TestSupport.h"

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
                        "TRAVUNE_LOG_KILLS", "TRAVUNE_LOG_KILL_DRIVER"})
    if (name == k) return true;
  return false;
}

// The program's variables (port, simulated box) and Qt's (platform, scaling, style)
// change what a test sees.
bool Cleared(const std::string &name) {
  return (name.rfind("TRAVUNE_", 0) == 0 || name.rfind("QT_", 0) == 0) && !Kept(name);
}

// The process's own folder under the temporary directory. A forked child that ends
// normally leaves it to the process that made it.
class TEnvironmentFolder {
 public:
  TEnvironmentFolder() : owner_(::getpid()) {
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
        {"QT_QPA_PLATFORM", "offscreen"},
        {"TRAVUNE_BIN_DIR", TRAVUNE_TEST_BIN_DIR},
        {"TRAVUNE_SOURCE_DIR", TRAVUNE_TEST_SOURCE_DIR},
        // The machine's print scheduler is shared with every other process and may
        // be busy, stopped or full of someone else's queues: tests get an address
        // where none answers, and those that print start a scheduler of their own.
        {"CUPS_SERVER", "/dev/null/travune-tests-own-no-scheduler"},
    };
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
      std::filesystem::create_directories(values_[name]);
    std::filesystem::permissions(values_["XDG_RUNTIME_DIR"], std::filesystem::perms::owner_all);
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
  TEnvironmentSetUp() { testing::UnitTest::GetInstance()->listeners().Append(new TCleanEnvironment(kFolder.Path())); }
};
const TEnvironmentSetUp kEnvironmentSet __attribute__((init_priority(101)));

}  // namespace

std::string CallersRuntimeDir() { return CallersRuntime(); }
