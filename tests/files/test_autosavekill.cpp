// Kills during automatic saving: a driver saves measurements the way the
// automatic saving does and is killed (SIGKILL) at random moments; after each
// kill every set in the directory must either open whole with the contents
// of one measurement or be refused with a clear message, and the next save
// must leave no temporary file behind.
//   TRAVUNE_KILLS=1000 TRAVUNE_KILL_SEED=<n> tests/test_files --gtest_filter='AutoSaveKill.*'
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <thread>

#include "AutoSaveRecipe.h"
#include "DeadWriter.h"
#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "files/DataFileOpener.h"
#include "files/DatWriter.h"
#include "files/FileNames.h"
#include "files/SettingsAdapter.h"
#include "shared/FileReplace.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"

namespace {

// ---- the checker

enum TOutcome {
  oOpened,        // opened whole, one measurement throughout
  oIncomplete,    // refused: a file of the set is missing
  oRefusedMixed,  // refused: DAT and GEG from different saves
  oDamaged,       // refused for any other reason, or a stray file
  oMixedOpened,   // opened with contents of more than one measurement
  oOutcomes
};

// A set as last checked: its files' identity and what became of it.
struct TSetState {
  std::string identity;
  TOutcome outcome = oOpened;
};
using TSetStates = std::map<std::string, TSetState>;  // by file name without extension

bool IsOurTemporary(const std::string &name) { return name.starts_with(".") && name.find(".~tv") != std::string::npos; }

std::vector<std::string> Temporaries(const std::string &dir) {
  std::vector<std::string> t;
  for (const std::string &n : DirEntries(dir))
    if (IsOurTemporary(n)) t.push_back(n);
  return t;
}

// Opens the set through the program's opener; what became of it, what was
// wrong in fault, and the measurement it holds in measurement.
TOutcome OpenSet(const std::string &datName, int kind, std::string &fault, uint64_t *measurement = nullptr) {
  TSettings live, meas, refs;
  TSettingsFileAdapter aLive{live}, aMeas{meas}, aRefs{refs};
  std::array<std::vector<uint16_t>, 2> ch;
  std::array<std::vector<uint16_t>, 4> ref;
  for (auto &b : ch) b.assign(SampleBufferLength, 1);
  for (auto &b : ref) b.assign(SampleBufferLength, 1);
  TRecordingHost host;
  TDataFileOpenContext o;
  o.Setting = &aLive;
  o.MeasurementSetting = &aMeas;
  o.ReferenceSetting = &aRefs;
  o.Instrument.nChannels = 2;
  o.Instrument.lMaxRecordLength = 131072;
  for (int c = 0; c < 2; ++c) o.Channels[c] = ch[c];
  for (int c = 0; c < 4; ++c) o.References[c] = ref[c];
  o.Host = &host;

  bool ok = false;
  try {
    ok = ReadDataFile(kind, datName, mCh12, rmRef12, o);
  } catch (const std::exception &e) {
    fault = "damaged: exception " + std::string(e.what());
    return oDamaged;
  }
  if (!ok) {
    for (const std::string &m : host.messages)
      if (m.starts_with(DefaultFileTexts().FileMissing)) return oIncomplete;
    for (const std::string &e : host.errors)
      if (e.find("come from different saves") != std::string::npos) return oRefusedMixed;
    fault = "damaged: " + (host.errors.empty() ? std::string("refused without a message") : host.errors[0]);
    return oDamaged;
  }

  // Opened: everything must come from the one measurement its comment names.
  const std::string comment = live.Comments[kind == dkTrans ? 4 : 1];
  const std::string mark = "autosave ";
  std::string wrong;
  uint64_t n = 0;
  if (!comment.starts_with(mark) || (n = std::strtoull(comment.c_str() + mark.size(), nullptr, 10), comment != autosave::Comment(n))) {
    wrong = "comment \"" + comment + "\"";
  } else {
    const int32_t len = autosave::RecordLength(n);
    if (live.lRecordLength() != len) wrong += " record length";
    if (live.GetSensitivity(1) != autosave::Range(n, 1) || live.GetSensitivity(2) != autosave::Range(n, 2))
      wrong += " range";
    if (refs.GetSensitivity(1) != autosave::Range(n, 3) || refs.GetSensitivity(2) != autosave::Range(n, 4))
      wrong += " reference range";
    for (int s = 1; s <= 4; ++s) {
      const std::vector<uint16_t> &b = s <= 2 ? ch[s - 1] : ref[s - 3];
      for (int32_t i = 0; i < len; ++i)
        if (b[static_cast<std::size_t>(i)] != autosave::Code(n, s, i)) {
          wrong += " samples of signal " + std::to_string(s) + " from index " + std::to_string(i);
          break;
        }
    }
  }
  if (measurement) *measurement = n;
  if (wrong.empty()) return oOpened;
  fault = "opened with mixed contents (" + comment + "):" + wrong;
  return oMixedOpened;
}

// Inode, size and modification time of the set's files: what was checked
// and has not changed since need not be opened again.
std::string SetIdentity(const std::string &dir, const std::string &stem) {
  std::string id;
  for (const char *ext : {".DAT", ".GEG", ".REF"}) {
    struct stat st {};
    if (::stat((dir + "/" + stem + ext).c_str(), &st) != 0) {
      id += "-;";
      continue;
    }
    id += std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) +
          "." + std::to_string(st.st_mtim.tv_nsec) + ";";
  }
  return id;
}

