// What the main window needs of the instrument windows and of the dialogs and
// file routines that live with them. Each window plugs in by deriving from
// its interface here (next to its QWidget base) and being handed to the main
// window; until then the main window's slot is empty and it skips the window.
// Every hook has a harmless default so a window overrides what it has.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/print/PrintDocument.h"
#include "shared/FileFault.h"
#include "shared/GlobalTypes.h"

class QMenu;
class QString;
class QWidget;
class TCompleteDisplay;
class TSettings;
struct TSettingsFileOwners;
struct TThdPrintout;
struct THardcopyView;

// Common to the windows the main window shows, hides and switches.
class TInstrumentForm {
 public:
  virtual ~TInstrumentForm() = default;
  virtual QWidget *Form() = 0;
  // Shown: the window exists and is visible.
  bool Showing();
  // The status line under the window; the text is shown as it is.
  virtual void SetHintBarText(const QString &) {}
  // Hides the "Use simple interface" entry of the window's main menu.
};

// Windows with reference traces (scope, recorder, spectrum analyser).
class TTraceForm : public TInstrumentForm {
 public:
  std::array<bool, 5> RefPresent{};  // 1..4: the window's copy of the flags
  // Reference button r (1..4) down or up.
  virtual void SetReferenceButton(int /*r*/, bool /*down*/) {}
  // The comment-label dialogs handed to the window's composite display.
  virtual void SetMemoDialogs(QWidget * /*colorDlg*/, QWidget * /*textDlg*/) {}
  // The caption names the data file set on screen (lower-cased name).
  virtual void SetCaptionFromFile(const std::string & /*name*/) {}
  // The display colours of the application settings changed.
  virtual void ApplyColors() {}
  // What the hard copy copies of the window: its display, readout field i
  // (0 sampling, 1 record length, 2 math) and the cursor-values channel.
  virtual TCompleteDisplay *HardcopyDisplay() { return nullptr; }
  virtual std::string HardcopyReadout(int /*field*/) { return {}; }
  virtual int HardcopyCursorChannel() { return 1; }
  // The settings the window draws its record with: the record's length,
  // rate and ranges, the live view carried over in proportion. Null: the
  // live settings. Printing, image export and saving take the view from it.
  virtual const TSettings *ShownSetting() { return nullptr; }
};

// The floating cursor-values window of the scope and of the recorder.
class IVoltmeterValuesWindow {
 public:
  virtual ~IVoltmeterValuesWindow() = default;
  virtual QWidget *Form() = 0;
  Extended SampleFrequency = 0;
  std::array<Extended, 5> UnitsGain{};  // 1..4
  // The settings push goes through these so a window that keeps its own
  // copies receives every value.
  virtual void SetSampleFrequency(Extended f) { SampleFrequency = f; }
  virtual void SetUnitsGain(int c, Extended g) { UnitsGain[size_t(c)] = g; }
  virtual void FillCaptions() {}
};

class ISpectrumValuesWindow {
 public:
  virtual ~ISpectrumValuesWindow() = default;
  virtual QWidget *Form() = 0;
  // The form and units gain its readouts are in: those of the record shown
  // (the window takes them from it at each update).
  bool LogAxis = false;
  int Channel = 1;
  std::array<Extended, 5> UnitsGain{};  // 1..4
  virtual void FillCaptions() {}
};

