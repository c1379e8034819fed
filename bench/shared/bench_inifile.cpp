// Reading a settings file of each shape near the 4 MiB cap: blank lines,
// short lines, many sections, one long section, long lines. Time per read and
// the most memory the read held at once beyond what was held before it
// ("peak_MB", counted at the allocator). Each read is of bytes not read just
// before, so that no parse is taken over from the previous one.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "shared/IniFile.h"
#include "shared/RegularFile.h"

namespace {

std::atomic<std::size_t> gHeld{0}, gPeak{0};

void Count(void *p) {
  if (!p) return;
  const std::size_t now = gHeld += malloc_usable_size(p);
  std::size_t peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void *operator new(std::size_t n) {
  void *p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
void operator delete(void *p) noexcept {
  if (p) gHeld -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr std::size_t kSize = RegularFile::MaxIniFile - 64;

// A text of about kSize bytes: line(i) for i = 0, 1, ... under a first section.
template <typename Line>
std::string Shape(Line line) {
  std::string text = "[Common]\r\n";
  for (std::size_t i = 0; text.size() < kSize; ++i) text += line(i);
  text.resize(kSize);
  return text;
}

void ReadShape(benchmark::State &state, const std::string &text) {
  // Under the caller's temporary folder (TMPDIR), as every other file of ours.
  std::error_code ec;
  std::string made = (std::filesystem::temp_directory_path(ec) / "travune-bench-ini-XXXXXX").string();
  char *dir = ec ? nullptr : made.data();
  if (!dir || !mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  // Two files that differ in their first key, read in turn.
  const std::string names[2] = {std::string(dir) + "/a.set", std::string(dir) + "/b.set"};
  for (int k = 0; k < 2; ++k) {
    std::string bytes = text;
    bytes.insert(10, k ? "B=1\r\n" : "A=1\r\n");
    std::ofstream(names[k], std::ios::binary) << bytes;
  }
  std::size_t peak = 0;
  int k = 0;
  for (auto _ : state) {
    const std::size_t before = gHeld.load();
    gPeak = before;
    {
      TIniFile ini(names[k ^= 1]);
      benchmark::DoNotOptimize(ini.ReadString("Common", "A", ""));
    }
    peak = std::max(peak, gPeak.load() - before);
  }
  state.counters["peak_MB"] = double(peak) / (1 << 20);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  for (const std::string &n : names) unlink(n.c_str());
  rmdir(dir);
}

}  // namespace

int main(int argc, char **argv) {
  const struct {
    const char *name;
    std::string (*line)(std::size_t);
  } shapes[] = {
      {"BlankLines", [](std::size_t) { return std::string("\n"); }},
      {"ShortKeyLines", [](std::size_t) { return std::string("k=\n"); }},
      {"ShortOtherLines", [](std::size_t) { return std::string("x\n"); }},
      {"DistinctKeys", [](std::size_t i) { return "k" + std::to_string(i) + "=1\n"; }},
      {"ManySections", [](std::size_t) { return std::string("[]\n"); }},
      {"ManyNamedSections", [](std::size_t i) { return "[s" + std::to_string(i) + "]\nk=1\n"; }},
      {"LongLines", [](std::size_t i) { return "Key" + std::to_string(i) + "=" + std::string(2000, 'v') + "\r\n"; }},
  };
  for (const auto &s : shapes)
    benchmark::RegisterBenchmark((std::string("BM_") + s.name).c_str(),
                                 [text = Shape(s.line)](benchmark::State &state) { ReadShape(state, text); })
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
