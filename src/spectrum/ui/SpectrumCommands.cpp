// The spectrum window's commands: its buttons, zoom, views, axis drags,
// cursors and the channel choice by double click.
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "app/AppGlobals.h"
#include "app/AppMenuDialogs.h"
#include "app/MainWindow.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SizableScrollBar.h"
#include "scope/TraceWindowLook.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/SpectrumTable.h"
#include "spectrum/SpectrumView.h"
#include "spectrum/ui/FFTWindowDlg.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/SpectrumValuesWindow.h"
#include "spectrum/ui/THDDlg.h"

// Any mode but continuous counts as stopped here, so a click goes to hold from continuous and back
// to continuous from hold or one shot alike.
void TSpectrum::HoldRunButtonClick() {
  TSettings &s = *main_->Setting;
  if (s.amAcquisitionMode() == amContinuous) {
    s.SetAcquisitionMode(amHold);
  } else {
    // The view stays (a sweep's range set while held): a record of other
    // lines takes it over in proportion when it is processed.
    s.SetAcquisitionMode(amContinuous);
  }
}

// With no averaging, one shot is the acquisition mode of that name. With averaging, a single
// record would not fill the average, so the window runs continuously and StopAfterAveraging asks
// for the stop once the average is complete. The averaging number is clamped to 0..19 before it
// indexes the table of counts.
void TSpectrum::OneShotButtonClick() {
  TSettings &s = *main_->Setting;
  const int32_t count = AveragingCounts[std::clamp(s.nFFTAveragingNumber(), 0, 19)];
  if (count == 1 && s.amAcquisitionMode() == amOneShot) {
    // A second click while one shot is already set changes no setting; the button is only put down
    // again so that it keeps showing the mode.
    OneShotButton->SetDown(true);
    return;
  }
  if (count == 1) {
    main_->StopAfterAveraging = false;
    s.SetAcquisitionMode(amOneShot);
    OneShotButton->SetDown(true);
  } else {
    // The count restarts before the run begins, so the average is gathered from its first record
    // and does not finish a partly filled one. Both this and the stop flag are in place before the
    // mode changes.
    FFTAverageCount = 0;
    main_->StopAfterAveraging = true;
    s.SetAcquisitionMode(amContinuous);
  }
}

void TSpectrum::WindowButtonClick() {
  TWindowType wt = main_->Setting->wtWindowtype();
  // wt is altered only when the dialog is accepted, so a cancelled dialog leaves the setting and
  // the spectrum as they were.
  if (ChooseFFTWindow(wt)) {
    main_->Setting->SetWindowtype(wt);
    Refresh();
    UpdateFromSettings();
  }
}

bool TSpectrum::ChooseFFTWindow(TWindowType &wt) {
  TFFTWindowDlg dlg(*engine_, wt, this);
  PlaceDialogNearControl(this, &dlg);
  if (dlg.exec() != QDialog::Accepted) return false;
  wt = dlg.SelectedWindow;
  return true;
}

std::optional<std::string> TSpectrum::SpectrumTable() {
  const TSpectrumTableSource src{engine_.get(), main_->Setting, main_->MeasurementSetting, main_->ReferenceSetting};
  return SpectrumTableText(src);
}

void TSpectrum::THDButtonClick() {
  // The record on screen in its own units, in the form chosen.
  TTHDDlg dlg(*engine_, Shown(), main_->Hardware ? main_->Hardware->nChannels : 2, this);
  // This has to come before exec(), which does not return until the dialog is closed.
  EnableThdPrint(dlg);
  PlaceDialogNearControl(this, &dlg);
  dlg.exec();
}

void TSpectrum::CopyToRefButtonClick() {
  main_->StoreReferences(4);
  // The references are computed from the samples just stored, in the mode
  // on screen (a DFT too).
  Refresh();
  Display->RepaintAll();
}

void TSpectrum::RefButtonClick() {
  TSettings &s = *main_->Setting;
  s.SetReferenceMode(ReferenceModeOfButtons([this](int r) { return RefBtns[r]->Down(); }));
  // Traces 5 to 8 are references 1 to 4, hence k - 4: trace 6 belongs to RefSpectrumPending[2].
  for (int k = 5; k <= 8; ++k) {
    Display->GraphDisplay->TraceShown[k] = s.TraceActive[k];
    if (s.TraceActive[k]) RefSpectrumPending[k - 4] = false;
  }
  Display->GraphDisplay->Repaint();
}

