// The generator window end to end on the simulated box: loop-back into the
// scope input, keypad and first showing, arbitrary waveforms in the box's
// memory, presets, the sweep with a stand-in spectrum, the square-only box.
#include <QKeyEvent>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/LangText.h"
#include "GeneratorFixture.h"

#include <QLabel>
#include "controls/OwnSpeedButton.h"
#include "controls/TwoStateSwitch.h"
#include "generator/SweepSetDlg.h"
#include "controls/DigitFloat.h"
#include "controls/NumberEdit.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

void Type(TFunctionGenerator &g, std::initializer_list<int> keys) {
  for (int k : keys) g.HandleKeypadInput(k, false);
}

// A data file set of channel 1 codes (binary) or lines (ASCII).
void WriteDataSet(const std::string &dat, int32_t length, Extended sensitivity, TFileType type,
                  const std::string &bytes) {
  TSettings s;
  s.SetRecordLength(length);
  s.SetSampleFrequency(250000);
  s.SetSensitivity(1, sensitivity);
  s.ftDataFileType = type;
  ASSERT_TRUE(s.SaveToFile(dat.substr(0, dat.size() - 4) + ".GEG"));
  std::ofstream(dat.substr(0, dat.size() - 4) + ".REF") << "";
  std::ofstream(dat, std::ios::binary) << bytes;
}

std::string BinaryCh1(const std::vector<uint16_t> &codes) {
  std::string out;
  auto put = [&out](uint16_t w) {
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>(w >> 8);
  };
  for (uint16_t c : codes) {
    put(c);
    for (int k = 1; k < 4; ++k) put(32767);
  }
  return out;
}

class StandInSpectrum : public ISpectrumWindow {
 public:
  QWidget w;
  Extended lo = 1000, hi = 5000, df = 97.65625L;
  QWidget *Form() override { return &w; }
  Extended LoFrequency() const override { return lo; }
  Extended HiFrequency() const override { return hi; }
  Extended LineSpacing() const override { return df; }
};

}  // namespace

TEST_F(GeneratorTest, LoopBackMeasuredByTheScope) {
  setenv("TRAVUNE_SIM_LOOPBACK", "1", 1);
  setenv("TRAVUNE_SIM_CH1", "shape=off", 1);
  StartWithGenerator(true);
  TSettings &s = *main->Setting;
  auto range = [&](Extended volts) {
    s.HoldNotification();
    s.SetSampleFrequency(100000);
    s.SetAutoRanging(1, false);
    s.SetSensitivity(1, volts);
    s.ReleaseNotification();
  };
  range(4);
  gen->SetFrequency(1000);
  gen->GenSettings.SetAmplitude(2);
  gen->TwoStateSwitch1->OnOn(gen->TwoStateSwitch1);
  EXPECT_TRUE(gen->GenSettings.bOutput);
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSine);
  ASSERT_GE(Pump(3), 3);
  Measured m = MeasureCh1();
  EXPECT_NEAR(m.peak, 2, 0.08);
  EXPECT_NEAR(m.frequency, 1000, 10);

  // -20 dB: the sliders stay, the level falls tenfold.
  gen->VoltageAttButtonClick(1);
  EXPECT_NEAR(static_cast<double>(gen->GenSettings.rAmplitude), 0.2, 0.001);
  range(0.4L);
  ASSERT_GE(Pump(3), 3);
  m = MeasureCh1();
  EXPECT_NEAR(m.peak, 0.2, 0.01);
  EXPECT_NEAR(m.frequency, 1000, 10);

  gen->SetOutput(false);
  ASSERT_GE(Pump(3), 3);
  EXPECT_LT(MeasureCh1().peak, 0.01);
}

