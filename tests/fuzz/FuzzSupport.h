// What the fuzz targets share: the input as a file (the readers work by file
// name) in a directory of this process, and a quiet offscreen Qt for the
// readers that need widgets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Under TMPDIR when it is set (a memory file system spares every input a
// disk write), else under /tmp; removed when the process ends normally.
inline const std::string &FuzzDir() {
  // Never destroyed: the removal at exit still needs the name.
  static const std::string *dir = [] {
    const char *tmp = std::getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/travune-fuzz-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    auto *made = new std::string(t + "/");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzDir(), ignored);
    });
    return made;
  }();
  return *dir;
}

// Writes bytes to name in the fuzz directory and returns the path.
inline std::string FuzzFile(const std::string &name, const uint8_t *data, std::size_t size) {
  const std::string path = FuzzDir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                 static_cast<std::streamsize>(size));
  return path;
}

// A whole file as bytes (empty when it cannot be read), and bytes into one.
inline std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteAll(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Takes the leading byte (0 when there is none).
inline uint8_t TakeByte(const uint8_t *&data, std::size_t &size) {
  if (size == 0) return 0;
  --size;
  return *data++;
}

// A value as a written INI line keeps it: line breaks become blanks (a
// value is one line) and the outer blanks go on reading.
inline std::string AsWrittenValue(std::string s) {
  for (char &c : s)
    if (c == '\r' || c == '\n') c = ' ';
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A broken round trip: says what differs, then stops like a crash.
[[noreturn]] inline void FuzzMismatch(const std::string &what) {
  std::fprintf(stderr, "round trip differs: %s\n", what.c_str());
  std::abort();
}