class IScopeWindow : public TTraceForm {
 public:
  virtual void UpdateFromSettings() {}
  virtual void UpdateButtons() {}
  virtual void UpdateDisplay() {}
  virtual void StoreCursorValues() {}
  virtual void FillMenus() {}
  virtual void BuildMenus() {}
  virtual void CaptionMainMenu() {}
  // The time-base view button gets the tag and its click handler runs.
  virtual void TimebaseFullView(int /*tag*/) {}
  // Label digits of vertical axis 1..4 of the display.
  virtual void SetAxisSignificantFigures(int /*axis*/, int /*digits*/) {}
  // The readout bar's triggered lamp.
  virtual void SetTriggered(bool) {}
  // Trigger popup fitted to the instrument: TV frame, TV line, digital and
  // analog external entries (frameVisible false leaves the frame entries).
  virtual void FitTriggerMenus(bool /*tvFrame*/, bool /*tvLine*/, bool /*ext*/, bool /*anExt*/) {}
  virtual void SetSimpleMode(bool) {}
  virtual IVoltmeterValuesWindow *ValuesWindow() { return nullptr; }
  virtual void FillHints() {}
  // The next activation runs the window's one-time set-up again.
  virtual void RestartFirstActivation() {}
  // A key another window hands on as Qt gave it (the calibration dialog's
  // F3..F8 act on the scope's settings).
  virtual void ForwardedKey(int /*qtKey*/, unsigned /*qtModifiers*/) {}
  // Its File menu's "Read waveform from disk" with the set named already (a
  // data set from outside); empty: the user chooses it.
  virtual void ReadWaveform(const std::string & /*datFile*/) {}
  // Auto setup searching over the records, and its end as its button gives it.
  virtual bool AutoSetupRuns() const { return false; }
  virtual void EndAutoSetup() {}
};

// The property, on a control that opens the voltmeter's input-range popup,
// that holds the channel (1..4) the popup then acts on.
inline constexpr char RangeChannelProperty[] = "RangeChannel";

class IVoltMeterWindow : public TInstrumentForm {
 public:
  int SampleFreqCount = 0;
  virtual void DetermineSampleFrequencies() {}
  virtual void FillFrequencyRangeMenu() {}
  virtual void FillTexts() {}
  virtual void UpdateFromSettings() {}
  virtual void MeasurementReady() {}
  virtual void PresetAcquisition() {}
  virtual void SetFrequencyRangeAuto(bool) {}
  virtual void SetFrequencyRangeScope(bool) {}
  // Checks entry index (0-based) of the frequency-range menu.
  virtual void CheckFrequencyRangeItem(int /*index*/) {}
  virtual void SetSimpleMode(bool) {}
  // The three stored display ranges of a channel scaled by factor, then
  // the displays' ranges recomputed.
  virtual void ScaleDisplayRanges(int /*channel*/, Extended /*factor*/) {}
  virtual void UpdateDisplayRanges() {}
  // The readouts computed again from the record held (a file was opened).
  virtual void RefreshDisplays() {}
  // The next reading is the next record's alone: the ones before were taken
  // from a box identified afresh since.
  virtual void RestartReadings() {}
  // Opened by a settings file: the record held is another's (a data set, a
  // scope record), and the first reading is of the next record it measures.
  virtual void AwaitOwnRecord() {}
  // The input-range popup shared with the range buttons of the scope and
  // the spectrum analyser. The button that opens it names itself in the
  // popup's "PopupComponent" property, and its channel (1..4) in its own
  // RangeChannelProperty.
  virtual QMenu *InputRangePopup() { return nullptr; }
  // The duty cycle of the high part (else of the low part).
  virtual bool NormalDutyCycle() const { return true; }
  virtual void SetNormalDutyCycle(bool) {}
  // A log runs and its Stop box is what the user has before him.
  virtual bool LogRunsAlone() const { return false; }
  // A log is being written to its file: its Stop box is open.
  virtual bool LogBeingWritten() const { return false; }
  // Ends the log as its Stop button does; its end is written once its box has gone.
  virtual void StopLog() {}
};

class ITransWindow : public TTraceForm {
 public:
  virtual void UpdateFromSettings() {}
  virtual void UpdateButtons() {}
  virtual void TransientUpdate() {}
  virtual void ResetView() {}
  // After a data set was read: the whole display repainted, so that a
  // channel the set leaves off does not stay on the plot.
  virtual void DataSetOpened() {}
  virtual void RecordingFinished() {}
  // A record recorded or read is held; none after an erase (the window's
  // opening one included) until a recording takes samples or a set is read.
  virtual bool HoldsRecord() const { return false; }
  // The record held is a recording no file holds yet: written since (by the
  // user or the automatic saving) or read from a file, it is held on disk.
  virtual bool HoldsUnsavedRecord() const { return false; }
  // A data set of the window's kind was written from the record held.
  virtual void RecordWritten() {}
  // The user let the record held go: no path asks about it again.
  virtual void RecordGivenUp() {}
  virtual void StoreCursorValues() {}
  virtual void SetSimpleMode(bool) {}
  virtual void BuildMenus() {}
  virtual void FillMenus() {}
  virtual void FillHints() {}
  virtual IVoltmeterValuesWindow *ValuesWindow() { return nullptr; }
  // Automatic saving: the one-shot restart timer, whether a recording runs
  // (the stop button is enabled), and the stop request.
  virtual void StartAutoDiskTimer() {}
  virtual bool StopButtonEnabled() const { return false; }
  virtual void StopButtonClick() {}
};

