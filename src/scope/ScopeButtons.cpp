// The tool buttons of the scope's button bar. Almost all of them only change
// the settings; the settings' change event reaches the driver and, through
// UpdateButtons, puts the buttons into the state the settings hold.
#include <QAction>
#include <QMenu>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/MemoPaintBox.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SampleCommentMemo.h"
#include "scope/Scope.h"
#include "scope/ScopeAutoSetup.h"
#include "scope/ScopeHostBridge.h"
#include "scope/ScopeZoom.h"
#include "scope/TraceWindowLook.h"
#include "shared/Global.h"

namespace {

// Slot 0 is skipped in the search, so 0 can mean "not one of these buttons" and any other result
// is the channel number itself.
int IndexIn(const std::array<TOwnSpeedButton *, 5> &buttons, const QObject *sender) {
  for (int c = 1; c <= 4; ++c)
    if (buttons[size_t(c)] == sender) return c;
  return 0;
}

// Showing a Qt menu emits aboutToShow, so the button has to be stored as PopupComponent before
// popup() for a handler of that signal to find it.
void PopupAtLowerRight(QMenu *menu, QWidget *button) {
  if (!menu || !button) return;
  menu->setProperty("PopupComponent", QVariant::fromValue<QObject *>(button));
  menu->popup(button->mapToGlobal(QPoint(button->width(), button->height())));
}

}  // namespace

// The sender's tag is the channel; a tag outside 1 to 4 is ignored, so the settings are never
// asked for a channel they lack.
void TScope::AutoButtonClick(QObject *Sender) {
  const int c = TagOf(Sender);
  if (c < 1 || c > 4) return;
  TSettings &s = *main_->Setting;
  s.SetAutoRanging(c, !s.GetAutoRanging(c));
}

void TScope::InvertButtonClick(QObject *Sender) {
  const int c = TagOf(Sender);
  if (c < 1 || c > 4) return;
  TSettings &s = *main_->Setting;
  s.SetInvert(c, s.GetInvert(c) == itInvertOn ? itInvertOff : itInvertOn);
  UpdateDisplay();
}

// Coupling 0 becomes 1, and any other coupling goes back to 0.
void TScope::CouplingButtonClick(QObject *Sender) {
  const int c = TagOf(Sender);
  if (c < 1 || c > 4) return;
  TSettings &s = *main_->Setting;
  s.SetCoupling(c, s.GetCoupling(c) == 0 ? 1 : 0);
}

// Plays a click from a chosen view: the tag names the view to step on from, not the one wanted, so
// tag 1 gives view 2 and tag 0 or 4 gives view 1.
void TScope::FullViewButtonClick(int ch, int tag) {
  if (ch < 1 || ch > 4) return;
  SetTag(FullViewButtons[ch], tag);
  FullViewButtonClick(FullViewButtons[ch]);
}

// Steps the channel through four views: 1 the full range, 2 the range squeezed into the upper
// half, 3 into the lower half, 4 the user's own offset and gain. For view 2 at sensitivity 8,
// offset 4 and gain 0.5 put +8 at 8 * 0.5 + 4 = 8 and -8 at 0.
void TScope::FullViewButtonClick(QObject *Sender) {
  const int a = IndexIn(FullViewButtons, Sender);
  if (a == 0) return;
  TSettings &s = *main_->Setting;
  const int view = TagOf(Sender);
  const int next = view > 3 ? 1 : view + 1;
  const Extended off = s.GetOffset(a), gain = s.GetGain(a), sens = s.GetSensitivity(a);
  const bool full = off == 0 && gain == 1;
  const bool topView = off == sens * 0.5L && gain == 0.5L;
  const bool bottomView = off == sens * -0.5L && gain == 0.5L;
  // Only a view that matches none of the three presets is kept as the user's own; otherwise
  // cycling would overwrite it with a preset and view 4 would have nothing to return to. The exact
  // comparison works because the presets below are set with the same expressions.
  if (!full && !topView && !bottomView) {
    State.UserViewOffset[a] = off;
    State.UserViewGain[a] = gain;
  }
  s.HoldNotification();
  switch (next) {
    case 1: s.SetOffset(a, 0); s.SetGain(a, 1); break;
    case 2: s.SetOffset(a, sens * 0.5L); s.SetGain(a, 0.5L); break;
    case 3: s.SetOffset(a, sens * -0.5L); s.SetGain(a, 0.5L); break;
    default: s.SetOffset(a, State.UserViewOffset[a]); s.SetGain(a, State.UserViewGain[a]); break;
  }
  // Tag 0 makes the next button update load the new view's glyph.
  SetTag(FullViewButtons[a], 0);
  // Released only after the tag is cleared, so that a button update set off by the new offset and
  // gain already finds tag 0.
  s.ReleaseNotification();
  UpdateDisplay();
}