TEST_F(GeneratorTest, KeypadBoundaryAndTheFirstShowing) {
  StartWithGenerator();
  // A 10 kHz setting survives the first showing of the window.
  gen->SetOutput(true);
  gen->SetFrequency(10000);
  EXPECT_EQ(gen->byFreqMultiplier, 4);
  gen->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(gen->GenSettings.rFrequency, 10000);
  EXPECT_EQ(gen->byFreqMultiplier, 4);
  EXPECT_EQ(main->Hardware->rGenFrequency, 10000);
  EXPECT_NEAR(Box().Generator().Frequency(), 10000, 2);

  // 2000 typed with the 1 Hz button down is 2000 Hz.
  gen->FreqMulButtonClick(0);
  EXPECT_LT(gen->GenSettings.rFrequency, 2.01);
  Type(*gen, {70, 98, 96, 96, 96});
  EXPECT_EQ(gen->byEntryTarget, FuncGen::etFrequency);
  EXPECT_EQ(gen->sEntryText, "2000");
  EXPECT_FALSE(gen->FrequencyGroupBox->isEnabled());  // locked while typing
  Type(*gen, {13});
  EXPECT_EQ(gen->byEntryTarget, FuncGen::etNone);
  EXPECT_EQ(gen->GenSettings.rFrequency, 2000);
  EXPECT_EQ(gen->FrequencySlider->value(), 3200);
  EXPECT_TRUE(gen->FrequencyGroupBox->isEnabled());
  EXPECT_NEAR(Box().Generator().Frequency(), 2000, 1);

  struct Case {
    std::initializer_list<int> keys;
    Extended frequency;
  };
  // 1500; 0.05 becomes 0.2; too much becomes the maximum; "-5" is 5 Hz.
  const Case cases[] = {{{70, 97, 101, 96, 96, 13}, 1500},
                        {{70, 96, 110, 96, 101, 13}, 0.2L},
                        {{70, 105, 105, 105, 105, 105, 105, 105, 13}, 2000000},
                        {{70, 109, 101, 13}, 5}};
  for (const Case &c : cases) {
    Type(*gen, c.keys);
    EXPECT_EQ(gen->GenSettings.rFrequency, c.frequency);
  }
  // Symmetry 150 shows 100 and ends at the slider's 99.9 %; 33.3 applies 33.
  Type(*gen, {83, 97, 101, 96});
  EXPECT_EQ(gen->sEntryText, "100");
  Type(*gen, {13});
  EXPECT_EQ(gen->GenSettings.rDutyCycle, 99.9L);
  Type(*gen, {83, 99, 99, 110, 99, 13});
  EXPECT_EQ(gen->GenSettings.rDutyCycle, 33);
  // Amplitude 0.5 chooses -20 dB; Esc discards what is typed.
  Type(*gen, {65, 96, 110, 101, 13});
  EXPECT_EQ(gen->GenSettings.byAttenuator, 1);
  EXPECT_NEAR(static_cast<double>(gen->GenSettings.rAmplitude), 0.5, 0.001);
  Type(*gen, {65, 99, 27});
  EXPECT_NEAR(static_cast<double>(gen->GenSettings.rAmplitude), 0.5, 0.001);
  // A digit without a target changes nothing.
  Type(*gen, {99});
  EXPECT_EQ(gen->sEntryText, "0");

  // The recorder locks the window, keys included.
  gen->EnableControls(false);
  EXPECT_FALSE(gen->bKeysEnabled);
  EXPECT_FALSE(gen->AmplitudeGroupBox->isEnabled());
  gen->EnableControls(true);
  EXPECT_TRUE(gen->AmplitudeGroupBox->isEnabled());
  EXPECT_FALSE(gen->KeypadButtons[1]->isEnabled());  // idle: digits off
}

// Closing the program settings (a language switch, say) leaves the
// generator's frequency and output as the user set them.
TEST_F(GeneratorTest, ProgramSettingsKeepTheGeneratorsFrequencyAndOutput) {
  StartWithGenerator();
  ASSERT_TRUE(main->Hardware->bHasFunctionGenerator);
  main->asApplicationSetting->SetGeneratorFreq(1000);
  gen->SetOutput(true);
  gen->SetFrequency(2500);
  gen->show();
  QCoreApplication::processEvents();
  main->ExecuteProgramSettings = [] { return true; };
  main->SettingsButtonClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(gen->GenSettings.rFrequency, 2500);
  EXPECT_TRUE(gen->GenSettings.bOutput);
  EXPECT_NEAR(Box().Generator().Frequency(), 2500, 1);
}