class ISpectrumWindow : public TTraceForm {
 public:
  // The frequency range on screen and the line spacing, for the generator's
  // sweep dialog (Hz).
  virtual Extended LoFrequency() const { return 0; }
  virtual Extended HiFrequency() const { return 0; }
  virtual Extended LineSpacing() const { return 0; }
  virtual void SetupAxes() {}
  virtual void UpdateFromSettings() {}
  virtual void NewMeasurement() {}
  virtual void StoreCursorSettings() {}
  virtual void TimebaseFullView() {}
  virtual void CreateMenus() {}
  virtual void FillMenuContents() {}
  virtual void FillHints() {}
  virtual void SetSimpleMode(bool) {}
  virtual ISpectrumValuesWindow *ValuesWindow() { return nullptr; }
  // Reference r (1..4) holds new samples: its spectrum is computed again.
  virtual void MarkReferencePending(int /*r*/) {}
  // The spectrum page's share: display arrays, line count, trace offsets, unit texts.
  virtual void DescribeSpectrumForHardcopy(THardcopyView &) {}
  // The spectrum table (".FFT") that a spectrum save writes with its set.
  virtual std::optional<std::string> SpectrumTable() { return std::nullopt; }
  // The DFT under its progress box, and its end as its Abort gives it.
  virtual bool DftRuns() const { return false; }
  virtual void AbortDft() {}
};

class IGeneratorWindow : public TInstrumentForm {
 public:
  // Through the generator's settings (each notifies the window).
  virtual void SetOutput(bool) {}
  virtual void SetFrequency(Extended) {}
  virtual void ApplySettings() {}
  // Every value brought in line and sent again (after the port came back).
  virtual void ApplyAllSettings() {}
  virtual void FillCaptions() {}
  // The frequency sweep, driven by the spectrum window: whether it runs
  // (bActive), whether its steps follow the spectrum's line spacing and
  // view (smSpectrum), one step (after every spectrum while it runs).
  virtual bool SweepActive() const { return false; }
  virtual bool SweepStepsWithSpectrum() const { return false; }
  virtual void SweepStep() {}
  // The sweep range taken from the spectrum window's view (the sweep dialog's
  // spectrum choice), copied into the sweep settings.
  virtual void SweepRangeFromSpectrum() {}
  // The recorder disables the generator's controls while it records.
  virtual void EnableControls(bool) {}
  // The eight presets into the program INI file, at the program's end;
  // throws EIniFileError when they could not be written.
  virtual void WritePreSets() {}
};

// Automatic saving of every scope record.
class IAutoDisk {
 public:
  virtual ~IAutoDisk() = default;
  virtual bool AutoSaveActive() const { return false; }
  // The run saves the recorder's recordings (its last one among them, once
  // its Stop was asked for).
  virtual bool RecorderRunActive() const { return false; }
  virtual void SaveScopeMeasurement() {}
  // The end of a recording: saves it while automatic saving runs.
  virtual void SaveTransientRecording() {}
  // The end of a recording that took no sample: nothing to save.
  virtual void SkipTransientRecording() {}
  // Ends the whole run as its Stop does: a recording under way ends and is
  // saved whole, and no next one starts.
  virtual void EndRun() {}
};

