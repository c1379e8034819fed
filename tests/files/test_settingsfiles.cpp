/*
 * Tests saving and loading a settings file and acting on a file name given to the program, using
 * fakes instead of real windows. The fake settings, the section owners and the two hosts append
 * short text entries to one shared log, so a test can compare the order of calls across them. The
 * fixture wires the fakes into a context. Tests then run SaveSettingsFile, LoadSettingsFile or
 * OpenParameterFile on files in a scratch directory and check the log, the host's messages and the
 * files left behind.
 */
#include <gtest/gtest.h>

#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "files/ParameterFile.h"
#include "files/SettingsFiles.h"

namespace {

class TLogHost : public IParameterFileHost {
 public:
  std::vector<std::string> *log;
  // Chooses the result of LoadGeneratorSettings; a test sets it to true to take the path where the
  // generator accepts the waveform.
  bool generatorLoads = false;
  explicit TLogHost(std::vector<std::string> *l) : log(l) {}
  void ExitProgram() override { log->push_back("exit"); }
  void ShowMainWindowNormal() override { log->push_back("main normal"); }
  void PrepareForSettingsFile(TDeviceType) override { log->push_back("prepare"); }
  bool LoadGeneratorSettings(const std::string &, const std::string &wave) override {
    // Logs the bare file name, because the scratch directory's path would make the expected entry
    // differ from run to run.
    log->push_back("generator " + ExtractFileName(wave));
    return generatorLoads && !wave.empty();
  }
  // Devices are logged as numbers: a set naming the voltmeter gives "open 2", the spectrum
  // analyzer "open 4".
  void OpenDeviceWindow(TDeviceType d) override { log->push_back("open " + std::to_string(d)); }
  void EndOfWindowOpening(TDeviceType d) override { log->push_back("end " + std::to_string(d)); }
  void StartMeasurements() override { log->push_back("start"); }
  void BringWindowToFront(int w) override { log->push_back("front " + std::to_string(w)); }
};

class TMessageHost : public TRecordingHost {
 public:
  // Null until the fixture's constructor sets it, and the overrides use it unchecked, so a host
  // made elsewhere needs a log first.
  std::vector<std::string> *log = nullptr;
  void ClearAllMemos() override { log->push_back("clear memos"); }
  void SettingsFileLoaded(const TDataSetDescription &) override { log->push_back("loaded"); }
  void SetResolution(int bits) override { log->push_back("resolution " + std::to_string(bits)); }
};

struct TSetFileFixture : ::testing::Test {
  TScratchDir dir;
  std::vector<std::string> log;
  TFakeSettings live;
  TFakeOwner volt{"Voltmeter", &log}, gen{"Function generator", &log}, scopeVals{"ScopeValues", &log},
      transVals{"TransValues", &log}, specVals{"SpectrumValues", &log};
  TMessageHost host;
  TLogHost phost{&log};
  TSettingsFileContext ctx;
  TSetFileFixture() {
    // The name becomes the prefix of the fake's entries, as in "live.Hold", which HostLog relies
    // on to filter them out.
    live.log = &log;
    live.name = "live";
    host.log = &log;
    ctx.Setting = &live;
    ctx.Owners.VoltMeter = &volt;
    ctx.Owners.FunctionGenerator = &gen;
    ctx.Owners.ScopeValues = &scopeVals;
    ctx.Owners.TransValues = &transVals;
    ctx.Owners.SpectrumValues = &specVals;
    ctx.Host = &host;
  }
  // The host's part of the log.
  std::vector<std::string> HostLog() const {
    std::vector<std::string> r;
    for (const auto &e : log)
      if (e.rfind("live.", 0) != 0) r.push_back(e);
    return r;
  }
  // Builds a new context on each call, so a test can alter its Instrument without touching ctx,
  // while the pointers still lead to the same fakes and log.
  TParameterFileContext PCtx() {
    TParameterFileContext p;
    p.Settings = ctx;
    p.Host = &phost;
    return p;
  }
  // The generator text is appended as it stands, so it must bring its own section header or its
  // keys would fall under [Common].
  void WriteSet(const std::string &name, const std::string &device, const std::string &generator = "") {
    WriteFileAtomically(name, "[Common]\r\nActive device=" + device + "\r\n" + generator);
  }
};

TEST_F(TSetFileFixture, SaveWritesOwnersInOrderUnderSetName) {
  live.d.lRecordLength = 4321;
  ASSERT_TRUE(SaveSettingsFile(dir / "bench.cfg", ctx));
  // The name was given as bench.cfg: the extension is replaced, and the single entry also shows
  // that no temporary file stays behind.
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"bench.SET"});
  EXPECT_EQ(log, (std::vector<std::string>{"live.SaveToIni", "write Voltmeter", "write ScopeValues", "write TransValues",
                                           "write SpectrumValues", "write Function generator"}));
  // Round trip: the loaded file gives the saved values; owners read in their order.
  live.d.lRecordLength = 1;
  log.clear();
  // With two resolutions and no DC level, loading is expected to log "resolution 0" and to set the
  // level of channels 1 and 2 to zero.
  ctx.Instrument.nResolutionCount = 2;
  ctx.Instrument.bHasDCLevel = false;
  ASSERT_TRUE(LoadSettingsFile(dir / "bench.SET", ctx));
  EXPECT_EQ(live.d.lRecordLength, 4321);
  // The three value windows are read between Hold and Release, the voltmeter and generator only
  // after Release. Moving a read across that border fails here.
  EXPECT_EQ(log, (std::vector<std::string>{"live.Hold", "read ScopeValues", "read TransValues", "read SpectrumValues",
                                           "live.LoadFromFile 3", "live.Release", "read Voltmeter",
                                           "read Function generator", "live.SetDCLevel 1 0.000000",
                                           "live.SetDCLevel 2 0.000000", "resolution 0", "clear memos", "loaded"}));
}

