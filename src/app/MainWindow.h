// The main window: owns the shared measurement state for the whole run (the
// driver, the settings, the text records, the reference buffers, the language
// library), starts and ends the program, pushes every settings change into the
// driver and hands every record to the open instrument windows.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/Hardware.h"
#include "app/InstrumentWindows.h"
#include "app/LongRuns.h"
#include "app/QueuedPrint.h"
#include "app/MenuContents.h"
#include "files/DataFileHost.h"
#include "files/SampleScaling.h"  // SampleBufferLength: codes per channel
#include "files/print/PrintService.h"
#include "shared/Settings.h"

class QDialog;
class QFrame;
struct TOutsideMessage;
class QTimer;
class QUrl;
class THelpWindow;
namespace ctl {
class TDialogPlacement;
}
class IHardwareSettingsPage;
struct THardwarePageContext;
class QToolButton;
class TIntroScreen;
struct TAppHosts;
class TLanguageLibrary;
struct TOwnStrings;

inline constexpr size_t AppStringsSize = 44973;
inline constexpr size_t MenuStringsSize = 12519;

// Acquisition values a kind of window keeps while another has the instrument.
// The pre-trigger value is kept with its kind: a value means nothing without
// its unit, and the window between may have changed the kind.
struct TAcquisitionStore {
  bool Valid = false;
  Extended TrigTimeOut = 0;
  TPreTrigKind PreTrigKind = ptPercentage;
  Extended PreTrigValue = 0;
  Extended SampleFrequency = 0;
  int32_t RecordLength = 0;

  // Takes the live values (and becomes valid).
  void Take(const TSettings &s);
  // Sets the live values: length and rate first, so the pre-trigger point
  // becomes its samples on the stored record.
  void RestoreTo(TSettings &s) const;
};

class TMainWindow : public QWidget, public TMenuContents {
  Q_OBJECT
 public:
  // Runs the form's creation (FormCreate).
  // intro: the splash screen the creation fills (it may be null).
  explicit TMainWindow(QWidget *parent = nullptr, TIntroScreen *intro = nullptr);
  ~TMainWindow() override;

  // ---- the shared objects
  TKV520 *Hardware = nullptr;
  TSettings *Setting = nullptr;
  TApplicationSettings *asApplicationSetting = nullptr;
  TSettings *MeasurementSetting = nullptr;
  // The references' ranges, units and vertical forms (channel r: reference
  // r), and the shared part of their file.
  TSettings *ReferenceSetting = nullptr;
  // The frame of the record each reference 1..4 was taken from or read with.
  TRecordFrames RefFrames{};
  // The settings the record on screen is drawn and measured with: the live
  // ones, but with the record length, trigger position, rates, ranges, DC
  // levels and units the record was taken or read with. Switching windows or
  // choosing the next record's acquisition leaves a held record as it was.
  // The live settings themselves while they still describe the record, or
  // while none is held (`held`: a record taken or read is in the buffers
  // and MeasurementSetting describes it).
  const TSettings &HeldRecordSetting(bool held);
  const TSettings &HeldRecordSetting() { return HeldRecordSetting(MeasurementReceived || DataFileLoaded); }
  // The scope's and the recorder's cursor readouts filled anew from the
  // records they show: their units, captions and rate.
  void RefreshCursorReadouts();
  // The two text records, zero-filled at allocation and before each load.
  uint8_t *AppStrings = nullptr;
  uint8_t *MenuStrings = nullptr;
  // The texts this program adds: English, then what the language file writes.
  TOwnStrings *OwnStrings = nullptr;
  std::array<uint16_t *, 5> RefData{};    // 1..4
  // Per reference 1..4, the places of RefData it holds no measured value at
  // (non-zero); empty: none. Whatever replaces a reference's samples sets it.
  std::array<std::vector<uint8_t>, 5> RefNotMeasured{};
  std::array<uint16_t *, 4> SpareData{};  // 1..3
  std::array<bool, 5> RefPresent{};       // 1..4

