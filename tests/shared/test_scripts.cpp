// The test and sanitizer scripts say how long each stage took whether the
// run passes or fails, and a failing stage's exit status, which they end
// with: a red CI log shows where its minutes went. The run script says what
// it starts, or why it starts nothing. Each script runs in a copy of the
// tree's scripts beside stand-ins for the build, the tools, the program and
// the fuzz targets, which end as the case says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"

extern char **environ;

namespace {

// A stand-in program: a shell script that ends with the status its variable
// gives (0 when unset).
void StandIn(const std::string &path, const std::string &body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms(0755));
}

// The tree: the scripts as they are, the build and the tools standing in.
void MakeTree(const std::string &top) {
  namespace fs = std::filesystem;
  fs::create_directories(top + "/scripts");
  fs::create_directories(top + "/build");
  fs::create_directories(top + "/build-sanitize/bin");
  fs::create_directories(top + "/tools");
  for (const char *script : {"test.sh", "sanitize.sh", "stage.sh", "run.sh", "build-tmpdir.sh", "help.sh"})
    if (fs::exists(SourceDirFile(std::string("scripts/") + script)))
      fs::copy_file(SourceDirFile(std::string("scripts/") + script), top + "/scripts/" + script);
  // The build makes the program only where the case asks for one: it prints
  // what it was started with.
  StandIn(top + "/scripts/build.sh",
          "if [ -n \"${STAND_IN_PROGRAM:-}\" ]; then\n"
          "  mkdir -p build/bin\n"
          "  printf '#!/bin/sh\\necho \"program: $* TRAVUNE_PORT=$TRAVUNE_PORT\"\\n' >build/bin/travune\n"
          "  chmod +x build/bin/travune\n"
          "fi\n"
          "exit \"${STAND_IN_BUILD:-0}\"");
  StandIn(top + "/scripts/install-deps.sh", "exit 0");
  StandIn(top + "/tools/cmake", "[ \"$1\" = --build ] && exit \"${STAND_IN_BUILD:-0}\"\nexit 0");
  // It says which of the variables that steer the scripts reach the tests.
  StandIn(top + "/tools/ctest",
          "set=$(env | sed -n 's/^\\(SANITIZE_[A-Z_]*\\|FUZZ_SECONDS\\|LOAD_LOOPS\\|TRAVUNE_BUILD_[A-Z_]*\\)=.*/\\1/p' | sort | tr '\\n' ' ')\n"
          "echo \"ctest sees steering variables: ${set:-none}\"\n"
          "exit \"${STAND_IN_CTEST:-0}\"");
  std::string seeds = "mkdir -p \"$1\"";
  for (const char *fuzzer : {"fuzz_inifile", "fuzz_settings", "fuzz_appsettings", "fuzz_datreader", "fuzz_dataset", "fuzz_memos",
                             "fuzz_values", "fuzz_eeprom", "fuzz_calfile", "fuzz_waveform", "fuzz_voltlog", "fuzz_instrsections",
                             "fuzz_outside", "fuzz_tonewave", "fuzz_langfile", "fuzz_openset", "fuzz_readsets"}) {
    StandIn(top + "/build-sanitize/bin/" + fuzzer, "exit \"${STAND_IN_FUZZ:-0}\"");
    seeds += std::string("\necho seed >\"$1/") + fuzzer + "\"";
  }
  StandIn(top + "/build-sanitize/bin/make_seeds", seeds);
}

// Runs a program with exactly these variables; its status and output.
int RunWith(std::vector<std::string> args, std::vector<std::string> vars, std::string &said) {
  std::vector<char *> envp, argv;
  for (std::string &v : vars) envp.push_back(v.data());
  for (std::string &a : args) argv.push_back(a.data());
  envp.push_back(nullptr);
  argv.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;)
    if (n > 0) said.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs bash on the script with the variables added and the arguments given;
// its status and output.
int RunScript(const std::string &script, const std::vector<std::string> &set, const std::string &tools, std::string &said,
              const std::vector<std::string> &scriptArgs = {}) {
  std::vector<std::string> vars;
  for (char **e = environ; *e; ++e)
    if (std::string(*e).rfind("PATH=", 0) != 0) vars.emplace_back(*e);
  const char *path = std::getenv("PATH");
  vars.push_back("PATH=" + tools + ":" + (path ? path : "/usr/bin:/bin"));
  vars.insert(vars.end(), set.begin(), set.end());
  std::vector<std::string> args{"/bin/bash", script};
  args.insert(args.end(), scriptArgs.begin(), scriptArgs.end());
  return RunWith(args, vars, said);
}

}  // namespace