// The captions beside the signal buttons and in the display show whole in
// the languages whose words are longer than the English ones, and English
// gets its first sizes back; so too once the window is closed and opened
// again (no activation need follow the opening).
TEST_F(GeneratorTest, CaptionsFitTheirPlacesInEveryLanguage) {
  for (const char *file : {"lexi049.dll", "lexi007.dll", "lexi081.dll"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile(file)), progDir.path() + "/" + file));
  StartWithGenerator();
  gen->show();
  QCoreApplication::processEvents();
  std::vector<QLabel *> labels = {gen->SweepLabel, gen->SymmetryUnit, gen->DCOffsetUnit, gen->AmplitudeUnit};
  for (int code : {0, 1, 2, 3, 4, 7}) labels.push_back(gen->SignalLabels[code]);
  std::vector<qreal> english;
  for (QLabel *l : labels) english.push_back(l->font().pointSizeF());
  for (TLanguage lang : {lDeutsch, lRussian, lJapanese, lEnglish}) {
    main->ChangeLanguage(lang);
    QCoreApplication::processEvents();
    for (bool reopened : {false, true}) {
      if (reopened) {
        gen->hide();
        gen->show();
        QCoreApplication::processEvents();
      }
      for (size_t i = 0; i < labels.size(); ++i) {
        QLabel *l = labels[i];
        const int shown = std::min(l->width(), l->parentWidget()->width() - l->x());
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), shown)
            << int(lang) << (reopened ? " reopened " : " ") << l->text().toStdString();
        if (lang == lEnglish) {
          EXPECT_EQ(l->font().pointSizeF(), english[i]) << l->text().toStdString();
        }
      }
      EXPECT_LT(gen->SweepStartBtn->geometry().right(), gen->SweepLabel->x()) << int(lang) << " " << reopened;
    }
  }
}

TEST_F(GeneratorTest, ArbitraryWaveformsInTheBoxMemory) {
  StartWithGenerator();
  TScratchDir dir;
  std::string chosen;
  gen->ChooseWaveformFile = [&] { return chosen; };
  gen->SetOutput(true);
  gen->GenSettings.SetAmplitude(1);

  // 1000 samples: length 1024, padded with zero volts, short flag.
  std::vector<uint16_t> codes(1000);
  for (int i = 0; i < 1000; ++i) codes[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 65);
  chosen = dir / "short.dat";
  WriteDataSet(chosen, 1000, 4, ftBinary, BinaryCh1(codes));
  gen->SignalTypeClick(gsArbitrary);
  ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
  const TSimGenerator &g = Box().Generator();
  EXPECT_EQ(gen->GenSettings.bySignalType, gsArbitrary);
  EXPECT_FALSE(main->Hardware->bArbWaveformLoaded);
  EXPECT_EQ(g.WaveLength(), 1024);
  EXPECT_EQ(gen->GenSettings.rAmplitude, 4);
  // The box plays the codes (sign by generation), and zero volts after them.
  const double sign = g.Normalised(0) < 0 ? 1 : -1;
  for (int k : {0, 250, 500, 999}) EXPECT_NEAR(sign * g.Normalised(k), (k * 65 - 32767) / 32768.0, 0.002) << k;
  for (int k : {1000, 1023}) EXPECT_NEAR(g.Normalised(k), 0, 0.002) << k;

  // 2000 samples: the long memory and the sample-rate slider.
  std::vector<uint16_t> longer(2000, 50000);
  chosen = dir / "long.dat";
  WriteDataSet(chosen, 2000, 4, ftBinary, BinaryCh1(longer));
  gen->SignalTypeClick(gsArbitrary);
  EXPECT_TRUE(main->Hardware->bArbWaveformLoaded);
  EXPECT_EQ(g.WaveLength(), 65536);
  EXPECT_NEAR(sign * g.Normalised(1999), (50000 - 32767) / 32768.0, 0.002);
  EXPECT_NEAR(g.Normalised(2000), 0, 0.002);
  EXPECT_EQ(gen->FrequencySlider->maximum(), 14);
  EXPECT_EQ(gen->FrequencySlider->value(), 7);  // 250 kHz: the first rate not below
  EXPECT_EQ(main->Hardware->rGenFrequency, 312500);

  // An ASCII value at a known range gives its code.
  chosen = dir / "ascii.dat";
  WriteDataSet(chosen, 2, 4, ftASCII, "<V200>\r\n[SCOPE]\r\n0,0.0,1.25,\r\n1,0.1,-2,\r\n");
  gen->SignalTypeClick(gsArbitrary);
  EXPECT_EQ(g.WaveLength(), 1024);
  EXPECT_NEAR(sign * g.Normalised(0), (43007 - 32767) / 32768.0, 0.002);
  EXPECT_NEAR(sign * g.Normalised(1), -0.5, 0.002);

  // Headerless and truncated files are refused: nothing changes.
  std::vector<double> before;
  for (int k = 0; k < 1024; k += 31) before.push_back(g.Normalised(k));
  const Extended amplitude = gen->GenSettings.rAmplitude, frequency = gen->GenSettings.rFrequency;
  const std::string name = gen->GenSettings.sWaveformName;
  chosen = dir / "noheader.dat";
  WriteDataSet(chosen, 2, 8, ftASCII, "<V200>\r\n0,0.0,1.25,\r\n1,0.1,-2,\r\n");
  gen->SignalTypeClick(gsArbitrary);
  chosen = dir / "short2.dat";
  WriteDataSet(chosen, 1000, 8, ftBinary, BinaryCh1(std::vector<uint16_t>(10, 1)));
  gen->SignalTypeClick(gsArbitrary);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].toStdString().find("noheader.dat"), std::string::npos);
  EXPECT_EQ(gen->GenSettings.rAmplitude, amplitude);
  EXPECT_EQ(gen->GenSettings.rFrequency, frequency);
  EXPECT_EQ(gen->GenSettings.sWaveformName, name);
  EXPECT_EQ(g.WaveLength(), 1024);
  std::vector<double> after;
  for (int k = 0; k < 1024; k += 31) after.push_back(g.Normalised(k));
  EXPECT_EQ(after, before);

  // A missing companion is named; the type in force stays.
  gen->SignalTypeClick(gsSine);
  std::filesystem::remove(dir / "short.REF");
  chosen = dir / "short.dat";
  gen->SignalTypeClick(gsArbitrary);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].toStdString(), "File missing: " + (dir / "short.REF"));
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSine);
  EXPECT_TRUE(gen->SignalButtons[gsSine]->Down());
}