  // ---- state (names as the windows read them)
  std::string ProgramDir;
  bool PrinterPresent = false;
  char SavedDecimalSeparator = '.';
  int ScopeAverageIndex = 1;
  int SpectrumAverageIndex = 1;
  bool Exiting = false;
  // "Quorel.ini" existed but could not be read at start: it is replaced only
  // when the user agrees, so settings that were merely out of reach survive.
  bool IniUnreadable = false;
  bool KeepUnreadableIni = false;
  bool FirstActivation = true;
  bool StartupTickDone = false;
  bool StartingUp = true;
  bool StartupWindowOpened = false;
  bool StartupComplete = false;
  bool &StartupDone = StartupComplete;
  bool ScopeFirstShow = true;
  bool SpectrumFirstShow = true;
  bool MeasurementReceived = false;
  bool InMeasurementReady = false;
  bool TransRecording = false;
  bool DataFileLoaded = false;
  bool StopAfterAveraging = false;
  bool KeepScopeView = false;
  bool RefsFromDataFile = false;
  bool &RefsFromFile = RefsFromDataFile;
  bool &RefFromFile = RefsFromDataFile;
  std::string LoadedDataFileName;
  std::string ReferenceFileName;
  uint8_t ParameterWindow = 0;
  TDeviceType ParameterDevice = dtNone;
  bool SpoolerBusy = false;
  bool PortDriverPresent = false;
  int AvailableLanguages = 0;
  std::unique_ptr<TLanguageLibrary> LanguageLibrary;
  TAcquisitionStore ScopeStore, VoltStore;
  // The window kind (1, 2, 4) last left and not entered since; 0 none.
  uint8_t AwayFromInstrument = 0;
  // The window kind (1, 2, 4) entered and not left since; 0 none.
  uint8_t EnteredInstrument = 0;
  // Taken by the live settings when measuring resumes after a voltmeter log
  // was read back (see TResumeAcquisition).
  TResumeAcquisition ResumeAcquisition;
  // What a voltmeter log read back wrote for its columns, until the next
  // record begins.
  TLogRecordSettings LogRecord;
  // A new record begins (a measurement came in, a recording starts): the
  // labels and units a log read back wrote are not its.
  void EndLogRecord();
  bool &ScopeStoreValid = ScopeStore.Valid;
  Extended &StoredSampleFrequency = ScopeStore.SampleFrequency;
  Extended &VoltSampleFrequency = VoltStore.SampleFrequency;
  bool ScopeButtonBusy = false;
  bool SpectrumButtonBusy = false;
  // The program has been told to end (the message loop ends, or is not
  // entered when this happens during creation).
  bool Terminated = false;
  // Settings were loaded by the start-up tick (start-up file, command line).
  bool SettingsLoaded = false;

  // ---- the form's controls
  QFrame *Bevel1 = nullptr, *Bevel2 = nullptr;
  QToolButton *ScopeButton = nullptr, *VoltButton = nullptr, *TransButton = nullptr, *SpectrumButton = nullptr,
              *GeneratorButton = nullptr, *SettingsButton = nullptr, *InfoButton = nullptr, *ExitButton = nullptr;

  // ---- the instrument windows and their companions (empty until plugged in)
  IScopeWindow *ScopeWindow = nullptr;
  IVoltMeterWindow *VoltMeterWindow = nullptr;
  ISpectrumWindow *SpectrumWindow = nullptr;
  IGeneratorWindow *GeneratorWindow = nullptr;
  ITransWindow *TransWindow = nullptr;
  IAutoDisk *AutoDisk = nullptr;
  IHardcopy *Hardcopy = nullptr;
  ICalibration *Calibration = nullptr;
  IDataFiles *DataFiles = nullptr;
  QWidget *MemoColorDlg = nullptr;
  QWidget *MemoTextDlg = nullptr;
  // The splash screen until the start-up tick releases it.
  TIntroScreen *IntroScreen = nullptr;
  // The file, menu and values-window sides of this window (AppHosts.h).
  std::unique_ptr<TAppHosts> Hosts;

