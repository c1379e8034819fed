// The voltmeter's sections, the section "Function generator" and the
// generator's presets, each read, written and read again: the second
// writing must give the first one's text (what is read is what is kept).
#include <memory>

#include "FuzzSupport.h"
#include "generator/FuncGenSettings.h"
#include "generator/GenPresets.h"
#include "shared/IniFile.h"
#include "voltmeter/VoltEngine.h"
#include "voltmeter/VoltSettingsFile.h"

namespace {

std::string Voltmeter(const std::string &path, int channels, TVoltSoundAvailability sound) {
  TVoltEngine meter;
  uint8_t device = 0;
  ReadVoltmeterSections(TIniFile(path), meter, channels, sound, device);
  TIniFile out;
  WriteVoltmeterSections(out, meter, channels, device, 50000);
  return out.Text();
}

std::string Generator(const std::string &path) {
  TFuncGenSettings g;
  g.LoadFromFile(path);
  TIniFile out;
  g.WriteSection(out);
  return out.Text();
}

std::string Presets(const std::string &path) {
  TGenPreSets p{};
  LoadPreSets(p, path);
  const std::string back = FuzzDir() + "presets-back.ini";
  std::remove(back.c_str());
  if (!SavePreSets(p, back)) FuzzMismatch("presets not written");
  return ReadAll(back);
}

}  // namespace

// Leading byte: bits 0-1 what is read (voltmeter, generator, presets),
// bits 2-3 the channel count - 1, bit 4 a WAV device, bit 5 a MIDI device.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t mode = TakeByte(data, size);
  const std::string path = FuzzFile("sections.ini", data, size);
  const std::string again = FuzzDir() + "sections-again.ini";
  const int channels = 1 + ((mode >> 2) & 3);
  const TVoltSoundAvailability sound{bool(mode & 16), bool(mode & 32)};
  std::string first, second;
  try {
    switch (mode & 3) {
      case 0:
        first = Voltmeter(path, channels, sound);
        WriteAll(again, first);
        second = Voltmeter(again, channels, sound);
        break;
      case 1:
        first = Generator(path);
        WriteAll(again, first);
        second = Generator(again);
        break;
      default:
        first = Presets(path);
        WriteAll(again, first);
        second = Presets(again);
        break;
    }
  } catch (const EIniFileError &) {
    return 0;  // an unreadable file (not a regular file) is refused whole
  }
  if (first != second) FuzzMismatch("second writing differs:\n" + first + "\n---\n" + second);
  return 0;
}
