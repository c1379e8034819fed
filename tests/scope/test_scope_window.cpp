// The scope window in the running program: records from the simulated box
// reaching the plot, triggering, auto setup, keys through the window, and
// the layout the window gives its controls.
#include <QKeyEvent>
#include <QDir>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ScopeWindowFixture.h"
#include "app/AppHint.h"
#include "scope/ScopeGlyphs.h"
#include "app/LangText.h"
#include "controls/CompleteDisplay.h"
#include "controls/CommentMemoComponent.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoLayer.h"
#include "controls/MemoTextDlg.h"
#include "controls/SampleCommentMemo.h"
#include "shared/AppSet.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"
#include "scope/ScopeKeyboard.h"
#include "shared/Global.h"

namespace {

// Rows spanned by trace t over the shown columns (lowest, highest offset).
std::pair<int, int> TraceSpan(TGraphDisplay *plot, int t) {
  const auto &p = plot->TracePoints[size_t(t)];
  int lo = 1 << 30, hi = -(1 << 30);
  for (int c = 1; c < plot->Width() - 1; ++c) {
    lo = std::min({lo, p[size_t(2 * c - 2)], p[size_t(2 * c - 1)]});
    hi = std::max({hi, p[size_t(2 * c - 2)], p[size_t(2 * c - 1)]});
  }
  return {lo, hi};
}

void SendKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QCoreApplication::sendEvent(w, &press);
}

}  // namespace

TEST_F(ScopeWindowTest, RecordsFromTheBoxReachThePlotOnBothChannels) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=square,freq=1000,ampl=2,noise=0", 1);
  Start();
  TSettings &s = *main->Setting;
  ASSERT_TRUE(scope->isVisible());
  EXPECT_EQ(scope->windowTitle(), " Oscilloscope");
  s.HoldNotification();
  s.SetMeasureMode(mCh12);
  s.SetSampleFrequency(100000);  // 10 ms: ten periods on screen
  s.SetAutoRanging(1, false);
  s.SetAutoRanging(2, false);
  s.SetSensitivity(1, 0.8L);
  s.SetSensitivity(2, 4);
  s.SetHorGain(1);
  s.SetHorOffset(0);
  s.ReleaseNotification();
  ASSERT_GE(Pump(3), 3);
  TGraphDisplay *plot = scope->Display->GraphDisplay;
  EXPECT_TRUE(plot->TraceShown[1]);
  EXPECT_TRUE(plot->TraceShown[2]);
  // A 0.5 V sine on a 0.8 V range spans 0.5/0.8 of the half height each way.
  const int half = (plot->Height() - 2) / 2;
  const auto [lo1, hi1] = TraceSpan(plot, 1);
  EXPECT_NEAR(hi1, half * 0.5 / 0.8, 4);
  EXPECT_NEAR(lo1, -half * 0.5 / 0.8, 4);
  // A 2 V square on the 4 V range: half of the half height.
  const auto [lo2, hi2] = TraceSpan(plot, 2);
  EXPECT_NEAR(hi2, half * 0.5, 4);
  EXPECT_NEAR(lo2, -half * 0.5, 4);
  // The readout shows what was measured.
  EXPECT_EQ(scope->Readout->GetReadoutText(1).toStdString(), std::to_string(s.lRecordLength()) + " samples");
  EXPECT_TRUE(scope->Readout->GetReadoutText(0).contains("S/sec"));
  // Channel 2's axis and label are shown with channel 2 measured.
  EXPECT_TRUE(scope->Display->VerticalAxes[2]->isVisibleTo(scope->Display));
  EXPECT_TRUE(scope->UnitLabels[2]->isVisibleTo(scope.get()));
}

TEST_F(ScopeWindowTest, TriggersStablyOnASine) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,noise=0.005", 1);
  Start();
  TSettings &s = *main->Setting;
  s.HoldNotification();
  s.SetSampleFrequency(250000);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.8L);
  s.SetTriggerSource(tsCh1);
  s.SetTriggerKind(tkRising);
  s.SetTrigTimeOut(1);
  s.ReleaseNotification();
  // The level goes in through the trigger marker, as a drag would.
  scope->Display->TrigSymbols[1]->SetLevel(0.1L);
  EXPECT_EQ(s.GetTrigLevel(1), 0.1L);
  ASSERT_GE(Pump(2), 2);
  std::vector<double> atTrigger;
  for (int r = 0; r < 6; ++r) {
    ASSERT_GE(Pump(1), 1);
    const uint16_t *b = main->Hardware->pSamples[1];
    const int32_t t = s.lPreSamples();
    ASSERT_GT(t, 2);
    // Just after the trigger point the sine rises through the level.
    const double v = (double(b[t]) - 32767.0) / 32768.0 * 0.8;
    EXPECT_GT(b[t + 2], b[t - 2]);
    atTrigger.push_back(v);
  }
  for (double v : atTrigger) EXPECT_NEAR(v, 0.1, 0.05);
  // Every record is drawn at the same phase: the plot's columns agree.
  const std::vector<int32_t> first(scope->Display->GraphDisplay->TracePoints[1].begin(),
                                   scope->Display->GraphDisplay->TracePoints[1].begin() + 1200);
  ASSERT_GE(Pump(1), 1);
  const auto &now = scope->Display->GraphDisplay->TracePoints[1];
  // A sample of trigger jitter moves the steepest strokes a few rows.
  int far = 0;
  for (size_t i = 0; i < first.size(); ++i) far += std::abs(first[i] - now[i]) > 12;
  EXPECT_LT(far, 24);
}