TEST(Scripts, EachStageSaysItsTimeAndAFailingOneItsStatusWhicheverWayTheRunEnds) {
  const struct {
    const char *script;
    std::vector<std::string> set;
    int code;
    std::vector<std::string> lines;  // beginnings of lines said, in order
    std::vector<std::string> args = {};
    std::vector<std::string> absent = {};  // beginnings of lines never said
  } cases[] = {
      {"test.sh", {}, 0, {"test.sh: build: ", "test.sh: tests: ", "test.sh: passed in "}},
      // What the caller exported for the scripts it runs itself reaches no test.
      {"test.sh", {"SANITIZE_TESTS=0", "FUZZ_SECONDS=1", "SANITIZE_JOBS=2", "LOAD_LOOPS=3", "TRAVUNE_BUILD_TYPE=Debug"}, 0,
       {"test.sh: build: ", "ctest sees steering variables: none", "test.sh: tests: ", "test.sh: passed in "}},
      {"test.sh", {"STAND_IN_CTEST=8"}, 8,
       {"test.sh: build: ", "test.sh: tests failed with exit status 8 after ", "test.sh: failed in "}},
      {"test.sh", {"STAND_IN_BUILD=3"}, 3, {"test.sh: build failed with exit status 3 after ", "test.sh: failed in "}},
      {"sanitize.sh", {"STAND_IN_CTEST=8", "FUZZ_SECONDS=1"}, 8,
       {"sanitize: dependencies: ", "sanitize: configure: ", "sanitize: build: ", "sanitize: seeds: ",
        "sanitize: fuzz targets: ", "sanitize: test pass failed with exit status 8 after ", "sanitize: failed in "}},
      {"sanitize.sh", {"STAND_IN_FUZZ=77", "FUZZ_SECONDS=1"}, 77,
       {"sanitize: build: ", "sanitize: fuzz_inifile found a fault (exit status 77)",
        "sanitize: fuzz targets (fuzz_inifile ", "sanitize: test pass: ", "sanitize: failed in "}},
      {"sanitize.sh", {"STAND_IN_BUILD=2"}, 2, {"sanitize: configure: ", "sanitize: build failed with exit status 2 after ",
                                                 "sanitize: failed in "}},
      {"run.sh", {"STAND_IN_PROGRAM=1"}, 0,
       {"run.sh: starting build/bin/travune --send identify with TRAVUNE_PORT=sim", "program: --send identify TRAVUNE_PORT=sim"},
       {"--send", "identify"}},
      {"run.sh", {"STAND_IN_PROGRAM=1", "TRAVUNE_PORT=ppdev"}, 0,
       {"run.sh: starting build/bin/travune with TRAVUNE_PORT=ppdev", "program:  TRAVUNE_PORT=ppdev"}},
      {"run.sh", {}, 1, {"run.sh: the build ended without making build/bin/travune"}},
      // A failed build starts nothing, also a program an earlier build left.
      {"run.sh", {"STAND_IN_BUILD=3", "STAND_IN_PROGRAM=1"}, 1,
       {"run.sh: the build failed (its errors are above): the program was not started"}, {}, {"run.sh: starting", "program:"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.script) + (c.set.empty() ? "" : " " + c.set[0]));
    const TScratchDir top;
    MakeTree(top.Path());
    std::string said;
    EXPECT_EQ(RunScript(top.Path() + "/scripts/" + c.script, c.set, top.Path() + "/tools", said, c.args), c.code) << said;
    const std::string lines = "\n" + said;
    std::size_t at = 0;
    for (const std::string &line : c.lines) {
      const std::size_t found = lines.find("\n" + line, at);
      EXPECT_NE(found, std::string::npos) << "no line \"" << line << "\" after the one before in:\n" << said;
      if (found != std::string::npos) at = found + 1;
    }
    for (const std::string &line : c.absent) EXPECT_EQ(lines.find("\n" + line), std::string::npos) << said;
  }
}

// Every script of the tree, found from it, answers "--help" and "-h" with
// its opening comment (a script run by itself names its own usage) and
// starts nothing: each tool it would start to work stands in and notes it.
TEST(Scripts, EveryScriptAnswersHelpAndStartsNothing) {
  namespace fs = std::filesystem;
  const TScratchDir top;
  const std::string tools = top.Path() + "/tools";
  fs::create_directories(tools);
  std::vector<std::string> scripts;
  for (const char *folder : {"scripts", ".ci", "bench"})
    for (const auto &e : fs::recursive_directory_iterator(SourceDirFile(folder))) {
      if (!e.is_regular_file()) continue;
      const std::string text = ReadWholeFile(e.path());
      if (e.path().extension() != ".sh" && text.rfind("#!/usr/bin/env bash", 0) != 0) continue;
      const std::string from = fs::relative(e.path(), SourceDirFile("")).string();
      fs::create_directories(fs::path(top.Path() + "/" + from).parent_path());
      fs::copy_file(e.path(), top.Path() + "/" + from);
      scripts.push_back(from);
    }
  ASSERT_GE(scripts.size(), 12u);
  for (const char *tool : {"cmake", "ctest", "ninja", "apt-get", "dpkg-query", "sudo", "setpriv", "nice", "clang", "clang++",
                           "localedef", "xdotool", "xwininfo", "Xvfb", "taskset", "env"})
    StandIn(tools + "/" + tool, std::string("echo ") + tool + " >>\"" + tools + "/calls\"\nexit 1");
  for (const std::string &script : scripts)
    for (const char *ask : {"--help", "-h"}) {
      SCOPED_TRACE(script + " " + ask);
      std::string said;
      EXPECT_EQ(RunScript(top.Path() + "/" + script, {}, tools, said, {ask}), 0) << said;
      const bool runByItself = ReadWholeFile(top.Path() + "/" + script).rfind("#!", 0) == 0;
      if (runByItself) EXPECT_NE(said.find("  " + script), std::string::npos) << "no usage line in:\n" << said;
      EXPECT_GT(said.size(), 40u) << said;
      EXPECT_FALSE(fs::exists(tools + "/calls")) << ReadWholeFile(tools + "/calls");
      fs::remove(tools + "/calls");
      for (const char *made : {"build", "build-sanitize"}) EXPECT_FALSE(fs::exists(top.Path() + "/" + made));
    }
}

