// Fakes of everything the menus call, the English text records loaded from the
// built language file, and menus built the way start-up builds them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "menus/MenuBuild.h"
#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"

namespace menutest {

// Pairs a numeric value with its caption, so the tables below can be filled one entry per line.
inline TMenuItemContent E(Extended v, std::string c) { return {v, std::move(c)}; }

// Stands in for the main window. The constructor puts the settings and value tables in a fixed
// starting state, tests change the public members to steer what the menus are told, and calls that
// would have an outside effect are written to the log or kept in a member.
struct FakeMain : IMenuMainWindow {
  TSettings setting, measurement, reference;
  TRecordFrames referenceFrames{};
  TApplicationSettings app;
  // The tables have more slots than the constructor fills. The empty braces give the remaining
  // slots a zero value and an empty caption; of these 26, slots 10 to 25 stay that way.
  std::array<TMenuItemContent, 26> sampleFreq{};
  std::array<TMenuItemContent, 16> recordLength{}, transRecordLength{}, spectrumLength{}, sensitivity{};
  std::array<TMenuItemContent, 11> preTrig{};
  std::array<TMenuItemContent, 6> mouseSens{};
  std::array<TUnitMenuItemContent, 16> units{};
  std::array<TMenuItemContent, 11> envelope{};
  bool refFromFile = false, dataFileLoaded = false, measurementReceived = false, transDown = false;
  bool onTop = true;
  std::string loadedName, refFileName;
  // The averages start at -1 so that a test can tell an index of 0 that was set from one that was
  // never set.
  int fillCount = 0, scopeAvg = -1, spectrumAvg = -1;
  std::vector<std::string> log;

