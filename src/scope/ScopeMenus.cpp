/*
 * Ties the scope window to the shared menu model. Attach fetches the model from the menu host,
 * connects the window's Qt menus to it through an adapter, and installs the forwards that carry Qt
 * signals to the model's click and popup routines. In the other direction, the menu code acts on
 * the window through the small methods at the end. A right click passes through eventFilter, which
 * notes its source in pending_; BeforePopup hands it to the opening menu. The two free functions
 * set enabled, checked and visible flags in the model alone, and RefreshMenuBar brings the menu
 * bar up to date.
 */
#include "scope/ScopeMenus.h"

#include <QAction>
#include <QLabel>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <cmath>

#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"
#include "menus/MenuBuild.h"
#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"
#include "menus/QtMenuAdapter.h"
#include "scope/Scope.h"
#include "scope/ScopeHostBridge.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "shared/Settings.h"

namespace {

// Trigger source items by position (Ch1..Ch4, None, External, ...).
constexpr int kSourceExternal = 5, kSourceAnd = 7, kSourceOr = 8;

}  // namespace

// Works by fixed item positions, so it must not run before the menus are built. Many states exist
// twice, in a popup and in the main menu, and both copies have to be set alike. A path such as {6,
// 0, 0} reads from the main menu downwards: item 6, its submenu 0, that submenu's first entry.
void ApplyScopeMenuStates(TScopeMenus &m, const TSettings &s, const TScopeMenuStateInput &in) {
  if (!m.MenusBuilt) return;
  TMenuItem &main = m.MainMenu;
  const bool xy = s.mMeasureMode() == mXY;
  // The channel menus follow the measured channels; XY uses channels 1 and 2.
  if (xy)
    main[2].Enabled = main[3].Enabled = true;
  else
    for (int c = 1; c <= 4; ++c) main[c + 1].Enabled = s.TraceActive[c];
  // The double rate exists for channel 1 alone, never in XY.
  if (in.HasDoubleRate) {
    // Entry 0 of the frequency list is the one concerned, the same entry that the keyboard's F4
    // step refuses outside this mode.
    const bool on = !xy && s.mMeasureMode() == mCh1;
    m.HorizontalMenu.At({0, 0}).Enabled = on;
    main.At({6, 0, 0}).Enabled = on;
  } else {
    m.HorizontalMenu.At({0, 0}).Enabled = true;
    main.At({6, 0, 0}).Enabled = true;
  }
  // And and Or up to the one-channel maximum rate; external triggering has
  // no window or TV kinds and no channel 1 and 2 levels, TV kinds no
  // external source.
  const bool andOr = s.rSampleFrequency() <= in.MaxSampleFreq;
  const bool external = s.tsTriggerSource() == tsExternal;
  const TTrigKind kind = s.tkTriggerKind();
  const bool tv = kind == tkTVLine || kind == tkTVFieldOdd || kind == tkTVFieldEven;
  // One pass for the trigger popup and one for its copy in the main menu.
  for (TMenuItem *t : {&m.TriggerMenu, &main[7]}) {
    TMenuItem &src = (*t)[0];
    src[kSourceAnd].Enabled = andOr;
    src[kSourceOr].Enabled = andOr;
    src[kSourceExternal].Enabled = !tv;
    // The bound on Count lets a shorter kind list pass without reaching beyond its end.
    for (int k = 2; k <= 6 && k < (*t)[1].Count(); ++k) (*t)[1][k].Enabled = !external;
    (*t)[2].Enabled = (*t)[3].Enabled = !external && !tv;
  }
  // References shown.
  for (int r = 1; r <= 4; ++r) {
    // References 1 to 4 are traces 5 to 8 and stand at items 2 to 5.
    m.ReferenceMenu[r + 1].Checked = s.TraceActive[4 + r];
    main.At({10, r + 1}).Checked = s.TraceActive[4 + r];
  }
  // Start or stop, and the single measurement only while held.
  TMenuItem &measure = main[1];
  measure[8].Caption = in.Continuous ? in.StopCaption : in.StartCaption;
  measure[9].Enabled = !in.Continuous;
  // The view offset means something only when zoomed in.
  const bool zoomed = std::fabs(s.rHorGain() - 1) >= 0.01L;
  // The tolerance of 0.01 absorbs rounding in the gain: 1.005 still counts as not zoomed, 1.02 as
  // zoomed.
  m.HorizontalMenu[3].Enabled = zoomed;
  main.At({6, 3}).Enabled = zoomed;
  // Math needs channels 1 and 2.
  const bool math = s.TraceActive[1] && s.TraceActive[2];
  for (int k = 2; k <= 4; ++k) m.MathMenu[k].Enabled = math;
}

