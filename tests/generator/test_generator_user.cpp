// The generator window as a user meets it: the box after a sweep, values
// from presets and settings files beyond their controls, the waveform's name
// in the display, odd and huge waveform files, readouts and captions in
// every language.
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "GeneratorFixture.h"
#include "TestWork.h"
#include "controls/DigitFloat.h"
#include "controls/OwnSpeedButton.h"
#include "generator/SweepSetDlg.h"

namespace {

void WriteSet(const std::string &dat, int32_t length, const std::vector<uint16_t> &codes) {
  TSettings s;
  s.SetRecordLength(length);
  s.SetSampleFrequency(250000);
  s.SetSensitivity(1, 4);
  s.ftDataFileType = ftBinary;
  const std::string stem = dat.substr(0, dat.size() - 4);
  ASSERT_TRUE(s.SaveToFile(stem + ".GEG"));
  std::ofstream(stem + ".REF") << "";
  std::string bytes;
  for (uint16_t c : codes)
    for (int k = 0; k < 4; ++k) {
      const uint16_t w = k == 0 ? c : 32767;
      bytes += static_cast<char>(w & 0xFF);
      bytes += static_cast<char>(w >> 8);
    }
  std::ofstream(dat, std::ios::binary) << bytes;
}

// Columns of the display image that hold the foreground colour.
int InkColumns(const QLabel *display) {
  const QImage img = display->pixmap().toImage();
  const QRgb back = img.pixel(0, 0);
  int columns = 0;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (img.pixel(x, y) != back) {
        ++columns;
        break;
      }
  return columns;
}

}  // namespace

TEST_F(GeneratorTest, SweepOffReturnsTheBoxToThePanelsFrequency) {
  StartWithGenerator();
  gen->SetOutput(true);
  gen->SetFrequency(700);
  gen->SweepSetting = TSweepSettings{};
  gen->SweepSetting.smSweepMode = smManual;
  gen->SweepSetting.smStepSize = smManual;
  gen->SweepSetting.rStartFrequency = 1000;
  gen->SweepSetting.rStopFrequency = 5000;
  gen->SweepSetting.rFrequencyStep = 1000;
  gen->bSweepConfigured = true;
  gen->SweepStartBtnClick();
  gen->SweepStep();
  gen->SweepStep();
  ASSERT_NEAR(Box().Generator().Frequency(), 3000, 1);
  gen->SweepStartBtnClick();
  EXPECT_FALSE(gen->SweepActive());
  // What the panel shows is what the box plays.
  EXPECT_EQ(gen->GenSettings.rFrequency, 700);
  EXPECT_NEAR(static_cast<double>(gen->FrequencyDisplay->Value()), 700, 1e-9);
  EXPECT_NEAR(Box().Generator().Frequency(), 700, 1);
}

