// The tone files read for playing: the build's files load, and a header
// that claims more than the file holds, or another sample format, is refused
// before any buffer is sized from it.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "voltmeter/ToneWave.h"

namespace {

// RIFF, size, WAVE; "fmt " 16: PCM (1), channels, rate, rate * 2, block 2,
// bits; "data", byte count, samples: the layout the build writes.
std::string Wave(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t declared, const std::string &samples) {
  std::string b;
  auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char *>(&v), 4); };
  auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char *>(&v), 2); };
  b += "RIFF";
  u32(36 + static_cast<uint32_t>(samples.size()));
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(bits);
  b += "data";
  u32(declared);
  return b + samples;
}

TEST(ToneWave, BuildFilesLoadDamagedOrForeignOnesAreRefused) {
  const std::string four = std::string("\x01\x00\xff\x7f\x00\x80\x10\x00", 8);
  struct Case {
    const char *what;
    std::string bytes;
    std::size_t samples;
  } cases[] = {
      {"as written", Wave(1, 16, 44100, 8, four), 4},
      {"a header claiming 4 GiB", Wave(1, 16, 44100, 0xFFFFFFFFu, four), 0},
      {"one byte more than the file", Wave(1, 16, 44100, 9, four), 0},
      {"stereo", Wave(2, 16, 44100, 8, four), 0},
      {"8-bit", Wave(1, 8, 44100, 8, four), 0},
      {"rate 0", Wave(1, 16, 0, 8, four), 0},
      {"no samples", Wave(1, 16, 44100, 1, "x"), 0},
      {"cut inside the header", Wave(1, 16, 44100, 8, four).substr(0, 30), 0},
      {"not RIFF", "RIFX" + Wave(1, 16, 44100, 8, four).substr(4), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const TToneWave w = ParseToneWave(c.bytes);
    ASSERT_EQ(w.Samples.size(), c.samples);
    if (c.samples) {
      EXPECT_EQ(w.Rate, 44100u);
      EXPECT_EQ(w.Samples, (std::vector<int16_t>{1, 32767, -32768, 16}));
    }
  }
  // The build's own file: 0.1 s at 44.1 kHz.
  const TToneWave built = ReadToneWave(BinDirFile("1khz.wav"));
  EXPECT_EQ(built.Rate, 44100u);
  EXPECT_EQ(built.Samples.size(), 4410u);
  EXPECT_TRUE(ReadToneWave(BinDirFile("missing.wav")).Samples.empty());
}

}  // namespace