// Hides what an instrument with n channels cannot use. It writes only the Visible flags, so the
// Enabled flags set by ApplyScopeMenuStates are left alone.
void HideAbsentScopeMenuItems(TScopeMenus &m, int n) {
  if (!m.MenusBuilt) return;
  // Positions beyond the end of a menu are skipped.
  auto show = [](TMenuItem &parent, int i, bool on) {
    if (i < parent.Count()) parent[i].Visible = on;
  };
  TMenuItem &main = m.MainMenu;
  show(main[0], 4, n != 1);
  show(m.FileMenu, 4, n != 1);
  TMenuItem &measure = main[1];
  // The rules for items 2, 3 and 4 replace the general one. Two channels show items 0, 1, 4, 5 and
  // 6; four channels show 0, 1, 2, 3, 5 and 6; one channel shows none of the seven.
  for (int i = 0; i <= 6; ++i) {
    bool on = n != 1;
    if (i == 2 || i == 3) on = n > 2;
    if (i == 4) on = n == 2;
    show(measure, i, on);
  }
  for (int c = 2; c <= 4; ++c) show(main, c + 1, c <= n);
  show(main, 9, n != 1);
  for (TMenuItem *t : {&m.TriggerMenu, &main[7]})
    for (int c = 2; c <= 4; ++c) {
      // Channel c is item c - 1 in the source list, but c + 1 in the trigger menu itself, where
      // two submenus come first.
      show((*t)[0], c - 1, c <= n);
      show(*t, c + 1, c <= n);
    }
  for (TMenuItem *r : {&m.ReferenceMenu, &main[10]})
    for (int c = 2; c <= 4; ++c) show(*r, c + 1, c <= n);
}

// As a QObject child of the scope, the link is deleted along with it unless it is deleted sooner.
TScopeMenuLink::TScopeMenuLink(TScope &scope, TMainWindow &main) : QObject(&scope), scope_(scope), main_(main) {}

TScopeMenuLink::~TScopeMenuLink() {
  // ctx_ is set only after AttachScope, so a link that was never attached has nothing to detach.
  // When Qt deletes the link as a child, the TScope part of its parent is already destroyed, which
  // is why this body goes through main_ and not scope_.
  if (ctx_ && main_.Hosts && main_.Hosts->Menus) main_.Hosts->Menus->DetachScope(*this);
}

// Null until Attach has succeeded.
TScopeMenus *TScopeMenuLink::Model() const { return ctx_ ? &ctx_->Menus.Scope : nullptr; }
// A stricter test than Model: the link may be attached while the main menu has not been built yet.
bool TScopeMenuLink::Built() const { return ctx_ && ctx_->Menus.Scope.MenusBuilt; }

