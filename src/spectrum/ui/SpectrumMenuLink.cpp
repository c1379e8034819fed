#include "spectrum/ui/SpectrumMenuLink.h"

#include <QMenu>
#include <cmath>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>

#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SizableScrollBar.h"
#include "controls/MemoLayer.h"
#include "controls/VerticalAxis.h"
#include "menus/MenuCaptions.h"
#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "menus/MenuSpectrum.h"
#include "controls/ReadoutBar.h"
#include "menus/QtMenuAdapter.h"
#include "shared/Settings.h"
#include "spectrum/ui/Spectrum.h"

TSpectrumMenuLink::TSpectrumMenuLink(TSpectrum &spectrum) : QObject(&spectrum), spectrum_(spectrum) {}

TSpectrumMenuLink::~TSpectrumMenuLink() {
  if (ctx_ && ctx_->Spectrum == this) ctx_->Spectrum = nullptr;
}

bool TSpectrumMenuLink::Built() const { return ctx_ && ctx_->Menus.Spectrum.MainMenu.Count() > 9; }

void TSpectrumMenuLink::Attach() {
  TMainWindow *main = spectrum_.Main();
  if (ctx_ || !main->Hosts || !main->Hosts->Menus) return;
  ctx_ = &main->Hosts->Menus->Context();
  ctx_->Spectrum = this;
  // The window's own handlers; others (the voltmeter's) go on as before.
  auto previous = std::move(ctx_->ForeignClick);
  ctx_->ForeignClick = [this, previous](THandlerId id, TMenuItem &item) {
    if (id == hSpectrumTHDMenuItemClick)
      spectrum_.THDMenuItemClick(item);
    else if (previous)
      previous(id, item);
  };
  adapter_ = std::make_unique<TQtMenuAdapter>(*ctx_, [](std::string_view s) { return LangText::Decode(s); });
  adapter_->OnAfterClick = [this](TMenuItem &item) {
    // "Undo last zoom" of the shared popup serves this window's steps.
    const TMenuItem &undo = ctx_->Menus.Scope.UndoZoomMenu;
    if (item.Parent() == &undo && undo.PopupComponent.Window == mwSpectrum) spectrum_.UndoZoom();
  };
}

void TSpectrumMenuLink::BuildMenuBar() {
  if (!Built() || barBuilt_) return;
  barBuilt_ = true;
  TSpectrumMenus &m = ctx_->Menus.Spectrum;
  adapter_->FillMenuBar(spectrum_.MainMenu, mwSpectrum);
  spectrum_.HorizontalPopup = adapter_->CreatePopup(m.HorizontalMenu, &spectrum_);
  spectrum_.VertPopup = adapter_->CreatePopup(m.VertMenu, &spectrum_);
  spectrum_.THDPopup = adapter_->CreatePopup(m.THDMenu, &spectrum_);
  spectrum_.AveragePopup = adapter_->CreatePopup(m.AverageMenu, &spectrum_);
  spectrum_.Display->SetHorPopupMenu(spectrum_.HorizontalPopup);
  spectrum_.ScrollBar->SetPopupMenu(spectrum_.HorizontalPopup);
  for (int c = 1; c <= 4; ++c) {
    spectrum_.Display->SetVertPopupMenu(c, spectrum_.VertPopup);
    spectrum_.Display->VerticalAxes[c]->installEventFilter(this);
    QLabel *label = spectrum_.UnitLabels[c];
    label->installEventFilter(this);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this,
            [this, label](const QPoint &p) { spectrum_.VertPopup->popup(label->mapToGlobal(p)); });
  }
  // The zoom and comment buttons share the scope's popups; opened from here
  // they act on this window.
  TScopeMenus &scope = ctx_->Menus.Scope;
  QMenu *undoZoom = adapter_->CreatePopup(scope.UndoZoomMenu, &spectrum_);
  QMenu *removeMemos = adapter_->CreatePopup(scope.RemoveMemosMenu, &spectrum_);
  adapter_->OnBeforePopup = [this](TMenuItem &root) {
    TScopeMenus &sm = ctx_->Menus.Scope;
    TSpectrumMenus &sp = ctx_->Menus.Spectrum;
    if (&root == &sp.VertMenu) SpectrumVertMenuPopup(*ctx_);
    // The averaging and harmonics popups check what the Measure menu's lists check.
    if (&root == &sp.AverageMenu) {
      const int chosen = spectrum_.Main()->Setting->nFFTAveragingNumber();
      for (int k = 0; k < root.Count(); ++k) root[k].Checked = k == chosen;
    }
    if (&root == &sp.THDMenu && root.Count() > 0 && sp.MainMenu[1].Count() > 14) {
      TMenuItem &list = sp.MainMenu.At({1, 14});
      InitSpectrumMenuPopup(*ctx_, list);
      for (int k = 0; k < root[0].Count() && k < list.Count(); ++k) root[0][k].Checked = list[k].Checked;
    }
    if (&root == &sm.UndoZoomMenu) sm.UndoZoomMenu.PopupComponent = {pcZoomButton, mwSpectrum, 0};
    if (&root == &sm.RemoveMemosMenu) sm.RemoveMemosMenu.PopupComponent = {pcCommentButton, mwSpectrum, 0};
  };
  spectrum_.THDButton->SetPopupMenu(spectrum_.THDPopup);
  spectrum_.AveragingButton->SetPopupMenu(spectrum_.AveragePopup);
  spectrum_.ZoomButton->SetPopupMenu(undoZoom);
  spectrum_.CommentButton->SetPopupMenu(removeMemos);
  spectrum_.Readout->SetHorPopupMenu(spectrum_.HorizontalPopup);
  spectrum_.Readout->SetMathPopupMenu(spectrum_.WindowMenu);
  spectrum_.Readout->SetAveragingPopupMenu(spectrum_.AveragePopup);
}