TEST_F(TSetFileFixture, FailuresKeepTheOldFileAndSayWhy) {
  ASSERT_TRUE(SaveSettingsFile(dir / "a.SET", ctx));
  const std::string old = ReadWholeFile(dir / "a.SET");
  // Three causes follow in turn: the settings fail, one owner fails, the file is read only. The
  // first two are reported as errors, the third as a message.
  live.failSave = true;
  EXPECT_FALSE(SaveSettingsFile(dir / "a.SET", ctx));
  EXPECT_EQ(host.errors.size(), 1u);
  live.failSave = false;
  // Any window's sections failing fails the whole file.
  gen.fail = true;
  EXPECT_FALSE(SaveSettingsFile(dir / "a.SET", ctx));
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[1].find(dir / "a.SET"), std::string::npos) << host.errors[1];
  gen.fail = false;
  std::filesystem::permissions(dir / "a.SET", std::filesystem::perms::owner_read);
  EXPECT_FALSE(SaveSettingsFile(dir / "a.SET", ctx));
  EXPECT_EQ(host.messages, std::vector<std::string>{dir / "a.SET" + " is read only"});
  // Checked once after the three failed saves, so none of them may have changed a byte.
  EXPECT_EQ(ReadWholeFile(dir / "a.SET"), old);
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"a.SET"});
  log.clear();
  EXPECT_FALSE(LoadSettingsFile(dir / "none.SET", ctx));
  EXPECT_EQ(host.messages.back(), "File missing: " + dir / "none.SET");
  // An empty log means the missing file was noticed before the live settings were held or an owner
  // was read.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(SettingsSectionMask(1), 1);
  // Both results have the lowest n bits set: 1 gives binary 1, and 4 gives binary 1111, which is
  // 15.
  EXPECT_EQ(SettingsSectionMask(4), 15);
}

TEST_F(TSetFileFixture, ParameterOpensTheNamedWindowWithoutRegardToCase) {
  const std::string name = dir / "MixedCase.set";
  WriteSet(name, "SPECTRUM ANALYZER");
  TParameterFileState state;
  // The name is passed in double quotes, which must be stripped before the file can be found.
  OpenParameterFile("\"" + name + "\"", PCtx(), state);
  EXPECT_EQ(state.ParameterWindow, 4);
  EXPECT_NE(std::find(log.begin(), log.end(), "live.LoadFromFile 3"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "open 4"), log.end());
  EXPECT_EQ(HostLog().back(), "front 4");
  EXPECT_EQ(std::count(log.begin(), log.end(), "exit"), 0);
}

