// Temporaries as the program's writers leave them: made through the file gate
// by a child process that writes a little into each and ends without
// committing or discarding them, so that they stay, no longer locked.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shared/FileReplace.h"

// The temporaries left beside the targets (new hidden names in their
// folders), or none when the child failed.
inline std::vector<std::string> DeadWritersTemporaries(const std::vector<std::string> &targets) {
  namespace fs = std::filesystem;
  std::set<std::string> before;
  for (const std::string &t : targets)
    for (const auto &e : fs::directory_iterator(fs::path(t).parent_path())) before.insert(e.path().string());
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<std::unique_ptr<FileReplace::TNewFile>> open;
    for (const std::string &t : targets) {
      open.push_back(std::make_unique<FileReplace::TNewFile>(t));
      if (open.back()->Fault() || !open.back()->Write("partial")) ::_exit(1);
    }
    ::_exit(0);  // no destructor runs: the temporaries stay
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::set<std::string> left;
  for (const std::string &t : targets)
    for (const auto &e : fs::directory_iterator(fs::path(t).parent_path()))
      if (!before.count(e.path().string())) left.insert(e.path().string());
  return {left.begin(), left.end()};
}