TEST_F(ScopeWindowTest, AutoSetupReachesAReadableScreenOneStepPerRecord) {
  // Amplitude and frequency the program does not know.
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=7300,ampl=3.1,noise=0.01", 1);
  Start();
  TSettings &s = *main->Setting;
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.2L);
  ASSERT_GE(Pump(2), 2);
  const Extended tableFirst = main->SampleFreqContents[0].Value;
  auto tableIndex = [this](Extended f) {
    for (int i = 0; i < 26; ++i)
      if (main->SampleFreqContents[size_t(i)].Value == f) return i;
    return -1;
  };
  scope->AutoSetupButton->SetDown(true);
  scope->AutoSetupButtonClick(scope->AutoSetupButton);
  ASSERT_TRUE(scope->State.bAutoSetupActive);
  EXPECT_EQ(s.rSampleFrequency(), main->Hardware->bHasDoubleRate ? 2 * main->Hardware->rMaxSampleFreq
                                                                  : main->Hardware->rMaxSampleFreq);
  (void)tableFirst;
  int steps = 0;
  int previous = tableIndex(s.rSampleFrequency());
  while (scope->State.bAutoSetupActive && steps < 200) {
    ASSERT_GE(Pump(1), 1);
    ++steps;
    const int now = tableIndex(s.rSampleFrequency());
    // One key press per record: at most one entry of the list further.
    if (previous >= 0 && now >= 0) {
      EXPECT_LE(std::abs(now - previous), 1) << "record " << steps;
    }
    previous = now;
  }
  ASSERT_FALSE(scope->State.bAutoSetupActive) << "auto setup still running after " << steps << " records";
  EXPECT_FALSE(scope->AutoSetupButton->Down());
  // Readable: 2 to 5 periods in the record and the signal within the range.
  const Extended periods = 7300 * s.lRecordLength() / s.rSampleFrequency();
  EXPECT_GE(periods, 2);
  EXPECT_LE(periods, 12);
  EXPECT_GE(s.GetSensitivity(1), 3.1L);
  EXPECT_LE(s.GetSensitivity(1), 8);
  const auto [lo, hi] = TraceSpan(scope->Display->GraphDisplay, 1);
  const int half = (scope->Display->GraphDisplay->Height() - 2) / 2;
  EXPECT_GT(hi - lo, half / 2);
  EXPECT_LE(hi - lo, 2 * half + 2);
}

// A narrow pulse train mostly misses a short record at the top rate: the
// noise between its pulses is no signal to set the time base by, and the
// auto setup searches on until the pulses are on screen.
TEST_F(ScopeWindowTest, AutoSetupFindsANarrowPulseTrain) {
  setenv("TRAVUNE_SIM_CH1", "shape=pulse,freq=7000,ampl=5,duty=0.1,noise=0.01", 1);
  Start();
  TSettings &s = *main->Setting;
  s.HoldNotification();
  s.SetMeasureMode(mCh1);
  s.SetRecordLength(1000);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, main->Hardware->GetSensitivityRange(2));
  s.ReleaseNotification();
  ASSERT_GE(Pump(2), 2);
  const Extended top = main->Hardware->bHasDoubleRate ? 2 * main->Hardware->rMaxSampleFreq : main->Hardware->rMaxSampleFreq;
  scope->AutoSetupButton->SetDown(true);
  scope->AutoSetupButtonClick(scope->AutoSetupButton);
  int steps = 0;
  while (scope->State.bAutoSetupActive && steps < 220) {
    ASSERT_GE(Pump(1), 1);
    ++steps;
  }
  ASSERT_FALSE(scope->State.bAutoSetupActive) << "auto setup still running after " << steps << " records";
  EXPECT_LT(s.rSampleFrequency(), top);
  const Extended periods = 7000 * s.lRecordLength() / s.rSampleFrequency();
  EXPECT_GE(periods, 2);
  EXPECT_LE(periods, 12);
  EXPECT_GE(s.GetSensitivity(1), 5);
  const auto [lo, hi] = TraceSpan(scope->Display->GraphDisplay, 1);
  const int half = (scope->Display->GraphDisplay->Height() - 2) / 2;
  EXPECT_GT(hi - lo, half / 2);
}

// Auto setup on pulse trains from 10 Hz to 10 MHz of 1, 10 and 50 % duty
// and on noise: it ends on a screen of the signal's own period, or with a
// hint, never on an alias a slow rate shows of a fast signal.
struct TAutoSetupCase {
  const char *signal;  // for the box's channel 1
  double freq, duty;   // 0 for noise
};

class AutoSetupSignalTest : public ScopeWindowTest, public ::testing::WithParamInterface<TAutoSetupCase> {};

// What the rates of the box can show of a pulse train, worked out from the
// signal alone: a rate shows its period when two to five periods lie after
// the trigger and both parts of the period span at least two samples (a
// part under one sample is missed in some periods or all).
enum class TCanShow { Yes, Maybe, No };
TCanShow CanShow(double freq, double duty, const std::vector<double> &rates, int32_t post) {
  TCanShow best = TCanShow::No;
  for (const double r : rates) {
    const double periods = post * freq / r, part = std::min(duty, 1 - duty) * r / freq;
    if (periods < 2 || periods >= 6) continue;
    if (part >= 2) return TCanShow::Yes;
    if (part >= 1) best = TCanShow::Maybe;
  }
  return best;
}