// Measuring is stopped around the file dialogue and started again on every path, also when the
// channel count matches no case and no file is opened. Without hardware two channels are assumed.
void TSpectrum::ReadWavButtonClick() {
  TKV520 *hw = main_->Hardware;
  if (hw) hw->StopMeasurements();
  const TSettings &s = *main_->Setting;
  const int n = hw ? hw->nChannels : 2;
  if (main_->asApplicationSetting->bReadCurrentSignals())
    main_->OpenDataFile(4, s.mMeasureMode(), s.rmReferenceMode());
  else if (n == 1 || n == 2 || n == 4) {
    // One bit stands for each channel, so 1, 2 and 4 channels give 1, 3 and 15. The same value
    // serves as measure mode and as reference mode, which asks for all signals and all references
    // of the device.
    const int v = n == 1 ? 1 : n == 2 ? 3 : 15;
    main_->OpenDataFile(4, static_cast<TMeasureMode>(v), static_cast<TReferenceMode>(v));
  }
  if (hw) hw->StartMeasurements();
}

void TSpectrum::SaveWavButtonClick() {
  if (main_->Hardware) main_->Hardware->StopMeasurements();
  main_->SaveDataFile(4);
  if (main_->Hardware) main_->Hardware->StartMeasurements();
}

void TSpectrum::PrintButtonClick() {
  // Not inside another print's wait: measuring stays as that print left it.
  if (!main_->PrintMayStart()) return;
  if (main_->Hardware) main_->Hardware->StopMeasurements();
  main_->PrintHardcopy(4);
  if (main_->Hardware) main_->Hardware->StartMeasurements();
}

// The button's state is read, not toggled, so it must already have changed when this runs. The
// zoom box and the memo layer share the display area: the box is raised to receive the mouse, and
// the memo layer goes back on top when zooming ends.
void TSpectrum::ZoomButtonClick() {
  if (ZoomButton->Down()) {
    Display->ZoomBox->show();
    Display->ZoomBox->raise();
    Display->ZoomBox->setCursor(Qt::PointingHandCursor);
  } else {
    Display->ZoomBox->hide();
    Display->MemoPaintBox->raise();
    Display->ZoomBox->unsetCursor();
  }
}

// Turns the box drawn by the user into gains and offsets. The view before the zoom is saved first,
// because UndoZoom needs the settings as they stand before the writes below.
void TSpectrum::DisplayStopZoom() {
  TSettings &s = *main_->Setting;
  const int n = main_->Hardware ? main_->Hardware->nChannels : 2;
  // The count is raised before the slot is written, so zooms fill slots 1 to 9. With nine stored,
  // a further zoom still takes effect but its starting view is not recorded, and undo then returns
  // to the view before the ninth stored zoom.
  if (ZoomStepCount < 9) {
    ++ZoomStepCount;
    TSpectrumZoomStep &z = ZoomSteps[ZoomStepCount];
    for (int c = 1; c <= std::min(n, 4); ++c) {
      z.Gains[c] = s.GetSpectrumGain(c);
      z.Offsets[c] = s.GetSpectrumOffset(c);
    }
    z.HorGain = s.rSpectrumHorGain();
    z.HorOffset = s.lSpectrumHorOffset();
  }
  Display->ZoomBox->hide();
  TZoomBox *box = Display->ZoomBox;
  const Extended spacing = LineSpacing();
  const int32_t offset = spacing > 0 ? static_cast<int32_t>(Round(box->ZoomHorStart / spacing)) : 0;
  s.HoldNotification();
  for (int c = 1; c <= std::min(n, 4); ++c) {
    if (!s.TraceActive[c]) continue;
    // The box measures offsets on the shown record's range; the factor converts them to the live
    // range on which the settings keep them.
    const Extended g = box->ZoomGains[c], z = box->ZoomOffsets[c] * LiveOverShown(c);
    if (g <= MaxAxisGain) {
      s.SetSpectrumOffset(c, z);
      s.SetSpectrumGain(c, g);
    } else {
      // When the gain is cut to the limit, the offset shrinks by the same ratio to match. At a
      // gain of twice MaxAxisGain, an offset of 6 is stored as 3.
      s.SetSpectrumOffset(c, MaxAxisGain / g * z);
      s.SetSpectrumGain(c, MaxAxisGain);
    }
  }
  s.ReleaseNotification();
  // Never beyond two lines on screen.
  s.HoldNotification();
  s.SetSpectrumHorGain(std::min<Extended>(box->ZoomHorGain, SpectrumMaxGain(engine_->FFTLineCount, 1e12L)));
  // The offset stays on an existing line: with 1024 lines the highest is 1023. The inner max keeps
  // the upper bound at 0 when there are no lines, since std::clamp needs bounds in order.
  s.SetSpectrumHorOffset(std::clamp<int32_t>(offset, 0, std::max(engine_->FFTLineCount - 1, 0)));
  s.ReleaseNotification();
  Display->MemoPaintBox->raise();
  ZoomButton->SetDown(false);
}