// Every set in dir opened by the name of its DAT file, unless sets holds it
// unchanged. Automatic saving never touches an earlier set again, so a set
// that changed or vanished is a fault as much as a damaged one. The faults.
std::vector<std::string> CheckAutoSaveDir(const std::string &dir, TSetStates &sets, int &openings) {
  std::vector<std::string> faults;
  std::map<std::string, int> found;  // stem -> kind
  for (const std::string &name : DirEntries(dir)) {
    if (IsOurTemporary(name)) continue;
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext != "DAT" && ext != "GEG" && ext != "REF") {
      sets[name].outcome = oDamaged;
      faults.push_back("stray file " + name);
      continue;
    }
    const std::string stem = name.substr(0, dot);
    found[stem] = stem.starts_with(autosave::kRecorderPrefix) ? dkTrans : dkScope;
  }
  for (const auto &[stem, state] : sets)
    if (state.outcome != oDamaged && !found.contains(stem)) faults.push_back(stem + " vanished");
  for (const auto &[stem, kind] : found) {
    const std::string id = SetIdentity(dir, stem);
    const auto known = sets.find(stem);
    if (known != sets.end()) {
      if (known->second.identity == id) continue;
      faults.push_back(stem + " changed after its save");
    }
    std::string fault;
    ++openings;
    const TOutcome outcome = OpenSet(dir + "/" + stem + ".DAT", kind, fault);
    // Opening completes a save that was cut short between its renames.
    sets[stem] = {SetIdentity(dir, stem), outcome};
    if (!fault.empty()) faults.push_back(stem + ": " + fault);
  }
  return faults;
}

// ---- the harness

struct TChild {
  pid_t pid = -1;
  int out = -1;  // the driver's signals
};