// Takes effect once. Without hosts or a menu host it returns with ctx_ still null, so it can be
// called again later. The order matters: the adapter needs ctx_, and BindPopup needs the adapter.
// The window's menus, display, readout and labels must exist by now, since they are used directly.
void TScopeMenuLink::Attach() {
  if (ctx_ || !main_.Hosts || !main_.Hosts->Menus) return;
  TAppMenuHost &host = *main_.Hosts->Menus;
  host.AttachScope(*this);
  ctx_ = &host.Context();
  adapter_ = std::make_unique<TQtMenuAdapter>(*ctx_, [](std::string_view s) { return LangText::Decode(s); });
  adapter_->OnBeforePopup = [this](TMenuItem &root) { BeforePopup(root); };
  TScopeMenus &m = ctx_->Menus.Scope;
  TScope &s = scope_;
  BindPopup(s.FileMenu, m.FileMenu);
  BindPopup(s.ChannelAdjustMenu, m.ChannelAdjustMenu);
  BindPopup(s.HorizontalMenu, m.HorizontalMenu);
  BindPopup(s.TriggerMenu, m.TriggerMenu);
  BindPopup(s.CursorsMenu, m.CursorsMenu);
  BindPopup(s.MathMenu, m.MathMenu);
  BindPopup(s.ReferenceMenu, m.ReferenceMenu);
  BindPopup(s.EnvelopeMenu, m.EnvelopeMenu);
  BindPopup(s.VertViewMenu, m.VertViewMenu);
  BindPopup(s.HorViewMenu, m.HorViewMenu);
  BindPopup(s.AverageMenu, m.AverageMenu);
  BindPopup(s.RemoveMemosMenu, m.RemoveMemosMenu);
  BindPopup(s.UndoZoomMenu, m.UndoZoomMenu);
  BindForwards();
  // The undo menu is shared with other windows, so its click is served here only if the popup came
  // from the scope or has no recorded source.
  adapter_->OnAfterClick = [this](TMenuItem &item) {
    TScopeMenus &sm = ctx_->Menus.Scope;
    // Undo of the scope's zoom; the other windows serve their own buttons.
    if (&item == &sm.UndoZoomMenu[0] &&
        (sm.UndoZoomMenu.PopupComponent.Window == mwScope || sm.UndoZoomMenu.PopupComponent.Control == pcNone))
      scope_.UndoZoomMenuClick();
  };
  // The scope's own popup routines.
  m.ReferenceMenu.OnPopup = [this] { scope_.ReferenceMenuPopup(); };
  m.AverageMenu.OnPopup = [this] { scope_.AverageMenuPopup(); };

  // The display, readout and labels open the popups they serve.
  TCompleteDisplay *d = s.Display;
  for (int c = 1; c <= 4; ++c) {
    d->SetVertPopupMenu(c, s.ChannelAdjustMenu);
    // Symbols 3 and 4 have their popup with four channels only.
    if (c <= 2) d->SetTrigPopupMenu(c, s.TriggerMenu);
    QLabel *label = s.UnitLabels[size_t(c)];
    // With the custom policy Qt sends a signal instead of opening a menu. Its point is relative to
    // the label, while popup wants screen coordinates.
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this,
            [this, label](const QPoint &p) { scope_.ChannelAdjustMenu->popup(label->mapToGlobal(p)); });
  }
  // In XY mode the horizontal axis gets the channel menu in place of the time-base menu. The
  // choice made here rests on the mode at the time of attaching.
  d->SetHorPopupMenu(main_.Setting && main_.Setting->mMeasureMode() == mXY ? s.ChannelAdjustMenu : s.HorizontalMenu);
  d->SetCursorPopupMenu(s.CursorsMenu);
  s.Readout->SetHorPopupMenu(s.HorizontalMenu);
  s.Readout->SetTrigPopupMenu(s.TriggerMenu);
  s.Readout->SetMathPopupMenu(s.MathMenu);
  s.Readout->SetAveragingPopupMenu(s.AverageMenu);
  s.SizableScrollBar1->SetPopupMenu(s.HorizontalMenu);
  s.TriggerPosBar1->SetPopupMenu(s.HorizontalMenu);
  // Covers the child widgets that exist at this moment; one created later is not watched, and a
  // right click on it records no source.
  for (QWidget *w : s.findChildren<QWidget *>()) w->installEventFilter(this);
  // The keyboard's table steps move the marks of both frequency and length lists.
  s.Host().CheckSampleFreq = [this](int i, bool on) {
    TScopeMenus &sm = ctx_->Menus.Scope;
    // The popup's list is marked whether or not the main menu is built; the copy in the main menu
    // only afterwards. The Count tests matter because StepTable runs over its own item count,
    // which need not equal the length of these lists.
    if (i < sm.HorizontalMenu[0].Count()) sm.HorizontalMenu[0][i].Checked = on;
    if (sm.MenusBuilt && i < sm.MainMenu.At({6, 0}).Count()) sm.MainMenu.At({6, 0, i}).Checked = on;
  };
  s.Host().CheckRecordLength = [this](int i, bool on) {
    TScopeMenus &sm = ctx_->Menus.Scope;
    if (i < sm.HorizontalMenu[1].Count()) sm.HorizontalMenu[1][i].Checked = on;
    if (sm.MenusBuilt && i < sm.MainMenu.At({6, 1}).Count()) sm.MainMenu.At({6, 1, i}).Checked = on;
  };
}

