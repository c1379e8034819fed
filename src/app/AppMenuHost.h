// The menus' view of the main window and of the driver, and the one menu
// context of the run. The scope window attaches itself (it implements
// IMenuScope) before the start-up tick builds the menus; until then a
// scope that does nothing stands in.
#pragma once

#include <memory>
#include <optional>

#include "menus/MenuContext.h"
#include "menus/MenuHost.h"
#include "menus/MenuSet.h"

class TMainWindow;
class TAppFiles;
class TAppMenuDialogs;

class TAppMenuHost : public IMenuMainWindow, public IMenuDriver {
 public:
  TAppMenuHost(TMainWindow &main, TAppFiles &files, TAppMenuDialogs &dialogs);
  ~TAppMenuHost() override;

  TMenuSet &Menus() { return menus_; }
  // The context every menu procedure gets. It keeps one address for the run:
  // attaching a scope rebuilds it in place.
  TMenuContext &Context();
  void AttachScope(IMenuScope &scope);
  // The scope window goes: the stand-in takes its place again.
  void DetachScope(IMenuScope &scope) {
    if (scope_ == &scope) AttachScope(nullScope_);
  }
  bool ScopeAttached() const { return scope_ != &nullScope_; }

  // The driver's capabilities into Caps, then the start-up building and
  // captioning of every menu.
  void FillCapabilities();
  void BuildAndCaptionAll();

  // ---- IMenuMainWindow
  TSettings &Setting() override;
  TSettings &MeasurementSetting() override;
  TSettings &ReferenceSetting() override;
  TApplicationSettings &AppSetting() override;
  const TAppStrings &AppStrings() override;
  const TMenuStrings &MenuStrings() override;
  TMenuTableRefs Tables() override;
  void FillMenuContents() override;
  bool PrinterPresent() override;
  bool RefFromFile() override;
  std::string ReferenceFileName() override;
  bool DataFileLoaded() override;
  std::string LoadedDataFileName() override;
  bool MeasurementReceived() override;
  void SetRefPresent(int r, bool present) override;
  void SetScopeAverageIndex(int index) override;
  void SetSpectrumAverageIndex(int index) override;
  bool TransButtonDown() override;
  void PrintHardcopy(int kind) override;
  void StoreReferences(int kind) override;
  void ShowMainWindow() override;
  bool MainStaysOnTop() override;
  void SetMainStaysOnTop(bool onTop) override;
  void FillReferenceTail(int r, int32_t from, int32_t to) override;
  void ShowHelpTopic(const std::string &keyword) override;

  // ---- IMenuDriver
  void StopMeasurements() override;
  void StartMeasurements() override;
  bool MeasurementsRunning() override;
  Extended GetMaxDCLevel(int ch) override;
  void FillSampleTail(int ch, int32_t from, int32_t to) override;

 private:
  // Stands in for the scope window until it attaches.
  class TNullScope : public IMenuScope {
   public:
    void SetTraceShown(int, bool) override {}
    bool TraceShown(int) override { return false; }
    void RepaintAll() override {}
    void RepaintCursors() override {}
    void CommentButtonClick() override {}
    int MemoCount() override { return 0; }
    void ClearMemos() override {}
    int ZoomStepCount() override { return 0; }
    void StoreCursorValues() override {}
    void UpdateFromSettings() override {}
    int ValuesWindowChannel() override { return 1; }
    void ShowValuesWindow() override {}
    void CloseValuesWindow() override {}
    int32_t CursorLeftSample() override { return 0; }
    void HoldCursors() override {}
    void ReleaseCursors() override {}
    void SetCursorLeftSample(int32_t) override {}
    void SetCursorRightSample(int32_t) override {}
    void SetCursorVolts(Extended, Extended) override {}
    void HoldRunButtonClick() override {}
    void OneShotButtonClick() override {}
    void AutoSetupButtonClick() override {}
    void UpdateDisplay() override {}
    void DisplayResize() override {}
    void TimebaseFullViewButtonClick() override {}
    void FullViewButtonClick(int, int) override {}
    void SetInterpolationButton(bool, int) override {}
    void SetShowRiseTime(bool) override {}
    void SetAxisOffsetStep(int, int) override {}
    void SetTriggerPosBarSteps(int) override {}
    Extended ScrollBarMaxGain() override { return 1; }
    void ScrollBarReportChange() override {}
    int PlotWidth() override { return 1; }
  };

  TMainWindow &main_;
  TAppFiles &files_;
  TAppMenuDialogs &dialogs_;
  TMenuSet menus_;
  TNullScope nullScope_;
  IMenuScope *scope_ = &nullScope_;
  std::optional<TMenuContext> ctx_;
};