TChild StartDriver(const std::string &dir, uint64_t first, int saves, bool recorder, bool ascii,
                   const char *mode = nullptr) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const std::vector<std::string> args{TRAVUNE_AUTOSAVE_DRIVER, dir, std::to_string(first), std::to_string(saves),
                                      mode ? mode : recorder ? "recorder" : "scope", ascii ? "ascii" : "binary"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Reads the driver's signals until the count-th `what`; false at its end.
// No limit of its own: the driver's end is seen at once, and a driver that
// hangs is ctest's to end.
bool AwaitSignal(int fd, char what, int count) {
  while (count > 0) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return false;
    if (c == what) --count;
  }
  return true;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The checker on sets spoilt by hand: each way a set can end is told apart.
TEST(AutoSaveKill, CheckerTellsEveryOutcome) {
  TScratchDir dir;
  // Measurements 1, 9, 17 and 25 have records of the same length; their sets
  // are moved from directories of their own to DATA_0 ... DATA_3.
  std::vector<std::string> stems;
  for (uint64_t n : {1, 9, 17, 25}) {
    const std::string stem = "DATA_" + std::to_string(stems.size());
    const std::string own = dir / stem;
    std::filesystem::create_directory(own);
    const TChild c = StartDriver(own, n, 1, false, false);
    ASSERT_GT(c.pid, 0);
    const int status = Wait(c.pid);
    ::close(c.out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const std::string &name : DirEntries(own))
      std::filesystem::rename(own + "/" + name, dir / (stem + name.substr(name.rfind('.'))));
    std::filesystem::remove(own);
    stems.push_back(stem);
  }
  const auto file = [&](int set, const char *ext) { return dir / (stems[static_cast<std::size_t>(set)] + ext); };
  // Set 0: a DAT from another save. Set 1: the same, and its GEG without the check.
  // Set 2: its REF missing. Set 3: its DAT cut short.
  const std::string other = ReadWholeFile(file(3, ".DAT"));
  WriteFileAtomically(file(0, ".DAT"), other);
  WriteFileAtomically(file(1, ".DAT"), other);
  DropDataSetCheck(file(1, ".GEG"));
  std::filesystem::remove(file(2, ".REF"));

  TSetStates states;
  int openings = 0;
  std::vector<std::string> faults = CheckAutoSaveDir(dir.Path(), states, openings);
  EXPECT_EQ(openings, 4);
  ASSERT_EQ(faults.size(), 1u);
  // The GEG's comment and ranges agree; the samples are another measurement's.
  EXPECT_NE(faults[0].find("mixed contents (autosave 9): samples of signal 1 from index 0"), std::string::npos)
      << faults[0];
  EXPECT_EQ(states[stems[0]].outcome, oRefusedMixed);
  EXPECT_EQ(states[stems[1]].outcome, oMixedOpened);
  EXPECT_EQ(states[stems[2]].outcome, oIncomplete);
  EXPECT_EQ(states[stems[3]].outcome, oOpened);

  // Unchanged sets are not opened again; a changed or vanished one is a fault.
  // Set 3's DAT cut short beside a GEG without the check: the reader's own refusal.
  std::filesystem::resize_file(file(3, ".DAT"), other.size() - 16);
  DropDataSetCheck(file(3, ".GEG"));
  std::filesystem::remove(file(2, ".DAT"));
  std::filesystem::remove(file(2, ".GEG"));
  faults = CheckAutoSaveDir(dir.Path(), states, openings);
  EXPECT_EQ(openings, 5);
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], stems[2] + " vanished");
  EXPECT_EQ(faults[1], stems[3] + " changed after its save");
  EXPECT_NE(faults[2].find("damaged: " + file(3, ".DAT")), std::string::npos) << faults[2];
  EXPECT_NE(faults[2].find("too short"), std::string::npos) << faults[2];
  EXPECT_EQ(states[stems[3]].outcome, oDamaged);
}

