/*
 * Decides what a file name handed to the program means and carries it out through the host's
 * window operations. The extension gives the kind, ParameterFileAction judges the consequences
 * without changing anything, and OpenParameterFile acts on that judgement once the host has
 * agreed. TParameterFileState carries the loaded set's name from one call to the next, which is
 * how a repeated settings file is recognised. ParameterFileProblem applies the same naming rules
 * to explain why a file cannot be used.
 */
#include "files/ParameterFile.h"

#include "files/FileNames.h"
#include "files/SetSwitch.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"
#include "shared/RegularFile.h"

using namespace tfiles;

namespace {

// The generator's keys the opener looks at to choose the window; they are
// the generator's own entries (the generator reads the section itself).
constexpr TKeyEntry kGeneratorTargetKeys[] = {
    {"Function generator", "Signal type", TKeyKind::Word, 0, 0, "Sine"},
    {"Function generator", "WaveformName", TKeyKind::Text},
};

}  // namespace

TKeyTable SettingsFileTargetKeys() { return kGeneratorTargetKeys; }

// The active device is taken first; an arbitrary waveform that exists beside the settings file
// then overrides it with the generator. A device name that matches none of the four leaves dtNone.
TSettingsFileTarget ReadSettingsFileTarget(const std::string &setFile) {
  TSettingsFileTarget t;
  try {
    TIniFile ini(setFile);
    const TKeyReader generator(ini, kGeneratorTargetKeys);
    const std::string device = TKeyReader(ini, SettingsFileKeys()).Text("Common", "Active device");
    if (SameText(device, "Oscilloscope")) t.Device = dtScope;
    else if (SameText(device, "Voltmeter")) t.Device = dtVolt;
    else if (SameText(device, "Transient recorder")) t.Device = dtTrans;
    else if (SameText(device, "Spectrum analyzer")) t.Device = dtSpectrum;
    if (SameText(generator.Text("Function generator", "Signal type"), "Arbitrary")) {
      // Only the file-name part counts, joined to the settings file's directory.
      const std::string wave = ExtractForeignFileName(generator.Text("Function generator", "WaveformName"));
      // A name that is no plain component leaves WaveformFile empty, so the result cannot point
      // outside the settings file's directory.
      if (IsPlainFileNameComponent(wave)) {
        const std::string dir = ExtractFileDir(setFile);
        t.WaveformFile = dir.empty() ? wave : IncludeTrailingPathDelimiter(dir) + wave;
        // The path stays in WaveformFile even when no such file exists; only Device depends on the
        // check.
        if (FileExists(t.WaveformFile)) t.Device = dtGenerator;
      }
    }
  } catch (const EIniFileError &) {
    // Drops whatever was filled in before the exception, so an unreadable file gives dtNone and no
    // waveform.
    t = {};
  }
  return t;
}

namespace {

// The same file but for the extension's case.
bool SameSetFile(const std::string &parameter, const std::string &loadedDat, const std::string &setExt) {
  if (loadedDat.empty()) return false;
  const std::string expected = ChangeFileExt(loadedDat, "." + setExt);
  // Index of the extension's dot. With "/d/Run.dat" and "set", expected is "/d/Run.set" of 10
  // characters, so dot is 10 - 3 - 1 = 6. "/d/Run.SET" then matches, while "/d/run.set" does not,
  // as the part before the dot is compared exactly.
  const std::size_t dot = expected.size() - setExt.size() - 1;
  return parameter.size() == expected.size() && parameter.compare(0, dot, expected, 0, dot) == 0 &&
         SameText(std::string_view(parameter).substr(dot), std::string_view(expected).substr(dot));
}

// Gives the numbers of TParameterFileState::ParameterWindow. The generator has no number here and
// yields 0 like dtNone, which OpenParameterFile takes as no window to open.
int WindowOfDevice(TDeviceType d) {
  switch (d) {
    case dtScope: return 1;
    case dtVolt: return 2;
    case dtTrans: return 3;
    case dtSpectrum: return 4;
    default: return 0;
  }
}

// Names are taken as given but for the quotes a command line may leave:
// Linux paths are case-sensitive.
std::string Unquoted(const std::string &parameter) {
  std::string name;
  for (char c : parameter)
    if (c != '"') name.push_back(c);
  return name;
}

}  // namespace

TParameterKind ParameterKind(const std::string &parameter, const TFileTexts &texts) {
  const std::string name = Unquoted(parameter);
  // Searching for the slash as well keeps a dot in a folder's name from counting: in "a.set/run"
  // the last hit is the slash, so the kind is None.
  const std::size_t dot = name.find_last_of("./");
  if (dot == std::string::npos || name[dot] != '.') return TParameterKind::None;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  if (SameText(ext, texts.SetExt)) return TParameterKind::Settings;
  if (SameText(ext, texts.DatExt)) return TParameterKind::DataSet;
  return TParameterKind::None;
}

bool IsQuitParameter(const std::string &parameter, const TFileTexts &texts) {
  const std::string name = Unquoted(parameter);
  return ParameterKind(name, texts) == TParameterKind::Settings && FileExists(name) &&
         SameText(ExtractFileName(name), "QUIT." + texts.SetExt);
}