TEST_P(AutoSetupSignalTest, ShowsTheSignalsPeriodOrAHintNeverAnAlias) {
  const TAutoSetupCase k = GetParam();
  setenv("TRAVUNE_SIM_CH1", k.signal, 1);
  Start();
  // Clock readings a few odd nanoseconds apart, as on a real clock: rate
  // changes do not all fall on the pulse train's own phase grid.
  clock.SetAutoStep(1237);
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh1);
  ASSERT_GE(Pump(1), 1);
  std::vector<double> rates;
  for (const auto &e : main->SampleFreqContents)
    if (e.Value > 0) rates.push_back(double(e.Value));
  scope->AutoSetupButton->SetDown(true);
  scope->AutoSetupButtonClick(scope->AutoSetupButton);
  int steps = 0;
  while (scope->State.bAutoSetupActive && steps < 250) {
    ASSERT_GE(Pump(1), 1);
    ++steps;
  }
  ASSERT_FALSE(scope->State.bAutoSetupActive) << k.signal << ": still running after " << steps << " records";
  // The hint bar also shows the hint of the control under the pointer.
  const QString tooFast = " " + LangText::OwnQ(&TOwnStrings::SignalTooFast);
  const QString notFound = " " + GetLongHint(LangText::AppQ(26041));
  const QString bar = scope->HintBar->text();
  const QString hint = bar == tooFast || bar == notFound ? bar : QString();
  const double rate = double(s.rSampleFrequency());
  SCOPED_TRACE(std::string(k.signal) + " ended at " + std::to_string(rate) + " S/s, hint \"" + hint.toStdString() + "\"");
  if (k.freq == 0) {
    EXPECT_EQ(hint, notFound);
    return;
  }
  const int32_t post = s.lPostSamples();
  const TCanShow can = CanShow(k.freq, k.duty, rates, post);
  if (hint.isEmpty()) {
    // The screen holds two to five of the signal's own periods.
    EXPECT_NE(can, TCanShow::No);
    EXPECT_GE(post * k.freq / rate, 2);
    EXPECT_LT(post * k.freq / rate, 6);
    const double samples = MedianRisePeriod(main->Hardware->pSamples[1], main->Hardware->FirstRead[1], s.lRecordLength());
    EXPECT_NEAR(samples / rate, 1 / k.freq, 0.02 / k.freq);
  } else {
    EXPECT_NE(can, TCanShow::Yes);
    // Resolved at the fastest rate but in too many periods there.
    const double top = *std::max_element(rates.begin(), rates.end());
    if (std::min(k.duty, 1 - k.duty) * top / k.freq >= 1 && post * k.freq / top >= 6) EXPECT_EQ(hint, tooFast);
  }
}

constexpr TAutoSetupCase kAutoSetupCases[] = {
    {"shape=pulse,freq=10,duty=0.01", 10, 0.01},           {"shape=pulse,freq=10,duty=0.1", 10, 0.1},
    {"shape=pulse,freq=10,duty=0.5", 10, 0.5},             {"shape=pulse,freq=100,duty=0.01", 100, 0.01},
    {"shape=pulse,freq=100,duty=0.1", 100, 0.1},           {"shape=pulse,freq=100,duty=0.5", 100, 0.5},
    {"shape=pulse,freq=1000,duty=0.01", 1e3, 0.01},        {"shape=pulse,freq=1000,duty=0.1", 1e3, 0.1},
    {"shape=pulse,freq=1000,duty=0.5", 1e3, 0.5},          {"shape=pulse,freq=10000,duty=0.01", 1e4, 0.01},
    {"shape=pulse,freq=10000,duty=0.1", 1e4, 0.1},         {"shape=pulse,freq=10000,duty=0.5", 1e4, 0.5},
    {"shape=pulse,freq=100000,duty=0.01", 1e5, 0.01},      {"shape=pulse,freq=100000,duty=0.1", 1e5, 0.1},
    {"shape=pulse,freq=100000,duty=0.5", 1e5, 0.5},        {"shape=pulse,freq=1000000,duty=0.01", 1e6, 0.01},
    {"shape=pulse,freq=1000000,duty=0.1", 1e6, 0.1},       {"shape=pulse,freq=1000000,duty=0.5", 1e6, 0.5},
    {"shape=pulse,freq=10000000,duty=0.01", 1e7, 0.01},    {"shape=pulse,freq=10000000,duty=0.1", 1e7, 0.1},
    {"shape=pulse,freq=10000000,duty=0.5", 1e7, 0.5},      {"shape=noise,noise=0.05", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Signals, AutoSetupSignalTest, ::testing::ValuesIn(kAutoSetupCases),
                         [](const ::testing::TestParamInfo<TAutoSetupCase> &info) {
                           const TAutoSetupCase &c = info.param;
                           if (c.freq == 0) return std::string("noise");
                           return "pulse_" + std::to_string(int64_t(c.freq)) + "Hz_" +
                                  std::to_string(int(std::lround(c.duty * 100))) + "pct";
                         });

TEST_F(ScopeWindowTest, KeysActThroughTheWindow) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  struct TCase {
    int key;
    Qt::KeyboardModifiers mods;
    std::function<bool()> effect;
  };
  const Extended gainBefore = s.rHorGain();
  SendKey(scope.get(), Qt::Key_E);
  EXPECT_TRUE(s.bEnvelopeMode());
  EXPECT_TRUE(scope->EnvelopeButton->Down());
  SendKey(scope.get(), Qt::Key_E);
  EXPECT_FALSE(s.bEnvelopeMode());
  SendKey(scope.get(), Qt::Key_I, Qt::ShiftModifier);
  EXPECT_EQ(s.GetInvert(2), itInvertOn);
  EXPECT_TRUE(scope->InvertButtons[2]->Down());
  SendKey(scope.get(), Qt::Key_A);
  EXPECT_EQ(s.GetCoupling(1), 0);
  SendKey(scope.get(), Qt::Key_D);
  EXPECT_EQ(s.GetCoupling(1), 1);
  SendKey(scope.get(), Qt::Key_Up);
  EXPECT_GT(s.rHorGain(), gainBefore);
  SendKey(scope.get(), Qt::Key_T);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
  SendKey(scope.get(), Qt::Key_X);
  EXPECT_EQ(s.mMeasureMode(), mXY);
  EXPECT_TRUE(scope->Display->GraphDisplay->XYMode);
  SendKey(scope.get(), Qt::Key_Y);
  EXPECT_EQ(s.mMeasureMode(), mCh12);
  EXPECT_FALSE(scope->Display->GraphDisplay->XYMode);
  SendKey(scope.get(), Qt::Key_2);
  EXPECT_EQ(s.rmReferenceMode(), rmRef2);
  EXPECT_TRUE(scope->RefButtons[2]->Down());
  // F3 steps the sample frequency down one entry of the list.
  s.SetSampleFrequency(main->SampleFreqContents[3].Value);
  SendKey(scope.get(), Qt::Key_F3);
  EXPECT_EQ(s.rSampleFrequency(), main->SampleFreqContents[4].Value);
  // The hold/run key and button agree.
  s.SetAcquisitionMode(amContinuous);
  SendKey(scope.get(), Qt::Key_S);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  EXPECT_TRUE(scope->OneShotButton->isEnabled());
  SendKey(scope.get(), Qt::Key_S);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  EXPECT_FALSE(scope->OneShotButton->isEnabled());
  // Other windows reach the scope's keys through the form-less entry.
  uint16_t key = VK_E;
  ScopeKeyDown(key, 0);
  EXPECT_TRUE(s.bEnvelopeMode());
}

