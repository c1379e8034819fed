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
  const TRecordFrames &ReferenceFrames() override;
  TApplicationSettings &AppSetting() override;
  const TAppStrings &AppStrings() override;
  const TMenuStrings &MenuStrings() override;
  TMenuTableRefs Tables() override;
  void FillMenuContents() override;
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
  TMainWindow &main_;
  TAppFiles &files_;
  TAppMenuDialogs &dialogs_;
  TMenuSet menus_;
  TNullMenuScope nullScope_;
  IMenuScope *scope_ = &nullScope_;
  std::optional<TMenuContext> ctx_;
};