// The print dialog and the hard-copy engine.
class IHardcopy {
 public:
  virtual ~IHardcopy() = default;
  virtual QWidget *Form() = 0;
  uint8_t DeviceKind = 1;
  bool ReportMode = false;
  // Set when the dialog closed the instrument for a printer on its port.
  bool InstrumentClosed = false;
  // Set by the caller while it prints to the printer on the instrument's
  // port: the print's jobs are then kept from their submission on
  // (TMainWindow::RememberPrint).
  bool ForInstrumentPort = false;
  // Runs the dialog modally; true when confirmed.
  virtual bool Execute() = 0;
  // 888, 632, 956 for a printer on LPT1..3, else -1.
  virtual int DeterminePrinterPort() { return -1; }
  // The page on the printer (or the preview); false, after telling the user, when it did not go out.
  virtual bool MakeHardcopy(int /*kind*/, bool /*preview*/) { return false; }
  // The image export of a window (1 scope, 2 voltmeter, 3 recorder, 4 spectrum).
  virtual void SaveDeviceImage(int /*kind*/) {}
  // Text lines on as many pages as they need, through the text-only dialog
  // run by the caller; false when nothing was printed.
  virtual bool PrintTextPages(const std::vector<std::string> & /*lines*/) { return false; }
  // The distortion dialog's print-out, dialog and port hand-over included.
  virtual void PrintThd(const TThdPrintout &, QWidget * /*near*/) {}
  // What the dialog selected to print to, for callers that print pages of their own.
  virtual TPrintSetup *Setup() { return nullptr; }
  // A document of that setup's page for such a caller; none without a setup.
  virtual std::unique_ptr<TPrintDocument> NewDocument(const QString &title) {
    TPrintSetup *s = Setup();
    return s ? std::make_unique<TPrintDocument>(*s, title) : nullptr;
  }
  // Hands a painted document (its painter ended) to the print service
  // without waiting; a failure is told in a box of its own. A document
  // printed to a file is written already.
  virtual void SendDocument(std::unique_ptr<TPrintDocument>) {}
};

// The calibration dialog's share of the start-up.
class ICalibration {
 public:
  virtual ~ICalibration() = default;
  virtual void SetMessageTexts(const std::string & /*readError*/, const std::string & /*wrongFile*/,
                               const std::string & /*notFound*/) {}
  virtual void SetMixedMeasureMode(bool) {}
  virtual bool LoadCalibrationFile(const std::string & /*name*/) { return false; }
  // CalValues[row][range][value], row 1..17, range 1..21, value 1..20.
  virtual int CalValue(int /*row*/, int /*range*/, int /*value*/) const { return 0; }
  // The values a successful load read, into the driver and applied; the
  // same copy as the program settings' OK, so a restart applies what OK did.
  virtual void ApplyLoadedValues() {}
};

// The data-file and settings-file routines.
class IDataFiles {
 public:
  virtual ~IDataFiles() = default;
  virtual bool LoadSettingsFile(const std::string & /*name*/) { return false; }
  virtual void OpenParameterFile(const std::string & /*text*/) {}
  // Why OpenParameterFile could do nothing with a file another program
  // names (neither a settings file nor a data file set); empty when it can.
  virtual TFileProblem ParameterFileProblem(const std::string & /*name*/) { return {}; }
  // Whether OpenParameterFile would take the name as the end of the program
  // ("QUIT.SET").
  virtual bool EndsProgram(const std::string & /*name*/) { return false; }
  // Whether OpenParameterFile would close the open recorder or replace its
  // record.
  virtual bool ClosesRecorder(const std::string & /*name*/) { return false; }
  // The instrument windows OpenParameterFile would close or replace: bit
  // 1 << kind (1 scope, 2 voltmeter, 3 recorder, 4 spectrum).
  virtual uint8_t WindowsClosedBy(const std::string & /*name*/) { return 0; }
  virtual void ReadDataFile(int /*kind*/, const std::string & /*name*/, TMeasureMode, TReferenceMode) {}
  // The save command's set; a spectrum's (kind 4) with its table.
  virtual bool WriteDataFile(int /*kind*/, const std::string & /*name*/) { return false; }
  // Where windows register the owners of their settings-file sections.
  virtual TSettingsFileOwners *SectionOwners() { return nullptr; }
};