// Fills the window's table of menu handlers. Most entries share one of two routines, click or
// popup, which find the model item belonging to the sending Qt object and ignore a sender without
// one. The lambdas keep this and read ctx_ when called, so they need an attached link that is
// still alive.
void TScopeMenuLink::BindForwards() {
  using T = TScope;
  auto click = [this](QObject *sender) {
    if (TMenuItem *i = TQtMenuAdapter::ItemOf(sender)) MenuClick(*ctx_, *i);
  };
  auto popup = [this](QObject *sender) {
    if (TMenuItem *i = TQtMenuAdapter::ItemOf(sender)) MenuPopup(*ctx_, *i);
  };
  for (T::TMenuHandler h :
       {T::mhMainMenuItem, T::mhFileMenuItem, T::mhFileTypeMenuItem, T::mhFileReadModeMenuItem, T::mhFileExport,
        T::mhMeasureMenuItem, T::mhChannelAdjustMenuItem, T::mhSensitivityMenu, T::mhCouplingMenu, T::mhInvertMenu,
        T::mhUnitsMenu, T::mhMouseSensMenuItem, T::mhHorizontalMenu, T::mhSamplFreqMenuItem, T::mhRecLenMenuItem,
        T::mhPreTrigMenuItem, T::mhHorMouseSensMenuItem, T::mhTrigMenuItem, T::mhTrigSourceMenuItem,
        T::mhTrigModeMenuItem, T::mhCursorMenuItem, T::mhMathMenuItem, T::mhReferenceMenuItem, T::mhSettingsMenuItem,
        T::mhHelpMenuItem, T::mhVertViewMenuItem, T::mhHorViewMenuItem, T::mhEnvelopeMenuItem,
        T::mhEnvelopeModeMenuItem, T::mhEnvelopeNumberMenuItem, T::mhAverageMenu})
    scope_.MenuForwards[h] = click;
  for (T::TMenuHandler h : {T::mhFileMenuPopup, T::mhChannelAdjustMenuPopup, T::mhHorizontalMenuPopup,
                            T::mhTriggerMenuPopup, T::mhCursorsMenuPopup, T::mhMathMenuPopup, T::mhVertViewMenuPopup,
                            T::mhHorViewMenuPopup, T::mhEnvelopeMenuPopup, T::mhUndoZoomMenuPopup,
                            T::mhRemoveMemosMenuPopup})
    scope_.MenuForwards[h] = popup;
  // Unlike the other popups, a submenu of the main menu is also told which window it belongs to.
  scope_.MenuForwards[T::mhInitMenuPopup] = [this](QObject *sender) {
    if (TMenuItem *i = TQtMenuAdapter::ItemOf(sender)) MainMenuInitPopup(*ctx_, mwScope, *i);
  };
  // The sender is ignored: this always clicks the first item of the memo removal menu.
  scope_.MenuForwards[T::mhRemoveAllMemos] = [this](QObject *) { MenuClick(*ctx_, ctx_->Menus.Scope.RemoveMemosMenu[0]); };
  // The model's menus are built at most once, however often the window asks.
  scope_.MenuForwards[T::mhBuildMenus] = [this](QObject *) { BuildScopeMenusOnce(ctx_->Menus); };
  scope_.MenuForwards[T::mhCaptionMenus] = [this](QObject *) { CaptionScopeMainMenu(*ctx_); };
  scope_.MenuForwards[T::mhFillMenuTexts] = [this](QObject *) { FillScopeMenuTexts(*ctx_); };
  // Auto start opens the automatic saving through the Measure menu's item.
  scope_.MenuForwards[T::mhAutoSaveStart] = [this](QObject *) {
    // Built guards the fixed path, as the window may start automatically before its menus exist.
    if (Built()) MenuClick(*ctx_, ctx_->Menus.Scope.MainMenu.At({1, 15}));
  };
}

