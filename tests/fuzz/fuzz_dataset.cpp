// The data-set opener on a GEG file and a DAT file from the input (the REF
// file is the GEG's twin), into the real settings component and buffers of
// the program's size; the size and CRC check of the set included.
#include <array>
#include <vector>

#include "FuzzSupport.h"
#include "files/DataFileOpener.h"
#include "files/SettingsAdapter.h"
#include "shared/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t options = TakeByte(data, size);
  const std::size_t lo = TakeByte(data, size), hi = TakeByte(data, size);
  const std::size_t gegSize = (lo | hi << 8) % (size + 1);
  FuzzFile("set.GEG", data, gegSize);
  FuzzFile("set.REF", data, gegSize);
  const std::string dat = FuzzFile("set.DAT", data + gegSize, size - gegSize);

  static std::array<std::vector<uint16_t>, 4> ch, ref;
  for (auto *bufs : {&ch, &ref})
    for (auto &b : *bufs) b.assign(SampleBufferLength, ZeroSampleCode);
  TSettings live, meas, refs;
  TSettingsFileAdapter aLive{live}, aMeas{meas}, aRefs{refs};
  TDataFileOpenContext o;
  o.Setting = &aLive;
  o.MeasurementSetting = &aMeas;
  o.ReferenceSetting = &aRefs;
  o.Instrument.nChannels = options % 3 == 0 ? 1 : options % 3 == 1 ? 2 : 4;
  o.bReadCurrentSignals = options & 4;
  for (int c = 0; c < 4; ++c) {
    // Channels the instrument lacks have no buffer, as in the program.
    if (c < o.Instrument.nChannels || (options & 8)) o.Channels[c] = ch[c];
    o.References[c] = ref[c];
  }
  o.Texts = &DefaultFileTexts();
  (void)ReadDataFile(1 + (options >> 4) % 4, dat, static_cast<TMeasureMode>(options & 15),
                     static_cast<TReferenceMode>(options >> 4), o);
  return 0;
}