TEST_F(GeneratorTest, PresetsStoreRecallAndReachTheIniFile) {
  WriteIni("[FuncGenPreSet2]\r\nSignal type=Triangle\r\nFrequency=300\r\nAmplitude=3\r\n"
           "[FuncGenPreSet3]\r\nSignal type=Ramp\r\n");
  StartWithGenerator();
  ASSERT_TRUE(gen->PreSets[2].bUsed);
  ASSERT_FALSE(gen->PreSets[3].bUsed);
  gen->SetOutput(true);
  gen->PreSetBtnClick(2);
  EXPECT_EQ(gen->GenSettings.bySignalType, gsTriangle);
  EXPECT_EQ(gen->GenSettings.rFrequency, 300);
  EXPECT_EQ(gen->GenSettings.rAmplitude, 3);
  EXPECT_TRUE(gen->GenSettings.bOutput);  // untouched
  EXPECT_TRUE(gen->PreSetButtons[2]->Down());
  EXPECT_TRUE(gen->ClearButton->isEnabled());
  EXPECT_FALSE(gen->StoreButton->isEnabled());
  // A new set-up goes into the lowest free slot.
  gen->SetFrequency(4000);
  EXPECT_TRUE(gen->StoreButton->isEnabled());
  gen->StoreButtonClick();
  EXPECT_TRUE(gen->PreSets[1].bUsed);
  EXPECT_TRUE(gen->PreSetButtons[1]->Down());
  EXPECT_NE(gen->PreSetButtons[1]->toolTip().toStdString().find("4000.000"), std::string::npos);
  gen->ClearButtonClick();
  EXPECT_FALSE(gen->PreSets[1].bUsed);
  // Written at the program's end, by the main window; a file that cannot
  // take them is named to the user, who may retry. The unknown slot's
  // section is erased.
  const std::string name = ProgDir() + "/Quorel.ini";
  std::filesystem::permissions(name, std::filesystem::perms::owner_read);
  std::vector<std::string> asked;
  main->AskRetry = [&](const QString &text, const QString &) {
    asked.push_back(text.toStdString());
    std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return true;
  };
  EXPECT_TRUE(main->WriteGeneratorPresets());
  ASSERT_EQ(asked.size(), 1u);
  // The language's sentence frames the file and the reason in the language's words: no English cause under it.
  EXPECT_EQ(asked[0].find("Error writing file " + name + ": " + LangText::OwnQ(&TOwnStrings::LogAccessDenied).toStdString() + "\n"), 0u)
      << asked[0];
  EXPECT_EQ(asked[0].find("read only"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("presets are not saved"), std::string::npos) << asked[0];
  gen.reset();
  main->GeneratorWindow = nullptr;
  const std::string ini = ReadWholeFile(name);
  EXPECT_NE(ini.find("[FuncGenPreSet2]\r\nSignal type=Triangle\r\nFrequency=300\r\nAmplitude=3\r\n"),
            std::string::npos);
  EXPECT_EQ(ini.find("FuncGenPreSet3"), std::string::npos);
  EXPECT_EQ(ini.find("FuncGenPreSet1"), std::string::npos);
}

// A "Quorel.ini" that cannot be written at all (a directory in its place):
// one box at the end of the program names both what is not saved.
TEST_F(GeneratorTest, AnUnwritableIniFileGivesOneBoxNamingBothLosses) {
  StartWithGenerator();
  const std::string name = ProgDir() + "/Quorel.ini";
  std::filesystem::remove(name);
  std::filesystem::create_directory(name);
  std::vector<std::string> asked;
  main->AskRetry = [&](const QString &text, const QString &) {
    asked.push_back(text.toStdString());
    return false;
  };
  EXPECT_FALSE(main->WriteIniFileAndPresets());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("program settings are not saved"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("presets are not saved"), std::string::npos) << asked[0];
  // The retry after making room writes both.
  asked.clear();
  main->AskRetry = [&](const QString &text, const QString &) {
    asked.push_back(text.toStdString());
    std::filesystem::remove(name);
    return true;
  };
  EXPECT_TRUE(main->WriteIniFileAndPresets());
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_NE(ReadWholeFile(name).find("Mouse adjust sens Ch1"), std::string::npos);
}

TEST_F(GeneratorTest, SweepWithAStandInSpectrum) {
  StartWithGenerator();
  StandInSpectrum spectrum;
  main->SpectrumWindow = &spectrum;
  gen->SweepDialog = new TSweepSetDlg(main.get(), gen.get());
  TSweepSetDlg &dlg = *gen->SweepDialog;
  gen->SetOutput(true);
  gen->SetFrequency(700);
  const Extended fs = main->Setting->rSampleFrequency();
  const TSweepSettings before = gen->SweepSetting;

  // Cancel after manual choices and a changed stop: nothing moves.
  QTimer::singleShot(0, [&] {
    dlg.rbManual->setChecked(true);
    dlg.rbSpectrumClick();
    dlg.cbStepRelation->setChecked(false);
    dlg.cbStepRelationClick();
    dlg.StartFreqEdit->SetValue(100);
    dlg.StopFreqEdit->SetValue(150000);
    dlg.CancelBtn->click();
  });
  gen->SweepButtonClick();
  EXPECT_FALSE(gen->bSweepConfigured);
  EXPECT_FALSE(gen->SweepStartBtn->isEnabled());
  EXPECT_EQ(gen->SweepSetting.smStepSize, before.smStepSize);
  EXPECT_EQ(gen->SweepSetting.smSweepMode, before.smSweepMode);
  EXPECT_EQ(gen->SweepSetting.rStopFrequency, before.rStopFrequency);
  EXPECT_EQ(main->Setting->rSampleFrequency(), fs);

  // Manual 1000 .. 5000 by 1000; a stop below the start is refused first.
  QTimer::singleShot(0, [&] {
    dlg.rbManual->setChecked(true);
    dlg.rbSpectrumClick();
    dlg.cbStepRelation->setChecked(false);
    dlg.cbStepRelationClick();
    dlg.StartFreqEdit->SetValue(1000);
    dlg.StopFreqEdit->SetValue(500);
    EXPECT_FALSE(dlg.Confirm());
    dlg.StopFreqEdit->SetValue(5000);
    dlg.FreqStepEdit->SetValue(1000);
    dlg.OKBtn->click();
  });
  gen->SweepButtonClick();
  ASSERT_TRUE(gen->bSweepConfigured);
  EXPECT_TRUE(gen->SweepStartBtn->isEnabled());
  EXPECT_EQ(gen->SweepSetting.smSweepMode, smManual);
  EXPECT_EQ(gen->SweepSetting.smStepSize, smManual);
  gen->SweepStartBtnClick();
  EXPECT_TRUE(gen->SweepActive());
  std::vector<Extended> seen;
  for (int i = 0; i < 6; ++i) {
    gen->SweepStep();
    seen.push_back(main->Hardware->rGenFrequency);
  }
  EXPECT_EQ(seen, (std::vector<Extended>{2000, 3000, 4000, 5000, 1000, 2000}));
  EXPECT_EQ(gen->GenSettings.rFrequency, 700);  // the setting keeps the pre-sweep frequency
  EXPECT_NEAR(Box().Generator().Frequency(), 2000, 1);

  // Fully controlled by the spectrum: its view and line spacing.
  gen->SweepStartBtnClick();
  QTimer::singleShot(0, [&] {
    dlg.rbSpectrum->setChecked(true);
    dlg.rbSpectrumClick();
    dlg.OKBtn->click();
  });
  gen->SweepButtonClick();
  EXPECT_EQ(gen->SweepSetting.smStepSize, smSpectrum);
  gen->SweepStartBtnClick();
  const Extended df = spectrum.df;
  for (int k = 1; k <= 41; ++k) {
    gen->SweepStep();
    EXPECT_EQ(main->Hardware->rGenFrequency, 976.5625L + k * df) << k;
  }
  gen->SweepStep();
  EXPECT_EQ(main->Hardware->rGenFrequency, 1000);
  // Zooming the spectrum moves a spectrum-controlled sweep.
  spectrum.lo = 2000;
  spectrum.hi = 3000;
  gen->SweepRangeFromSpectrum();
  EXPECT_EQ(gen->SweepSetting.rStartFrequency, 2000);
  EXPECT_EQ(gen->SweepSetting.rStopFrequency, 3000);
  main->SpectrumWindow = nullptr;
}

TEST_F(GeneratorTest, SquareOnlyBoxShowsItsLayout) {
  setenv("TRAVUNE_SIM_AWG", "0", 1);
  StartWithGenerator();
  ASSERT_FALSE(main->Hardware->bHasFunctionGenerator);
  gen->SetOutput(true);
  gen->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(gen->bSquareOnly);
  EXPECT_EQ(gen->size(), QSize(327, 253));
  EXPECT_FALSE(gen->MulButtons[0]->isVisible());
  EXPECT_TRUE(gen->MulButtons[4]->isVisible());
  EXPECT_FALSE(gen->AmplitudeGroupBox->isVisible());
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSquare);
  EXPECT_EQ(gen->GenSettings.rFrequency, 1000);
  EXPECT_EQ(gen->GenSettings.rAmplitude, 2.5L);
  EXPECT_FALSE(gen->GenSettings.bOutput);
  // The keypad has no effect here.
  gen->HandleKeypadInput(70, false);
  EXPECT_EQ(gen->byEntryTarget, FuncGen::etNone);
  // Output on: the box plays a 2.5 V square at the set frequency.
  gen->SetOutput(true);
  gen->SetFrequency(5000);
  EXPECT_EQ(gen->byFreqMultiplier, 4);
  EXPECT_NEAR(Box().Generator().Amplitude(), 2.5, 0.05);
  EXPECT_NEAR(Box().Generator().Frequency(), 5000, 2);
}

