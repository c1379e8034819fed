// Entering an instrument sets its acquisition values one by one; the windows
// and the driver hear of them in one settings round.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/AppFileHost.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "program_fixture.h"
#include "shared/Settings.h"

namespace {

// What a switch leaves: the settings as the program writes them, the box's
// clock, record and trigger, and the pictures of the plots shown.
std::string SwitchOutcome(TMainWindow &main, const std::vector<TCompleteDisplay *> &displays, const QString &dir) {
  std::ostringstream out;
  const std::string path = (dir + "/now.SET").toStdString();
  EXPECT_TRUE(main.Setting->SaveToFile(path));
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The moment of the last record is no setting.
  if (const std::size_t at = text.find("MeasureMoment="); at != std::string::npos)
    text.erase(at, text.find('\n', at) - at);
  out << text;
  const TKV520 &hw = *main.Hardware;
  out << "clock " << static_cast<double>(hw.rSampleFreq()) << " record " << hw.lRecordLength() << " pre "
      << hw.lPreSamples() << " post " << hw.lPostSamples() << " timeout " << static_cast<double>(hw.rTrigTimeOut())
      << " source " << int(hw.tsTriggerSource()) << " kind " << int(hw.byTriggerKind);
  for (int c = 1; c <= hw.nChannels; ++c) out << " level" << c << " " << hw.TrigLevel[c] << "/" << hw.TrigHysteresis[c];
  out << "\n";
  for (TCompleteDisplay *d : displays) {
    const QImage &picture = d->GraphDisplay->BackBuffer();
    const QByteArray bytes(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
    out << d->window()->objectName().toStdString() << (d->window()->isVisible() ? " shown " : " hidden ")
        << QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString() << "\n";
  }
  return out.str();
}

}  // namespace

// One round per entered instrument whatever it restores, none while a caller
// holds the notifications (whose hold the switch leaves in place). The scope
// entered beside a voltmeter on a fixed range gets its own clock back: the
// voltmeter follows the scope from then on.
TEST_F(WholeProgramTest, EnteringAnInstrumentIsOneSettingsRound) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  int rounds = 0;
  s.OnSettingChanged = [&, round = s.OnSettingChanged](TSettings *x) {
    ++rounds;
    round(x);
  };
  struct TCase {
    std::vector<QToolButton *> down;
    uint8_t kind;
  };
  const std::vector<TCase> cases = {{{main->ScopeButton}, 1},
                                    {{main->ScopeButton, main->VoltButton}, 1},
                                    {{main->VoltButton}, 2},
                                    {{main->ScopeButton, main->VoltButton}, 2},
                                    {{main->SpectrumButton}, 4},
                                    {{main->ScopeButton, main->SpectrumButton}, 4}};
  for (bool callerHolds : {false, true})
    for (const TCase &c : cases) {
      SCOPED_TRACE(std::to_string(c.kind) + (callerHolds ? " held" : "") + " with " + std::to_string(c.down.size()));
      for (QToolButton *b : {main->ScopeButton, main->VoltButton, main->SpectrumButton})
        if (b->isChecked() != (std::find(c.down.begin(), c.down.end(), b) != c.down.end())) b->click();
      QCoreApplication::processEvents();
      main->SwitchInstrument(c.kind, false);
      main->SwitchInstrument(c.kind, true);
      s.HoldNotification();
      s.SetRecordLength(3000);
      s.SetSampleFrequency(12345);
      s.SetPreTrigValue(33);
      s.SetTrigTimeOut(0.5L);
      s.ReleaseNotification();
      if (c.kind == 1) {
        realVolt->SetFrequencyRangeScope(false);
        realVolt->SetFrequencyRangeAuto(false);
        realVolt->CheckFrequencyRangeItem(1);
      }
      if (callerHolds) s.HoldNotification();
      rounds = 0;
      main->SwitchInstrument(c.kind, false);
      EXPECT_NE(s.lRecordLength(), 3000);
      if (callerHolds) {
        EXPECT_EQ(rounds, 0);
        EXPECT_FALSE(s.NotifyEnabled);
        s.ReleaseNotification();
      }
      EXPECT_EQ(rounds, 1);
      if (c.kind == 1) EXPECT_EQ(s.rSampleFrequency(), main->ScopeStore.SampleFrequency);
      EXPECT_EQ(main->Hardware->lRecordLength(), s.lRecordLength());
      EXPECT_EQ(main->Hardware->rSampleFreq(), s.rSampleFrequency());
    }
}