TEST_F(ScopeWindowTest, ButtonsChangeTheSettingsAndFollowThem) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  // A dragged (User) view: the view button steps Full, Top, Bottom and back
  // to the dragged view, the glyph's tag following the settings.
  s.SetOffset(1, 0.3L);
  s.SetGain(1, 1.7L);
  EXPECT_EQ(TagOf(scope->FullViewButtons[1]), 4);
  std::vector<int> tags;
  for (int i = 0; i < 4; ++i) {
    scope->FullViewButtonClick(scope->FullViewButtons[1]);
    tags.push_back(TagOf(scope->FullViewButtons[1]));
  }
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(s.GetOffset(1), 0.3L);
  EXPECT_EQ(s.GetGain(1), 1.7L);
  // References by their buttons.
  scope->RefButtons[1]->SetDown(true);
  scope->RefButtons[2]->SetDown(true);
  scope->RefButtonClick(scope->RefButtons[2]);
  EXPECT_EQ(s.rmReferenceMode(), rmRef12);
  // Interpolation: quadratic goes to step and back to quadratic.
  main->asApplicationSetting->SetScopeInterpolation(itQuadratic);
  scope->InterpolationButtonClick();
  EXPECT_EQ(main->asApplicationSetting->itScopeInterpolation(), itStep);
  EXPECT_FALSE(scope->InterpolationButton->Down());
  scope->InterpolationButtonClick();
  EXPECT_EQ(main->asApplicationSetting->itScopeInterpolation(), itQuadratic);
  // A drag of a long record holds the acquisition and resumes it after.
  s.SetAcquisitionMode(amContinuous);
  s.SetRecordLength(4096);
  scope->StartAdjust(scope->SizableScrollBar1);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  scope->StopAdjust(scope->SizableScrollBar1);
  s.SetRecordLength(5000);
  scope->StartAdjust(scope->SizableScrollBar1);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  scope->StopAdjust(scope->SizableScrollBar1);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  // Moving trigger marker 2 changes channel 2's level only.
  const Extended level1 = s.GetTrigLevel(1);
  scope->Display->TrigSymbols[2]->SetLevel(s.GetSensitivity(2) / 4);
  EXPECT_EQ(s.GetTrigLevel(2), s.GetSensitivity(2) / 4);
  EXPECT_EQ(s.GetTrigLevel(1), level1);
  // The caption keeps a file name through a refresh.
  scope->SetScopeCaption(true, "/data/Run1.DAT");
  scope->SetScopeCaption(false);
  EXPECT_EQ(scope->windowTitle().toStdString(), " Oscilloscope (/data/Run1.DAT)");
}

// Layout: window sizes, channel counts and the simple interface.
struct TLayoutCase {
  int channels, width, height;
  bool simple;
};