TEST_F(GeneratorTest, SectionTravelsWithSettingsFilesAndKeysType) {
  StartWithGenerator();
  ASSERT_TRUE(main->Hosts && main->Hosts->Files);
  main->Hosts->Files->Owners.FunctionGenerator = gen.get();
  gen->GenSettings.SetSignalType(gsSquare);
  gen->SetFrequency(4321);
  gen->GenSettings.SetDutyCycle(25);
  const std::string set = ProgDir() + "/gen.SET";  // the settings extension
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(set));
  const std::string text = ReadWholeFile(set);
  EXPECT_NE(text.find("[Function generator]\r\nSignal type=Square\r\nFrequency=4321\r\n"), std::string::npos);
  gen->GenSettings.SetSignalType(gsTriangle);
  gen->SetFrequency(10);
  ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(set));
  EXPECT_EQ(gen->GenSettings.bySignalType, gsSquare);
  EXPECT_EQ(gen->GenSettings.rFrequency, 4321);
  EXPECT_EQ(gen->GenSettings.rDutyCycle, 25);
  EXPECT_TRUE(gen->SignalButtons[gsSquare]->Down());
  main->Hosts->Files->Owners.FunctionGenerator = nullptr;

  // Keys: the select buttons' accelerator letters, digits, Enter.
  auto press = [this](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(gen.get(), &e);
  };
  for (int k : {Qt::Key_F, Qt::Key_2, Qt::Key_5, Qt::Key_0}) press(k);
  press(Qt::Key_Period, Qt::KeypadModifier);
  press(Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(gen->sEntryText, "250.5");
  press(Qt::Key_Return);
  EXPECT_EQ(gen->GenSettings.rFrequency, 250.5L);
  // Shift with "." widens the window to the keypad, with "," narrows it.
  press(Qt::Key_Less, Qt::ShiftModifier);
  EXPECT_EQ(gen->width(), 501);
  press(Qt::Key_Greater, Qt::ShiftModifier);
  EXPECT_EQ(gen->width(), 684);
}