bool IsDataSetParameter(const std::string &parameter, const TFileTexts &texts) {
  return ParameterKind(parameter, texts) == TParameterKind::DataSet;
}

TParameterFileAction ParameterFileAction(const std::string &parameter, const TParameterFileContext &ctx,
                                         const TParameterFileState &state) {
  // Settings.Texts is dereferenced unchecked here and in the other functions taking the context,
  // so it must be set.
  const TFileTexts &texts = *ctx.Settings.Texts;
  const std::string name = Unquoted(parameter);
  const TParameterKind kind = ParameterKind(name, texts);
  TParameterFileAction a;
  if (kind == TParameterKind::DataSet) {
    // A data file set goes to the scope, as its own File menu reads one;
    // the recorder, open, closes for it.
    a.Load = FileExists(name);
    if (a.Load) a.Target.Device = dtScope;
    return a;
  }
  if (kind != TParameterKind::Settings || !FileExists(name)) return a;
  a.Quit = IsQuitParameter(name, texts);
  // Only the set this path itself took is not read again; a settings file
  // that merely shares the name of a data file the user read is.
  a.Load = state.ParameterDataFile.empty() || state.ParameterDataFile != state.LoadedDataFileName ||
           !SameSetFile(name, state.LoadedDataFileName, texts.SetExt);
  // Quit may already be true here: a repeated file loses only its loading, not its other meaning.
  if (!a.Load) return a;
  a.Target = ReadSettingsFileTarget(name);
  // The single-window variant reads the set of the same name into the window
  // the file names, unless that is the voltmeter or the generator.
  a.ReadsDataSet = ctx.Settings.Instrument.nProductVariant == 1 && a.Target.Device != dtVolt &&
                   a.Target.Device != dtGenerator;
  // A device left at dtNone also counts as reading the set, matching the branch OpenParameterFile
  // takes for it.
  return a;
}

void OpenParameterFile(const std::string &parameter, const TParameterFileContext &ctx, TParameterFileState &state) {
  // Stands in for a missing host: its operations do nothing and MayCloseWindows agrees, so the
  // code below needs no null checks.
  IParameterFileHost nullHost;
  IParameterFileHost &host = ctx.Host ? *ctx.Host : nullHost;
  const TFileTexts &texts = *ctx.Settings.Texts;
  IFileSettings &setting = *ctx.Settings.Setting;
  const TInstrumentInfo &hw = ctx.Settings.Instrument;
  // The destructor pairs EndBusy with BeginBusy on the early returns and on exceptions too.
  struct TBusy {
    IParameterFileHost &h;
    explicit TBusy(IParameterFileHost &host) : h(host) { h.BeginBusy(); }
    ~TBusy() { h.EndBusy(); }
  } busy(host);

  const std::string name = Unquoted(parameter);
  const TParameterKind kind = ParameterKind(name, texts);

  // Starts as the device already active. A name that is neither kind, or a file that is not there,
  // thus falls through to the closing steps with it.
  TDeviceType device = setting.Describe().dtActiveDevice;
  if (kind == TParameterKind::DataSet) {
    const TParameterFileAction action = ParameterFileAction(parameter, ctx, state);
    if (action.Load) {
      if (!host.MayCloseWindows(name, action)) return;
      host.ShowMainWindowNormal();
      // ParameterDataFile is left alone, so once another set is loaded the two names differ and
      // the earlier settings file is read again when sent.
      state.LoadedDataFileName = host.OpenDataSet(name);
      state.ParameterWindow = WindowOfDevice(dtScope);
      device = dtScope;
    }
  } else if (kind == TParameterKind::Settings && FileExists(name)) {
    // Judged before state is touched, since the answer depends on the file names held there.
    const TParameterFileAction action = ParameterFileAction(parameter, ctx, state);
    const bool quit = action.Quit, load = action.Load;
    const TSettingsFileTarget &target = action.Target;
    // Nothing measured goes unasked: before anything changes.
    if ((quit || load) && !host.MayCloseWindows(name, action)) return;
    // ExitProgram takes effect only when the message loop regains control, so the steps below
    // still run after it.
    if (quit)
      host.ExitProgram();
    else
      host.ShowMainWindowNormal();

    if (load) {
      host.PrepareForSettingsFile(target.Device);
      device = target.Device;
      setting.SetActiveDevice(device);
      const bool single = hw.nProductVariant == 1;

      // The single-window variant loads just the part its device needs; otherwise both the
      // settings and the generator section are loaded.
      if (!single || device == dtVolt) {
        LoadSettingsFile(name, ctx.Settings);
        host.ProcessMessages();
      }
      if (!single || device == dtGenerator) {
        // The host's answer can turn the device into the generator even if the file named another,
        // in which case the waveform argument was empty.
        if (host.LoadGeneratorSettings(name, target.Device == dtGenerator ? target.WaveformFile : std::string()))
          device = dtGenerator;
        host.ProcessMessages();
      }
      if (single && device != dtVolt && device != dtGenerator) {
        // The set as its save named it: the DAT as found, its companions after it.
        const std::string dat = FindFileNoCase(ChangeFileExt(name, "." + texts.DatExt))
                                    .value_or(ChangeFileExt(name, "." + texts.DatExt));
        const std::string geg = ChangeFileExt(dat, "." + texts.GegExt), ref = ChangeFileExt(dat, "." + texts.RefExt);
        // Runs before the three files are looked for, so that the check and the reads see the set
        // as it leaves it.
        RecoverSetSave(SetNames(dat, ref, geg));
        // The set is taken whole or not at all: with one file missing, neither data nor file names
        // in state change.
        if (!FindFileNoCase(dat) || !FindFileNoCase(geg) || !FindFileNoCase(ref)) {
          host.HideMainWindow();
          return;
        }
        // One bit per channel: 2 channels give 3 (binary 11), 4 give 15 (1111). Another count
        // falls back to channel 1 alone.
        const int mask = hw.nChannels == 1 ? 1 : hw.nChannels == 2 ? 3 : hw.nChannels == 4 ? 15 : 1;
        // Both names are set together and only after a successful read; their equality is what
        // ParameterFileAction tests to skip a repeat.
        if (ReadDataFile(device, *FindFileNoCase(dat), mask, mask, ctx.Data))
          state.LoadedDataFileName = state.ParameterDataFile = *FindFileNoCase(dat);
        state.MeasurementReceived = true;
        setting.LoadFromFile(*FindFileNoCase(geg), mask);
        // Has to follow LoadFromFile, or levels from the file would stand on hardware that has
        // none.
        if (!hw.bHasDCLevel)
          for (int c = 1; c <= 4; ++c) setting.SetDCLevel(c, 0);
        if (hw.nResolutionCount != 1 && ctx.Settings.Host)
          ctx.Settings.Host->SetResolution(setting.Describe().wHardwareResolution);
        // Set after the load, so hold applies whatever mode the file brought.
        setting.SetAcquisitionMode(amHold);
        state.ParameterDevice = device;
      } else if (single && device == dtVolt) {
        // No data set is read for the voltmeter. The name is noted all the same, so that sending
        // this settings file again does not load it again.
        state.LoadedDataFileName = state.ParameterDataFile = ChangeFileExt(name, "." + texts.DatExt);
        state.ParameterDevice = dtVolt;
      }
    }

    setting.MarkAllAreasChanged();
    // The generator falls back to the device last taken from a settings file; while that is
    // dtNone, no window is opened.
    if (device == dtGenerator) device = state.ParameterDevice;
    if (const int w = WindowOfDevice(device)) {
      host.OpenDeviceWindow(device);
      state.ParameterWindow = w;
    }
    host.EndOfWindowOpening(device);
  }

  if (device != dtTrans) host.StartMeasurements();
  setting.MarkAllAreasChanged();
  host.ClearKeepScopeView();
  if (state.ParameterWindow >= 1 && state.ParameterWindow <= 5) host.BringWindowToFront(state.ParameterWindow);
}