class ScopeLayoutWindowTest : public ScopeWindowTest, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(ScopeLayoutWindowTest, ControlsFitTheWindow) {
  const TLayoutCase c = GetParam();
  main = std::make_unique<TMainWindow>();
  ASSERT_FALSE(main->Terminated);
  main->Hardware->nChannels = uint16_t(c.channels);
  main->Setting->SetBoxChannels(c.channels);
  NumberOfChannels = uint16_t(c.channels);
  main->asApplicationSetting->SetSimpleMode(c.simple);
  main->Setting->SetMeasureMode(c.channels == 1 ? mCh1 : c.channels == 2 ? mCh12 : mCh1234);
  for (int ch = 1; ch <= 4; ++ch) main->Setting->TraceActive[ch] = ch <= c.channels;
  scope = std::make_unique<TScope>(main.get());
  main->ScopeWindow = scope.get();
  scope->BuildMenus();
  scope->resize(c.width, c.height);
  scope->show();
  QCoreApplication::processEvents();
  scope->SetScopeSimpleMode(c.simple);
  scope->ArrangeButtonBar();
  TScope &w = *scope;
  const int W = std::max(c.width, w.LastLayout().MinWidth);
  // The stack: button bar, readout, display, scroll bars (normal), hint bar.
  EXPECT_EQ(w.ButtonBar->height(), c.channels > 2 ? 47 : 25);
  EXPECT_EQ(w.Readout->y(), w.ButtonBar->y() + w.ButtonBar->height());
  EXPECT_EQ(w.Display->y(), w.Readout->y() + w.Readout->height());
  EXPECT_EQ(w.HintBar->y() + w.HintBar->height(), w.height());
  if (c.simple) {
    EXPECT_FALSE(w.ScrollBarPanel->isVisibleTo(&w));
    EXPECT_EQ(w.Display->y() + w.Display->height(), w.HintBar->y());
    EXPECT_TRUE(w.ProbeGainButtons[1]->isVisibleTo(&w));
    EXPECT_FALSE(w.ZoomButton->isVisibleTo(&w));
  } else {
    EXPECT_TRUE(w.ScrollBarPanel->isVisibleTo(&w));
    EXPECT_EQ(w.Display->y() + w.Display->height(), w.ScrollBarPanel->y());
    EXPECT_FALSE(w.ProbeGainButtons[1]->isVisibleTo(&w));
    EXPECT_EQ(w.SizableScrollBar1->width() % 2, 0);
  }
  // The readout spans the plot.
  EXPECT_EQ(w.Readout->x(), w.Display->x() + w.Display->GraphDisplay->x());
  EXPECT_EQ(w.Readout->width(), w.Display->GraphDisplay->width());
  // Channels the instrument lacks have no controls.
  for (int ch = c.channels + 1; ch <= 4; ++ch) {
    EXPECT_FALSE(w.AutoButtons[ch]->isVisibleTo(&w)) << ch;
    EXPECT_FALSE(w.RefButtons[ch]->isVisibleTo(&w)) << ch;
    EXPECT_FALSE(w.UnitLabels[ch]->isVisibleTo(&w)) << ch;
  }
  EXPECT_EQ(w.MathButton->isVisibleTo(&w), c.channels > 1);
  // Every visible button of the bar lies inside it and none overlap (a
  // shared border of one pixel is the design).
  std::vector<QRect> rects;
  for (auto *b : w.ButtonBar->findChildren<TOwnSpeedButton *>())
    if (b->isVisibleTo(&w)) rects.push_back(b->geometry());
  for (const QRect &r : rects) {
    EXPECT_GE(r.left(), 0);
    EXPECT_LE(r.right(), W);
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_LE(rects[i].intersected(rects[j]).width(), 1) << rects[i].x() << " / " << rects[j].x();
  // The window never gets smaller than its minimum.
  EXPECT_GE(w.width(), w.LastLayout().MinWidth);
  EXPECT_GE(w.height(), w.LastLayout().MinHeight);
}

INSTANTIATE_TEST_SUITE_P(SizesAndChannels, ScopeLayoutWindowTest,
                         ::testing::Values(TLayoutCase{2, 892, 516, false}, TLayoutCase{2, 1600, 1000, false},
                                           TLayoutCase{2, 500, 200, false}, TLayoutCase{2, 892, 516, true},
                                           TLayoutCase{1, 892, 516, false}, TLayoutCase{1, 700, 400, true},
                                           TLayoutCase{4, 892, 516, false}, TLayoutCase{4, 1200, 700, true}));

TEST_F(ScopeWindowTest, SimpleModeSwitchLaysOutOnce) {
  Start();
  main->SetSimpleMode(true);
  EXPECT_FALSE(scope->ScrollBarPanel->isVisibleTo(scope.get()));
  EXPECT_TRUE(scope->ProbeGainButtons[2]->isVisibleTo(scope.get()));
  const QRect display = scope->Display->geometry();
  scope->SetScopeSimpleMode(true);  // no switch: nothing moves
  EXPECT_EQ(scope->Display->geometry(), display);
  main->SetSimpleMode(false);
  EXPECT_TRUE(scope->ScrollBarPanel->isVisibleTo(scope.get()));
  EXPECT_LT(scope->Display->height(), display.height());
}

TEST_F(ScopeWindowTest, ActivationAndLifeCycle) {
  Start();
  TSettings &s = *main->Setting;
  EXPECT_EQ(s.dtActiveDevice, dtScope);
  EXPECT_TRUE(scope->FirstActivationDone());
  // Leaving stores the scope's horizontal settings; coming back restores them.
  s.SetRecordLength(5000);
  scope->hide();
  EXPECT_EQ(main->ScopeStore.RecordLength, 5000);
  s.SetRecordLength(1000);
  scope->show();
  EXPECT_EQ(s.lRecordLength(), 5000);
  // The automatic-saving dialog opens on the first activation only.
  int opened = 0;
  scope->MenuForwards[TScope::mhAutoSaveStart] = [&opened](QObject *) { ++opened; };
  s.SetScopeAutoStart(true);
  scope->hide();
  scope->show();
  EXPECT_EQ(opened, 0);
  // Closing releases the main window's scope button.
  main->ScopeButton->setChecked(true);
  scope->close();
  EXPECT_FALSE(main->ScopeButton->isChecked());
}

TEST_F(ScopeWindowTest, ToolButtonsEdgeCases) {
  Start();
  TSettings &s = *main->Setting;
  // All reference buttons up: no references; 1 and 3 down: mode 5, of which
  // this two-channel box shows reference 1.
  for (int r = 1; r <= 4; ++r) scope->RefButtons[r]->SetDown(false);
  scope->RefButtonClick();
  EXPECT_EQ(s.rmReferenceMode(), rmNone);
  scope->RefButtons[1]->SetDown(true);
  scope->RefButtons[3]->SetDown(true);
  scope->RefButtonClick();
  EXPECT_EQ(static_cast<int>(s.ChosenReferenceMode()), 5);
  EXPECT_EQ(s.rmReferenceMode(), rmRef1);
  // One shot while one is pending: the button stays down, nothing changes.
  s.SetAcquisitionMode(amOneShot);
  scope->OneShotButton->SetDown(false);
  scope->OneShotButtonClick();
  EXPECT_TRUE(scope->OneShotButton->Down());
  EXPECT_EQ(s.amAcquisitionMode(), amOneShot);
  // Envelope and averaging follow their buttons.
  scope->EnvelopeButton->SetDown(true);
  scope->EnvelopeButtonClick();
  EXPECT_TRUE(s.bEnvelopeMode());
  main->ScopeAverageIndex = 3;
  scope->AverageButton->SetDown(true);
  scope->AverageButtonClick();
  EXPECT_EQ(s.nAveragingNumber(), 3);
  // Cursor marks on the scroll bar only with cursors on, outside XY.
  s.SetScopeCursorType(ctNoCursors);
  scope->CursorsChange(scope->Display);
  EXPECT_EQ(scope->SizableScrollBar1->GetCursorMark(1), -1);
  s.SetScopeCursorType(ctLargeCursors);
  scope->CursorsChange(scope->Display);
  EXPECT_EQ(scope->SizableScrollBar1->GetCursorMark(1), scope->Display->Cursors->LeftCursorSampleNr());
  // A held record is redrawn by the adjust timer while the settings ask.
  s.SetAcquisitionMode(amHold);
  scope->State.bAdjustRedraw = true;
  s.SetScopeRedrawRequest(true);
  scope->Timer1Timer();
  EXPECT_FALSE(s.bScopeRedrawRequest);
  EXPECT_FALSE(scope->State.bAdjustRedraw);
}

// The hint of the control under the pointer: the pop-up shows the part
// before the bar, the scope's hint bar the part after it.
TEST_F(ScopeWindowTest, HintBarShowsTheLongHintOfTheControlUnderThePointer) {
  struct Case {
    const char *hint, *shortPart, *longPart;
  } cases[] = {{"Stop|Stop continuous measuring", "Stop", "Stop continuous measuring"},
               {"|Time axis, right mouse button for menu", "", "Time axis, right mouse button for menu"},
               {"No bar", "No bar", "No bar"},
               {"", "", ""}};
  for (const Case &c : cases) {
    EXPECT_EQ(GetShortHint(c.hint).toStdString(), c.shortPart) << c.hint;
    EXPECT_EQ(GetLongHint(c.hint).toStdString(), c.longPart) << c.hint;
  }
  Start();
  scope->activateWindow();
  ASSERT_TRUE(WaitFor([this] { return scope->isActiveWindow(); }));
  auto pointAt = [&](QWidget *w) {
    QCursor::setPos(w->mapToGlobal(w->rect().center()));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(w, &enter);
  };
  pointAt(scope->CommentButton);
  EXPECT_EQ(scope->HintBar->text().toStdString(), " Add a comment label");
  // Readable whatever the screen colour of the form: its own background.
  const QPalette bar = scope->HintBar->palette();
  EXPECT_TRUE(scope->HintBar->autoFillBackground());
  EXPECT_NE(bar.color(QPalette::Window), bar.color(QPalette::WindowText));
  // A hint with no short part still reaches the bar.
  pointAt(scope->Display->HorizontalAxis);
  EXPECT_EQ(scope->HintBar->text().toStdString(), " Time axis, right mouse button for menu");
  // The pop-up shows the short part only.
  const QPoint at = scope->CommentButton->mapToGlobal(QPoint(3, 3));
  QHelpEvent tip(QEvent::ToolTip, QPoint(3, 3), at);
  QCoreApplication::sendEvent(scope->CommentButton, &tip);
  EXPECT_EQ(QToolTip::text().toStdString(), "Comment");
  QToolTip::hideText();
  // A control without a hint of its own passes the question to its parent,
  // whose short part shows.
  QWidget parent;
  parent.setToolTip("Parent|The parent's long hint");
  QWidget *child = new QWidget(&parent);
  parent.resize(40, 40);
  child->setGeometry(0, 0, 20, 20);
  parent.show();
  QHelpEvent childTip(QEvent::ToolTip, QPoint(3, 3), child->mapToGlobal(QPoint(3, 3)));
  QApplication::sendEvent(child, &childTip);
  EXPECT_EQ(QToolTip::text().toStdString(), "Parent");
  QToolTip::hideText();
}

// The auto setup takes one step per measured record; redraws of the held
// record (resizes, the invert and full-view keys, activation) leave the
// search where it is.
TEST_F(ScopeWindowTest, AutoSetupStepsOnlyOnNewRecords) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,noise=0", 1);
  Start();
  TSettings &s = *main->Setting;
  ASSERT_GE(Pump(1), 1);
  scope->AutoSetupButton->SetDown(true);
  scope->AutoSetupButtonClick(scope->AutoSetupButton);
  ASSERT_TRUE(scope->State.bAutoSetupActive);
  ASSERT_GE(Pump(1), 1);
  const Extended rate = s.rSampleFrequency();
  const Extended range = s.GetSensitivity(1);
  // Redraws only: five resizes, direct redraws, the full-view key. The poll
  // timer is held meanwhile: on a slow machine it would bring a record.
  {
    const QSignalBlocker noRecords(main->Hardware->PollTimer.get());
    const int before = ReceivedCount();
    for (int i = 0; i < 5; ++i) {
      scope->resize(scope->width() + 7, scope->height() + 5);
      QCoreApplication::processEvents();
      scope->UpdateDisplay();
    }
    uint16_t key = 'T';
    scope->FormKeyDown(key, 0);
    ASSERT_EQ(ReceivedCount(), before);
  }
  EXPECT_EQ(s.rSampleFrequency(), rate);
  EXPECT_EQ(s.GetSensitivity(1), range);
  EXPECT_TRUE(scope->State.bAutoSetupActive);
  // With records it still settles.
  for (int r = 0; r < 200 && scope->State.bAutoSetupActive; ++r) ASSERT_GE(Pump(1), 1);
  EXPECT_FALSE(scope->State.bAutoSetupActive);
  const Extended periods = 1000 * s.lRecordLength() / s.rSampleFrequency();
  EXPECT_GE(periods, 2);
  EXPECT_LE(periods, 12);
}

