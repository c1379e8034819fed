// What the automatic-saving driver saves as measurement number n, and what a
// set that opens must therefore hold: the samples, the ranges, the record
// length and the comment all follow from n, so a set that mixes two saves
// shows even where no check of the program would catch it.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

namespace autosave {

constexpr std::array<long double, 9> kRanges{0.2L, 0.4L, 0.8L, 2, 4, 8, 20, 40, 80};

inline int32_t RecordLength(uint64_t n) { return 2000 + static_cast<int32_t>(n % 8) * 3000; }
// Channel 1..2, references 3..4.
inline long double Range(uint64_t n, int signal) { return kRanges[(n * 5 + static_cast<uint64_t>(signal)) % 9]; }
inline std::string Comment(uint64_t n) { return "autosave " + std::to_string(n); }
// A spectrum table for measurement n: lines of the table's layout, their
// number and values following from n.
inline std::string Table(uint64_t n);

// A 12-bit code per sample, different for every n (signal 1..4, index i).
inline uint16_t Code(uint64_t n, int signal, int32_t i) {
  uint64_t z = n * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(signal) * 0xBF58476D1CE4E5B9ull +
               static_cast<uint64_t>(i) * 0x94D049BB133111EBull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint16_t>((z ^ (z >> 31)) & 0xFFF);
}

// "%<width>.6f" as the C locale writes it, as the program's table does
// whatever the user's locale.
inline std::string Fixed6(double v, int width) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  std::string s(buf, r.ptr);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

inline std::string Table(uint64_t n) {
  std::string t = "; Frequency axis linear\r\n; measurement " + std::to_string(n) + "\r\n";
  const int lines = 64 + static_cast<int>(n % 4) * 64;
  for (int i = 1; i <= lines; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%4d,", i);
    t += line + Fixed6((i - 1) * 9.765625, 15) + "," + Fixed6(Code(n, 1, i) / 4096.0, 12) + ",\r\n";
  }
  return t;
}

constexpr const char *kScopePrefix = "DATA_";
constexpr const char *kRecorderPrefix = "TRANS_";

}  // namespace autosave