  FakeMain() {
    // The first entry equals the maximum sample frequency that FakeDriver reports. Change both
    // together if they are to stay in step.
    const Extended freqs[10] = {50e6, 20e6, 10e6, 5e6, 2e6, 1e6, 500e3, 200e3, 100e3, 50e3};
    for (int i = 0; i < 10; ++i) sampleFreq[i] = E(freqs[i], "f" + std::to_string(i));
    const int lengths[7] = {1000, 2000, 5000, 10000, 20000, 50000, 65520};
    for (int i = 0; i < 7; ++i) recordLength[i] = transRecordLength[i] = E(lengths[i], std::to_string(lengths[i]));
    // Halves from 65536 down to 64, which fills slots 0 to 10. The caption shows half the value,
    // so the first reads "32768 components" and the last "32 components".
    for (int i = 0, n = 65536; n >= 64; ++i, n /= 2) spectrumLength[i] = E(n, std::to_string(n / 2) + " components");
    // Nine ranges, matching nRanges in FakeDriver. The L suffix keeps the fractions from being
    // rounded to double before they are stored.
    const Extended ranges[9] = {0.2L, 0.4L, 0.8L, 2, 4, 8, 20, 40, 80};
    for (int i = 0; i < 9; ++i) sensitivity[i] = E(ranges[i], "r" + std::to_string(i));
    // Slots 0 to 9 run from 0 to 90 percent in steps of ten, and slot 10 stays empty.
    preTrig[0] = E(0, "0 %");
    for (int i = 1; i <= 9; ++i) preTrig[i] = E(10 * i, std::to_string(10 * i) + " %");
    const int sens[6] = {4, 8, 16, 32, 64, 100};
    for (int i = 0; i < 6; ++i) mouseSens[i] = E(sens[i], std::to_string(sens[i]));
    const char *u[12] = {"V", "mV", "A", "mA", "Ohm", "W", "dB", "Hz", "s", "m", "Pa", "K"};
    for (int i = 0; i < 12; ++i) {
      units[i].UnitSymbol.assign(u[i]);
      units[i].Caption = std::string("unit ") + u[i];
    }
    const int env[8] = {2, 4, 8, 16, 32, 64, 128, 256};
    for (int i = 0; i < 8; ++i) envelope[i] = E(env[i], std::to_string(env[i]));
    // The two entries after the numeric ones carry marker values, -1 for infinite and 0 for a user
    // defined number, so neither is a real count.
    envelope[8] = E(-1, "infinite");
    envelope[9] = E(0, "user defined number of");
    setting.ReleaseNotification();
    // The starting values are also table entries: 10000 is recordLength[3], 1e6 is sampleFreq[5],
    // and the sensitivity of 4 set below is sensitivity[4]. Tests can therefore expect a matching
    // menu entry from the start.
    setting.SetRecordLength(10000);
    setting.SetPostSamples(5000);
    setting.SetSampleFrequency(1e6);
    setting.SetHorGain(1);
    setting.SetMeasureMode(mCh1);
    // Channels count from 1. Four are prepared although the driver reports two by default, so a
    // Rig made for three or four channels starts with the same values in each.
    for (int ch = 1; ch <= 4; ++ch) {
      setting.SetSensitivity(ch, 4);
      setting.SetGain(ch, 1);
      setting.SetUnits(ch, "V");
      app.SetMouseAdjustSens(ch, 16);
    }
    app.SetMouseAdjustSensHor(10);
  }
  // The settings are handed out by reference, so a change made through a menu can be read straight
  // from the public member.
  TSettings &Setting() override { return setting; }
  TSettings &MeasurementSetting() override { return measurement; }
  TSettings &ReferenceSetting() override { return reference; }
  const TRecordFrames &ReferenceFrames() override { return referenceFrames; }
  TApplicationSettings &AppSetting() override { return app; }
  const TAppStrings &AppStrings() override { return *TEnglishRecords::Get().App; }
  const TMenuStrings &MenuStrings() override { return *TEnglishRecords::Get().Menu; }
  // The list is matched by position. Several of these tables have the same element type and size,
  // so two swapped names would still compile and give the menus the wrong values.
  TMenuTableRefs Tables() override {
    return {sampleFreq, recordLength, transRecordLength, spectrumLength, sensitivity, preTrig, mouseSens, units, envelope};
  }
  // Only counts the calls, because the constructor has already filled the tables. Values a test
  // puts into a table therefore survive a refill.
  void FillMenuContents() override { ++fillCount; }
  bool RefFromFile() override { return refFromFile; }
  std::string ReferenceFileName() override { return refFileName; }
  bool DataFileLoaded() override { return dataFileLoaded; }
  std::string LoadedDataFileName() override { return loadedName; }
  bool MeasurementReceived() override { return measurementReceived; }
  // Logs the reference number followed by a sign, so reference 2 gives "RefPresent 2+" when
  // present and "RefPresent 2-" when not.
  void SetRefPresent(int r, bool p) override { log.push_back("RefPresent " + std::to_string(r) + (p ? "+" : "-")); }
  void SetScopeAverageIndex(int i) override { scopeAvg = i; }
  void SetSpectrumAverageIndex(int i) override { spectrumAvg = i; }
  bool TransButtonDown() override { return transDown; }
  void PrintHardcopy(int kind) override { log.push_back("Print " + std::to_string(kind)); }
  void StoreReferences(int kind) override { log.push_back("StoreReferences " + std::to_string(kind)); }
  void ShowMainWindow() override { log.push_back("ShowMainWindow"); }
  bool MainStaysOnTop() override { return onTop; }
  // Changes the flag as well as the log, so a later MainStaysOnTop returns the new value.
  void SetMainStaysOnTop(bool v) override { onTop = v; log.push_back(v ? "OnTop" : "NotOnTop"); }
  void FillReferenceTail(int r, int32_t from, int32_t to) override {
    log.push_back("RefTail " + std::to_string(r) + " " + std::to_string(from) + ".." + std::to_string(to));
  }
  void ShowHelpTopic(const std::string &k) override { log.push_back("Help " + k); }
};

// Keeps a running flag that starts true. Stop and Start change it and log the call, so a test can
// check both the final state and the order of the calls.
struct FakeDriver : IMenuDriver {
  bool running = true;
  std::vector<std::string> log;
  // Describes a default instrument. Rig overwrites the channel count before it builds the menus;
  // the other values stay unless a test changes them.
  FakeDriver() {
    Caps.nChannels = 2;
    Caps.nRanges = 9;
    Caps.bHasDCLevel = true;
    Caps.rMaxSampleFreq = 50e6;
  }
  void StopMeasurements() override { running = false; log.push_back("Stop"); }
  void StartMeasurements() override { running = true; log.push_back("Start"); }
  bool MeasurementsRunning() override { return running; }
  Extended GetMaxDCLevel(int) override { return 8; }
  void FillSampleTail(int ch, int32_t from, int32_t to) override {
    log.push_back("Tail " + std::to_string(ch) + " " + std::to_string(from) + ".." + std::to_string(to));
  }
};

struct FakeFiles : IMenuFiles {
  std::vector<std::string> log;
  std::function<bool(const std::string &)> onLoad;
  void SaveDataFile(int kind) override { log.push_back("SaveData " + std::to_string(kind)); }
  void OpenDataFile(int kind, TMeasureMode c, TReferenceMode r) override {
    log.push_back("OpenData " + std::to_string(kind) + " " + std::to_string(c) + " " + std::to_string(r));
  }
  bool SaveSettingsFile(const std::string &n) override { log.push_back("SaveSettings " + n); return true; }
  bool LoadSettingsFile(const std::string &n) override {
    // Logged before onLoad runs, so a load that fails also appears in the log.
    log.push_back("LoadSettings " + n);
    return onLoad ? onLoad(n) : true;
  }
  void SaveDeviceImage(int kind) override { log.push_back("Image " + std::to_string(kind)); }
};

// Answers scripted per dialog call; no answer means Cancel.
struct FakeDialogs : IMenuDialogs {
  // Holds copies of the requests as they arrived, before an answer changes them, so tests can
  // check the proposed values and limits.
  std::vector<TNumberInputRequest> numbers;
  // Each answer serves one call, in the order queued. It gets the request by reference, writes the
  // input into it and returns true for OK or false for Cancel.
  std::deque<std::function<bool(TNumberInputRequest &)>> numberAnswers;
  std::deque<std::function<bool(TStringInputRequest &)>> stringAnswers;
  std::deque<std::function<bool(TCommentInputRequest &)>> commentAnswers;
  std::deque<std::string> fileAnswers;  // "" cancels
  std::vector<TFileDialogRequest> files;
  bool confirm = true;
  std::vector<std::string> log;
  std::vector<TTrigLevHysRequest> levels;
  std::function<bool(TTrigLevHysRequest &)> levelAnswer;
  bool NumberInput(TNumberInputRequest &r) override {
    numbers.push_back(r);
    if (numberAnswers.empty()) return false;
    // Copied out first, because pop_front destroys the queued function. Since it is removed before
    // it runs, an answer may itself queue further answers.
    auto a = numberAnswers.front();
    numberAnswers.pop_front();
    return a(r);
  }
  bool StringInput(TStringInputRequest &r) override {
    // Unlike NumberInput, this keeps no copy of the request; a test that wants to look at it must
    // do so inside its answer.
    if (stringAnswers.empty()) return false;
    auto a = stringAnswers.front();
    stringAnswers.pop_front();
    return a(r);
  }
  bool CommentInput(TCommentInputRequest &r) override {
    if (commentAnswers.empty()) return false;
    auto a = commentAnswers.front();
    commentAnswers.pop_front();
    return a(r);
  }
  // One flag answers each question alike until a test changes it, and the question text goes to
  // the log.
  bool Confirm(const std::string &t, TMenuWindow) override { log.push_back("Confirm " + t); return confirm; }
  // Serves both SaveFile and OpenFile, so their answers come from one queue in call order. The
  // request is recorded as it came in; an empty answer clears the file name and cancels, while an
  // empty queue cancels and leaves the name alone.
  bool FileAnswer(TFileDialogRequest &r) {
    files.push_back(r);
    if (fileAnswers.empty()) return false;
    r.FileName = fileAnswers.front();
    fileAnswers.pop_front();
    return !r.FileName.empty();
  }
  bool SaveFile(TFileDialogRequest &r) override { return FileAnswer(r); }
  bool OpenFile(TFileDialogRequest &r) override { return FileAnswer(r); }
  void AutoDisk(TMenuWindow w, bool rec) override { log.push_back("AutoDisk " + std::to_string(w) + (rec ? " rec" : "")); }
  bool TrigLevHys(TTrigLevHysRequest &r) override {
    levels.push_back(r);
    // This answer is not used up but runs on each call. Testing it first matters, because calling
    // an empty std::function throws; when it is not set the dialog counts as cancelled.
    return levelAnswer && levelAnswer(r);
  }
  // Logs the call and cancels, leaving both reference arguments untouched. TransFreq and FFTWindow
  // below work the same way.
  bool PxiExtTrig(uint8_t &, uint8_t &) override { log.push_back("Pxi"); return false; }
  std::function<bool(TPreTrigRequest &)> preTrigAnswer;
  bool PreTrigPos(TPreTrigRequest &r) override {
    log.push_back("PreTrigPos");
    return preTrigAnswer && preTrigAnswer(r);
  }
  bool TransFreq(TTransFreqRequest &) override { log.push_back("TransFreq"); return false; }
  bool FFTWindow(TWindowType &) override { log.push_back("FFTWindow"); return false; }
  void About(TMenuWindow w) override { log.push_back("About " + std::to_string(w)); }
};

// Common recording for the three trace windows.
template <class Base>
struct FakeTrace : Base {
  std::vector<std::string> log;
  // Indexed directly by trace number with no range check, so only 0 to 9 are valid.
  std::array<bool, 10> shown{};
  int memos = 0, zoomSteps = 0, valuesChannel = 1, leftSample = 0, rightSample = 0;
  Extended leftVolt = 0, rightVolt = 0;
  // Appends one line to the log. The window fakes below share it, so their own calls and the
  // common ones end up in one list in call order.
  void L(const std::string &s) { log.push_back(s); }
  // Kept as state and not logged, so tests check the shown array and the log holds only the other
  // actions.
  void SetTraceShown(int t, bool s) override { shown[t] = s; }
  bool TraceShown(int t) override { return shown[t]; }
  void RepaintAll() override { L("RepaintAll"); }
  void RepaintCursors() override { L("RepaintCursors"); }
  void CommentButtonClick() override { L("Comment"); }
  int MemoCount() override { return memos; }
  // Also resets the count, so a MemoCount after clearing returns 0 as the menus would expect.
  void ClearMemos() override { memos = 0; L("ClearMemos"); }
  int ZoomStepCount() override { return zoomSteps; }
  void StoreCursorValues() override { L("StoreCursors"); }
  void UpdateFromSettings() override { L("UpdateFromSettings"); }
  int ValuesWindowChannel() override { return valuesChannel; }
  void ShowValuesWindow() override { L("ShowValues"); }
  void CloseValuesWindow() override { L("CloseValues"); }
  int32_t CursorLeftSample() override { return leftSample; }
  void HoldCursors() override { L("HoldCursors"); }
  void ReleaseCursors() override { L("ReleaseCursors"); }
  // Stores the position and logs it, so CursorLeftSample returns what was last set. The right
  // position has no getter here; tests read rightSample directly.
  void SetCursorLeftSample(int32_t s) override { leftSample = s; L("Left " + std::to_string(s)); }
  void SetCursorRightSample(int32_t s) override { rightSample = s; L("Right " + std::to_string(s)); }
  // Only stores the two values. A test that checks the log for cursor changes will not see this
  // call.
  void SetCursorVolts(Extended l, Extended r) override { leftVolt = l, rightVolt = r; }
};

struct FakeScope : FakeTrace<IMenuScope> {
  void HoldRunButtonClick() override { L("HoldRun"); }
  void OneShotButtonClick() override { L("OneShot"); }
  void AutoSetupButtonClick() override { L("AutoSetup"); }
  void UpdateDisplay() override { L("UpdateDisplay"); }
  void DisplayResize() override { L("Resize"); }
  // The tag is read at the moment of the click, so the caller has to set TimebaseViewTag before it
  // calls this.
  void TimebaseFullViewButtonClick() override { L("TimebaseView " + std::to_string(TimebaseViewTag)); }
  void FullViewButtonClick(int ch, int tag) override { L("FullView " + std::to_string(ch) + " " + std::to_string(tag)); }
  void SetInterpolationButton(bool down, int tag) override {
    L(std::string("Interpolation ") + (down ? "down " : "up ") + std::to_string(tag));
  }
  void SetShowRiseTime(bool on) override { L(on ? "RiseTime on" : "RiseTime off"); }
  void SetAxisOffsetStep(int ch, int s) override { L("OffsetStep " + std::to_string(ch) + " " + std::to_string(s)); }
  void SetTriggerPosBarSteps(int s) override { L("TrigPosSteps " + std::to_string(s)); }
  Extended ScrollBarMaxGain() override { return 50; }
  void ScrollBarReportChange() override { L("ScrollChange"); }
  // A fixed width, like the fixed maximum gain above, keeps results calculated from it the same on
  // any screen.
  int PlotWidth() override { return 600; }
};

struct FakeTrans : FakeTrace<IMenuTrans> {
  void StartButtonClick() override { L("Start"); }
  void StopButtonClick() override { L("Stop"); }
  // The logged word differs from the method name: look for "StartTime" here, while "Start" belongs
  // to StartButtonClick.
  void ShowRecordStart() override { L("StartTime"); }
  void DrawChannels() override { L("DrawChannels"); }
  void DrawReferences() override { L("DrawReferences"); }
  void FormResize() override { L("FormResize"); }
  void FullViewButtonClick(int ch, int tag) override { L("FullView " + std::to_string(ch) + " " + std::to_string(tag)); }
  void SetInterpolationButton(bool down, int tag) override {
    L(std::string("Interpolation ") + (down ? "down " : "up ") + std::to_string(tag));
  }
  void SetShowRiseTime(bool on) override { L(on ? "RiseTime on" : "RiseTime off"); }
  void ScrollBarReportChange() override { L("ScrollChange"); }
  void SetTransCaption() override { L("Caption"); }
  void SetValuesWindowCaption(const std::string &c) override { L("ValuesCaption " + c); }
};

struct FakeSpectrum : FakeTrace<IMenuSpectrum> {
  // Eight numbers of harmonics and a last entry with value 0 and an empty caption.
  std::array<TMenuItemContent, 9> harmonics{E(2, "2"), E(3, "3"), E(4, "4"), E(5, "5"), E(10, "10"),
                                            E(20, "20"), E(50, "50"), E(100, "100"), E(0, "")};
  int32_t fftLength = 4096;
  bool showing = true;
  bool Showing() override { return showing; }
  void NewMeasurement() override { L("NewMeasurement"); }
  void DrawSpectrum() override { L("DrawSpectrum"); }
  void THDButtonClick() override { L("THD"); }
  void ScrollBarReportChange() override { L("ScrollChange"); }
  int32_t FFTLength() override { return fftLength; }
  // Derived from fftLength, so a test sets only that member: 4096 gives 2048 lines.
  int32_t FFTLineCount() override { return fftLength / 2; }
  Extended lineSpacing = 0;
  Extended LineSpacing() override { return lineSpacing; }
  void RecalcFFTLength() override { L("RecalcFFT"); }
  void SetRefSpectrumPending(int r, bool p) override { L("RefPending " + std::to_string(r) + (p ? "+" : "-")); }
  void RebuildDBDisplay(int s) override { L("RebuildDB " + std::to_string(s)); }
  // Returns a view of the member array, not a copy, so it is valid only while this fake exists and
  // shows later changes to the array.
  std::span<const TMenuItemContent> HarmonicsContents() override { return harmonics; }
};

// Everything wired and built as at start-up, for an instrument of nChannels.
struct Rig {
  FakeMain main;
  FakeDriver driver;
  FakeFiles files;
  FakeDialogs dialogs;
  FakeScope scope;
  FakeTrans trans;
  FakeSpectrum spectrum;
  TMenuSet menus;
  // Must stay below the members it is given. Members are initialised in the order they are
  // declared, and ctx is built from the menus and fakes above it.
  TMenuContext ctx{menus, main, driver, files, dialogs, scope};
  // Pass false for build to change the fakes first; the test must then call
  // BuildAndCaptionAllMenus itself before it uses any menu item.
  explicit Rig(int nChannels = 2, bool build = true) {
    driver.Caps.nChannels = static_cast<uint16_t>(nChannels);
    // These two windows are set as pointers and must be in place before the build below, which
    // receives them through ctx. They point into this object, so a copied Rig would still refer to
    // the fakes of the first one.
    ctx.Trans = &trans;
    ctx.Spectrum = &spectrum;
    if (build) BuildAndCaptionAllMenus(ctx);
  }
  // Finds an item by its path of positions from the main menu of that window. The reference is to
  // the item in menus, so clicks and checks work on the same object.
  TMenuItem &Scope(std::initializer_list<int> p) { return menus.Scope.MainMenu.At(p); }
  TMenuItem &Trans(std::initializer_list<int> p) { return menus.Trans.MainMenu.At(p); }
  TMenuItem &Spect(std::initializer_list<int> p) { return menus.Spectrum.MainMenu.At(p); }
  // Goes through the real MenuClick with this rig's context, so the effects show up in the fakes.
  void Click(TMenuItem &i) { MenuClick(ctx, i); }
  void Open(TMenuWindow w, TMenuItem &i) { MainMenuInitPopup(ctx, w, i); }
};

// Joins a caption and its key hint with a backspace character, the separator used in the language
// file. "Envelope mode" and "<E>" give the 17-character text of that menu field.
inline std::string BS(const std::string &a, const std::string &hint) { return a + '\b' + hint; }

}  // namespace menutest