  // ---- program life
  void FormActivate();
  void StartupTimerTick();
  // The scope's trigger popup fitted to the instrument found.
  void FitTriggerMenus();
  // After a new search: the scope's menu texts and trigger popup, the scope's
  // and the recorder's menus built and captioned again.
  void RebuildInstrumentMenus();
  // A "Quorel.ini" that cannot be read leaves the defaults, after a message.
  void ReadIniFile();
  // False when the user gave up after a failed write (AskRetry).
  bool WriteIniFile();
  // The generator's presets into the same file, at the end; as above.
  bool WriteGeneratorPresets();
  // Both at the end of the program: one box for what failed, naming each
  // thing that is then not saved.
  bool WriteIniFileAndPresets();
  // A write that gives the cause of a failure (empty on success), and what
  // is lost when it cannot be done.
  struct TRetriedWrite {
    // Throws what keeps the write from being done.
    std::function<void()> Write;
    QString NotSaved;
  };
  // Runs the writes until all succeed or the user gives up; one box per
  // round names every failed write's cause and what it leaves unsaved.
  bool WriteWithRetry(std::vector<TRetriedWrite> writes);
  TRetriedWrite IniFileWrite();
  TRetriedWrite GeneratorPresetsWrite();
  void ExitButtonClick();
  // Tells the program to end.
  void Terminate();
  // Command-line parameters of the program (without the program name).
  std::vector<std::string> CommandLine;
  // Delay of the start-up tick after the first showing.
  static int StartupDelayMs;
  QTimer *StartupTimer = nullptr;
  // Steps of the start that ran, in order (for the start's own checks).
  std::vector<std::string> StartupLog;

  // ---- language
  void ScanLanguageFiles();
  // Binds the chosen language, or a fall-back the user agrees to; false when
  // none is bound (the records are then as they were).
  bool LoadLanguageFile();
  // A language chosen at run time: the file is loaded and every window
  // re-reads its texts; unit texts of the language follow it. False when it
  // could not be bound: the language in use stays and the program ends as
  // Exit ends it, once no dialog is open.
  bool ChangeLanguage(TLanguage language);
  bool LoadLanguageLibrary(int bit, const std::string &fileName, const std::string &missingQuestion,
                           const std::string &wrongQuestion, std::string &question);
  void CopyDateNames();
  // Fields the loaded language does not write get the English text, in the
  // language's code page; they stay empty when the English file is missing.
  void FillUnwrittenFieldsFromEnglish();
  // Asks a Yes/No question; replaceable where no user answers.
  std::function<bool(const QString &)> AskYesNo;
  std::function<void(const QString &)> ShowError;
  // A write failed: true to try again, false to go on without (giveUp names that).
  std::function<bool(const QString &text, const QString &giveUp)> AskRetry;
  std::string AppText(size_t offset) const;
  std::string MenuText(size_t offset) const;

  // ---- menu contents
  void FillMenuContents();

  // ---- settings push and dispatch
  void SettingSettingChanged(TSettings *Sender);
  void HardwareSettingsChanged();
  void HardwareMeasurementReady();
  void HardwareTriggered();
  void HardwareTransientUpdate();
  // The driver's end-of-recording message: the recorder finishes the
  // recording (automatic save, restart timer).
  void TransReady();
  void RouteHint(const QString &hint);

