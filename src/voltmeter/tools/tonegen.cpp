// Writes the seven tone files of the voltmeter's limit tones into the given
// directory: 16-bit mono sines of 0.1 s, a whole number of periods each, so
// that they loop without a click.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tonegen <directory>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const uint32_t rate = 44100, count = rate / 10;
  for (int f : {100, 200, 500, 1000, 2000, 5000, 10000}) {
    const std::string name = dir + (f < 1000 ? std::to_string(f) + "hz.wav" : std::to_string(f / 1000) + "khz.wav");
    std::vector<int16_t> s(count);
    for (uint32_t i = 0; i < count; ++i)
      s[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * f * i / rate)));
    FILE *out = std::fopen(name.c_str(), "wb");
    if (!out) {
      std::perror(name.c_str());
      return 1;
    }
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, out); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, out); };
    const uint32_t bytes = count * 2;
    std::fwrite("RIFF", 1, 4, out);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, out);
    u32(bytes);
    std::fwrite(s.data(), 2, count, out);
    if (std::fclose(out) != 0) {
      std::perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