// Writes back what DisplayStopZoom saved, for the same channels, including those not active during
// the zoom. Notifications are held so that the view changes as a whole and not channel by channel.
void TSpectrum::ApplyZoomStep(const TSpectrumZoomStep &z) {
  TSettings &s = *main_->Setting;
  const int n = main_->Hardware ? main_->Hardware->nChannels : 2;
  s.HoldNotification();
  for (int c = 1; c <= std::min(n, 4); ++c) {
    s.SetSpectrumGain(c, z.Gains[c]);
    s.SetSpectrumOffset(c, z.Offsets[c]);
  }
  s.SetSpectrumHorGain(z.HorGain);
  s.SetSpectrumHorOffset(z.HorOffset);
  s.ReleaseNotification();
}

// The top slot holds the view from before the latest recorded zoom, so it is applied first and
// dropped afterwards. The count does not go below zero.
void TSpectrum::UndoZoom() {
  ApplyZoomStep(ZoomSteps[ZoomStepCount]);
  if (ZoomStepCount >= 1) --ZoomStepCount;
}

void TSpectrum::AveragingButtonClick() {
  TSettings &s = *main_->Setting;
  s.SetFFTAveragingNumber(AveragingButton->Down() ? main_->SpectrumAverageIndex : 0);
  // Number 0 means no averaging, so the button comes up again if the remembered index is itself 0.
  if (s.nFFTAveragingNumber() == 0) AveragingButton->SetDown(false);
}

void TSpectrum::InterpolationButtonClick() {
  TApplicationSettings &a = *main_->asApplicationSetting;
  if (a.itSpectrumInterpolation() == itStep)
    a.SetSpectrumInterpolation(itLinear);
  else if (a.itSpectrumInterpolation() == itLinear)
    a.SetSpectrumInterpolation(itStep);
  // Only step and linear are exchanged; another interpolation is left alone and still shows the
  // button down.
  InterpolationButton->SetDown(a.itSpectrumInterpolation() != itStep);
  DrawSpectrum();
}

void TSpectrum::TimebaseFullViewButtonClick() {
  TSettings &s = *main_->Setting;
  s.HoldNotification();
  s.SetSpectrumHorOffset(0);
  s.ReleaseNotification();
  // The gain is set after the release, when the offset is already 0, so its change is announced
  // with the view starting at the first line.
  s.SetSpectrumHorGain(1.0);
}

void TSpectrum::CommentButtonClick() {
  TSampleCommentMemo *m = Display->MemoComponent->AddMemo(Display->MemoPaintBox);
  if (!m) return;
  // The template is copied before caption and visibility are set, so that the copy cannot replace
  // them.
  m->CopyFrom(*Display->MemoTemplate);
  m->SetCaption({"Memo " + QString::number(Display->MemoComponent->MemoCount())});
  m->SetVisible(true);
  Display->MemoPaintBox->show();
  Display->MemoPaintBox->setEnabled(true);
  Display->RepaintAll();
}

void TSpectrum::CouplingButtonClick(int ch) { main_->Setting->SetCoupling(ch, CouplingBtns[ch]->Down() ? 0 : 1); }

void TSpectrum::AutoButtonClick(int ch) { main_->Setting->SetAutoRanging(ch, AutoBtns[ch]->Down()); }

void TSpectrum::ProbeGainBtnClick(int ch) {
  TSettings &s = *main_->Setting;
  s.SetProbeX10(ch, !s.GetProbeX10(ch));
  main_->ApplyProbeFactor(ch);
  // The button is set from the setting read back, not from the value requested, so it shows what
  // the settings hold.
  ProbeGainBtns[ch]->SetDown(s.GetProbeX10(ch));
  ProbeGainBtns[ch]->setText(s.GetProbeX10(ch) ? "1:10" : "1:1");
}

