// Data sets read one after another into the whole program's windows, each
// followed by a change of the settings the windows redraw on: a set whose
// places not measured differ from the last one's replaces what every window
// drew before, and none may still read the old. An input holds up to four
// sets, each a kind byte, then its GEG file's length (two bytes) and its DAT
// file's (three bytes, little-endian), then the two files; the REF file is
// the GEG's twin.
#include <algorithm>
#include <array>
#include <string>

#include "FuzzProgram.h"
#include "app/AppMenuHost.h"
#include "menus/MenuContext.h"
#include "shared/Settings.h"

namespace {

TMainWindow *gMain = nullptr;

std::size_t TakeLength(const uint8_t *&data, std::size_t &size, int bytes) {
  std::size_t n = 0;
  for (int i = 0; i < bytes; ++i) n |= std::size_t(TakeByte(data, size)) << (8 * i);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  gMain = StartFuzzProgram(*argc, *argv).Main;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static constexpr std::array<int, 3> kinds{1, 3, 4};
  static constexpr std::array<TMeasureMode, 4> channels{mCh12, mCh1, mCh2, mNone};
  static constexpr std::array<TReferenceMode, 4> references{rmNone, rmRef1, rmRef12, rmRef2};
  TSettings &s = *gMain->Setting;
  for (int set = 0; set < 4 && size > 0; ++set) {
    const uint8_t options = TakeByte(data, size);
    const std::size_t gegLength = TakeLength(data, size, 2), datLength = TakeLength(data, size, 3);
    const std::size_t gegSize = std::min(gegLength, size);
    const std::string base = "set" + std::to_string(set);
    FuzzFile(base + ".GEG", data, gegSize);
    FuzzFile(base + ".REF", data, gegSize);
    data += gegSize;
    size -= gegSize;
    const std::size_t datSize = std::min(datLength, size);
    const std::string dat = FuzzFile(base + ".DAT", data, datSize);
    data += datSize;
    size -= datSize;
    gMain->DataFiles->ReadDataFile(kinds[options % 3], dat, channels[(options >> 2) & 3],
                                   references[(options >> 4) & 3]);
    // A view changed on the record just read: every window redraws it.
    s.SetHorGain(s.rHorGain() == 1 ? 2 : 1);
    s.SetSpectrumHorGain(s.rSpectrumHorGain() == 1 ? 2 : 1);
    FuzzSettle(1);
  }
  // A recording started by a set's settings would run on without end here.
  s.SetTransAutoStart(false);
  TMenuContext &ctx = gMain->Hosts->Menus->Context();
  ctx.Scope.RepaintAll();
  if (ctx.Trans) ctx.Trans->RepaintAll();
  if (ctx.Spectrum) ctx.Spectrum->RepaintAll();
  return 0;
}