void TSpectrumMenuLink::ApplyStates() {
  if (!Built()) return;
  TMenuItem &main = ctx_->Menus.Spectrum.MainMenu;
  const TSettings &s = *spectrum_.Main()->Setting;
  for (int c = 1; c <= 4; ++c) main[c + 1].Enabled = s.TraceActive[c];
  // Nothing is offered of the channels and references the instrument lacks.
  const TKV520 *hw = spectrum_.Main()->Hardware;
  const int n = hw ? hw->nChannels : 2;
  if (n == 1) {
    main.At({0, 4, 0}).Visible = false;
    for (int k = 0; k <= 5; ++k) main[1][k].Visible = false;
  }
  for (int c = std::max(n, 2) + 1; c <= 4; ++c) main[1][c - 1].Visible = false;
  for (int c = n + 1; c <= 4; ++c) {
    main[c + 1].Visible = false;
    main[8][c + 1].Visible = false;
  }
  // The run command reads as what it does; a single measurement is taken in hold.
  const bool running = s.amAcquisitionMode() == amContinuous;
  main[1][6].Caption = ctx_->MText(running ? 2144 : 2108);
  main[1][7].Enabled = !running;
  // Double rate samples channel 1 alone: its top frequency only then.
  main.At({6, 0, 0}).Enabled = !(hw && hw->bHasDoubleRate) || s.mMeasureMode() == mCh1;
  // A view offset needs a zoomed view.
  const bool zoomed = std::fabs(s.rSpectrumHorGain() - 1) >= 0.01L;
  main[6][3].Enabled = zoomed;
  if (ctx_->Menus.Spectrum.HorizontalMenu.Count() > 3) ctx_->Menus.Spectrum.HorizontalMenu[3].Enabled = zoomed;
  if (barBuilt_) adapter_->RefreshMenuBar(spectrum_.MainMenu, mwSpectrum);
}

void TSpectrumMenuLink::CaptionPopups() {
  if (!ctx_) return;
  // The captions in the language now in use (they were set once at start).
  if (Built()) {
    CaptionSpectrumMenus(*ctx_);
    ApplyStates();
    CaptionSpectrumPopups(*ctx_);
    if (ctx_->Menus.Scope.UndoZoomMenu.Count() > 0) ctx_->Menus.Scope.UndoZoomMenu[0].Caption = ctx_->MText(8251);
  }
  if (barBuilt_) adapter_->RefreshMenuBar(spectrum_.MainMenu, mwSpectrum);
  // The comment labels' popup has the scope's texts.
  CaptionScopeCommentPopup(*ctx_);
  const TMenuItem &p = ctx_->Menus.Scope.CommentPopup;
  spectrum_.Display->MemoLayer->CaptionPopup([&](int i, int k) { return PopupItemText(*adapter_, p, i, k); });
}

bool TSpectrumMenuLink::eventFilter(QObject *watched, QEvent *event) {
  const bool right = event->type() == QEvent::ContextMenu ||
                     (event->type() == QEvent::MouseButtonPress &&
                      static_cast<QMouseEvent *>(event)->button() == Qt::RightButton);
  if (right && ctx_) {
    TMenuItem &v = ctx_->Menus.Spectrum.VertMenu;
    for (int c = 1; c <= 4; ++c) {
      if (watched == spectrum_.Display->VerticalAxes[c]) v.PopupComponent = {pcVertAxis, mwSpectrum, c};
      if (watched == spectrum_.UnitLabels[c]) v.PopupComponent = {pcUnitLabel, mwSpectrum, c};
    }
  }
  return QObject::eventFilter(watched, event);
}