// Steps through four views: full range, double gain, offset by one sensitivity, and the user's
// own. The button's Tag names the view shown, so Tag 2 leads to step 3, and Tag 4 wraps to step 1.
// A free view saved here comes back at step 4.
void TSpectrum::FullViewButtonClick(int ch) {
  TSettings &s = *main_->Setting;
  const Extended o = s.GetSpectrumOffset(ch), g = s.GetSpectrumGain(ch), sens = s.GetSensitivity(ch);
  // A free view is remembered as the user's before it is left.
  if (SpectrumViewState(o, g, sens) == 4) {
    UserViewOffsets[ch] = o;
    UserViewGains[ch] = g;
  }
  const int tag = FullViewBtns[ch]->property("Tag").toInt();
  const int step = tag >= 4 ? 1 : tag + 1;
  s.HoldNotification();
  switch (step) {
    case 1: s.SetSpectrumOffset(ch, 0); s.SetSpectrumGain(ch, 1); break;
    case 2: s.SetSpectrumOffset(ch, 0); s.SetSpectrumGain(ch, 2); break;
    case 3: s.SetSpectrumOffset(ch, sens); s.SetSpectrumGain(ch, 1); break;
    case 4: s.SetSpectrumOffset(ch, UserViewOffsets[ch]); s.SetSpectrumGain(ch, UserViewGains[ch]); break;
    default: break;
  }
  // The settings change brings the button to the view now shown.
  FullViewBtns[ch]->setProperty("Tag", 0);
  s.ReleaseNotification();
  DrawSpectrum();
}

void TSpectrum::DisplayStartAdjust(bool displayOrScrollBar) {
  TSettings &s = *main_->Setting;
  // The mode is tested before the hold below can change it, so a drag begun in continuous mode
  // does not start the timer even when it is then held.
  if (s.amAcquisitionMode() != amContinuous) AdjustTimer->start();
  // Long records at high rates would make the drag jerky: held meanwhile.
  adjustHeld_ = displayOrScrollBar && s.lRecordLength() > 4096 && s.rSampleFrequency() > 8192 &&
                s.amAcquisitionMode() != amHold;
  // The mode is remembered only when this drag really sets hold. Both limits are exclusive: a
  // record of exactly 4096 samples is not held, one of 8192 samples at a rate of 10000 is.
  if (adjustHeld_) {
    adjustSavedMode_ = s.amAcquisitionMode();
    s.SetAcquisitionMode(amHold);
  }
}

// Needs the same argument as the matching DisplayStartAdjust: ending a held drag with false would
// clear adjustHeld_ without giving the saved mode back.
void TSpectrum::DisplayStopAdjust(bool displayOrScrollBar) {
  AdjustTimer->stop();
  if (displayOrScrollBar && adjustHeld_) main_->Setting->SetAcquisitionMode(adjustSavedMode_);
  adjustHeld_ = false;
}

void TSpectrum::ScrollBarChange() {
  TSettings &s = *main_->Setting;
  s.HoldNotification();
  s.SetSpectrumHorGain(ScrollBar->rGain());
  s.SetSpectrumHorOffset(ScrollBar->nPosition());
  s.ReleaseNotification();
  DrawSpectrum();
}

void TSpectrum::DisplayVertAxisChange(QObject *sender) {
  int ch = 1;
  for (int i = 1; i <= 4; ++i)
    if (sender == Display->VerticalAxes[i]) ch = i;
  TSettings &s = *main_->Setting;
  TVerticalAxis *a = Display->VerticalAxes[ch];
  // The axis is on the record's range; the live view is kept on the live one.
  const Extended toLive = LiveOverShown(ch);
  // One value is written per call: the offset is compared only when the gain already agrees. An
  // axis that matches the settings writes nothing, which keeps an axis update made from the
  // settings from echoing back. With the live range twice the record's, an axis offset of 3 is
  // stored as 6.
  if (s.GetSpectrumGain(ch) != a->rGain())
    s.SetSpectrumGain(ch, a->rGain());
  else if (s.GetSpectrumOffset(ch) != a->rOffset() * toLive)
    s.SetSpectrumOffset(ch, a->rOffset() * toLive);
}

