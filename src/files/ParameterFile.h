// A file name that reaches the running program from outside (the command
// line, another process): a settings file opens the window it names.
#pragma once

#include <string>

#include "files/DataFileOpener.h"
#include "files/SettingsFiles.h"

struct TParameterFileAction;

// The window operations the opener drives; the main window implements them.
class IParameterFileHost {
 public:
  virtual ~IParameterFileHost() = default;
  virtual void BeginBusy() {}  // hourglass cursor
  virtual void EndBusy() {}
  virtual void ProcessMessages() {}
  virtual void ExitProgram() {}           // ends when control returns to the message loop
  virtual void ShowMainWindowNormal() {}
  // Cursor types off, the values windows and every open instrument window
  // closed, StartingUp and KeepScopeView set. `device` is the window the
  // file names: an open window of it may stay with the record it holds.
  virtual void PrepareForSettingsFile(TDeviceType device) { (void)device; }
  // Before a settings file closes the windows it does not name (all of them
  // when it ends the program) or reads a data set into the one it names: a
  // window holding a record no file holds asks its user first. False: the
  // file is left unopened, nothing changed.
  virtual bool MayCloseWindows(const std::string & /*file*/, const TParameterFileAction & /*action*/) {
    return true;
  }
  // The generator's previous signal type to Arbitrary, its section loaded and,
  // when the waveform file is given, that waveform set. True when the loaded
  // signal type is Arbitrary and its waveform names an existing file.
  virtual bool LoadGeneratorSettings(const std::string & /*setFile*/, const std::string & /*waveformFile*/) {
    return false;
  }
  virtual void OpenDeviceWindow(TDeviceType) {}  // button down, window shown and brought up to date
  // A data file set named from outside: the scope's window shown and the set
  // read as its File menu's "Read waveform from disk" reads it. Returns the
  // name of the set loaded then (empty: none).
  virtual std::string OpenDataSet(const std::string & /*datFile*/) { return {}; }
  // StartingUp cleared; the main window minimised for dtNone, hidden otherwise.
  virtual void EndOfWindowOpening(TDeviceType) {}
  virtual void HideMainWindow() {}
  virtual void StartMeasurements() {}
  virtual void ClearKeepScopeView() {}
  virtual void BringWindowToFront(int /*parameterWindow*/) {}
};

// State of the main window that lives between calls.
struct TParameterFileState {
  int ParameterWindow = 0;  // 1 scope, 2 voltmeter, 3 recorder, 4 spectrum, 5 generator
  TDeviceType ParameterDevice = dtNone;
  std::string LoadedDataFileName;
  bool MeasurementReceived = false;
  // The data file set the single-window variant took for its settings file:
  // that file sent again while the set is still loaded is not read again.
  std::string ParameterDataFile;
};

struct TParameterFileContext {
  TSettingsFileContext Settings;  // Settings.Host receives the settings-file messages
  TDataFileOpenContext Data;      // for the single-window variant
  IParameterFileHost *Host = nullptr;
};

// The device a settings file names in "Common"/"Active device", and the
// arbitrary waveform of its generator section beside it (empty when none).
struct TSettingsFileTarget {
  TDeviceType Device = dtNone;
  std::string WaveformFile;
};
TSettingsFileTarget ReadSettingsFileTarget(const std::string &setFile);
// The generator section's keys it reads (the generator's own entries).
TKeyTable SettingsFileTargetKeys();

// What opening a parameter would do, judged before anything changes.
struct TParameterFileAction {
  bool Quit = false;  // "QUIT.SET": the program ends
  bool Load = false;  // a settings file is loaded
  TSettingsFileTarget Target;
  // The single-window variant reads the data file set of the same name into
  // the window of Target.Device.
  bool ReadsDataSet = false;
};
TParameterFileAction ParameterFileAction(const std::string &parameter, const TParameterFileContext &ctx,
                                         const TParameterFileState &state);

void OpenParameterFile(const std::string &parameter, const TParameterFileContext &ctx, TParameterFileState &state);

// What a parameter names, by the extension of its file name (any case):
// ".SET" a settings file, ".DAT" a data file set. A ".set" in a folder's name
// or inside the file's name is no extension. The one rule of the answer to
// another program, the second start, the command line and the opener.
enum class TParameterKind { None, Settings, DataSet };
TParameterKind ParameterKind(const std::string &parameter, const TFileTexts &texts);

// Whether OpenParameterFile takes the parameter as the end of the program: an
// existing settings file named "QUIT.SET".
bool IsQuitParameter(const std::string &parameter, const TFileTexts &texts);
// Whether the parameter names a data file set by its extension (any case).
bool IsDataSetParameter(const std::string &parameter, const TFileTexts &texts);

// Why a file another program names is of no use to OpenParameterFile, judged
// by its extension and its content without changing anything: empty for a
// settings file (a readable INI file with a section; "QUIT.SET" need only be
// readable) or a data file set its reader takes. The reason does not name the
// file (the caller does); Shown is in the language of ctx's texts, Answer
// words a file's fault in the fixed English a peer has always been answered.
TFileProblem ParameterFileProblem(const std::string &name, const TParameterFileContext &ctx);
