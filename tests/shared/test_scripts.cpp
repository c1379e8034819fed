// The test and sanitizer scripts say how long each stage took whether the
// run passes or fails, and a failing stage's exit status, which they end
// with: a red CI log shows where its minutes went. Each script runs in a copy
// of the tree's scripts beside stand-ins for the build, the tools and the
// fuzz targets, which end as the case says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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
  for (const char *script : {"test.sh", "sanitize.sh", "stage.sh"})
    if (fs::exists(SourceDirFile(std::string("scripts/") + script)))
      fs::copy_file(SourceDirFile(std::string("scripts/") + script), top + "/scripts/" + script);
  StandIn(top + "/scripts/build.sh", "exit \"${STAND_IN_BUILD:-0}\"");
  StandIn(top + "/scripts/install-deps.sh", "exit 0");
  StandIn(top + "/tools/cmake", "[ \"$1\" = --build ] && exit \"${STAND_IN_BUILD:-0}\"\nexit 0");
  StandIn(top + "/tools/ctest", "exit \"${STAND_IN_CTEST:-0}\"");
  std::string seeds = "mkdir -p \"$1\"";
  for (const char *fuzzer : {"fuzz_inifile", "fuzz_settings", "fuzz_appsettings", "fuzz_datreader", "fuzz_dataset", "fuzz_memos",
                             "fuzz_values", "fuzz_eeprom", "fuzz_calfile", "fuzz_waveform", "fuzz_voltlog", "fuzz_instrsections",
                             "fuzz_outside", "fuzz_tonewave", "fuzz_langfile", "fuzz_openset"}) {
    StandIn(top + "/build-sanitize/bin/" + fuzzer, "exit \"${STAND_IN_FUZZ:-0}\"");
    seeds += std::string("\necho seed >\"$1/") + fuzzer + "\"";
  }
  StandIn(top + "/build-sanitize/bin/make_seeds", seeds);
}

// Runs bash on the script with the variables added; its status and output.
int RunScript(const std::string &script, const std::vector<std::string> &set, const std::string &tools, std::string &said) {
  std::vector<std::string> vars;
  for (char **e = environ; *e; ++e)
    if (std::string(*e).rfind("PATH=", 0) != 0) vars.emplace_back(*e);
  const char *path = std::getenv("PATH");
  vars.push_back("PATH=" + tools + ":" + (path ? path : "/usr/bin:/bin"));
  vars.insert(vars.end(), set.begin(), set.end());
  std::vector<std::string> args{"bash", script};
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
    ::execve("/bin/bash", argv.data(), envp.data());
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

}  // namespace

TEST(Scripts, EachStageSaysItsTimeAndAFailingOneItsStatusWhicheverWayTheRunEnds) {
  const struct {
    const char *script;
    std::vector<std::string> set;
    int code;
    std::vector<std::string> lines;  // beginnings of lines said, in order
  } cases[] = {
      {"test.sh", {}, 0, {"test.sh: build: ", "test.sh: tests: ", "test.sh: passed in "}},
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
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.script) + (c.set.empty() ? "" : " " + c.set[0]));
    const TScratchDir top;
    MakeTree(top.Path());
    std::string said;
    EXPECT_EQ(RunScript(top.Path() + "/scripts/" + c.script, c.set, top.Path() + "/tools", said), c.code) << said;
    const std::string lines = "\n" + said;
    std::size_t at = 0;
    for (const std::string &line : c.lines) {
      const std::size_t found = lines.find("\n" + line, at);
      EXPECT_NE(found, std::string::npos) << "no line \"" << line << "\" after the one before in:\n" << said;
      if (found != std::string::npos) at = found + 1;
    }
  }
}
