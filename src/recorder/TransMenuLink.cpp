/*
 * Stands between the shared menu model and the recorder window: menu procedures call it and most
 * calls go straight on to the window or its display. Attach has to come first, as it fetches the
 * menu context and creates the adapter; the menu bar can be filled once the model's menus are
 * built. As an event filter on the application it also locks right clicks during a recording and,
 * before a borrowed oscilloscope popup opens, records which recorder control it belongs to.
 */
#include "recorder/TransMenuLink.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMenuBar>

#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "menus/MenuBuild.h"
#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"
#include "menus/QtMenuAdapter.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "scope/ValuesWindow.h"

// The window is the QObject parent, so this link is deleted with it at the latest.
TTransMenuLink::TTransMenuLink(TTrans &trans, TMainWindow &main) : QObject(&trans), trans_(trans), main_(main) {
  // Every popup of the window passes here first, however its control shows it.
  if (qApp) qApp->installEventFilter(this);
}

// The context outlives this link, so its pointer is cleared, but only if it still points here and
// not to another link.
TTransMenuLink::~TTransMenuLink() {
  if (ctx_ && ctx_->Trans == this) ctx_->Trans = nullptr;
}

// Null until Attach has succeeded.
TTransMenus *TTransMenuLink::Model() const { return ctx_ ? &ctx_->Menus.Trans : nullptr; }

// Does nothing when already attached or while the main window has no menus yet, so it can be
// called again later. The context is only borrowed, the adapter is owned here, and the popup
// belongs to the window.
void TTransMenuLink::Attach() {
  if (ctx_ || !main_.Hosts || !main_.Hosts->Menus) return;
  ctx_ = &main_.Hosts->Menus->Context();
  ctx_->Trans = this;
  adapter_ = std::make_unique<TQtMenuAdapter>(*ctx_, [](std::string_view s) { return LangText::Decode(s); });
  horizontal_ = new QMenu(&trans_);
  adapter_->AttachPopup(horizontal_, ctx_->Menus.Trans.HorizontalMenu);
}

// Fills the bar once. A call before Attach or before the model's menus are built has no effect and
// may be repeated. adapter_ needs no test of its own, because Attach sets it together with ctx_.
void TTransMenuLink::BuildMenuBar() {
  if (!ctx_ || !ctx_->Menus.Trans.MenusBuilt || barBuilt_) return;
  adapter_->FillMenuBar(trans_.MainMenu, mwTrans);
  barBuilt_ = true;
}

void TTransMenuLink::RefreshMenuBar() {
  if (barBuilt_) adapter_->RefreshMenuBar(trans_.MainMenu, mwTrans);
}