  // ---- instrument switching and the button bar
  void LayoutButtonBar();
  void ScopeButtonClick();
  void VoltButtonClick();
  void TransButtonClick();
  void SpectrumButtonClick();
  void GeneratorButtonClick();
  void SettingsButtonClick();
  void InfoButtonClick();
  void InstrumentButtonMouseDown(QToolButton *button, Qt::MouseButton mouse);
  // An instrument button's click (either mouse button, or its key), `b` already in
  // its new state: the runs in the windows it closes are met first.
  void InstrumentButtonClicked(QToolButton *b);
  void SwitchInstrument(uint8_t kind, bool leaving);
  // A window active again without entering (back from its own dialog) is the
  // one whose values the next switch stores.
  void ResumeInstrument(uint8_t kind) { EnteredInstrument = kind; }
  // w is the main window or an instrument's window.
  bool IsInstrumentWindow(const QWidget *w) const;
  // The acquisition was changed while no instrument window was active (keys
  // handed on by a dialog): the store the window left will restore on its
  // return takes the change, so it is not undone.
  void KeepAcquisitionChangedWhileAway();
  void SetSimpleMode(bool on);
  void UpdateCaption();
  void ShowIfNoInstrumentOpen();
  // Opens the program settings dialog; true on OK.
  std::function<bool()> ExecuteProgramSettings;
  // Makes the dialog's Hardware page (HardwareSettingsPage.h); empty: the
  // page stays blank. The page is a child of parent and dies with the dialog.
  std::function<IHardwareSettingsPage *(const THardwarePageContext &, QWidget *parent)> MakeHardwareSettingsPage;

  // ---- shared services
  void StoreReferences(uint8_t kind);
  void OpenDataFile(uint8_t kind, TMeasureMode channels, TReferenceMode references);
  // A set named already, read into the window of `kind`: one read into the
  // recorder replaces its record and asks first.
  void ReadDataSet(uint8_t kind, const std::string &name, TMeasureMode channels, TReferenceMode references);
  // Writes the record the window of kind holds; one that holds none (cleared,
  // or none measured or read yet) writes nothing and says so.
  void SaveDataFile(uint8_t kind);
  bool HoldsRecord(uint8_t kind);
  void PrintHardcopy(uint8_t kind);
  // Processes messages until done or the time limit; the information window's
  // Cancel ends it (and sets *cancelled when given). Sleeps between messages
  // and looks at done at least every LookMs.
  bool WaitUntil(const std::function<bool()> &done, int limitMs, bool *cancelled = nullptr);
  // The running WaitUntil was cancelled by the user or the program is to end:
  // what it still asks of the print service is no longer wanted.
  bool WaitGivenUp() const { return EndPending() || (waitStop_ && *waitStop_); }
  // Asks the print service off the GUI thread and processes messages until it
  // answers, its limit passes (none) or `giveUp` says that the answer is no
  // longer wanted (none); so does the program's end, except for a cancel,
  // which an ending program still makes (nothing else is asked once the end
  // has begun). Only for steps the user started (a
  // print, the start): never from a timer's or a socket's handler. `late`
  // gets a result that came after the answer was given up.
  template <class R>
  std::optional<R> AskPrintService(PrintService::TRequestKind kind, std::function<R(const std::atomic<bool> &)> request,
                                   const std::function<bool()> &giveUp = {}, std::function<void(R)> late = {}) {
    // An ending program starts no request but the cancel of its own print.
    if (kind != PrintService::rkCancel && EndPending()) return std::nullopt;
    return PrintService::Await<R>(
        kind, this, std::move(request), [] { ProcessMessagesFor(LookMs); },
        [this, kind, &giveUp] { return (kind != PrintService::rkCancel && EndPending()) || (giveUp && giveUp()); }, std::move(late));
  }
  static constexpr int LookMs = 100;
  // Processes the messages that come within lookMs, sleeping while none does:
  // a wait for a condition that is not itself a message.
  static void ProcessMessagesFor(int lookMs);
  // After a print on the instrument's own port: the spooler wait (its Cancel
  // also cancels the jobs just sent), the wait for the port and the message to
  // reconnect the instrument, all in the information window placed near `near`.
  void HandPortBack(int port, QWidget *near);
  // Cancels the jobs of the last print; true when the print service then
  // says that none of them waits any more.
  bool CancelOurPrint();
  // The print service does not answer: the user is told that the print may
  // still be pending, and the wait lasts until the service has cancelled it
  // (true) or the user confirms that the queue is empty (false).
  bool WaitForQueueConfirmed();
  static constexpr int QueueRetryMs = 1000;
  // The instrument opened again after the printer had its port, every setting
  // sent again; measuring restarts when `start` is set.
  void ReopenInstrument(bool start);
  // After a new identification the box holds its factory calibration and the
  // parked state of the search: the calibration file in use and every setting
  // go to it again, and the readings start afresh; then measuring restarts
  // when `start` is set.
  void InstrumentIdentifiedAgain(bool start);
  // A print runs from its confirmed dialog to the end of its waits: no other
  // print, preview or image export starts meanwhile. False (with a beep, the
  // print's own wait box brought forward) while one runs; every print,
  // preview and export entry asks first.
  bool PrintMayStart();
  bool PrintRunning = false;
  // Marks a print running for its scope.
  struct TPrintRun {
    bool &Flag;
    explicit TPrintRun(TMainWindow &m) : Flag(m.PrintRunning) { Flag = true; }
    ~TPrintRun() { Flag = false; }
    TPrintRun(const TPrintRun &) = delete;
    TPrintRun &operator=(const TPrintRun &) = delete;
  };
  // The jobs the last print handed to its printer (none for a file).
  std::function<TQueuedPrint()> LastPrintJobs;
  // The jobs of a print on the instrument's port are kept through the file
  // gate from their submission (before the service has given an id) until
  // they are printed or cancelled, so that a start after the program was
  // killed at any moment of the print finds them.
  void RememberPrint(const TQueuedPrint &print);
  void ForgetPrint();
  // The program ends while a print on the instrument's port waits and the
  // service cannot confirm its cancel: the user is told, and the jobs are
  // kept for the next start.
  void LeavePrintQueued();
  // Tells the user something while the program ends: a box's own loop would
  // return at once once the quit is taken, so it is waited for by processing
  // messages. Replaceable where no user answers.
  std::function<void(const QString &)> TellBeforeEnd;
  // At start, before the port is opened: jobs an earlier run left queued for
  // it are looked for; the user chooses whether one still waiting is
  // cancelled or prints, and is told of one that cannot be looked for.
  void ReportQueuedPrintOfLastRun();
  // Chooses a file; replaceable where no user answers. Empty: cancelled.
  std::function<std::string(const QString &title, const std::string &dir, const QString &filter,
                            const QString &defaultExt, bool save)>
      ChooseFile;
  // Jobs of the last print left in the printer queue (JobsLeft of
  // PrinterInfo.h); the spooler wait polls it.
  std::function<int()> SpoolerJobs;
  // Cancels the jobs of the last print still in the queue; what is left of
  // them then, as SpoolerJobs says it.
  std::function<int()> CancelSpoolerJobs;
  // The parallel-port device can be opened again after printing.
  std::function<bool(const std::string &device)> PortDeviceFree;
  // Longest wait for the spooler or the port after printing (ms).
  int PrintWaitLimitMs = 120000;
  // The clock (ms) that limit runs on; the steady clock unless a test moves
  // time itself.
  std::function<qint64()> WaitClockMs;