uint64_t EnvNumber(const char *name, uint64_t fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// The short form runs in the suite; TRAVUNE_KILLS=1000 is the full one.
TEST(AutoSaveKill, RandomKillsLeaveNoDamagedOrMixedSetAndNoTemporaries) {
  const uint64_t kills = EnvNumber("TRAVUNE_KILLS", 30);
  const uint64_t seed = EnvNumber("TRAVUNE_KILL_SEED", std::random_device{}());
  std::cout << "kill test: " << kills << " kills, TRAVUNE_KILL_SEED=" << seed << "\n";
  std::mt19937_64 rng(seed);
  const auto started = std::chrono::steady_clock::now();

  TScratchDir root;
  std::array<int, oOutcomes> total{};  // distinct sets by outcome
  std::array<int, 3> landedIn{};  // DAT, GEG, REF: the last file with a temporary
  int aimed = 0, temporariesLeft = 0, driverFailures = 0, openings = 0;
  double checkSeconds = 0;
  std::string dir;
  TSetStates seen;  // the sets of dir
  auto check = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string &f : CheckAutoSaveDir(dir, seen, openings)) ADD_FAILURE() << f;
    checkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  auto finishDir = [&] {
    if (dir.empty()) return;
    check();
    for (const auto &[stem, state] : seen) ++total[state.outcome];
    seen.clear();
    std::filesystem::remove_all(dir);
  };

  for (uint64_t k = 0; k < kills; ++k) {
    // A fresh directory now and then keeps the directory small.
    if (k % 25 == 0) {
      finishDir();
      dir = root / ("run" + std::to_string(k / 25));
      std::filesystem::create_directory(dir);
    }
    const bool recorder = k % 2 == 1, ascii = (k / 2) % 2 == 1;
    SCOPED_TRACE("kill " + std::to_string(k) + (recorder ? " recorder " : " scope ") + (ascii ? "ascii" : "binary"));
    const TChild child = StartDriver(dir, k * 1000 + 1, 0, recorder, ascii);
    ASSERT_GT(child.pid, 0);
    bool alive = AwaitSignal(child.out, 'R', 1);
    // Half the kills early in the first save (the DAT being written), half
    // anywhere in one of the first three saves: a save takes some 70-150 ms
    // here, most of it in the fsyncs before the renames.
    int delayUs = std::uniform_int_distribution<int>(0, 30000)(rng);
    if (rng() % 2 == 0) {
      ++aimed;
      alive = alive && AwaitSignal(child.out, 'S', std::uniform_int_distribution<int>(1, 3)(rng));
      delayUs = std::uniform_int_distribution<int>(0, 150000)(rng);
    }
    if (alive) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child.pid, SIGKILL);
    const int status = Wait(child.pid);
    ::close(child.out);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      ++driverFailures;
      ADD_FAILURE() << "the driver ended by itself, status " << status;
    }
    int phase = -1;
    for (const std::string &t : Temporaries(dir))
      for (int f = 0; f < 3; ++f)
        if (t.find(std::array{".DAT.~tv", ".GEG.~tv", ".REF.~tv"}[static_cast<std::size_t>(f)]) != std::string::npos)
          phase = std::max(phase, f);
    if (phase >= 0) ++landedIn[static_cast<std::size_t>(phase)];
    check();

    // The next save clears what the killed one left.
    const TChild next = StartDriver(dir, k * 1000 + 900, 1, recorder, ascii);
    ASSERT_GT(next.pid, 0);
    const int nextStatus = Wait(next.pid);
    ::close(next.out);
    if (!WIFEXITED(nextStatus) || WEXITSTATUS(nextStatus) != 0) {
      ++driverFailures;
      ADD_FAILURE() << "the next save failed, status " << nextStatus;
    }
    const std::vector<std::string> left = Temporaries(dir);
    temporariesLeft += static_cast<int>(left.size());
    for (const std::string &t : left) ADD_FAILURE() << "temporary left after the next save: " << t;
  }
  finishDir();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::cout << "kills " << kills << " (aimed into saves " << aimed << "), landed inside a save " << landedIn[0] + landedIn[1] + landedIn[2]
            << " (writing the DAT " << landedIn[0] << ", the GEG " << landedIn[1] << ", the REF or committing "
            << landedIn[2] << ")"
            << "\ndistinct sets: opened intact " << total[oOpened] << ", refused as incomplete " << total[oIncomplete]
            << ", refused as mixed " << total[oRefusedMixed] << ", damaged " << total[oDamaged]
            << ", mixed sets opened " << total[oMixedOpened] << " (" << openings << " openings in "
            << checkSeconds << " s)\ntemporaries left after the next save " << temporariesLeft
            << ", driver failures " << driverFailures << ", wall time " << seconds << " s\n";
  EXPECT_EQ(total[oDamaged], 0);
  EXPECT_EQ(total[oMixedOpened], 0);
  EXPECT_EQ(temporariesLeft, 0);
  EXPECT_EQ(driverFailures, 0);
  EXPECT_GT(total[oOpened], 0);
}

// ---- kills while the save command writes one set over and over

// Counts the driver's signals of each kind.
struct TSignals {
  std::map<char, int> seen;
  // Reads until the count-th `what`; false at the driver's end (no limit of
  // its own, as AwaitSignal).
  bool Await(int fd, char what, int count) {
    while (seen[what] < count) {
      char c = 0;
      const ssize_t n = ::read(fd, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1) return false;
      ++seen[c];
    }
    return true;
  }
  // What the driver wrote before it ended.
  void Drain(int fd) {
    char c = 0;
    while (::read(fd, &c, 1) == 1) ++seen[c];
  }
};