// A window menu that does not exist is skipped.
void TScopeMenuLink::BindPopup(QMenu *menu, TMenuItem &root) {
  if (menu) adapter_->AttachPopup(menu, root);
}

void TScopeMenuLink::BeforePopup(TMenuItem &root) {
  // A window that pops a shared popup up itself sets the source first.
  if (pending_.Control != pcNone) root.PopupComponent = pending_;
  // The source is used once. If it stayed, a later popup opened without a right click would be
  // credited to the widget clicked before.
  pending_ = {};
}

// Records where a popup is about to open, before the widget itself sees the event. Both the right
// press and the context menu event count, as a popup may open on either. The event is then passed
// on, so the widgets behave as without the filter.
bool TScopeMenuLink::eventFilter(QObject *watched, QEvent *event) {
  const bool right = event->type() == QEvent::ContextMenu ||
                     (event->type() == QEvent::MouseButtonPress &&
                      static_cast<QMouseEvent *>(event)->button() == Qt::RightButton);
  if (right) {
    const TPopupSource src = SourceOf(watched);
    // A widget without a source leaves pending_ as it is, so a parent that receives the same event
    // after its child does not wipe out the child's entry.
    if (src.Control != pcNone) pending_ = src;
  }
  return QObject::eventFilter(watched, event);
}

// Identifies a widget by its address. Channel widgets report their number 1 to 4 and the rest 0;
// the layers over the graph count as the graph. An unknown widget gives an empty source, which
// callers recognise by pcNone.
TPopupSource TScopeMenuLink::SourceOf(const QObject *o) const {
  const TScope &s = scope_;
  const TCompleteDisplay *d = s.Display;
  for (int c = 1; c <= 4; ++c) {
    if (o == d->VerticalAxes[size_t(c)]) return {pcVertAxis, mwScope, c};
    if (o == s.UnitLabels[size_t(c)]) return {pcUnitLabel, mwScope, c};
    if (o == s.FullViewButtons[size_t(c)]) return {pcViewButton, mwScope, c};
  }
  if (o == d->HorizontalAxis) return {pcHorAxis, mwScope, 0};
  if (o == d->GraphDisplay || o == d->Cursors || o == d->ZoomBox || o == d->MemoPaintBox)
    return {pcGraph, mwScope, 0};
  if (o == s.ZoomButton) return {pcZoomButton, mwScope, 0};
  if (o == s.CommentButton) return {pcCommentButton, mwScope, 0};
  return {};
}

// A call before the menus are built does nothing and may be repeated; after the first success
// barBuilt_ keeps the bar from being filled twice.
void TScopeMenuLink::BuildMenuBar() {
  if (!Built() || barBuilt_) return;
  adapter_->FillMenuBar(scope_.MainMenu, mwScope);
  barBuilt_ = true;
}

// Does nothing until BuildMenuBar has filled the bar, so ApplyStates can call it at any time.
void TScopeMenuLink::RefreshMenuBar() {
  if (barBuilt_) adapter_->RefreshMenuBar(scope_.MainMenu, mwScope);
}