// Every value beyond its control lands on the control's nearer end, in the
// box, the settings and the preset's hint alike.
TEST_F(GeneratorTest, OutOfRangeValuesPlayTheNearerEnd) {
  struct Case {
    const char *section;  // keys of a preset / of "Function generator"
    Extended amplitude, offset, duty, frequency;
    const char *hintPart;
  };
  const Case cases[] = {
      {"Signal type=Sine\r\nAmplitude=2\r\nDC offset=-1e9\r\n", 2, -12, 50, 1000, "-12.000 V"},
      {"Signal type=Sine\r\nAttenuator=Att10\r\nAmplitude=0.5\r\nDC offset=1e9\r\n", 0.5L, 1.2L, 50, 1000,
       "1.200 V"},
      {"Signal type=Square\r\nAttenuator=Att100\r\nAmplitude=1e12\r\n", 0.12L, 0, 50, 1000, "0.120 V"},
      {"Signal type=Triangle\r\nAmplitude=-5\r\nDuty Cycle=1e10\r\n", 0, 0, 99.9L, 1000, "99.9 %"},
      {"Signal type=Sine\r\nDuty Cycle=-3\r\nFrequency=1e15\r\n", 1, 0, 0.1L, 2000000, "2000000.000 Hz"},
      {"Signal type=Sine\r\nFrequency=-1\r\n", 1, 0, 50, 0.2L, "0.200 Hz"},
      {"Signal type=DC\r\nAmplitude=3\r\nDC offset=-1e9\r\n", 3, -3, 50, 1000, "-3.000 V"},
  };
  std::string ini;
  for (size_t i = 0; i < std::size(cases); ++i)
    ini += "[FuncGenPreSet" + std::to_string(i + 1) + "]\r\n" + cases[i].section;
  WriteIni(ini);
  StartWithGenerator();
  gen->SetOutput(true);
  auto expectPlayed = [&](const Case &c, const std::string &how) {
    const TFuncGenSettings &s = gen->GenSettings;
    EXPECT_NEAR(static_cast<double>(s.rAmplitude), static_cast<double>(c.amplitude), 1e-9) << how;
    EXPECT_NEAR(static_cast<double>(s.rDCOffset), static_cast<double>(c.offset), 1e-9) << how;
    EXPECT_NEAR(static_cast<double>(s.rDutyCycle), static_cast<double>(c.duty), 1e-9) << how;
    EXPECT_NEAR(static_cast<double>(s.rFrequency), static_cast<double>(c.frequency), 1e-6) << how;
    if (s.bySignalType != gsDC) {
      EXPECT_NEAR(Box().Generator().Offset(), static_cast<double>(c.offset), 0.05) << how;
      EXPECT_NEAR(Box().Generator().Amplitude(), static_cast<double>(c.amplitude), 0.05) << how;
    }
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const std::string hint = gen->PreSetButtons[slot]->toolTip().toStdString();
    EXPECT_NE(hint.find(cases[i].hintPart), std::string::npos) << slot << ": " << hint;
    gen->PreSetBtnClick(slot);
    expectPlayed(cases[i], "preset " + std::to_string(slot));
    EXPECT_TRUE(gen->PreSetButtons[slot]->Down()) << slot;
  }
  // The same values from a settings file.
  main->Hosts->Files->Owners.FunctionGenerator = gen.get();
  for (const Case &c : cases) {
    gen->GenSettings.SetSignalType(gsNoise);
    const std::string set = ProgDir() + "/odd.SET";
    std::ofstream(set, std::ios::binary) << "[Function generator]\r\n" << c.section << "Output=1\r\n";
    ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(set));
    expectPlayed(c, std::string("settings file ") + c.section);
  }
  main->Hosts->Files->Owners.FunctionGenerator = nullptr;
}

TEST_F(GeneratorTest, OffsetResetAndReadoutsAfterDC) {
  StartWithGenerator();
  gen->show();
  QCoreApplication::processEvents();
  gen->SignalTypeClick(gsDC);
  EXPECT_FALSE(gen->ResetOffset->isEnabled());
  gen->GenSettings.SetAmplitude(3);
  gen->DCOffsetSlider->setValue(-1);
  EXPECT_EQ(gen->AmplitudeDisplay->Value(), -3);
  // The polarity switch shows its knob on the chosen side.
  EXPECT_EQ(gen->DCOffsetSlider->pageStep(), 1);

  gen->SignalTypeClick(gsSine);
  EXPECT_TRUE(gen->ResetOffset->isEnabled());
  EXPECT_EQ(gen->AmplitudeDisplay->Value(), 3);  // no sign of the old polarity
  gen->DCOffsetSlider->setValue(300);
  ASSERT_NE(gen->GenSettings.rDCOffset, 0);
  gen->ResetOffset->click();
  EXPECT_EQ(gen->GenSettings.rDCOffset, 0);
}