// A double-click on the scroll bar selects time-base view 1: half the
// record from its middle, 50 % pre-trigger, whatever view was shown.
TEST_F(ScopeWindowTest, ScrollBarDoubleClickSelectsTimebaseView1) {
  Start();
  TSettings &s = *main->Setting;
  s.HoldNotification();
  s.SetHorGain(4);
  s.SetHorOffset(100);
  s.ReleaseNotification();
  QWidget *bar = scope->SizableScrollBar1;
  const QPoint at(bar->width() / 2, bar->height() / 2);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &dbl);
  EXPECT_NEAR(s.rHorGain(), 2, 1e-9);
  EXPECT_EQ(s.lHorOffset(), s.lRecordLength() / 2);
  EXPECT_EQ(s.rPreTrigValue(), 50);
  EXPECT_EQ(s.ptPreTrigKind(), ptPercentage);
}

// The memo text and colour items open the dialogs the main window created
// at start, in the language's texts and with the settings' screen colour;
// their answers reach the comment label.
TEST_F(ScopeWindowTest, MemoTextAndColourDialogsReachTheCommentLabel) {
  Start();
  TMemoLayer *layer = scope->Display->MemoLayer;
  ASSERT_NE(layer->MemoTextDialog, nullptr);
  ASSERT_NE(layer->MemoColorDialog, nullptr);
  EXPECT_EQ(static_cast<QWidget *>(layer->MemoTextDialog), main->MemoTextDlg);
  EXPECT_EQ(static_cast<QWidget *>(layer->MemoColorDialog), main->MemoColorDlg);
  scope->CommentButtonClick();
  ASSERT_EQ(scope->Display->MemoComponent->MemoCount(), 1);
  TSampleCommentMemo *memo = scope->Display->MemoComponent->Memos(1);  // 1-based
  ASSERT_NE(memo, nullptr);
  layer->SetPopupTag(1);
  QString okText, title, heading;
  TColor panel = 0;
  layer->ExecDialog = [&](QDialog *d) {
    d->show();
    if (auto *t = dynamic_cast<TMemoTextDlg *>(d)) {
      okText = t->OKBtn->text();
      t->Memo1->setPlainText("first\nsecond");
      t->OKBtnClick();
    } else if (auto *c = dynamic_cast<TMemoColorDlg *>(d)) {
      title = c->windowTitle();
      heading = c->Label1->text();
      panel = c->PanelColor;
      c->ColorGrid->ForegroundIndex = 9;
      c->ColorGrid->BackgroundIndex = 11;
      c->OKBtnClick();
    }
    d->hide();
    return d->result();
  };
  layer->MemoMenuClick(0);
  EXPECT_EQ(okText.toStdString(), "Continue");
  EXPECT_EQ(memo->Caption(), (QStringList{"first", "second"}));
  layer->MemoMenuClick(4);
  EXPECT_EQ(title.toStdString(), "Comment color selection");
  EXPECT_EQ(heading.toStdString(), "Select colors for the comment");
  EXPECT_EQ(panel, main->asApplicationSetting->clBackGroundColor());
  EXPECT_EQ(static_cast<TMemoColorDlg *>(layer->MemoColorDialog)->Tag, 0x9B);
  EXPECT_EQ(memo->ShapePen().Color, MemoColors[9]);
  EXPECT_EQ(memo->ShapeBrush().Color, MemoColors[11]);
}