void TScopeMenuLink::CaptionCommentPopup() {
  if (!ctx_) return;
  // The model's captions are renewed first, because the callback below reads its texts from them.
  // The callback refers to local variables and must not be kept beyond the call.
  CaptionScopeCommentPopup(*ctx_);
  const TMenuItem &p = ctx_->Menus.Scope.CommentPopup;
  scope_.Display->MemoLayer->CaptionPopup([&](int i, int k) { return PopupItemText(*adapter_, p, i, k); });
}

// Gathers what the state routine needs from the hardware, the settings and the language texts,
// then lets the menu bar follow. Changes to the settings reach the model's flags through this
// call, so it has to run again after them.
void TScopeMenuLink::ApplyStates() {
  if (!Built()) return;
  TScopeMenuStateInput in;
  in.HasDoubleRate = main_.Hardware->bHasDoubleRate;
  in.MaxSampleFreq = main_.Hardware->rMaxSampleFreq;
  in.Continuous = main_.Setting->amAcquisitionMode() == amContinuous;
  in.StartCaption = ctx_->MText(2108);
  in.StopCaption = ctx_->MText(2144);
  ApplyScopeMenuStates(ctx_->Menus.Scope, *main_.Setting, in);
  RefreshMenuBar();
}

// ---- IMenuScope