// The environment of a client of the program the caller runs: the tests'
// own, with the caller's runtime folder (where that program listens) instead
// of the tests' one.
std::vector<std::string> ClientEnvironment() {
  std::vector<std::string> vars;
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) vars.emplace_back(*e);
  if (const std::string runtime = CallersRuntimeDir(); !runtime.empty()) vars.push_back("XDG_RUNTIME_DIR=" + runtime);
  return vars;
}

// What a running program answers to "<program> --send open <file>".
std::string SendOpen(const std::string &program, const std::string &file) {
  std::vector<std::string> vars = ClientEnvironment();
  std::vector<char *> envp;
  for (std::string &v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const char *const argv[] = {program.c_str(), "--send", "open", file.c_str(), nullptr};
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execve(program.c_str(), const_cast<char *const *>(argv), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string answer = ReadPipeToEnd(out[0]);
  ::close(out[0]);
  Wait(pid);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

// The value a variable had when this process was started, before the
// tests' environment replaced it; empty when it had none.
std::string StartingVariable(const std::string &name) {
  std::ifstream in("/proc/self/environ", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (std::size_t at = 0, end; at < all.size(); at = end + 1) {
    end = all.find('\0', at);
    if (end == std::string::npos) end = all.size();
    if (all.compare(at, name.size() + 1, name + "=") == 0) return all.substr(at + name.size() + 1, end - at - name.size() - 1);
  }
  return {};
}

// The client the kill loop starts gets the runtime folder of the shell that
// started the tests, once and not the tests' own; started without one, the
// test runs itself again under a set one.
TEST(SetSaveKill, ItsClientGetsTheCallersRuntimeFolder) {
  const std::string callers = StartingVariable("XDG_RUNTIME_DIR");
  if (callers.empty()) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_RUNTIME_DIR", "/run/user/travune-callers-own", 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      const char *const argv[] = {"test_files", "--gtest_filter=SetSaveKill.ItsClientGetsTheCallersRuntimeFolder", nullptr};
      ::execv("/proc/self/exe", const_cast<char *const *>(argv));
      ::_exit(127);
    }
    const int status = Wait(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "under a set runtime folder: status " << status;
    return;
  }
  const std::vector<std::string> vars = ClientEnvironment();
  EXPECT_EQ(std::count_if(vars.begin(), vars.end(), [](const std::string &v) { return v.starts_with("XDG_RUNTIME_DIR="); }), 1);
  EXPECT_NE(std::find(vars.begin(), vars.end(), "XDG_RUNTIME_DIR=" + callers), vars.end());
}

// A spectrum's set with its table or a scope's set, saved again and again
// under one name and killed (SIGKILL) at random moments: afterwards the set
// opens, completing a save that was cut short between its renames, and every
// one of its files is of one measurement: the last save that finished or the
// one under way.
//   TRAVUNE_SET_KILLS=200 tests/test_files --gtest_filter='SetSaveKill.*'
// With TRAVUNE_KILL_SEND=<the program>, each state the kill left is opened a
// second time (restored from a copy) by "<the program> --send open" to a
// program running in the caller's session, which must answer "OK" and leave
// the same measurement whole.
TEST(SetSaveKill, EveryFileOfTheSetIsOldOrEveryOneNew) {
  const uint64_t kills = EnvNumber("TRAVUNE_SET_KILLS", 16);
  const char *send = std::getenv("TRAVUNE_KILL_SEND");
  const uint64_t seed = EnvNumber("TRAVUNE_KILL_SEED", std::random_device{}());
  std::cout << "set kill test: " << kills << " kills, TRAVUNE_KILL_SEED=" << seed << "\n";
  std::mt19937_64 rng(seed);
  const auto started = std::chrono::steady_clock::now();
  TScratchDir root;
  int oldWhole = 0, newWhole = 0, betweenRenames = 0, duringSave = 0, tables = 0, sent = 0;
  for (uint64_t k = 0; k < kills; ++k) {
    const bool spectrum = k % 2 == 0, ascii = (k / 2) % 2 == 1;
    const char *mode = spectrum ? "spectrum" : "dataset";
    SCOPED_TRACE("kill " + std::to_string(k) + " " + mode + (ascii ? " ascii" : " binary"));
    const std::string dir = root / ("set" + std::to_string(k));
    std::filesystem::create_directory(dir);
    const uint64_t base = k * 1000 + 1;
    {  // the set as it was before
      const TChild first = StartDriver(dir, base, 1, false, ascii, mode);
      ASSERT_GT(first.pid, 0);
      const int status = Wait(first.pid);
      ::close(first.out);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const TChild child = StartDriver(dir, base + 1, 0, false, ascii, mode);
    ASSERT_GT(child.pid, 0);
    TSignals received;
    bool alive = received.Await(child.out, 'R', 1);
    // Half the kills anywhere in the first saves, half aimed into one of the
    // first three: a save takes some 50-150 ms here, most of it in the fsyncs.
    int delayUs = std::uniform_int_distribution<int>(0, 30000)(rng);
    if (rng() % 2 == 0) {
      alive = alive && received.Await(child.out, 'S', std::uniform_int_distribution<int>(1, 3)(rng));
      delayUs = std::uniform_int_distribution<int>(0, 150000)(rng);
    }
    if (alive) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child.pid, SIGKILL);
    const int status = Wait(child.pid);
    received.Drain(child.out);
    ::close(child.out);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the driver ended by itself, status " << status;
    const int done = received.seen['D'];
    if (received.seen['S'] > done) ++duringSave;
    // The DAT's temporary renamed, the GEG's still waiting: the kill came between the renames.
    bool datWaits = false, gegWaits = false;
    for (const std::string &f : DirEntries(dir)) {
      datWaits = datWaits || f.starts_with(".meas.DAT.~tvset");
      gegWaits = gegWaits || f.starts_with(".meas.GEG.~tvset");
    }
    if (gegWaits && !datWaits) ++betweenRenames;
    const std::string copy = dir + ".copy";
    if (send) std::filesystem::copy(dir, copy, std::filesystem::copy_options::recursive);

    // The last save that finished, or the next (finished, killed before it said so; or completed on opening).
    const uint64_t last = base + static_cast<uint64_t>(done);
    uint64_t n = 0;
    auto opensWhole = [&](uint64_t *measurement) {
      std::string fault;
      EXPECT_EQ(OpenSet(dir + "/meas.DAT", spectrum ? dkSpectrum : dkScope, fault, measurement), oOpened) << fault;
      EXPECT_TRUE(*measurement == last || *measurement == last + 1)
          << "measurement " << *measurement << ", last finished " << last;
      if (spectrum)
        EXPECT_TRUE(ReadWholeFile(dir + "/meas.FFT") == autosave::Table(*measurement))
            << "the table is not of measurement " << *measurement;
      else
        EXPECT_FALSE(std::filesystem::exists(dir + "/meas.FFT"));
      for (const std::string &f : DirEntries(dir)) EXPECT_FALSE(IsOurTemporary(f)) << "left after opening: " << f;
    };
    opensWhole(&n);
    (n == last ? oldWhole : newWhole) += 1;
    tables += spectrum ? 1 : 0;
    if (send) {
      // The same state again, completed by the running program's check of an outside open.
      std::filesystem::remove_all(dir);
      std::filesystem::rename(copy, dir);
      EXPECT_EQ(SendOpen(send, dir + "/meas.DAT"), "OK");
      for (const std::string &f : DirEntries(dir)) EXPECT_FALSE(IsOurTemporary(f)) << "left after --send open: " << f;
      uint64_t m = 0;
      opensWhole(&m);
      EXPECT_EQ(m, n) << "the File menu's path and --send open made different sets";
      ++sent;
    }
    std::filesystem::remove_all(dir);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "kills " << kills << " (spectrum sets with tables " << tables << "), landed inside a save " << duringSave
            << ", between the renames " << betweenRenames << "\nsets opened whole: the old measurement " << oldWhole
            << ", the new one " << newWhole << "; opened by --send open as well " << sent << "; wall time " << seconds
            << " s\n";
}

}  // namespace

namespace {

// Runs args (found on PATH) to its end, its output dropped, its errors kept;
// its exit status as waitpid gives it, -1 when it could not start.
int RunToEnd(const std::vector<std::string> &args, std::string &errors) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;)
    if (n > 0) errors.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  ::close(fds[0]);
  return pid < 0 ? -1 : Wait(pid);
}

}  // namespace

// A save in a process namespace of its own (a sandbox, a container) next to a
// writer that still writes outside it, whose process number means nothing
// there: the sweep of that save leaves the live writer's temporary (locked)
// and a user's own file named as a temporary is, and takes a dead writer's.
TEST(TemporarySweep, LeavesALiveWritersTemporaryInAnotherProcessNamespaceAndAUsersFileOfThatForm) {
  // As root a process namespace is made directly, else inside a user namespace.
  std::vector<std::string> inside = {"unshare", "-p", "-f"};
  if (::geteuid() != 0) inside.insert(inside.begin() + 1, "-r");
  std::string why;
  std::vector<std::string> probe = inside;
  probe.push_back("true");
  if (const int status = RunToEnd(probe, why); !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    GTEST_SKIP() << "cannot run: no process namespace of its own can be made here (" << probe[0] << ": " << why << ")";
  TScratchDir dir;
  const std::vector<std::string> dead = DeadWritersTemporaries({dir / "old.DAT"});
  ASSERT_EQ(dead.size(), 1u);
  FileReplace::TNewFile alive(dir / "Quorel.ini");
  ASSERT_FALSE(alive.Fault());
  ASSERT_TRUE(alive.Write("[Common]\r\n"));
  const std::string users = dir / ".notes.txt.~tv4194300-abcdef";
  std::ofstream(users) << "the user's own";
  std::vector<std::string> save = inside;
  for (const std::string &a : {std::string(TRAVUNE_AUTOSAVE_DRIVER), dir.Path(), std::string("1"), std::string("1"),
                               std::string("dataset"), std::string("binary")})
    save.push_back(a);
  std::string said;
  const int status = RunToEnd(save, said);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << said;
  ASSERT_TRUE(std::filesystem::exists(dir / "meas.DAT"));
  EXPECT_FALSE(std::filesystem::exists(dead[0])) << dead[0];
  EXPECT_EQ(ReadWholeFile(std::filesystem::path(users)), "the user's own");
  const std::string ours = ".Quorel.ini.~tv" + std::to_string(::getpid()) + "-";
  const std::vector<std::string> left = DirEntries(dir.Path());
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [&](const std::string &f) { return f.starts_with(ours); }), 1);
  EXPECT_TRUE(alive.Commit());
  EXPECT_EQ(ReadWholeFile(std::filesystem::path(dir / "Quorel.ini")), "[Common]\r\n");
}

// Two processes saving into one folder in a loop, each sweeping the folder at
// every save: a temporary is live until it has been renamed, so no sweep takes
// one from under its writer between the end of its write and its rename, and
// every save lands whole.
TEST(TemporarySweep, TwoProcessesSavingIntoOneFolderLandEverySave) {
  TScratchDir dir;
  constexpr int kSaves = 1500;  // each: 3,000 saves in all
  std::vector<pid_t> writers;
  for (const char *name : {"Quorel.ini", "other.ini"}) {
    const std::string target = dir / name;
    const pid_t pid = ::fork();
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        const std::string text = "[Save]\r\nNumber=" + std::to_string(i) + "\r\n" + std::string(i % 97, 'x') + "\r\n";
        if (FileReplace::WriteWhole(target, text) || ReadWholeFile(std::filesystem::path(target)) != text) ++failed;
      }
      ::_exit(std::min(failed, 100));
    }
    ASSERT_GT(pid, 0);
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed or did not read back whole";
  }
  const std::vector<std::string> left = DirEntries(dir.Path());
  EXPECT_EQ(std::count_if(left.begin(), left.end(), IsOurTemporary), 0);
}