// Saving or opening a data file set names the file in the scope's caption as
// it is spelt (names differ by case here); a refresh of the caption keeps it.
TEST_F(ScopeWindowTest, CaptionNamesTheDataFileSavedOrOpened) {
  Start();
  QTemporaryDir dir(QDir::tempPath() + "/scopecaption-XXXXXX");
  const std::string saved = (dir.path() + "/Rec.DAT").toStdString();
  ASSERT_GE(Pump(1), 1);  // a record to write
  main->Hardware->StopMeasurements();
  main->ChooseFile = [&](const QString &, const std::string &, const QString &, const QString &, bool) {
    return saved;
  };
  main->SaveDataFile(1);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(saved)));
  const QString named = QString::fromStdString(saved);
  EXPECT_EQ(scope->windowTitle(), " Oscilloscope  (" + named + ")");
  // The refresh keeps the name from its "(" on, after one blank.
  scope->SetScopeCaption(false);
  EXPECT_EQ(scope->windowTitle().toStdString(), (" Oscilloscope (" + named + ")").toStdString());
  scope->SetScopeCaption(true, "");
  EXPECT_EQ(scope->windowTitle(), " Oscilloscope");
  main->OpenDataFile(1, mCh12, rmNone);
  EXPECT_EQ(scope->windowTitle(), " Oscilloscope  (" + named + ")");
}