// Switching between every pair of instruments by the buttons and by settings
// files naming each active device leaves the box programmed as the settings
// say. With SWITCH_OUTCOMES_FILE naming a file, the outcome of every sequence
// (settings, the box's state, the plots' pictures) is written there to
// compare two builds.
TEST_F(WholeProgramTest, SwitchingInstrumentsLeavesTheBoxProgrammedAsTheSettingsSay) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  const std::vector<TCompleteDisplay *> displays = {realScope->Display, realTrans->Display, realSpectrum->Display};
  QTemporaryDir dir;
  std::ostringstream record;
  auto check = [&](const std::string &name) {
    QCoreApplication::processEvents();
    const std::string outcome = SwitchOutcome(*main, displays, dir.path());
    record << "== " << name << "\n" << outcome;
    // The box is programmed with what the settings hold.
    const TKV520 &hw = *main->Hardware;
    EXPECT_EQ(hw.lRecordLength(), s.lRecordLength()) << name;
    EXPECT_EQ(hw.lPostSamples(), s.lPostSamples()) << name;
    EXPECT_EQ(hw.rTrigTimeOut(), s.rTrigTimeOut()) << name;
    for (int c = 1; c <= hw.nChannels; ++c) EXPECT_EQ(hw.TrigLevel[c], s.GetTrigLevelCode(c)) << name;
  };
  const std::vector<std::pair<const char *, QToolButton *>> instruments = {{"Oscilloscope", main->ScopeButton},
                                                                           {"Voltmeter", main->VoltButton},
                                                                           {"Transient recorder", main->TransButton},
                                                                           {"Spectrum analyzer", main->SpectrumButton}};
  auto allUp = [&] {
    for (const auto &[device, b] : instruments)
      if (b->isChecked()) b->click();
    QCoreApplication::processEvents();
  };
  // Each instrument is left with values of its own, so that what the next
  // one restores differs; the fastest clock is the interleaved rate.
  const Extended fastest = main->Hardware->rMaxSampleFreq * (main->Hardware->bHasDoubleRate ? 2 : 1);
  std::size_t n = 0;
  for (bool simple : {false, true})
    for (const auto &[from, fromButton] : instruments)
      for (const auto &[to, toButton] : instruments) {
        if (from == to) continue;
        const std::string name = std::string(simple ? "simple " : "") + from + " > " + to;
        allUp();
        main->asApplicationSetting->SetSimpleMode(simple);
        fromButton->click();
        QCoreApplication::processEvents();
        s.HoldNotification();
        s.SetMeasureMode(n % 2 ? mCh1 : mCh12);
        s.SetRecordLength(2000 + 500 * int32_t(n % 3));
        s.SetSampleFrequency(n % 4 ? 1e6L / (n % 4) : fastest);
        s.SetPreTrigValue(10 * Extended(n % 5));
        s.SetTrigTimeOut(0.25L * Extended(n % 3));
        s.SetTrigLevel(1, 0.1L * Extended(n % 7));
        s.ReleaseNotification();
        ++n;
        QCoreApplication::processEvents();
        toButton->click();
        check("buttons " + name);
        for (const char *device : {from, to}) {
          const std::string path = dir.path().toStdString() + "/switch.SET";
          std::ofstream(path, std::ios::binary) << "[Common]\r\nActive device=" << device << "\r\n";
          ASSERT_TRUE(main->DataFiles->LoadSettingsFile(path));
          check("files " + name + " at " + device);
        }
      }
  if (const char *to = std::getenv("SWITCH_OUTCOMES_FILE")) std::ofstream(to, std::ios::binary) << record.str();
}