// Traces are numbered 1 to 9; another number is ignored here and reads as not shown in TraceShown.
void TTransMenuLink::SetTraceShown(int trace, bool shown) {
  if (trace >= 1 && trace <= 9) trans_.Display->GraphDisplay->TraceShown[size_t(trace)] = shown;
}
bool TTransMenuLink::TraceShown(int trace) {
  return trace >= 1 && trace <= 9 && trans_.Display->GraphDisplay->TraceShown[size_t(trace)];
}
void TTransMenuLink::RepaintAll() { trans_.Display->RepaintAll(); }
void TTransMenuLink::RepaintCursors() { trans_.Display->Cursors->update(); }
void TTransMenuLink::CommentButtonClick() { trans_.CommentButtonClick(); }
int TTransMenuLink::MemoCount() { return trans_.Display->MemoComponent->MemoCount(); }
void TTransMenuLink::ClearMemos() {
  // With no memo on it the picture stays as it is: a settings file clears
  // the memos of every window before each is drawn anew.
  const bool shown = trans_.Display->MemoComponent->MemoCount() > 0;
  // The count had to be taken before this call, which empties the list.
  trans_.Display->MemoComponent->Clear();
  trans_.Display->MemoPaintBox->update();
  if (shown) trans_.Display->RepaintAll();
}
int TTransMenuLink::ZoomStepCount() { return trans_.ZoomDepth; }
void TTransMenuLink::UpdateFromSettings() { trans_.UpdateFromSettings(); }
const TSettings *TTransMenuLink::ShownRecord() { return trans_.ShownSetting(); }
int32_t TTransMenuLink::CursorLeftSample() { return trans_.Display->Cursors->LeftCursorSampleNr(); }
void TTransMenuLink::HoldCursors() { trans_.Display->Cursors->DisableOnChange(); }
void TTransMenuLink::ReleaseCursors() { trans_.Display->Cursors->EnableOnChange(); }
void TTransMenuLink::SetCursorLeftSample(int32_t v) { trans_.Display->Cursors->SetLeftCursorSampleNr(v); }
void TTransMenuLink::SetCursorRightSample(int32_t v) { trans_.Display->Cursors->SetRightCursorSampleNr(v); }
void TTransMenuLink::SetCursorVolts(Extended left, Extended right) {
  trans_.Display->Cursors->SetLeftCursorVoltValue(left);
  trans_.Display->Cursors->SetRightCursorVoltValue(right);
}
void TTransMenuLink::StartButtonClick() { trans_.StartButtonClick(); }
void TTransMenuLink::StopButtonClick() { trans_.StopButtonClick(); }
void TTransMenuLink::ShowRecordStart() { trans_.ShowRecordStart(); }
void TTransMenuLink::DrawChannels() { trans_.DrawChannels(); }
void TTransMenuLink::DrawReferences() { trans_.DrawReferences(); }
void TTransMenuLink::FormResize() { trans_.FormResize(); }
// The tag goes on the button before the click handler runs, since the handler is passed only the
// channel.
void TTransMenuLink::FullViewButtonClick(int ch, int tag) {
  if (ch < 1 || ch > 4) return;
  SetTag(trans_.FullViewBtns[size_t(ch)], tag);
  trans_.FullViewBtnClick(ch);
}
// A tag of 0 means the button keeps the one it has, and only its down state changes.
void TTransMenuLink::SetInterpolationButton(bool down, int tag) {
  if (tag != 0) SetTag(trans_.InterpolationButton, tag);
  trans_.InterpolationButton->SetDown(down);
}
void TTransMenuLink::SetShowRiseTime(bool on) {
  trans_.Display->GraphDisplay->SetShowRiseTime(on);
  trans_.Display->RepaintAll();
}
// The change is marked as pending first, so that the mark is already there when EnableOnChange
// runs.
void TTransMenuLink::ScrollBarReportChange() {
  trans_.ScrollBar->ChangePending = true;
  trans_.ScrollBar->EnableOnChange();
}
void TTransMenuLink::SetTransCaption() { trans_.SetTransCaption(false); }
void TTransMenuLink::StoreCursorValues() { trans_.StoreCursorValues(); }
int TTransMenuLink::ValuesWindowChannel() { return trans_.TransValuesWindow()->ActiveChannel; }
void TTransMenuLink::ShowValuesWindow() { trans_.TransValuesWindow()->show(); }
void TTransMenuLink::CloseValuesWindow() {
  // Only a shown values window closes: closing it chooses no cursors.
  if (trans_.TransValuesWindow()->isVisible()) trans_.TransValuesWindow()->close();
}
void TTransMenuLink::SetValuesWindowCaption(const std::string &caption) {
  trans_.TransValuesWindow()->setWindowTitle(LangText::Decode(caption));
}

