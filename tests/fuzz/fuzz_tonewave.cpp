// The voltmeter's tone-file reader: whatever the header claims, the samples
// come from the bytes there are.
#include "FuzzSupport.h"
#include "voltmeter/ToneWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const TToneWave w = ParseToneWave(std::string_view(reinterpret_cast<const char *>(data), size));
  if (w.Samples.size() * 2 > size) FuzzMismatch("more samples than bytes");
  if (!w.Samples.empty() && (w.Rate == 0 || w.Rate > 384000)) FuzzMismatch("rate");
  return 0;
}
