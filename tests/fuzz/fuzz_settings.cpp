// Settings files (SET, GEG, REF) read into the measurement settings and
// written back.
#include "FuzzSupport.h"
#include "shared/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t mask = TakeByte(data, size);
  const std::string path = FuzzFile("fuzz.set", data, size);
  TSettings s;
  s.LoadFromFile(path, mask & 31);
  s.SaveToFile(FuzzDir() + "back.set");
  return 0;
}
