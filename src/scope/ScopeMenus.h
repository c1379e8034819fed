// The scope's side of the menu model: the window as the menus see it
// (IMenuScope), its menu bar and popups shown from the model, the control a
// popup opened on, and the item states the window's button update keeps in
// step with the settings.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "menus/MenuHost.h"
#include "shared/GlobalTypes.h"

class QMenu;
class TMainWindow;
class TMenuContext;
class TQtMenuAdapter;
class TScope;
class TSettings;
struct TScopeMenus;

// What the button update needs to know besides the settings.
struct TScopeMenuStateInput {
  bool HasDoubleRate = false;
  Extended MaxSampleFreq = 0;
  bool Continuous = false;           // the acquisition runs
  std::string StartCaption, StopCaption;  // Measure item 8 in either state
};

// Enabled states, check marks and captions of the scope's popups and main
// menu that follow the settings between openings. Needs built menus.
void ApplyScopeMenuStates(TScopeMenus &m, const TSettings &s, const TScopeMenuStateInput &in);

// Shows only the items of the scope's menus that the instrument's channel
// count allows (the File menu's read method, the Measure channel items,
// the channel menus, math, and the trigger and reference items by channel).
void HideAbsentScopeMenuItems(TScopeMenus &m, int nChannels);

class TScopeMenuLink : public QObject, public IMenuScope {
 public:
  TScopeMenuLink(TScope &scope, TMainWindow &main);
  ~TScopeMenuLink() override;

  // Into the main window's menu context, and the scope's popups bound to
  // their models. Once, at the window's creation.
  void Attach();
  bool Attached() const { return ctx_ != nullptr; }
  TMenuContext *Context() const { return ctx_; }
  TScopeMenus *Model() const;
  bool Built() const;

  // The menu bar made from the built main menu; then only refreshed.
  void BuildMenuBar();
  void RefreshMenuBar();
  // The display's comment-label popup captioned from its model.
  void CaptionCommentPopup();
  // The button update's part: ApplyScopeMenuStates, then the bar.
  void ApplyStates();

  // ---- IMenuScope
  void SetTraceShown(int trace, bool shown) override;
  bool TraceShown(int trace) override;
  void RepaintAll() override;
  void RepaintCursors() override;
  void CommentButtonClick() override;
  int MemoCount() override;
  void ClearMemos() override;
  int ZoomStepCount() override;
  void StoreCursorValues() override;
  void UpdateFromSettings() override;
  int ValuesWindowChannel() override;
  void ShowValuesWindow() override;
  void CloseValuesWindow() override;
  int32_t CursorLeftSample() override;
  const TSettings *ShownRecord() override;
  void HoldCursors() override;
  void ReleaseCursors() override;
  void SetCursorLeftSample(int32_t s) override;
  void SetCursorRightSample(int32_t s) override;
  void SetCursorVolts(Extended left, Extended right) override;
  void HoldRunButtonClick() override;
  void OneShotButtonClick() override;
  void AutoSetupButtonClick() override;
  void UpdateDisplay() override;
  void DisplayResize() override;
  void TimebaseFullViewButtonClick() override;
  void FullViewButtonClick(int ch, int tag) override;
  void SetInterpolationButton(bool down, int tag) override;
  void SetShowRiseTime(bool on) override;
  void SetAxisOffsetStep(int ch, int steps) override;
  void SetTriggerPosBarSteps(int steps) override;
  Extended ScrollBarMaxGain() override;
  void ScrollBarReportChange() override;
  int PlotWidth() override;

  // The control a right click last landed on, as the menus name controls.
  TPopupSource SourceOf(const QObject *control) const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BindPopup(QMenu *menu, TMenuItem &root);
  void BindForwards();
  void BeforePopup(TMenuItem &root);

  TScope &scope_;
  TMainWindow &main_;
  TMenuContext *ctx_ = nullptr;
  std::unique_ptr<TQtMenuAdapter> adapter_;
  TPopupSource pending_;  // from the last right press, until a popup takes it
  bool barBuilt_ = false;
};
