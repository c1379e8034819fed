// Saves measurements the way the automatic saving does, for the kill test:
//   autosave_driver <dir> <first number> <saves, 0 = until killed> <scope|recorder> <binary|ascii>
// or over one set "<dir>/meas.DAT" again and again, as the save command does
// (a spectrum's with its table):
//   autosave_driver <dir> <first number> <saves> <spectrum|dataset> <binary|ascii>
// Measurement n follows AutoSaveRecipe.h. On stdout it writes 'R' when ready,
// 'S' when a save starts and 'D' when it is done, so that the harness can aim
// its kills; a failed save is reported on stderr with exit code 2.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AutoSaveRecipe.h"
#include "files/AutoDisk.h"
#include "files/SampleScaling.h"
#include "files/SettingsAdapter.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

namespace {

void Signal(char c) {
  while (::write(STDOUT_FILENO, &c, 1) < 0 && errno == EINTR) {
  }
}

// The program's automatic saving around one measurement: the live settings
// are copied into the measurement snapshot, then the controller saves.
class TDriver : public IAutoDiskHost {
 public:
  TDriver(bool recorder, TFileType type) : recorder_(recorder), type_(type) {
    for (auto &b : buffers_) b.assign(SampleBufferLength, ZeroSampleCode);
    live_.SetMeasureMode(mCh12);
    live_.SetReferenceMode(rmRef12);
    live_.ftDataFileType = type;
  }

  bool Start(const std::string &dir) {
    ctl_.ScopeDataDir = ctl_.TransDataDir = dir;
    ctl_.RecorderMode = recorder_;
    ctl_.Activate();
    ctl_.SetPrefixText(recorder_ ? autosave::kRecorderPrefix : autosave::kScopePrefix);
    ctl_.SetDirectory(dir);
    return ctl_.Start();
  }

  // The save command over one name: the set, and a spectrum's table with it.
  bool SaveOver(const std::string &name, uint64_t n, bool spectrum) {
    Prepare(n);
    Signal('S');
    TDataFileWriteContext c = Context();
    if (spectrum) c.SpectrumTable = autosave::Table(n);
    const TWriteResult r = ::WriteDataFile(spectrum ? dkSpectrum : dkScope, name, c);
    if (!r.Ok) ShowError(r.Message);
    return r.Ok;
  }

  void Prepare(uint64_t n) {
    live_.MeasureMoment = Now();
    live_.SetRecordLength(autosave::RecordLength(n));
    live_.SetSensitivity(1, autosave::Range(n, 1));
    live_.SetSensitivity(2, autosave::Range(n, 2));
    refs_.SetSensitivity(1, autosave::Range(n, 3));
    refs_.SetSensitivity(2, autosave::Range(n, 4));
    refs_.SetRecordLength(autosave::RecordLength(n));
    live_.Comments[1] = live_.Comments[4] = autosave::Comment(n);
    for (int s = 1; s <= 4; ++s)
      for (int32_t i = 0; i < autosave::RecordLength(n); ++i)
        buffers_[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i)] = autosave::Code(n, s, i);
    live_.CopyTo(meas_);
  }

  bool Save(uint64_t n) {
    Prepare(n);
    if (recorder_)
      ctl_.SaveTransientRecording();
    else
      ctl_.SaveScopeMeasurement();
    return ctl_.Active;
  }

  // ---- IAutoDiskHost
  TWriteResult WriteDataFile(int kind, const std::string &name) override { return ::WriteDataFile(kind, name, Context()); }
  TDataFileWriteContext Context() {
    TDataFileWriteContext c;
    c.nChannels = 2;
    c.Channels = {buffers_[0], buffers_[1], {}, {}};
    c.References = {buffers_[2], buffers_[3], refBuffers_[0], refBuffers_[1]};
    c.MeasurementSetting = &aMeas_;
    c.ReferenceSetting = &aRefs_;
    c.DataFileType = type_;
    return c;
  }
  void ProcessMessages() override { Signal('S'); }
  void ShowError(const std::string &text) override { std::fprintf(stderr, "autosave_driver: %s\n", text.c_str()); }

 private:
  bool recorder_;
  TFileType type_;
  TSettings live_, meas_, refs_;
  TSettingsFileAdapter aLive_{live_}, aMeas_{meas_}, aRefs_{refs_};
  std::array<std::vector<uint16_t>, 4> buffers_;
  std::array<std::vector<uint16_t>, 2> refBuffers_{std::vector<uint16_t>(SampleBufferLength, ZeroSampleCode),
                                                   std::vector<uint16_t>(SampleBufferLength, ZeroSampleCode)};
  TAutoDiskController ctl_{aLive_, *this};
};

}  // namespace

int main(int argc, char **argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: autosave_driver <dir> <first number> <saves> <scope|recorder|spectrum|dataset> <binary|ascii>\n");
    return 1;
  }
  const std::string dir = argv[1], mode = argv[4];
  const uint64_t first = std::strtoull(argv[2], nullptr, 10);
  const uint64_t saves = std::strtoull(argv[3], nullptr, 10);
  TDriver driver(mode == "recorder", std::string(argv[5]) == "ascii" ? ftASCII : ftBinary);
  if (mode == "spectrum" || mode == "dataset") {
    Signal('R');
    for (uint64_t k = 0; saves == 0 || k < saves; ++k) {
      if (!driver.SaveOver(dir + "/meas.DAT", first + k, mode == "spectrum")) return 2;
      Signal('D');
    }
    return 0;
  }
  if (!driver.Start(dir)) return 2;
  Signal('R');
  for (uint64_t k = 0; saves == 0 || k < saves; ++k) {
    if (!driver.Save(first + k)) return 2;
    Signal('D');
  }
  return 0;
}
