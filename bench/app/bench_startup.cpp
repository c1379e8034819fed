// Time from process start to the main window shown, measured by the program
// itself (the one-second start-up tick comes after it and is not counted).
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A home of its own for each start, its configuration, cache and runtime
// folders inside: the program lock lies in the home, so a program of the
// user's that runs (or the start before, still ending) would take the start's
// file and the start would only hand over. Removed when the start has gone.
class TOwnHome {
 public:
  TOwnHome() {
    std::error_code ec;
    std::string dir = (std::filesystem::temp_directory_path(ec) / "travune-bench-XXXXXX").string();
    if (ec || !::mkdtemp(dir.data())) return;
    path_ = dir;
    for (const char *sub : {"/.config", "/.cache", "/run"}) std::filesystem::create_directory(path_ + sub, ec);
    std::filesystem::permissions(path_ + "/run", std::filesystem::perms::owner_all, ec);
  }
  ~TOwnHome() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  bool Made() const { return !path_.empty(); }
  void Enter() const {
    setenv("HOME", path_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path_ + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (path_ + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (path_ + "/run").c_str(), 1);
  }

 private:
  std::string path_;
};

// Runs the program once; returns the reported milliseconds, -1 on failure.
double StartOnce() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TRAVUNE_PORT", "sim", 1);
  setenv("TRAVUNE_REPORT_SHOWN", "1", 1);
  const TOwnHome home;
  if (!home.Made()) return -1;
  home.Enter();
  char *argv[] = {const_cast<char *>(TRAVUNE_EXE), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, TRAVUNE_EXE, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  std::string out;
  char buf[256];
  double ms = -1;
  while (true) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, size_t(n));
    auto p = out.find("main window shown after ");
    if (p != std::string::npos && out.find(" ms", p) != std::string::npos) {
      ms = std::atof(out.c_str() + p + std::strlen("main window shown after "));
      break;
    }
  }
  close(fds[0]);
  // Ended before the start-up tick: no settings are written.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

void BM_ProcessStartToMainWindowShown(benchmark::State &state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const double ms = StartOnce();
    if (ms < 0) {
      state.SkipWithError("the program did not report its main window");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    ++runs;
  }
  if (runs) state.counters["shown_ms"] = total / runs;
}

}  // namespace

BENCHMARK(BM_ProcessStartToMainWindowShown)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
