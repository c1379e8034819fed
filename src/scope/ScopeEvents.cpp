// What the user drags and clicks on the scope's display and bars turned into
// settings, and the redraw timer that runs while a drag lasts.
#include <QTimer>

#include "app/MainWindow.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"
#include "scope/Scope.h"
#include "scope/ScopeHostBridge.h"
#include "scope/ScopeTriggerCodes.h"
#include "scope/ScopeZoom.h"
#include "scope/ScopeCursorReadout.h"
#include "shared/Global.h"

namespace {
constexpr int32_t kLongRecord = 4096;  // longer records are held while dragged
}

void TScope::StartAdjust(QObject *Sender) {
  TSettings &s = *main_->Setting;
  // Decided before the switch to hold: a continuous long record gets no timer.
  if (s.amAcquisitionMode() != amContinuous) Timer1->start();
  if ((Sender == Display || Sender == SizableScrollBar1) && s.lRecordLength() > kLongRecord) {
    State.amSavedAcquisitionMode = s.amAcquisitionMode();
    s.SetAcquisitionMode(amHold);
  }
}

void TScope::StopAdjust(QObject *Sender) {
  TSettings &s = *main_->Setting;
  Timer1->stop();
  if ((Sender == Display || Sender == SizableScrollBar1) && s.lRecordLength() > kLongRecord)
    s.SetAcquisitionMode(State.amSavedAcquisitionMode);
}

void TScope::Timer1Timer() {
  TSettings &s = *main_->Setting;
  if (s.amAcquisitionMode() == amContinuous) return;
  if (!State.bAdjustRedraw) return;
  if (s.bScopeRedrawRequest) {
    UpdateDisplay();
    s.SetScopeRedrawRequest(false);
  }
  State.bAdjustRedraw = false;
}

void TScope::SizableScrollBar1Change(QObject *) {
  TSettings *s = main_->Setting;
  if (!s) return;
  s->HoldNotification();
  s->SetHorGain(SizableScrollBar1->rGain());
  s->SetHorOffset(SizableScrollBar1->nPosition());
  s->ReleaseNotification();
  UpdateDisplay();
}

// A double-click on the record view returns to time-base view 1 (the tag 5
// makes the cycle's next view the first).
void TScope::SizableScrollBar1DblClick(QObject *) { TimebaseFullView(5); }

void TScope::TriggerPosBar1Change(QObject *) {
  TSettings &s = *main_->Setting;
  const TTriggerPosBar &bar = *TriggerPosBar1;
  // The bar spans the record on screen; over a held record of another length
  // or rate its amount stands for a share of that record, and the next
  // record gets its trigger at the same share of its own.
  const TPreTrigKind kind = bar.ptPreTrigKind();
  Extended value = bar.rPreTrigValue();
  const Extended next = PreTrigValueOf(kind, s.lRecordLength(), s.lRecordLength(), s.rSampleFrequency());
  if (bar.FullScale() != 0 && next != bar.FullScale()) value = value / bar.FullScale() * next;
  s.HoldNotification();
  s.SetPreTrigKind(kind);
  s.SetPreTrigValue(value);
  s.ReleaseNotification();
}

void TScope::DisplayTrigChange(QObject *Sender) {
  TSettings &s = *main_->Setting;
  const int n = std::min<int>(NumberOfChannels ? NumberOfChannels : main_->Hardware->nChannels, 4);
  for (int c = 1; c <= n; ++c) {
    const TTrigSymbol *t = Display->TrigSymbols[size_t(c)];
    if (t != Sender) continue;
    const TTriggerCodes codes = TriggerCodesFor(t->rLevel(), t->rHysteresis(), t->Sensitivity(), t->wResolution());
    const bool notifying = s.NotifyEnabled, changed = s.Changed;
    s.HoldNotification();
    s.SetTriggerKind(t->Kind());
    s.SetTrigLevel(c, t->rLevel());
    s.SetTrigLevelCode(c, codes.Level);
    s.SetTrigHysteresis(c, t->rHysteresis());
    s.SetTrigHystCode(c, codes.Hysteresis);
    // A settings round that moved the marker (pushing the settings or the
    // automatic level into it) passes what it wrote on to the driver itself;
    // the windows it refreshes after the scope read it.
    if (main_->JoinSettingsRound()) {
      s.Changed = changed;
      s.NotifyEnabled = notifying;
    } else {
      s.ReleaseNotification();
    }
    return;
  }
}