TEST_F(GeneratorTest, DisplayNamesTheWaveformItPlays) {
  StartWithGenerator();
  TScratchDir dir;
  const std::vector<uint16_t> codes(100, 40000);
  const std::string shortName = dir / "a.dat", longName = dir / "a_much_longer_waveform.dat";
  WriteSet(shortName, 100, codes);
  WriteSet(longName, 100, codes);
  std::string chosen = shortName;
  gen->ChooseWaveformFile = [&] { return chosen; };
  gen->SignalTypeClick(gsArbitrary);
  const int shortInk = InkColumns(gen->Display);
  EXPECT_GT(shortInk, 0);
  chosen = longName;
  gen->SignalTypeClick(gsArbitrary);
  EXPECT_GT(InkColumns(gen->Display), shortInk + 20);

  // A settings file that names a waveform beside it.
  gen->SignalTypeClick(gsSine);
  const std::string set = dir / "with.SET";
  std::ofstream(set, std::ios::binary) << "[Function generator]\r\nSignal type=Arbitrary\r\nWaveformName=/elsewhere/a.dat\r\n";
  main->Hosts->Files->Owners.FunctionGenerator = gen.get();
  ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(set));
  main->Hosts->Files->Owners.FunctionGenerator = nullptr;
  EXPECT_EQ(gen->sWaveName, shortName);
  EXPECT_EQ(InkColumns(gen->Display), shortInk);
}

TEST_F(GeneratorTest, ArbitraryPresetWithoutAWaveformIsRefused) {
  WriteIni("[FuncGenPreSet1]\r\nSignal type=Arbitrary\r\nFrequency=1000\r\n");
  StartWithGenerator();
  gen->SetOutput(true);
  gen->PreSetBtnClick(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].toStdString(), "No waveform loaded: Read waveform from disk");
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSine);
  EXPECT_FALSE(gen->PreSetButtons[1]->Down());
  EXPECT_TRUE(gen->SignalButtons[gsSine]->Down());

  // With a waveform in the box the preset plays it.
  TScratchDir dir;
  WriteSet(dir / "w.dat", 100, std::vector<uint16_t>(100, 40000));
  gen->ChooseWaveformFile = [&] { return dir / "w.dat"; };
  gen->SignalTypeClick(gsArbitrary);
  const int nameInk = InkColumns(gen->Display);
  gen->SignalTypeClick(gsSine);
  gen->PreSetBtnClick(1);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(gen->GenSettings.bySignalType, gsArbitrary);
  // Named on the display as when it was picked, and in a settings file saved now.
  EXPECT_EQ(gen->sWaveName, dir / "w.dat");
  EXPECT_EQ(InkColumns(gen->Display), nameInk);
  EXPECT_EQ(gen->GenSettings.sWaveformName, dir / "w.dat");
}

// A file larger than any set's samples is refused by its size before a
// byte is read, and says so; a FIFO or a line without end is refused at once.
TEST_F(GeneratorTest, HugeAndOddWaveformFiles) {
  StartWithGenerator();
  TScratchDir dir;
  std::string chosen;
  gen->ChooseWaveformFile = [&] { return chosen; };
  chosen = dir / "huge.dat";
  WriteSet(chosen, 1000, std::vector<uint16_t>(1000, 50000));
  ASSERT_EQ(truncate(chosen.c_str(), 3LL << 30), 0);  // 3 GiB, sparse
  long long before = ThreadBytesRead();
  ASSERT_GE(before, 0);
  gen->SignalTypeClick(gsArbitrary);
  EXPECT_LT(ThreadBytesRead() - before, 1 << 20);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].toStdString().find(chosen + " : too large (3221225472 bytes;"), std::string::npos)
      << messages[0].toStdString();
  EXPECT_NE(gen->GenSettings.bySignalType, gsArbitrary);

  gen->SignalTypeClick(gsSine);
  chosen = dir / "fifo.dat";
  WriteSet(chosen, 10, std::vector<uint16_t>(10, 1));
  std::filesystem::remove(chosen);
  ASSERT_EQ(mkfifo(chosen.c_str(), 0600), 0);
  EXPECT_TRUE(ReturnsWithoutAWriter(chosen, [&] { gen->SignalTypeClick(gsArbitrary); })) << "waited for a writer";
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].toStdString(), "File missing: " + chosen);
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSine);

  // An ASCII set whose one line never ends.
  chosen = dir / "endless.dat";
  {
    TSettings s;
    s.SetRecordLength(10);
    s.ftDataFileType = ftASCII;
    ASSERT_TRUE(s.SaveToFile(dir / "endless.GEG"));
    std::ofstream(dir / "endless.REF") << "";
    std::ofstream out(chosen, std::ios::binary);
    out << "[SCOPE]\r\n";
    out << std::string(64 << 20, '7');
  }
  before = ThreadBytesRead();
  gen->SignalTypeClick(gsArbitrary);
  EXPECT_LT(ThreadBytesRead() - before, 1 << 20);
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSine);

  // A headerless ASCII set is named in the language's words.
  chosen = dir / "plain.dat";
  {
    TSettings s;
    s.SetRecordLength(1);
    s.ftDataFileType = ftASCII;
    ASSERT_TRUE(s.SaveToFile(dir / "plain.GEG"));
    std::ofstream(dir / "plain.REF") << "";
    std::ofstream(chosen) << "0,0,1\n";
  }
  gen->SignalTypeClick(gsArbitrary);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3].toStdString(), "Wrong file format: " + chosen);
}

