// Helpers any test group may use: scratch directories and the built English
// language file. Widget tests take their QApplication from QtTestApp.h.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "langfiles/LangExports.h"

// A child's answer to its parent through a pipe: all of text written (as
// far as the reader takes it), and read to the writer's end.
inline void WriteAllToPipe(int fd, const std::string &text) {
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
}
inline std::string ReadPipeToEnd(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;)
    if (n > 0) text.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  return text;
}

// A fresh directory under the system's temporary directory (or `in`),
// removed with everything in it when the object goes.
class TScratchDir {
 public:
  explicit TScratchDir(const std::string &in = std::filesystem::temp_directory_path().string()) {
    const std::string tmpl = in + "/travune-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch directory from " + tmpl);
    path_ = buf.data();
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TScratchDir(const TScratchDir &) = delete;
  TScratchDir &operator=(const TScratchDir &) = delete;
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  const std::string &Path() const { return path_; }

 private:
  std::string path_;
};

// The runtime folder of the shell that started the tests (empty if it had none):
// every test runs with one of its own, so only a test that talks to a program the
// caller runs on purpose reaches that program through it.
std::string CallersRuntimeDir();

// The tests' own runtime folder (XDG_RUNTIME_DIR as the environment sets it
// before each test), short enough for the program's socket in a folder of a
// test's own within it, whatever the caller's temporary folder.
std::string OwnRuntimeDir();

// A folder of the tests' own with a short path of plain characters, which
// others may pass through (not list): for a scratch folder (TScratchDir's
// `in`) a tool takes only so (a print scheduler's settings take no space or
// quote, a socket's path no more than 107 bytes). Removed with the others.
std::string OwnPlainDir();

// The process that removes this process's own folders once it has gone,
// however it ended (tests/TestEnvironment.cpp); 0 when none could start.
pid_t TestEnvironmentGuardian();

// Whether the test process lies in a mount namespace of its own, made as it
// started (as root only): what it mounts there nobody else sees, and goes
// with it however it ends.
bool InOwnMountNamespace();

// Runs a program with its arguments, no shell between, so that any name
// reaches it as it is; its error output goes to errFile when one is named.
// Its exit code, or -1 when it did not start or did not exit.
inline int RunProgram(const std::vector<std::string> &args, const std::string &errFile = {}) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (!errFile.empty()) posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes of a file; empty when it cannot be read. Read through the stream
// buffer at once: character by character, the unoptimised test build spent
// most of some tests' time here.
inline std::string ReadWholeFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return std::move(bytes).str();
}

// A file of the program directory the build fills (language files, tools).
inline std::string BinDirFile(const std::string &name) {
  const char *dir = std::getenv("TRAVUNE_BIN_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// A file of the source tree, by its path from the top.
inline std::string SourceDirFile(const std::string &path) {
  const char *dir = std::getenv("TRAVUNE_SOURCE_DIR");
  return std::string(dir ? dir : ".") + "/" + path;
}

// The English text records as the program fills them from "lexi001.dll";
// throws when the file or its exports are missing.
struct TEnglishRecords {
  std::unique_ptr<TAppStrings> App = std::make_unique<TAppStrings>();
  std::unique_ptr<TMenuStrings> Menu = std::make_unique<TMenuStrings>();
  TEnglishRecords() {
    void *h = dlopen(BinDirFile("lexi001.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) throw std::runtime_error(dlerror());
    auto app = reinterpret_cast<TCopyAppStringsToRecord>(dlsym(h, kCopyAppStringsExport));
    auto menu = reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(h, kCopyMenuStringsExport));
    if (!app || !menu || !app(App.get()) || !menu(Menu.get())) throw std::runtime_error("lexi001.dll exports");
  }
  // Loaded once per process.
  static const TEnglishRecords &Get() {
    static const TEnglishRecords records;
    return records;
  }
};