TFileProblem ParameterFileProblem(const std::string &parameter, const TParameterFileContext &ctx) {
  const TFileTexts &texts = *ctx.Settings.Texts;
  // The file as the opener takes it, by the opener's own rule.
  const std::string name = Unquoted(parameter);
  const TParameterKind kind = ParameterKind(name, texts);
  if (kind == TParameterKind::Settings) {
    if (!FileExists(name)) return ProblemOf(texts, &TFileTexts::NoSuchSettingsFile);
    TFileFault why;
    // Checked before parsing, so a file that is not regular or exceeds the size limit is refused
    // without being read as an INI file.
    if (RegularFile::Check(name, RegularFile::MaxIniFile, &why) != RegularFile::rfOk)
      return {FaultText(why, texts, name), EnglishText(why, name)};
    try {
      const TIniFile ini(name);
      // Comes after the constructor, which must succeed, but before the section test, which this
      // file need not pass.
      if (IsQuitParameter(name, texts)) return {};
      if (ini.ReadSections().empty()) return ProblemOf(texts, &TFileTexts::SettingsFileNoSection);
    } catch (const EIniFileError &e) {
      // The caller names the file.
      if (e.Fault()) return {FaultText(e.Fault(), texts, name), e.Reason()};
      return {ShownText(e, texts), e.what()};
    }
    return {};
  }
  if (kind == TParameterKind::DataSet) {
    const int n = ctx.Settings.Instrument.nChannels;
    // The same masks as in OpenParameterFile, so both judge the set for the same channels.
    const int mask = n == 2 ? 3 : n == 4 ? 15 : 1;
    TFileProblem problem = DataFileSetProblem(name, mask, mask, ctx.Data);
    // The name is the caller's; a companion's stays named.
    for (std::string *text : {&problem.Shown, &problem.Answer})
      if (text->rfind(name + ": ", 0) == 0) text->erase(0, name.size() + 2);
    return problem;
  }
  return ProblemOf(texts, &TFileTexts::NotSettingsNorData, {texts.SetExt, texts.DatExt});
}