void TScope::DisplayVertAxisChange(QObject *Sender) {
  TSettings &s = *main_->Setting;
  int channel = 1;
  for (int c = 2; c <= 4; ++c)
    if (Sender == Display->VerticalAxes[size_t(c)]) channel = c;
  // Channel 1 is the X input in XY mode: its scale is the horizontal axis's.
  const bool x = s.mMeasureMode() == mXY && channel == 1;
  const Extended offset = x ? Display->HorizontalAxis->rOffset() : Display->VerticalAxes[size_t(channel)]->rOffset();
  const Extended gain = x ? Display->HorizontalAxis->rGain() : Display->VerticalAxes[size_t(channel)]->rGain();
  // The axis shows the held record's range; the live offset is kept on the
  // live range, in the same proportion.
  const TSettings &shown = main_->HeldRecordSetting();
  if (offset == shown.GetOffset(channel) && gain == shown.GetGain(channel)) return;
  const Extended from = shown.GetSensitivity(channel), to = s.GetSensitivity(channel);
  s.HoldNotification();
  s.SetOffset(channel, from != 0 && from != to ? offset * to / from : offset);
  s.SetGain(channel, gain);
  s.ReleaseNotification();
}

void TScope::CursorsChange(QObject *) {
  TSettings &s = *main_->Setting;
  const TVoltSampleCursors *cur = Display->Cursors;
  if (s.ctScopeCursorType() != ctNoCursors && s.mMeasureMode() != mXY) {
    const TSettings &r = main_->HeldRecordSetting();
    SizableScrollBar1->SetCursorMark(1, ScrollBarSample(cur->LeftCursorSampleNr(), s, r));
    SizableScrollBar1->SetCursorMark(2, ScrollBarSample(cur->RightCursorSampleNr(), s, r));
  } else {
    SizableScrollBar1->SetCursorMark(1, -1);
    SizableScrollBar1->SetCursorMark(2, -1);
  }
  // A running acquisition refreshes the values with every record.
  const bool held = s.amAcquisitionMode() == amHold && !destroying_;
  const TDateTime quarterSecond = 0.25 / 86400.0;
  if (held || Now() - s.MeasureMoment > quarterSecond) {
    // Rescaled while the settings are applied, the cursors still stand where
    // they were: storing that would lose the places the settings hold (a
    // settings file's).
    if (!applyingSettings_) StoreCursorValues();
    UpdateCursorValues();
  }
}

void TScope::DisplayStartZoom(QObject *) {
  if (main_->Setting->mMeasureMode() == mXY) main_->Hardware->StopMeasurements();
}

void TScope::StopZoom(QObject *) { StopScopeZoom(State, *main_->Setting, main_->HeldRecordSetting(), *host_); }

void TScope::DisplayMouseDown(QObject *, Qt::MouseButton, unsigned, int X, int) {
  const TGraphDisplay *plot = Display->GraphDisplay;
  Display->ClickedAxisSide = ClickedAxisSideFor(X, plot->x(), plot->width(), Display->TrigSymbols[1]->width(),
                                                Display->TrigSymbols[2]->width());
}

void TScope::DisplayDblClick(QObject *Sender) {
  if (main_->Hardware->nChannels <= 1) return;
  int axis = 0;
  if (Sender == Display->VerticalAxes[1] || Display->ClickedAxisSide == 1) axis = 1;
  else if (Sender == Display->VerticalAxes[2] || Display->ClickedAxisSide == 2) axis = 2;
  const bool applied = HandleScopeAxisDblClick(*main_->Setting, plot_.get(), axis);
  Display->ClickedAxisSide = 0;
  if (applied) Display->RepaintAll();
}

void TScope::ShowChButtonClick(QObject *Sender) {
  for (int c = 1; c <= 4; ++c)
    if (ShowButtons[c] == Sender) {
      main_->Setting->SetShowChannel(c, ShowButtons[c]->Down());
      return;
    }
}

void TScope::InterpolationButtonClick(QObject *) {
  TApplicationSettings &as = *main_->asApplicationSetting;
  const TInterpolationType it = as.itScopeInterpolation();
  if (it == itStep) {
    const int tag = TagOf(InterpolationButton);
    as.SetScopeInterpolation(tag == itQuadratic ? itQuadratic : itLinear);
  } else if (it == itLinear || it == itQuadratic) {
    SetTag(InterpolationButton, it);
    as.SetScopeInterpolation(itStep);
  }
  InterpolationButton->SetDown(as.itScopeInterpolation() != itStep);
  UpdateDisplay();
}

void TScope::SetInterpolationButton(bool down, int tag) {
  if (tag != 0) SetTag(InterpolationButton, tag);
  InterpolationButton->SetDown(down);
}

void TScope::ProbeGainBtnClick(QObject *Sender) {
  const int c = TagOf(Sender);
  if (c < 1 || c > 4) return;
  TSettings &s = *main_->Setting;
  s.SetProbeX10(c, !s.GetProbeX10(c));
  main_->ApplyProbeFactor(c);
  ProbeGainButtons[c]->SetDown(s.GetProbeX10(c));
}

void TScope::ExtTrigBtnClick(QObject *) {
  main_->Hardware->bExternalClock = ExtTrigBtn->Down();
  ExtTrigBtn->setText(ExtTrigBtn->Down() ? "External clock" : "Internal clock");
}