TEST_F(GeneratorTest, SlidersAttenuatorAndPolarity) {
  StartWithGenerator();
  TFuncGenSettings &s = gen->GenSettings;
  // 1024 steps over 12 V on this box: slider 512 at 0 dB is 6 V, at -40 dB 0.06 V.
  ASSERT_EQ(gen->wAmpSteps, 1024);
  gen->AmplitudeSlider->setValue(512);
  EXPECT_EQ(s.rAmplitude, 6);
  gen->VoltageAttButtonClick(2);
  EXPECT_EQ(gen->AmplitudeSlider->value(), 512);  // the slider stays
  EXPECT_NEAR(static_cast<double>(s.rAmplitude), 0.06, 1e-12);
  EXPECT_EQ(gen->AmplitudeDisplay->NumberOfDigitsAfterSeparator(), 2);
  EXPECT_NEAR(static_cast<double>(gen->AmplitudeDisplay->Value()), 60, 1e-9);
  // -20 dB with the offset slider at half its range: 0.6 V.
  gen->VoltageAttButtonClick(1);
  gen->DCOffsetSlider->setValue(1024);
  EXPECT_NEAR(static_cast<double>(s.rDCOffset), 0.6, 1e-12);
  // Duty slider ends and "Mid".
  gen->DutyCycleSlider->setValue(1);
  EXPECT_EQ(s.rDutyCycle, 0.1L);
  gen->ResetDutyCycleClick();
  EXPECT_EQ(s.rDutyCycle, 50);

  // DC: the level is the amplitude with the polarity's sign.
  gen->VoltageAttButtonClick(0);
  gen->SignalTypeClick(gsDC);
  EXPECT_EQ(gen->DCOffsetSlider->minimum(), -1);
  EXPECT_EQ(gen->DCOffsetSlider->maximum(), 0);
  EXPECT_FALSE(gen->FrequencyGroupBox->isEnabled());
  s.bNotify = false;
  s.SetAmplitude(3);
  s.bNotify = true;
  s.SetDCOffset(-3);
  EXPECT_EQ(gen->DCOffsetSlider->value(), -1);
  EXPECT_EQ(gen->AmplitudeDisplay->Value(), -3);
  gen->DCOffsetSlider->setValue(0);
  EXPECT_EQ(s.rDCOffset, 3);
  EXPECT_EQ(gen->AmplitudeDisplay->Value(), 3);
  gen->AmplitudeSlider->setValue(256);  // 3 V -> the level follows
  gen->DCOffsetSlider->setValue(-1);
  EXPECT_EQ(s.rDCOffset, -3);
  // Back to sine: the offset returns to 0 and the groups are on again.
  gen->SignalTypeClick(gsSine);
  EXPECT_EQ(s.rDCOffset, 0);
  EXPECT_TRUE(gen->FrequencyGroupBox->isEnabled());
  EXPECT_EQ(gen->DCOffsetSlider->maximum(), gen->wOffsetSteps);

  // The port back from another program: every value is sent again.
  gen->SetFrequency(3000);
  main->Hardware->rGenFrequency = 0;  // what the driver held is gone
  main->HardwareResume();
  EXPECT_EQ(main->Hardware->rGenFrequency, 3000);
}