// Needs both the oscilloscope window and an attached context, and does nothing otherwise. Meant to
// run once: each further call would connect every unit label again, and one right click would then
// ask for the popup more than once.
void TTransMenuLink::BorrowScopePopups() {
  if (!Scope || !ctx_) return;
  TTrans &t = trans_;
  for (int c = 1; c <= 4; ++c) {
    t.Display->SetVertPopupMenu(c, Scope->ChannelAdjustMenu);
    t.Display->VerticalAxes[size_t(c)]->installEventFilter(this);
    QLabel *label = t.UnitLabels[size_t(c)];
    label->installEventFilter(this);
    // With this policy Qt emits customContextMenuRequested for the label, which has no popup of
    // its own to show.
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    // The channel's menu is no more to be had here than from the menu bar
    // while a recording runs.
    connect(label, &QWidget::customContextMenuRequested, this, [this, label](const QPoint &p) {
      if (!trans_.StopButtonEnabled()) Scope->ChannelAdjustMenu->popup(label->mapToGlobal(p));
    });
    t.FullViewBtns[size_t(c)]->installEventFilter(this);
  }
  t.Display->SetCursorPopupMenu(Scope->CursorsMenu);
  // Any of these three widgets may receive the right click on the plot, so each is watched.
  for (QWidget *w : std::initializer_list<QWidget *>{t.Display->GraphDisplay, t.Display->Cursors, t.Display->ZoomBox})
    w->installEventFilter(this);
  t.Readout->SetMathPopupMenu(Scope->MathMenu);
  t.CommentButton->SetPopupMenu(Scope->RemoveMemosMenu);
  t.CommentButton->installEventFilter(this);
}

void TTransMenuLink::SetViewPopups() {
  if (!Scope) return;
  for (int c = 1; c <= 4; ++c) trans_.FullViewBtns[size_t(c)]->SetPopupMenu(Scope->VertViewMenu);
}

// Sees the events of the whole application, so each test has to narrow them down to this window or
// to one of its controls. Returning true swallows an event; the base call at the end lets it go on
// to its widget.
bool TTransMenuLink::eventFilter(QObject *watched, QEvent *event) {
  const bool right = event->type() == QEvent::ContextMenu ||
                     (event->type() == QEvent::MouseButtonPress &&
                      static_cast<QMouseEvent *>(event)->button() == Qt::RightButton);
  // While a recording runs its menus are locked: no popup of the plot, the
  // axes, the labels or the buttons may change anything either.
  const bool rightButton = (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) &&
                           static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
  // isWidgetType guards the cast, as the application also delivers events to objects that are not
  // widgets. isAncestorOf does not count the window itself, hence the separate comparison.
  if ((right || rightButton) && main_.TransRecording && watched->isWidgetType() &&
      (watched == &trans_ || trans_.isAncestorOf(static_cast<QWidget *>(watched))))
    return true;
  // The filter runs before the widget handles the event, so the source is in place when the popup
  // opens. A right press on the axis of channel 3 stores {pcVertAxis, mwTrans, 3} in
  // ChannelAdjustMenu.
  if (right && ctx_) {
    TScopeMenus &m = ctx_->Menus.Scope;
    const TTrans &t = trans_;
    for (int c = 1; c <= 4; ++c) {
      if (watched == t.Display->VerticalAxes[size_t(c)]) m.ChannelAdjustMenu.PopupComponent = {pcVertAxis, mwTrans, c};
      if (watched == t.UnitLabels[size_t(c)]) m.ChannelAdjustMenu.PopupComponent = {pcUnitLabel, mwTrans, c};
      if (watched == t.FullViewBtns[size_t(c)]) m.VertViewMenu.PopupComponent = {pcViewButton, mwTrans, c};
    }
    // The plot belongs to no single channel, so the channel number is 0. The cursor and math menus
    // are given the same source.
    if (watched == t.Display->GraphDisplay || watched == t.Display->Cursors || watched == t.Display->ZoomBox)
      m.CursorsMenu.PopupComponent = m.MathMenu.PopupComponent = {pcGraph, mwTrans, 0};
    if (watched == t.CommentButton) m.RemoveMemosMenu.PopupComponent = {pcCommentButton, mwTrans, 0};
  }
  return QObject::eventFilter(watched, event);
}