void TScope::CommentButtonClick(QObject *) {
  TSampleCommentMemo *m = Display->MemoComponent->AddMemo(Display->MemoPaintBox);
  if (!m) return;
  // The template is copied first, so the caption set below stands whatever the template holds.
  m->CopyFrom(*Display->MemoTemplate);
  switch (main_->asApplicationSetting->lAppLanguage()) {
    case lRussian:
      m->SetCaption({LangText::Decode("\xCA\xEE\xEC\xEC\xE5\xED\xF2 ") +
                     QString::number(Display->MemoComponent->MemoCount())});
      break;
    case lEnglish: case lNederlands: case lDeutsch: case lFrancais: case lItaliano: case lEspanol:
    case lChinese: case lJapanese: case lYugoslavian: case lDanish: case lNorwegian:
      m->SetCaption({"Memo " + QString::number(Display->MemoComponent->MemoCount())});
      break;
    default:
      // Languages without a word of their own get the English one rather
      // than an empty label nobody can find.
      m->SetCaption({"Memo " + QString::number(Display->MemoComponent->MemoCount())});
      break;
  }
  m->SetVisible(true);
  Display->MemoPaintBox->show();
  Display->MemoPaintBox->setEnabled(true);
  Display->RepaintAll();
}

// Any mode other than continuous, one shot included, goes to continuous; only continuous goes to
// hold.
void TScope::HoldRunButtonClick(QObject *) {
  TSettings &s = *main_->Setting;
  if (s.amAcquisitionMode() != amContinuous) {
    HoldRunButton->setToolTip(LangText::AppQ(24487));
    s.SetAcquisitionMode(amContinuous);
  } else {
    HoldRunButton->setToolTip(LangText::AppQ(24598));
    s.SetAcquisitionMode(amHold);
  }
}

void TScope::OneShotButtonClick(QObject *) {
  TSettings &s = *main_->Setting;
  // A click while one shot is already set changes no setting; the button is just kept down, so
  // that the click cannot leave it up in that mode.
  if (s.amAcquisitionMode() == amOneShot) {
    OneShotButton->SetDown(true);
    return;
  }
  s.SetAcquisitionMode(amOneShot);
  OneShotButton->SetDown(true);
}

void TScope::TimebaseFullViewButtonClick(QObject *) {
  CycleTimebaseFullView(State, *main_->Setting, *host_);
}

void TScope::TriggerButtonClick(QObject *) { PopupAtLowerRight(TriggerMenu, TriggerButton); }
void TScope::MathButtonClick(QObject *) { PopupAtLowerRight(MathMenu, MathButton); }

void TScope::CopyToRefButtonClick(QObject *) {
  main_->StoreReferences(1);
  if (main_->HoldsRecord(1) || !main_->Hardware->bInstrumentPresent) UpdateDisplay();
  Display->RepaintAll();
}

void TScope::RefButtonClick(QObject *) {
  // The mode is built from the state of the reference buttons together, so it does not matter
  // which of them was clicked.
  main_->Setting->SetReferenceMode(ReferenceModeOfButtons([this](int r) { return RefButtons[r]->Down(); }));
}