// The main row's minus changes the sign as the numeric pad's does.
TEST_F(GeneratorTest, EitherMinusKeyIsTheSign) {
  StartWithGenerator();
  auto press = [this](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(gen.get(), &e);
  };
  struct Case {
    const char *name;
    Qt::KeyboardModifiers minusMods;
    int minusPresses;
    Extended offset;
  };
  const Case cases[] = {{"main row", Qt::NoModifier, 1, -0.5L},
                        {"numeric pad", Qt::KeypadModifier, 1, -0.5L},
                        {"main row twice", Qt::NoModifier, 2, 0.5L}};
  for (const Case &c : cases) {
    gen->ResetOffsetClick();
    press(Qt::Key_D);
    ASSERT_EQ(gen->byEntryTarget, FuncGen::etOffset) << c.name;
    for (int i = 0; i < c.minusPresses; ++i) press(Qt::Key_Minus, c.minusMods);
    for (int k : {Qt::Key_0, Qt::Key_Period, Qt::Key_5}) press(k);
    press(Qt::Key_Return);
    EXPECT_NEAR(static_cast<double>(gen->GenSettings.rDCOffset), static_cast<double>(c.offset), 0.01) << c.name;
  }
}

// Whatever was typed (main row, German numeric pad), dragged or recalled
// before, a settings file, a data set or a preset gives the generator the
// amplitude, offset and frequency it holds: the readout, the settings and the
// box all take 5.0039 V at 0 dB.
TEST_F(GeneratorTest, WhatAFileOrPresetHoldsIsWhatTheOutputGets) {
  const char *section =
      "Signal type=Sine\r\nFrequency=1234.5\r\nAttenuator=Att1\r\nAmplitude=5.0039\r\nDC offset=0.5\r\n"
      "Duty Cycle=50\r\n";
  WriteIni(std::string("[FuncGenPreSet2]\r\nSignal type=Sine\r\nFrequency=300\r\nAttenuator=Att10\r\n"
                       "Amplitude=0.3\r\nDC offset=0\r\nDuty Cycle=50\r\n[FuncGenPreSet3]\r\n") +
           section);
  StartWithGenerator();
  ASSERT_TRUE(main->Hosts && main->Hosts->Files);
  main->Hosts->Files->Owners.FunctionGenerator = gen.get();
  ASSERT_TRUE(gen->PreSets[2].bUsed && gen->PreSets[3].bUsed);
  const std::string set = ProgDir() + "/target.SET";
  std::ofstream(set, std::ios::binary) << "[Function generator]\r\n" << section << "Output=1\r\n";
  const std::string dat = ProgDir() + "/target.DAT";
  WriteDataSet(dat, 1000, 4, ftBinary, BinaryCh1(std::vector<uint16_t>(1000, 32767)));
  std::ofstream(ProgDir() + "/target.GEG", std::ios::binary | std::ios::app)
      << "[Function generator]\r\n" << section << "Output=1\r\n";

  auto press = [this](int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(gen.get(), &e);
  };
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  struct Entry {
    const char *name;
    std::function<void()> enter;
    Extended amplitude;  // what the entry gives
  } entries[] = {
      {"keys 0.3", [&] { for (int k : {Qt::Key_A, Qt::Key_0, Qt::Key_Period, Qt::Key_3, Qt::Key_Return}) press(k); }, 0.3L},
      {"keys 0.9996", [&] {
         for (int k : {Qt::Key_A, Qt::Key_0, Qt::Key_Period, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_6, Qt::Key_Return})
           press(k);
       }, 0.9996L},
      {"German pad 0,3", [&] {
         press(Qt::Key_A);
         press(Qt::Key_0, pad, "0");
         press(Qt::Key_Comma, pad, ",");
         press(Qt::Key_3, pad, "3");
         press(Qt::Key_Enter, pad);
       }, 0.3L},
      {"slider", [&] { gen->AmplitudeSlider->setValue(100); }, 100 / gen->rAmpStepsPerVolt},
      {"preset", [&] { gen->PreSetBtnClick(2); }, 0.3L},
  };
  struct Load {
    const char *name;
    std::function<void()> load;
  } loads[] = {
      {"settings file", [&] { ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(set)); }},
      {"data set", [&] { main->DataFiles->ReadDataFile(1, dat, mCh12, rmNone); }},
      {"preset", [&] { gen->PreSetBtnClick(3); }},
  };
  const TFuncGenSettings &s = gen->GenSettings;
  for (const Entry &e : entries) {
    for (const Load &l : loads) {
      const std::string where = std::string(e.name) + " then " + l.name;
      gen->VoltageAttButtonClick(0);
      gen->AmplitudeSlider->setValue(512);
      e.enter();
      // Typed values land on the slider's steps.
      ASSERT_NEAR(double(s.rAmplitude), double(e.amplitude), 0.001) << where;
      l.load();
      EXPECT_EQ(s.byAttenuator, 0) << where;
      EXPECT_NEAR(double(s.rAmplitude), 5.0039, 1e-12) << where;
      EXPECT_NEAR(double(s.rDCOffset), 0.5, 1e-12) << where;
      EXPECT_NEAR(double(s.rFrequency), 1234.5, 0.01) << where;
      EXPECT_NEAR(double(main->Hardware->rGenAmplitude), 5.0039, 1e-12) << where;
      EXPECT_NEAR(Box().Generator().Amplitude(), 5.0039, 1e-5) << where;  // within the box's converter step
      EXPECT_NEAR(double(gen->AmplitudeDisplay->Value()), 5.0039, 0.0005) << where;
      // A settings file saved now holds what was loaded.
      const std::string saved = ProgDir() + "/saved.SET";
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(saved));
      EXPECT_NE(ReadWholeFile(saved).find("Amplitude=5.0039\r\n"), std::string::npos) << where;
    }
  }
  main->Hosts->Files->Owners.FunctionGenerator = nullptr;
}