void TScopeMenuLink::SetTraceShown(int trace, bool shown) {
  // Traces are numbered 1 to 9; another number is ignored here and reads as not shown in
  // TraceShown.
  if (trace >= 1 && trace <= 9) scope_.Display->GraphDisplay->TraceShown[size_t(trace)] = shown;
}
bool TScopeMenuLink::TraceShown(int trace) {
  return trace >= 1 && trace <= 9 && scope_.Display->GraphDisplay->TraceShown[size_t(trace)];
}
void TScopeMenuLink::RepaintAll() { scope_.Display->RepaintAll(); }
void TScopeMenuLink::RepaintCursors() { scope_.Display->Cursors->update(); }
void TScopeMenuLink::CommentButtonClick() { scope_.CommentButtonClick(scope_.CommentButton); }
int TScopeMenuLink::MemoCount() { return scope_.Display->MemoComponent->MemoCount(); }
void TScopeMenuLink::ClearMemos() {
  // With no memo on it the picture stays as it is: a settings file clears
  // the memos of every window before each is drawn anew.
  const bool shown = scope_.Display->MemoComponent->MemoCount() > 0;
  // The count was taken beforehand because it is lost once the memos are cleared.
  scope_.Display->MemoComponent->Clear();
  scope_.Display->MemoPaintBox->update();
  if (shown) scope_.Display->RepaintAll();
}
int TScopeMenuLink::ZoomStepCount() { return scope_.State.nZoomIndex; }
void TScopeMenuLink::StoreCursorValues() { scope_.StoreCursorValues(); }
void TScopeMenuLink::UpdateFromSettings() { scope_.UpdateFromSettings(); }
// Falls back to channel 1 while there is no values window.
int TScopeMenuLink::ValuesWindowChannel() {
  TScopeValuesLink *v = scope_.ValuesLink();
  return v && v->Window() ? v->Window()->ActiveChannel : 1;
}
void TScopeMenuLink::ShowValuesWindow() {
  IVoltmeterValuesWindow *v = scope_.ScopeValuesWindow;
  if (!v || !v->Form()) return;
  // The settings push skips a hidden values window: bring it up to date.
  const TSettings &s = *main_.Setting;
  // Rate and gains are set before the window is shown, so it does not appear with old values.
  v->SetSampleFrequency(s.rSampleFrequency());
  for (int c = 1; c <= 4; ++c) v->SetUnitsGain(c, s.GetUnitsGain(c));
  v->Form()->show();
}
void TScopeMenuLink::CloseValuesWindow() {
  // Closing a shown values window is the choice of no cursors; a hidden one
  // keeps the cursors its window was given (by a settings file, say).
  if (scope_.ScopeValuesWindow && scope_.ScopeValuesWindow->Form() && scope_.ScopeValuesWindow->Form()->isVisible())
    scope_.ScopeValuesWindow->Form()->close();
}
const TSettings *TScopeMenuLink::ShownRecord() { return scope_.ShownSetting(); }
int32_t TScopeMenuLink::CursorLeftSample() { return scope_.Display->Cursors->LeftCursorSampleNr(); }
void TScopeMenuLink::HoldCursors() { scope_.Display->Cursors->DisableOnChange(); }
void TScopeMenuLink::ReleaseCursors() { scope_.Display->Cursors->EnableOnChange(); }
void TScopeMenuLink::SetCursorLeftSample(int32_t v) { scope_.Display->Cursors->SetLeftCursorSampleNr(v); }
void TScopeMenuLink::SetCursorRightSample(int32_t v) { scope_.Display->Cursors->SetRightCursorSampleNr(v); }
void TScopeMenuLink::SetCursorVolts(Extended left, Extended right) {
  scope_.Display->Cursors->SetLeftCursorVoltValue(left);
  scope_.Display->Cursors->SetRightCursorVoltValue(right);
}
void TScopeMenuLink::HoldRunButtonClick() { scope_.HoldRunButtonClick(scope_.HoldRunButton); }
void TScopeMenuLink::OneShotButtonClick() {
  // The button is put down before its handler runs, so that the handler finds the state of a
  // pressed button.
  scope_.OneShotButton->SetDown(true);
  scope_.OneShotButtonClick(scope_.OneShotButton);
}
void TScopeMenuLink::AutoSetupButtonClick() {
  // The item clicks the two-state button: down to start, up to stop.
  scope_.AutoSetupButton->SetDown(!scope_.AutoSetupButton->Down());
  scope_.AutoSetupButtonClick(scope_.AutoSetupButton);
}
void TScopeMenuLink::UpdateDisplay() { scope_.UpdateDisplay(); }
void TScopeMenuLink::DisplayResize() { scope_.Display->Resize(); }
void TScopeMenuLink::TimebaseFullViewButtonClick() { scope_.TimebaseFullView(TimebaseViewTag); }
void TScopeMenuLink::FullViewButtonClick(int ch, int tag) { scope_.FullViewButtonClick(ch, tag); }
void TScopeMenuLink::SetInterpolationButton(bool down, int tag) { scope_.SetInterpolationButton(down, tag); }
void TScopeMenuLink::SetShowRiseTime(bool on) {
  scope_.Display->GraphDisplay->SetShowRiseTime(on);
  // The changed flag becomes visible through this repaint.
  scope_.Display->RepaintAll();
}
void TScopeMenuLink::SetAxisOffsetStep(int ch, int steps) {
  if (ch < 1 || ch > 4) return;
  scope_.Display->VerticalAxes[size_t(ch)]->SetOffsetStep(steps);
  // Channel 1 also sets the step of the horizontal axis, which Attach gives the channel menu in XY
  // mode.
  if (ch == 1) scope_.Display->HorizontalAxis->SetOffsetStep(steps);
}
void TScopeMenuLink::SetTriggerPosBarSteps(int steps) { scope_.TriggerPosBar1->SetNumberOfSteps(steps); }
Extended TScopeMenuLink::ScrollBarMaxGain() { return scope_.SizableScrollBar1->MaxGain; }
void TScopeMenuLink::ScrollBarReportChange() {
  // The change is marked as pending before reporting is enabled, so that the flag is already set
  // when EnableOnChange runs.
  scope_.SizableScrollBar1->ChangePending = true;
  scope_.SizableScrollBar1->EnableOnChange();
}
int TScopeMenuLink::PlotWidth() { return scope_.Display->GraphDisplay->width(); }