void TSpectrum::DisplayCursorsChange() {
  TSettings &s = *main_->Setting;
  const bool on = s.ctSpectrumCursorType() != ctNoCursors;
  // A mark of -1 stands for no cursor on the scroll bar.
  ScrollBar->SetCursorMark(1, on ? Display->Cursors->LeftCursorSampleNr() : -1);
  ScrollBar->SetCursorMark(2, on ? Display->Cursors->RightCursorSampleNr() : -1);
  // Stored before the values window is updated, so the block takes the positions as they were
  // placed and not levels moved by auto tracking.
  StoreCursorSettings();
  UpdateCursorValues();
}

void TSpectrum::StoreCursorSettings() {
  // Cursors off screen stand for whatever record the settings name, and
  // those not yet placed on the record the window shows for another one:
  // they are no choice of the user's.
  if (!isVisible() || main_->Setting->ctSpectrumCursorType() == ctNoCursors || !cursorsOnRecordShown_) return;
  const int a = CursorChannel;
  if (a < 1 || a > 4) return;
  TCursorSetting &cs = main_->Setting->CursorBlocks[cbSpectrum][a];
  cs.LeftVoltValue = Display->Cursors->LeftCursorVoltValue();
  cs.RightVoltValue = Display->Cursors->RightCursorVoltValue();
  cs.LeftSampleNr = Display->Cursors->LeftCursorPlace();
  cs.RightSampleNr = Display->Cursors->RightCursorPlace();
}

ISpectrumValuesWindow *TSpectrum::ValuesWindow() { return valuesWindow_.get(); }

void TSpectrum::UpdateCursorValues() {
  if (!valuesWindow_ || !valuesWindow_->isVisible() || updatingValues_) return;
  // Guards against re-entry: a cursor or window update that leads back here while the values are
  // exchanged returns at once.
  updatingValues_ = true;
  TVoltSampleCursors *c = Display->Cursors;
  TSpectrumValuesWindow &v = *valuesWindow_;
  v.LeftCursorLine = c->LeftCursorSampleNr();
  v.RightCursorLine = c->RightCursorSampleNr();
  v.LeftCursorValue = c->LeftCursorVoltValue();
  v.RightCursorValue = c->RightCursorVoltValue();
  SetValuesDecimals();
  v.UpdateValues();
  // Auto tracking may have moved the levels; the cursors follow the window.
  c->DisableOnChange();
  c->SetLeftCursorVoltValue(v.LeftCursorValue);
  c->SetRightCursorVoltValue(v.RightCursorValue);
  c->SetLeftCursorVoltValue(v.LeftCursorValue);
  c->SetLeftCursorSampleNr(v.LeftCursorLine);
  c->SetRightCursorSampleNr(v.RightCursorLine);
  c->SetLeftCursorSampleNr(v.LeftCursorLine);
  // Change events come back on only after the last setter, so moving the cursors here is not
  // reported as a change by the user.
  c->EnableOnChange();
  updatingValues_ = false;
}

void TSpectrum::DisplayDblClick() {
  TKV520 *hw = main_->Hardware;
  if (!hw || hw->nChannels < 2) {
    Display->ClickedSide = 0;
    return;
  }
  TSettings &s = *main_->Setting;
  const int side = Display->ClickedSide;
  // The side is consumed on every path, so a later double click cannot act on an old one.
  Display->ClickedSide = 0;
  if (side != 1 && side != 2) return;
  const TMeasureMode m = s.mMeasureMode();
  TMeasureMode next = m;
  // A double click on one side switches that side's channel on or off. Side 1 turns channel 2
  // alone into both, and both or XY into channel 2 alone. With channel 1 alone, side 1 changes
  // nothing, so one channel always remains; side 2 mirrors this. Other modes are left as they are.
  if (side == 1)
    next = m == mCh2 ? mCh12 : (m == mCh12 || m == mXY) ? mCh2 : m;
  else
    next = m == mCh1 ? mCh12 : (m == mCh12 || m == mXY) ? mCh1 : m;
  if (next == m) return;
  s.SetMeasureMode(next);
  Display->GraphDisplay->TraceShown[1] = next != mCh2;
  Display->GraphDisplay->TraceShown[2] = next != mCh1;
  Display->RepaintAll();
}