void TScope::ReadWavButtonClick(QObject *) { ReadWaveform({}); }

// Measuring stops before the read and starts again after it, also when nothing was read. An empty
// datFile leaves the file to OpenDataFile, a name is read directly.
void TScope::ReadWaveform(const std::string &datFile) {
  TKV520 &hw = *main_->Hardware;
  const TSettings &s = *main_->Setting;
  hw.StopMeasurements();
  TMeasureMode channels = s.mMeasureMode();
  TReferenceMode references = s.rmReferenceMode();
  // Unless the setting asks for the current signals only, all channels of the instrument are
  // requested, one bit each: 2 channels give 3, 4 give 15. Another channel count leaves the mask
  // 0, and the test below then skips the read.
  if (!main_->asApplicationSetting->bReadCurrentSignals()) {
    int mask = 0;
    switch (hw.nChannels) {
      case 1: mask = 1; break;
      case 2: mask = 3; break;
      case 4: mask = 15; break;
      default: break;
    }
    channels = static_cast<TMeasureMode>(mask);
    references = static_cast<TReferenceMode>(mask);
  }
  if (channels != 0 || main_->asApplicationSetting->bReadCurrentSignals()) {
    if (datFile.empty()) main_->OpenDataFile(1, channels, references);
    else main_->ReadDataSet(1, datFile, channels, references);
  }
  hw.StartMeasurements();
}

void TScope::SaveWavButtonClick(QObject *) {
  main_->Hardware->StopMeasurements();
  main_->SaveDataFile(1);
  main_->Hardware->StartMeasurements();
}

void TScope::PrintButtonClick(QObject *) {
  // Not inside another print's wait: measuring stays as that print left it.
  if (!main_->PrintMayStart()) return;
  main_->Hardware->StopMeasurements();
  main_->PrintHardcopy(1);
  main_->Hardware->StartMeasurements();
}

void TScope::ZoomButtonClick(QObject *) {
  // The zoom box must lie on top to receive the mouse; when zoom ends, the cursors are raised to
  // the top again.
  if (ZoomButton->Down()) {
    Display->ZoomBox->show();
    Display->ZoomBox->raise();
    Display->ZoomBox->setCursor(Qt::OpenHandCursor);
  } else {
    if (main_->Setting->mMeasureMode() == mXY) main_->Hardware->StartMeasurements();
    Display->ZoomBox->hide();
    Display->Cursors->raise();
    Display->ZoomBox->unsetCursor();
  }
}

void TScope::EnvelopeButtonClick(QObject *) { main_->Setting->SetEnvelopeMode(EnvelopeButton->Down()); }

void TScope::AverageButtonClick(QObject *) {
  TSettings &s = *main_->Setting;
  s.SetAveragingNumber(AverageButton->Down() ? main_->ScopeAverageIndex : 0);
  // Averaging may still be 0 after the click, for instance when ScopeAverageIndex is 0; the button
  // then comes back up instead of showing averaging that is off.
  if (s.nAveragingNumber() == 0) AverageButton->SetDown(false);
}

void TScope::AutoSetupButtonClick(QObject *) { RunScopeAutoSetup(State, *main_->Setting, *host_); }

void TScope::UndoZoomMenuPopup() { Forward(mhUndoZoomMenuPopup, UndoZoomMenu); }

void TScope::UndoZoomMenuClick() { UndoScopeZoom(State, *main_->Setting, *host_); }

void TScope::RemoveAllMemosClick() {
  // The menu code removes the comments of whichever window opened the popup.
  if (MenuForwards[mhRemoveAllMemos]) {
    Forward(mhRemoveAllMemos, RemoveAllMemos);
    return;
  }
  // With no forward set for this menu item, the window clears its own comments.
  Display->MemoComponent->Clear();
  Display->MemoPaintBox->update();
  Display->RepaintAll();
}