  // ---- messages from outside (OutsideMessages.h); the answer goes back
  std::string HandleOutsideMessage(const TOutsideMessage &message);
  // Another program asks for the port: acquisition stops and a running
  // recording gets its stop request; the recording then ends by its own
  // message, once.
  void HardwarePause();
  void HardwareResume();
  void OpenForwardedLine(const std::string &line, int lineNumber);
  // A file another program named: the answer says whether the opener can use
  // it ("OK", or "ERROR " and why); the opening itself (first, when given,
  // before it) is queued and runs once the peer has its answer.
  std::string OpenFromOutside(const std::string &name, std::function<void()> first);
  // What a message from outside asks for, run from the event loop after the
  // answer, one action after another, each once no dialog, box, print wait,
  // recording or other work that lets messages run is in progress.
  void QueueOutsideAction(std::function<void()> action);
  // Whether a queued action would now land inside such work, or before the
  // start is done.
  bool OutsideActionMustWait() const;
  // "QUIT.SET": the program ends through Exit after the actions queued before
  // it, as soon as nothing waits.
  void ExitWhenNoDialogWaits();
  // A file from outside would close the window of kind `kind` (3 the
  // recorder), which holds a record no file holds: its user is asked, in the
  // program's language, to save the record first, to discard it or to leave
  // the file unopened. True when the file may go on (saved or discarded).
  // Left unopened, an end of the program the file asked for is taken back.
  // Without a file the question names no file, and its third answer stays.
  bool MayDropUnsavedRecord(int kind, const std::string &file, bool programEnds);
  // The one gate before the recorder's held record is replaced or cleared:
  // a new recording (Start, its key, its menu, automatic saving), a data set
  // read into it, Erase, or the window closed (Exit, a close box, its button,
  // a key, a file from outside, the end of the session). True when it holds
  // no recording that is not saved, or its user saved or discarded it (once:
  // the path's further steps are not asked about again). A recording under
  // way is stopped as its Stop button does and the gate says no for now: the
  // path, `again`, comes back once the recording's loop has ended and its
  // samples are held, and asks then. The program's end asks too whether a
  // voltmeter log being written is to end: ended, the path comes back once
  // the log's end is written. `file` names the file from outside that asks.
  bool MayReplaceRecorderRecord(bool programEnds, std::function<void()> again, const std::string &file = {});
  // The recorder's run: a recording under way, or automatic saving, which
  // starts the next recording once one is saved. Asked of the places the run
  // lives in, by every path that would close or replace what it shows.
  bool RecorderRunGoesOn() const;
  // Ends the whole run as its Stop does: automatic saving starts no next
  // recording, and one under way ends by its own message, its set written whole.
  void EndRecorderRun();
  // Every long run, asked of the place it lives in: whether it goes on now,
  // the window it goes on in (1 scope, 2 voltmeter, 3 recorder, 4 spectrum;
  // 0 none), and its end as its own Stop gives it.
  bool RunGoesOn(TLongRun run) const;
  std::vector<TLongRun> RunsUnderWay() const;
  int WindowOfRun(TLongRun run) const;
  void EndLongRun(TLongRun run);
  // Meets the runs under way with `arrival`, which would close the windows
  // in `closes` (bit 1 << kind; a button or close box meets only the runs
  // in those): those it meets with EndsRunFirst are asked to end. True while
  // a run under way is left for it to wait for.
  bool ArrivalWaitsForRuns(TArrival arrival, uint8_t closes);
  // The close box of the instrument window `w` (any other window: false)
  // meets the runs in it: true when it waits, the event ignored and the
  // close coming back once they have ended.
  bool CloseBoxWaitsForRuns(QWidget *w, QCloseEvent *e);
  // The end of the session by the desktop: true when the program may end now.
  bool MayEndSession();
  // A path that would close the recorder waits for the recording it stopped,
  // or a file from outside that closes it waits for its turn.
  bool CloseWaits() const { return bool(closeAfterStop_) || stoppedForOutsideFile_; }
  // The end of the program was asked for (or is under way): messages from
  // outside are no longer taken.
  bool EndTaken() const { return endTaken_ || Exiting || Terminated; }
  // The end reaches the work under way: a print's waits end and the print
  // service is asked nothing but the cancel of our print. An end taken while
  // a dialog is open reaches it only once the program ends, so that what the
  // user chooses there is carried out whole first.
  bool EndPending() const { return endReachesWork_ || Exiting || Terminated; }
  // Actions from outside (the end among them) wait while `holder` lives: an
  // output the user asked for that is still on its way, or the box telling
  // that it failed.
  void HoldOutsideActionsWhile(QObject *holder);
  // Open while the missing-instrument dialog waits for the user.
  QDialog *MissingInstrumentDialog = nullptr;

