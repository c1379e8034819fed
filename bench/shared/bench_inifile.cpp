// Reading a settings file of many sections or of one section of many keys, at
// sizes up to the 4 MiB a settings file may have: the file parsed afresh each
// time (two files of the same size read in turn), and the same bytes again,
// which the owners of one settings file share.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "shared/IniFile.h"

namespace {

// Sections of one key (kind 0) or one section of keys (kind 1), `size` bytes;
// `mark` makes two files of the same size differ.
std::string MakeFile(int kind, std::size_t size, char mark) {
  std::string text = "[Common]\r\nMark=" + std::string(1, mark) + "\r\n";
  if (kind == 1) text += "[Many]\r\n";
  for (int n = 1; text.size() < size - 64; ++n) {
    const std::string i = std::to_string(n);
    text += kind == 0 ? "[Label " + i + "]\r\nText=label " + i + "\r\n" : "Key" + i + "=" + i + "\r\n";
  }
  return text;
}

class TFiles {
 public:
  TFiles(int kind, std::size_t size) {
    char dir[] = "/tmp/travune-bench-XXXXXX";
    dir_ = ::mkdtemp(dir) ? dir : "/tmp";
    for (char mark : {'a', 'b'}) std::ofstream(Name(mark), std::ios::binary) << MakeFile(kind, size, mark);
  }
  ~TFiles() {
    for (char mark : {'a', 'b'}) ::unlink(Name(mark).c_str());
    ::rmdir(dir_.c_str());
  }
  std::string Name(char mark) const { return dir_ + "/" + mark + ".set"; }

 private:
  std::string dir_;
};

void ReadIni(benchmark::State &state, bool fresh) {
  const TFiles files(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)) << 10);
  char mark = 'a';
  for (auto _ : state) {
    if (fresh) mark = mark == 'a' ? 'b' : 'a';
    TIniFile ini(files.Name(mark));
    benchmark::DoNotOptimize(ini.ReadString("Common", "Mark", ""));
  }
  state.SetBytesProcessed(state.iterations() * (state.range(1) << 10));
}

void BM_IniFileParsed(benchmark::State &state) { ReadIni(state, true); }
void BM_IniFileSameBytesAgain(benchmark::State &state) { ReadIni(state, false); }

}  // namespace

BENCHMARK(BM_IniFileParsed)
    ->ArgsProduct({{0, 1}, {512, 1024, 2048, 4096}})
    ->ArgNames({"keys", "KiB"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniFileSameBytesAgain)->ArgsProduct({{0, 1}, {4096}})->ArgNames({"keys", "KiB"})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
