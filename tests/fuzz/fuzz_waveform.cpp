// The generator's arbitrary-waveform reader on a data file set from the
// input (a GEG file, its twin as the REF file, a DAT file): a set it takes
// fills exactly the generator's waveform memory, a refused one nothing.
#include "FuzzSupport.h"
#include "generator/ArbWaveform.h"

// Leading byte: bit 0 the larger generator amplitude; then the GEG length
// (two bytes, low first).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t options = TakeByte(data, size);
  const std::size_t lo = TakeByte(data, size), hi = TakeByte(data, size);
  const std::size_t gegSize = (lo | hi << 8) % (size + 1);
  FuzzFile("wave.GEG", data, gegSize);
  FuzzFile("wave.REF", data, gegSize);
  const std::string dat = FuzzFile("wave.DAT", data + gegSize, size - gegSize);
  const TArbLoadResult r = LoadArbitraryData(dat, options & 1 ? 12 : 5);
  if (r.Status == alOk) {
    if (r.Codes.size() != (r.Long ? 65536u : 1024u)) FuzzMismatch("waveform length");
  } else if (!r.Codes.empty()) {
    FuzzMismatch("codes of a refused file");
  }
  return 0;
}