void TSpectrumMenuLink::SetTraceShown(int trace, bool shown) {
  if (trace >= 1 && trace <= 8) spectrum_.Display->GraphDisplay->TraceShown[trace] = shown;
}
bool TSpectrumMenuLink::TraceShown(int trace) {
  return trace >= 1 && trace <= 8 && spectrum_.Display->GraphDisplay->TraceShown[trace];
}
void TSpectrumMenuLink::RepaintAll() { spectrum_.Display->RepaintAll(); }
void TSpectrumMenuLink::RepaintCursors() { spectrum_.Display->Cursors->update(); }
void TSpectrumMenuLink::CommentButtonClick() { spectrum_.CommentButtonClick(); }
int TSpectrumMenuLink::MemoCount() { return spectrum_.Display->MemoComponent->MemoCount(); }
void TSpectrumMenuLink::ClearMemos() {
  spectrum_.Display->MemoComponent->Clear();
  spectrum_.Display->MemoPaintBox->update();
}
int TSpectrumMenuLink::ZoomStepCount() { return spectrum_.ZoomStepCount; }
void TSpectrumMenuLink::StoreCursorValues() { spectrum_.StoreCursorSettings(); }
void TSpectrumMenuLink::UpdateFromSettings() { spectrum_.UpdateFromSettings(); }
int TSpectrumMenuLink::ValuesWindowChannel() { return spectrum_.CursorChannel; }
void TSpectrumMenuLink::ShowValuesWindow() {
  if (ISpectrumValuesWindow *v = spectrum_.ValuesWindow(); v && v->Form()) v->Form()->show();
}
void TSpectrumMenuLink::CloseValuesWindow() {
  // Only a shown values window closes: closing it chooses no cursors.
  if (ISpectrumValuesWindow *v = spectrum_.ValuesWindow(); v && v->Form() && v->Form()->isVisible()) v->Form()->close();
}
const TSettings *TSpectrumMenuLink::ShownRecord() { return spectrum_.ShownSetting(); }
int32_t TSpectrumMenuLink::CursorLeftSample() { return spectrum_.Display->Cursors->LeftCursorSampleNr(); }
void TSpectrumMenuLink::SetCursorLeftSample(int32_t s) { spectrum_.Display->Cursors->SetLeftCursorSampleNr(s); }
void TSpectrumMenuLink::SetCursorRightSample(int32_t s) { spectrum_.Display->Cursors->SetRightCursorSampleNr(s); }
void TSpectrumMenuLink::SetCursorVolts(Extended left, Extended right) {
  spectrum_.Display->Cursors->SetLeftCursorVoltValue(left);
  spectrum_.Display->Cursors->SetRightCursorVoltValue(right);
}
bool TSpectrumMenuLink::Showing() { return spectrum_.isVisible(); }
// The menus ask for the spectrum again after their change: the record on
// screen is processed again where the change concerns it, and drawn.
void TSpectrumMenuLink::NewMeasurement() { spectrum_.Refresh(); }
void TSpectrumMenuLink::DrawSpectrum() { spectrum_.DrawSpectrum(); }
void TSpectrumMenuLink::THDButtonClick() { spectrum_.THDButtonClick(); }
void TSpectrumMenuLink::ScrollBarReportChange() { spectrum_.ScrollBarChange(); }
// The record-length marks show the length chosen, also before a record of it.
int32_t TSpectrumMenuLink::FFTLength() { return spectrum_.Engine().CalcFFTLength(); }
int32_t TSpectrumMenuLink::FFTLineCount() { return spectrum_.Engine().FFTLineCount; }
Extended TSpectrumMenuLink::LineSpacing() { return spectrum_.LineSpacing(); }
// The lines on screen are those of the record shown; a record of the new
// length brings its own.
void TSpectrumMenuLink::RecalcFFTLength() {}
void TSpectrumMenuLink::SetRefSpectrumPending(int r, bool pending) {
  if (r >= 1 && r <= 4) spectrum_.RefSpectrumPending[r] = pending;
}
// The dB floor changed: the record on screen is processed again under it
// (a DFT shown too), once for all the signals asked for.
void TSpectrumMenuLink::RebuildDBDisplay(int) { spectrum_.Refresh(); }
std::span<const TMenuItemContent> TSpectrumMenuLink::HarmonicsContents() { return spectrum_.HarmonicsContents; }