// Captions fit their buttons and the display in every language; the select
// buttons each have a key of their own that reaches them.
TEST_F(GeneratorTest, PanelInEveryLanguage) {
  const std::pair<TLanguage, const char *> languages[] = {
      {lNederlands, "lexi031.dll"},   {lDeutsch, "lexi049.dll"},   {lFrancais, "lexi033.dll"},
      {lEspanol, "lexi034.dll"}, {lItaliano, "lexi039.dll"},   {lRussian, "lexi007.dll"},
      {lCzech, "lexi420.dll"},   {lYugoslavian, "lexi385.dll"}, {lJapanese, "lexi081.dll"},
      {lChinese, "lexi086.dll"}, {lEnglish, "lexi001.dll"}};
  for (const auto &[lang, file] : languages) {
    if (lang != lEnglish) {
      ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile(file)), progDir.path() + "/" + file)) << file;
    }
  }
  StartWithGenerator();
  gen->show();
  QCoreApplication::processEvents();
  auto fits = [](QWidget *w, const QString &text, int room) {
    QString shown = text;
    shown.remove('&');
    return w->fontMetrics().horizontalAdvance(shown) <= room;
  };
  for (const auto &[lang, file] : languages) {
    main->ChangeLanguage(lang);
    QCoreApplication::processEvents();
    for (uint8_t att : {0, 1, 2}) {
      gen->VoltageAttButtonClick(att);
      QLabel *u = gen->AmplitudeUnit;
      EXPECT_TRUE(fits(u, u->text(), u->width())) << file << " " << u->text().toStdString();
      EXPECT_LE(u->geometry().right(), u->parentWidget()->contentsRect().right()) << file;
    }
    std::vector<TOwnSpeedButton *> buttons = {gen->ResetDutyCycle, gen->SweepStartBtn};
    for (int t = 1; t <= 4; ++t) buttons.push_back(gen->SelectButtons[t]);
    for (TOwnSpeedButton *b : buttons)
      EXPECT_TRUE(fits(b, b->text(), b->width() - 6)) << file << " " << b->text().toStdString();
    EXPECT_GE(gen->DutyCycleSlider->width(), 100) << file;
    QLabel *sweep = gen->SweepLabel;
    EXPECT_TRUE(fits(sweep, sweep->text(), sweep->width())) << file << " " << sweep->text().toStdString();
    EXPECT_LE(gen->SweepStartBtn->geometry().right(), sweep->x()) << file;
    // Distinct keys; each one, pressed, starts typing into its own value.
    const int symmetry = gen->SelectKey(FuncGen::etSymmetry), offset = gen->SelectKey(FuncGen::etOffset);
    if (symmetry != 0 || offset != 0) {
      EXPECT_NE(symmetry, offset) << file;
    }
    // A script without letter keys (Chinese) leaves S and D to reach them.
    for (auto [target, key] : {std::pair{FuncGen::etSymmetry, symmetry ? symmetry : int('S')},
                               {FuncGen::etOffset, offset ? offset : int('D')}}) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(gen.get(), &e);
      EXPECT_EQ(gen->byEntryTarget, target) << file;
      gen->HandleKeypadInput(27, false);
    }
  }
  // Collapsed, nothing of the presets shows.
  gen->SetExpanded(false);
  EXPECT_FALSE(gen->PreSetsGroup->isVisible());
  gen->ExpandButtonClick();
  EXPECT_TRUE(gen->PreSetsGroup->isVisible());
}