  // ---- signal routines
  // periodSamples, when given, receives the period in samples (0: none).
  int CountSignalPeriods(int channel, int32_t *periodSamples = nullptr);
  void ApplyProbeFactor(int channel);
  void SelectNextRange(int channel);
  void SelectPreviousRange(int channel);
  void ChangeAVOMode(int, int) {}
  // Entries of the scope's sensitivity submenu (the ranges and one more).
  int SensitivityMenuCount() const;
  // While a settings round refreshes the windows, a window's write-back
  // joins it: the round passes the settings to the driver again at its end.
  // False outside a round.
  bool JoinSettingsRound() {
    if (settingDepth_ == 0) return false;
    rewritten_ = true;
    return true;
  }

  // The help file of the language beside the program.
  std::string HelpFile;
  // Opens the help at the keyword. A language without its own help page
  // (also one whose file names the English page) offers the English one, in
  // a question of the language asked once a run for each language.
  void ShowHelp(const std::string &keyword);
  std::set<int> EnglishHelpAgreedIn;
  // Opens the help page's address; replaceable where no browser runs.
  std::function<void(const QUrl &)> OpenHelpUrl;
  // Whether the main window stayed on top when the program settings opened.
  bool SettingsOpenedOnTop = false;
  // The program's own help viewer, made at the first help without a desktop browser.
  QPointer<THelpWindow> HelpWindow;
  // Where boxes and dialogs open (over their own window, above the bar).
  ctl::TDialogPlacement *DialogPlacement = nullptr;