TEST_F(TSetFileFixture, QuitSetEndsTheProgramOnlyWhenItExists) {
  TParameterFileState state;
  OpenParameterFile(dir / "quit.Set", PCtx(), state);  // no such file
  EXPECT_EQ(HostLog(), (std::vector<std::string>{"start"}));
  WriteSet(dir / "quit.Set", "");
  log.clear();
  OpenParameterFile("\"" + dir / "quit.Set" + "\"", PCtx(), state);
  // Only the first entry is checked, so exit has to come before anything else is logged.
  EXPECT_EQ(log.front(), "exit");
  log.clear();
  // This name ends in "quit.SET", so comparing only the end of the path would wrongly end the
  // program.
  WriteSet(dir / "notquit.SET", "");
  OpenParameterFile(dir / "notquit.SET", PCtx(), state);
  EXPECT_EQ(std::count(log.begin(), log.end(), "exit"), 0);
  EXPECT_EQ(HostLog().back(), "start");  // no window named, none opened before
}

TEST_F(TSetFileFixture, OtherNamesOnlyRestartAndRaiseTheLastWindow) {
  TParameterFileState state;
  state.ParameterWindow = 3;
  // No such file is created: the name alone leads to a restart, and window 3 comes from the state.
  OpenParameterFile(dir / "data.DAT", PCtx(), state);
  EXPECT_EQ(HostLog(), (std::vector<std::string>{"start", "front 3"}));
}

// The single-window voltmeter's settings file sent again while its set is
// loaded is not read again; a settings file beside a data file the user read
// (the same name) is read whole, and so is the first one once another data
// file was read.
TEST_F(TSetFileFixture, SameSetAsLoadedDataFileIsNotReloaded) {
  WriteSet(dir / "rec.SET", "Voltmeter");
  TParameterFileContext single = PCtx();
  single.Settings.Instrument.nProductVariant = 1;
  TParameterFileState state;
  // Counts the log afresh at each call. One "prepare" stands for one real reading of a settings
  // file.
  const auto prepares = [&] { return std::count(log.begin(), log.end(), "prepare"); };
  OpenParameterFile(dir / "rec.SET", single, state);
  EXPECT_EQ(prepares(), 1);
  live.d.dtActiveDevice = dtVolt;
  OpenParameterFile(dir / "rec.SET", single, state);
  EXPECT_EQ(prepares(), 1);
  // The second call skips the reading but still opens the window, hence two openings against one
  // "prepare".
  EXPECT_EQ(std::count(log.begin(), log.end(), "open 2"), 2);

  for (const TParameterFileContext &p : {single, PCtx()}) {
    // Clearing here makes the count below apply to this pass alone, so 1 means the file was read
    // again.
    log.clear();
    state.LoadedDataFileName = dir / "rec.DAT";  // as reading that data file leaves it
    // For the single-window variant the two data file names differ, rec.DAT against other.DAT,
    // which stands for another data file read since.
    state.ParameterDataFile = p.Settings.Instrument.nProductVariant == 1 ? dir / "other.DAT" : "";
    OpenParameterFile(dir / "rec.SET", p, state);
    EXPECT_EQ(prepares(), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "live.LoadFromFile 3"), log.end());
  }
}

TEST_F(TSetFileFixture, ArbitraryWaveformBesideTheSettingsFile) {
  WriteFileAtomically(dir / "wave.DAT", "x");
  // The waveform's path is from another place; only its last part, wave.DAT, is looked for beside
  // the settings file.
  WriteSet(dir / "gen.SET", "Oscilloscope",
           "[Function generator]\r\nSignal type=arbitrary\r\nWaveformName=C:\\old\\place\\wave.DAT\r\n");
  EXPECT_EQ(ReadSettingsFileTarget(dir / "gen.SET").WaveformFile, dir / "wave.DAT");
  // The file names the oscilloscope as active device, but the arbitrary waveform makes the
  // generator the target.
  EXPECT_EQ(ReadSettingsFileTarget(dir / "gen.SET").Device, dtGenerator);
  WriteSet(dir / "evil.SET", "", "[Function generator]\r\nSignal type=Arbitrary\r\nWaveformName=..\r\n");
  // The last part of ".." is no file name, so no waveform results and the lookup cannot leave the
  // directory.
  EXPECT_EQ(ReadSettingsFileTarget(dir / "evil.SET").WaveformFile, "");

  phost.generatorLoads = true;
  TParameterFileState state;
  OpenParameterFile(dir / "gen.SET", PCtx(), state);
  EXPECT_NE(std::find(log.begin(), log.end(), "generator wave.DAT"), log.end());
  // The generator shows the window of the last data file set opened this way: none yet.
  EXPECT_EQ(state.ParameterWindow, 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "end 0"), log.end());
}

}  // namespace
