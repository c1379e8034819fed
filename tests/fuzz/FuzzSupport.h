// What the fuzz targets share: the input as a file (the readers work by file
// name) in a directory of this process, and a quiet offscreen Qt for the
// readers that need widgets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

inline const std::string &FuzzDir() {
  static const std::string dir = [] {
    std::string t = "/tmp/travune-fuzz-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    return t + "/";
  }();
  return dir;
}

// Writes bytes to name in the fuzz directory and returns the path.
inline std::string FuzzFile(const std::string &name, const uint8_t *data, std::size_t size) {
  const std::string path = FuzzDir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                 static_cast<std::streamsize>(size));
  return path;
}

// Takes the leading byte (0 when there is none).
inline uint8_t TakeByte(const uint8_t *&data, std::size_t &size) {
  if (size == 0) return 0;
  --size;
  return *data++;
}