// CI runs the README's test command as a user types it, with no variable
// that changes what it builds, and checks the README's run command starts
// the program.
TEST(Scripts, CiRunsTheReadmesCommandsAsWritten) {
  const std::string readme = ReadWholeFile(SourceDirFile("README.md")), ci = ReadWholeFile(SourceDirFile(".ci/run"));
  for (const char *command : {"./scripts/run.sh", "./scripts/test.sh"})
    EXPECT_NE(readme.find(std::string("\n    ") + command + "\n"), std::string::npos) << command;
  EXPECT_NE(ci.find("\n./scripts/test.sh\n"), std::string::npos) << ci;
  EXPECT_NE(ci.find("\n./scripts/start-check.sh\n"), std::string::npos) << ci;
  EXPECT_NE(ReadWholeFile(SourceDirFile("scripts/start-check.sh")).find("./scripts/run.sh"), std::string::npos);
}

// The scripts' test passes whatever the caller exported for the scripts it
// runs itself (a quick sanitized pass, a fuzz time, a build type): the test
// above, run again as this executable with them exported, runs each script
// as its case says.
TEST(Scripts, TheCallersScriptVariablesChangeNoCase) {
  std::vector<std::string> vars;
  for (char **e = environ; *e; ++e) vars.emplace_back(*e);
  for (const char *v : {"SANITIZE_TESTS=0", "FUZZ_SECONDS=1", "SANITIZE_JOBS=1", "LOAD_LOOPS=1", "TRAVUNE_BUILD_TYPE=Debug",
                        "TRAVUNE_BUILD_BENCH=OFF"})
    vars.emplace_back(v);
  std::string said;
  EXPECT_EQ(RunWith({"/proc/self/exe", "--gtest_filter=Scripts.EachStageSaysItsTimeAndAFailingOneItsStatusWhicheverWayTheRunEnds"},
                    vars, said),
            0)
      << said;
  EXPECT_NE(said.find("[  PASSED  ] 1 test."), std::string::npos) << said;
}

// The compiler's tools misread a TMPDIR that holds a quote (CMake then finds
// no Qt): the scripts that build keep their temporary files in a folder of the
// build's own then, and say so; any other TMPDIR, a space or "ü" in it too,
// is the one the build gets.
TEST(Scripts, TheBuildsToolsGetATemporaryFolderTheyCanRead) {
  TScratchDir scratch;
  const std::string top = scratch.Path() + "/tree", tools = top + "/tools";
  MakeTree(top);
  std::filesystem::copy_file(SourceDirFile("scripts/build.sh"), top + "/scripts/build.sh",
                             std::filesystem::copy_options::overwrite_existing);
  // It notes what it was started with: the configure step's output goes nowhere.
  StandIn(tools + "/cmake", "echo \"cmake $1 TMPDIR=${TMPDIR:-}\" >>\"" + tools + "/calls\"");
  StandIn(tools + "/clang", "exit 0");
  // The plain one lies in the process's short folder: the caller's TMPDIR,
  // where the scratch folder lies, may hold a quote itself.
  const std::string quoted = scratch.Path() + "/it's tmp", plain = OwnPlainDir() + "/tmp \xC3\xBC";
  for (const std::string &d : {quoted, plain}) std::filesystem::create_directory(d);
  const struct {
    const char *script;
    std::string tmpdir, build;  // the build's folder of its own where the TMPDIR is misread
  } cases[] = {
      {"build.sh", quoted, "build"},
      {"build.sh", plain, ""},
      {"sanitize.sh", quoted, "build-sanitize"},
      {"sanitize.sh", plain, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.tmpdir);
    std::string said;
    std::filesystem::remove(tools + "/calls");
    RunScript(top + "/scripts/" + c.script, {"TMPDIR=" + c.tmpdir, "FUZZ_SECONDS=1"}, tools, said);
    std::ifstream in(tools + "/calls");
    const std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string got = c.build.empty() ? c.tmpdir : top + "/" + c.build + "/tmp";
    EXPECT_NE(calls.find("cmake -S TMPDIR=" + got + "\n"), std::string::npos) << calls << said;
    EXPECT_NE(calls.find("cmake --build TMPDIR=" + got + "\n"), std::string::npos) << calls << said;
    EXPECT_EQ(said.find("TMPDIR holds a quote") != std::string::npos, !c.build.empty()) << said;
  }
  std::filesystem::remove_all(plain);
}