// A DC level keeps the sign it was written with, also when the amplitude
// is beyond what the attenuator allows and the slider cuts it, whatever the
// generator played before: the box plays sign x the nearer end.
TEST_F(GeneratorTest, DCLevelKeepsItsSignThroughEveryClamp) {
  const char *attWords[] = {"Att1", "Att10", "Att100"};
  std::string ini;
  int slot = 0;
  for (int att = 0; att <= 2; ++att)
    for (int sign : {-1, 1})
      ini += "[FuncGenPreSet" + std::to_string(++slot) + "]\r\nSignal type=DC\r\nAttenuator=" + attWords[att] +
             "\r\nAmplitude=3\r\nDC offset=" + std::to_string(3 * sign) + "\r\n";
  WriteIni(ini);
  StartWithGenerator();
  gen->SetOutput(true);
  main->Hosts->Files->Owners.FunctionGenerator = gen.get();
  TFuncGenSettings &s = gen->GenSettings;
  // What played before: a sine offset to either side (the offset slider then
  // stands on that side), or DC of the other polarity.
  enum Before { sineBelow, sineAbove, dcOpposite };
  for (Before before : {sineBelow, sineAbove, dcOpposite})
    for (bool fromFile : {true, false}) {
      slot = 0;
      for (int att = 0; att <= 2; ++att)
        for (int sign : {-1, 1}) {
          ++slot;
          const std::string how = std::string(fromFile ? "file" : "preset") + " " + attWords[att] + " sign " +
                                  std::to_string(sign) + " after " + std::to_string(before);
          gen->VoltageAttButtonClick(0);
          if (before == dcOpposite) {
            gen->SignalTypeClick(gsDC);
            s.SetAmplitude(2);
            gen->DCOffsetSlider->setValue(sign > 0 ? -1 : 0);
          } else {
            gen->SignalTypeClick(gsSine);
            s.SetDCOffset(before == sineBelow ? -2 : 2);
          }
          if (fromFile) {
            const std::string set = ProgDir() + "/dc.SET";
            std::ofstream(set, std::ios::binary) << "[Function generator]\r\nSignal type=DC\r\nAttenuator=" << attWords[att]
                                                 << "\r\nAmplitude=3\r\nDC offset=" << 3 * sign << "\r\nOutput=1\r\n";
            ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(set)) << how;
          } else {
            gen->PreSetBtnClick(slot);
          }
          // 12 V at 0 dB, 1.2 V at -20 dB, 0.12 V at -40 dB at most.
          const double level = sign * std::min(3.0, 12.0 / std::pow(10.0, att));
          EXPECT_EQ(s.bySignalType, gsDC) << how;
          EXPECT_NEAR(static_cast<double>(s.rDCOffset), level, 1e-9) << how;
          EXPECT_EQ(gen->DCOffsetSlider->value(), sign > 0 ? 0 : -1) << how;
          EXPECT_EQ(gen->AmplitudeDisplay->Value() < 0, sign < 0) << how;
          EXPECT_NEAR(Box().Generator().Mean(), level, std::fabs(level) * 0.05) << how;
        }
    }
  main->Hosts->Files->Owners.FunctionGenerator = nullptr;
}
