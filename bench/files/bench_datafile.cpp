// Writing and reading a full four-channel record (65520 samples) in both forms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "files/DatReader.h"
#include "files/DatWriter.h"

namespace {

// Times the formatting and parsing of .dat content held in memory as strings, so no disk access
// enters the figures. One shared record, its samples pseudo-random, serves all four benchmarks.
// The write benchmarks format it again on each pass; the read benchmarks format it once before the
// loop, then parse the same text with a request taken from that record, so lengths and scaling
// agree on both sides.
constexpr int32_t N = 65520;

struct TBenchRecord {
  std::array<std::vector<uint16_t>, 4> ch, ref;
  TDatRecord rec;
  TBenchRecord() {
    // The fixed seed gives the same samples in every run, which keeps the length of the ASCII
    // text, and so the throughput, comparable between runs.
    std::mt19937 rng(7);
    for (int c = 0; c < 4; ++c) {
      ch[c].resize(SampleBufferLength);
      ref[c].resize(SampleBufferLength);
      for (auto &v : ch[c]) v = static_cast<uint16_t>(rng());
      for (auto &v : ref[c]) v = static_cast<uint16_t>(rng());
      rec.Channels[c] = ch[c];
      rec.References[c] = ref[c];
    }
    rec.nChannels = 4;
    rec.lRecordLength = N;
    rec.lPreSamples = N / 2;
    rec.rSampleFrequency = 1e6;
    // Signals count from 1 here, while the sample arrays count from 0. Odd signals get 8.0 and
    // even ones 0.02, so neighbouring signals differ in scale.
    for (int s = 1; s <= 8; ++s) rec.Scaling.Signals[s] = {s % 2 ? 8.0L : 0.02L, 1, 0};
  }
  TDatReadRequest Request() const {
    TDatReadRequest r;
    r.nChannels = 4;
    // Both lengths are N, so the request asks for the whole record in the file.
    r.lFileRecordLength = r.lRecordLength = N;
    r.ChannelMask = mCh1234;
    r.ReferenceMask = rmRef1234;
    r.Scaling = rec.Scaling;
    return r;
  }
};

const TBenchRecord &Record() {
  // Built at the first call and kept until the process ends; later calls return the same record.
  static const TBenchRecord r;
  return r;
}

void BM_WriteBinary(benchmark::State &state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = FormatBinaryDat(Record().rec);
    bytes += s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ReadBinary(benchmark::State &state) {
  const std::string s = FormatBinaryDat(Record().rec);
  const TDatReadRequest req = Record().Request();
  for (auto _ : state) benchmark::DoNotOptimize(ParseBinaryDat(s, req));
  // The library expects the total over all passes, hence the text's size times the iteration
  // count.
  state.SetBytesProcessed(static_cast<int64_t>(s.size() * state.iterations()));
}

void BM_WriteAscii(benchmark::State &state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = FormatAsciiDat(Record().rec, dkScope, DefaultFileTexts());
    bytes += s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ReadAscii(benchmark::State &state) {
  const std::string s = FormatAsciiDat(Record().rec, dkScope, DefaultFileTexts());
  const TDatReadRequest req = Record().Request();
  for (auto _ : state) benchmark::DoNotOptimize(ParseAsciiDat(s, req, DefaultFileTexts()));
  state.SetBytesProcessed(static_cast<int64_t>(s.size() * state.iterations()));
  // Beside bytes_per_second: the goal the reader is held to.
  state.counters["goal_MB_per_s_min"] = 100;
}

}  // namespace

BENCHMARK(BM_WriteBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAscii)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