 protected:
  void showEvent(QShowEvent *e) override;
  void changeEvent(QEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *e) override;

 private:
  void FormCreate();
  void FormDestroy();
  void CreateControls();
  void FillIntroTexts();
  void ClearSampleBuffers();
  void StartupWindows();
  void LoadCalibrationFile();
  bool SearchInstrumentAgain();
  bool ButtonDown(QToolButton *b) const;
  void SetButtonDown(QToolButton *b, bool down);
  bool Showing(TInstrumentForm *w) const;
  void ShowForm(TInstrumentForm *w);
  void HideForm(TInstrumentForm *w);
  bool transientUpdateBusy_ = false;
  std::unique_ptr<TSettings> heldRecordSetting_;
  bool destroying_ = false;
  bool exitPending_ = false;  // "QUIT.SET" waits for its turn
  // The path that stopped a recording or a log, carried out again once it has
  // ended; one at a time, a path that ends the program before one that does not.
  std::function<void()> closeAfterStop_;
  bool closeAfterStopEnds_ = false;
  void CloseWhenStopped(bool programEnds, std::function<void()> again);
  // Asks whether the log being written is to end (true) or the user stays.
  bool MayEndLog();
  bool endTaken_ = false;
  bool endReachesWork_ = false;
  // An end asked for: it reaches at once whatever runs, unless a dialog is open.
  void TakeEnd();
  std::vector<QPointer<QObject>> outsideHolders_;
  bool *waitStop_ = nullptr;  // the running WaitUntil's Cancel
  void RunOutsideActions();
  // Notes the open modal dialog and the level of its loop.
  void NoteModalLoop();
  bool ClosedDialogLoopRuns() const;
  QPointer<QWidget> modalWidget_;
  int modalLoopLevel_ = 0;
  QTimer *outsideWait_ = nullptr;
  std::deque<std::function<void()>> outsideActions_;
  // Queued files from outside that close the recorder or replace its record:
  // a recording under way stops for them rather than keep them waiting.
  int recorderClosersQueued_ = 0;
  // Queued files from outside that close each instrument window (by kind):
  // a run going on in such a window ends for them.
  std::array<int, 5> windowClosersQueued_{};
  bool stoppedForOutsideFile_ = false;  // a recording stopped for such a file
  // Whether a dialog, a popup, an output on its way or the start holds the
  // queued actions (a recording's loop and its waits aside).
  bool OutsideActionsHeldBeyondRecording() const;
  bool runningOutsideAction_ = false;
  bool startupTickRunning_ = false;  // its one-time part, boxes and all
  bool firstShowDone_ = false;
  int pushCount_ = 0;
  // How deep settings notifications are nested (see SettingSettingChanged).
  int settingDepth_ = 0;
  bool rewritten_ = false;  // settings written back during the round
};

extern TMainWindow *MainWindow;

// The bit of a language file's country code in the mask of available files.
uint16_t LanguageNumberToMask(int code);