// The tool buttons show pictures, not letters: each button of the bar has a
// glyph and no caption, and no two of the pictures are alike.
TEST_F(ScopeWindowTest, ToolButtonsShowPictures) {
  Start();
  std::vector<std::pair<std::string, TOwnSpeedButton *>> buttons = {
      {"comment", scope->CommentButton},       {"hold/run", scope->HoldRunButton},
      {"one shot", scope->OneShotButton},      {"time-base view", scope->TimebaseFullViewButton},
      {"trigger", scope->TriggerButton},       {"copy to reference", scope->CopyToRefButton},
      {"read waveform", scope->ReadWavButton}, {"save waveform", scope->SaveWavButton},
      {"math", scope->MathButton},             {"zoom", scope->ZoomButton},
      {"print", scope->PrintButton},           {"envelope", scope->EnvelopeButton},
      {"interpolation", scope->InterpolationButton}, {"average", scope->AverageButton},
      {"auto setup", scope->AutoSetupButton}};
  for (int c = 1; c <= 2; ++c) {
    buttons.push_back({"invert " + std::to_string(c), scope->InvertButtons[c]});
    buttons.push_back({"coupling " + std::to_string(c), scope->CouplingButtons[c]});
    buttons.push_back({"view " + std::to_string(c), scope->FullViewButtons[c]});
  }
  for (const auto &[what, b] : buttons) {
    EXPECT_TRUE(b->text().isEmpty()) << what << " shows '" << b->text().toStdString() << "'";
    EXPECT_FALSE(b->icon().isNull()) << what;
  }
  // Every picture drawn: inside its 15 x 13 box, something on it, and
  // different from every other.
  std::vector<QImage> seen;
  for (const char *name : kScopeGlyphNames) {
    const QImage img = ScopeGlyph(name).toImage();
    EXPECT_EQ(img.size(), QSize(15, 13)) << name;
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) inked += qAlpha(img.pixel(x, y)) != 0;
    EXPECT_GE(inked, 8) << name;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i], img) << name << " like " << kScopeGlyphNames[i];
    seen.push_back(img);
  }
  const QImage none = ScopeGlyph("NO_SUCH").toImage();
  for (int y = 0; y < none.height(); ++y)
    for (int x = 0; x < none.width(); ++x) EXPECT_EQ(qAlpha(none.pixel(x, y)), 0);
}

// With auto ranging off each channel's range button names its range with
// the unit once, whole, at the window's default and a wide size and in
// every range (channel 2 read "2.0VVolt", cut to "00.0mVVo").
TEST_F(ScopeWindowTest, RangeButtonsNameTheirRangeWithOneUnit) {
  Start();
  TSettings &s = *main->Setting;
  const TKV520 &hw = *main->Hardware;
  s.SetMeasureMode(mCh12);
  QStringList wrong;
  for (int width : {892, 1100}) {
    scope->resize(width, scope->height());
    QCoreApplication::processEvents();
    for (int r = 1; r <= hw.nRanges; ++r)
      for (int c = 1; c <= 2; ++c) {
        s.SetAutoRanging(c, false);
        s.SetSensitivity(c, hw.GetSensitivityRange(r));
        QCoreApplication::processEvents();
        TOwnSpeedButton *b = scope->AutoButtons[c];
        const QString t = b->text();
        if (t.count('V') != 1 || b->fontMetrics().horizontalAdvance(t) > b->width() - 2)
          wrong << QString("%1 px, channel %2: \"%3\" in %4 px").arg(width).arg(c).arg(t).arg(b->width());
      }
  }
  wrong.removeDuplicates();
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}
