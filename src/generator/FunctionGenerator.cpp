#include "generator/FunctionGenerator.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <cstddef>

#include "app/FileChooser.h"
#include "generator/FuncGenTexts.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "app/ShownFaults.h"
#include "controls/ScreenHold.h"
#include "controls/ColorResolve.h"
#include "controls/ControlHelpers.h"
#include "controls/DigitFloat.h"
#include "controls/OwnSpeedButton.h"
#include "controls/TwoStateSwitch.h"
#include "driver/KV520.h"
#include "files/FileNames.h"
#include "generator/ArbWaveform.h"
#include "generator/SweepSetDlg.h"
#include "shared/AppSet.h"
#include "shared/Global.h"

using namespace FuncGen;

TFunctionGenerator::TFunctionGenerator(TMainWindow *main, QWidget *parent)
    : QWidget(parent), Main(main), Hardware(main ? main->Hardware : nullptr) {
  setWindowFlag(Qt::Window, true);
  // F1 opens the generator's section of the help.
  setProperty(HelpTopicProperty, "FunctionGeneratorTag");
  ShowMessage = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
  ChooseWaveformFile = [this] {
    const std::string dir = Main && Main->asApplicationSetting ? Main->asApplicationSetting->strScopeDataDir() : "";
    return ChooseFileName(this, GEN_APP(ReadWaveformFromDisk), dir, GEN_APP(HintDatafilesDATDAT), "DAT", false);
  };
  PresetFileName = ProgramPaths::IniFileName();
  MakeControls();
  FormCreate();
}

TFunctionGenerator::~TFunctionGenerator() { GenSettings.OnChange = nullptr; }

void TFunctionGenerator::WritePreSets() {
  // The presets belong to the program: written once, at its end, by the
  // main window, which tells the user when they could not be.
  // Through a link the user made to a file of the user's own, as "Quorel.ini" is.
  if (!PresetFileName.empty()) WritePreSetsFile(PreSets, ProgramPaths::ThroughOwnLink(PresetFileName));
}

// ---------------------------------------------------------------- creation

void TFunctionGenerator::FormCreate() {
  GenSettings.OnChange = [this](TFuncGenSettings *) { ApplySettings(); };
  GenSettings.LoadWaveform = [this](const std::string &name) { return LoadArbitraryWaveform(name); };
  GenSettings.OnWaveformFound = [this](const std::string &name) { sWaveName = name; };
  bFirstActivation = true;
  // Fonts at the screen's scaled sizes: 9 pt, 12 pt for the values, 14 pt units.
  auto sized = [this](int points) {
    QFont f = font();
    f.setPointSize(ScaledFontSizes[points]);
    return f;
  };
  setFont(sized(9));
  for (QLabel *l : {DutyCycleLabel, OffsetLabel}) l->setFont(sized(12));
  for (QLabel *l : {AmplitudeUnit, FrequencyUnit}) l->setFont(sized(14));
  if (Hardware) {
    rMaxAmplitude = Hardware->rGenMaxAmplitude;
    rMaxFrequency = Hardware->rGenMaxFrequency;
    const uint8_t t = Hardware->byInstrumentType;
    const bool fine = t == 9 || t == 10 || t == 11 || t == 12 || t == 17;
    wAmpSteps = fine ? 1024 : 1000;
    wOffsetSteps = fine ? 2048 : 1000;
  }
  rAmpStepsPerVolt = wAmpSteps / rMaxAmplitude;
  AmpLabels[3]->setVisible(rMaxAmplitude > 10);
  bSweepConfigured = false;
  SetFullFunctions();
  byFreqMultiplier = 3;
  GenSettings.SetAttenuator(0);
  SetSliderRange(AmplitudeSlider, 0, wAmpSteps);
  AmplitudeSlider->setValue(427);
  bFreqSliderBusy = false;
  LoadPreSets(PreSets, ProgramPaths::ThroughOwnLink(PresetFileName));
  for (int i = 1; i <= 8; ++i) PreSets[i] = PlayablePreSet(PreSets[i], rMaxAmplitude, rMaxFrequency);
  UpdatePreSetHints();
  EnableControls();
  ApplySettings();
}

void TFunctionGenerator::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TFunctionGenerator::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TFunctionGenerator::FormShow() {
  if (!Hardware || Hardware->bHasFunctionGenerator) {
    SetFullFunctions();
    AmpLabels[3]->setVisible(rMaxAmplitude > 10);
  } else {
    SetSquareOnly();
  }
  // The layout above is the design's; the captions of the language in use
  // take their room again at once, not only at the next activation.
  FillCaptions();
  FitUnitLabels();
  GenSettings.SetAllChanged();
  // Activation does not reach a window that never gets the focus (no
  // window manager): bring the values in line once here as well.
  if (bFirstActivation) FormActivate();
}

void TFunctionGenerator::FormActivate() {
  if (bFirstActivation) {
    if (Hardware) rMaxFrequency = Hardware->rGenMaxFrequency;
    // The range ApplySettings chose stays: forcing the 1 k button here would
    // turn a 10 kHz setting into 1 kHz just by opening the window.
    if (Main && Main->asApplicationSetting) {
      // Its own size, at the stored corner when there is one; on the screen.
      TWindowPositionRec &p = Main->asApplicationSetting->WindowPositions[wpGenerator];
      const bool placed = p.Width > 0 || p.Left != 0 || p.Top != 0;
      ctl::PlaceOnScreen(this, placed ? QRect(QPoint(p.Left, p.Top), size()) : geometry());
      // From now on the window's own placement is what the settings keep.
      p.Pending = false;
    }
    bFirstActivation = false;
  }
  FillCaptions();
  // The sliders show the settings (ApplySettings keeps them so); deriving
  // the values from them again here would round every exact value.
  GenSettings.bFrequencyChanged = GenSettings.bAmplitudeChanged = GenSettings.bAttenuatorChanged = true;
  ApplySettings();
}

void TFunctionGenerator::closeEvent(QCloseEvent *e) {
  FormClose();
  QWidget::closeEvent(e);
}

void TFunctionGenerator::FormClose() {
  if (Main && Main->GeneratorButton) Main->GeneratorButton->setChecked(false);
}

void TFunctionGenerator::SetControlsEnabled(bool on, bool withKeypad) {
  for (TOwnSpeedButton *b : SignalButtons)
    if (b) b->SetEnabled(on);
  for (QLabel *l : SignalLabels)
    if (l) l->setEnabled(on);
  SweepButton->SetEnabled(on);
  SweepLabel->setEnabled(on);
  SweepStartBtn->SetEnabled(on && bSweepConfigured);
  for (QGroupBox *g : {FrequencyGroupBox, AmplitudeGroupBox, SymmetryGroupBox, OffsetGroupBox, PreSetsGroup})
    g->setEnabled(on);
  TwoStateSwitch1->SetEnabled(on);
  if (withKeypad) {
    ExpandButton->SetEnabled(on);
    for (TOwnSpeedButton *b : KeypadButtons) b->SetEnabled(on);
    for (int t = 1; t <= 4; ++t) SelectButtons[t]->SetEnabled(on);
  }
}

void TFunctionGenerator::EnableControls() {
  bKeysEnabled = true;
  SetControlsEnabled(true, true);
  // Ends idle: the cancel path disables the digit keys again.
  byEntryTarget = etAmplitude;
  SelectBtnClick(KeypadButtons[14]);
}

void TFunctionGenerator::DisableControls() {
  bKeysEnabled = false;
  SetControlsEnabled(false, true);
}

void TFunctionGenerator::LockForEntry() { SetControlsEnabled(false, false); }
void TFunctionGenerator::UnlockAfterEntry() { SetControlsEnabled(true, false); }

// ---------------------------------------------------------------- apply

bool TFunctionGenerator::LongArbitrary() const {
  return GenSettings.bySignalType == gsArbitrary && Hardware && Hardware->bArbWaveformLoaded;
}

bool TFunctionGenerator::CanProgram() const {
  return Hardware && Hardware->bInstrumentPresent && Main && Main->StartupDone;
}

void TFunctionGenerator::SetSliderRange(QScrollBar *s, int min, int max) {
  const QSignalBlocker block(s);
  s->setRange(min, std::max(min, max));
}

void TFunctionGenerator::SetSliderPosition(QScrollBar *s, Extended pos, void (TFunctionGenerator::*handler)()) {
  // Limited in the real domain: a far-off value from a file must land on the
  // nearer end, not wrap to the other one through an integer cut.
  const Extended rounded = std::nearbyint(pos);
  const int clamped = std::isnan(rounded) ? s->minimum()
                                          : static_cast<int>(std::clamp<Extended>(rounded, s->minimum(), s->maximum()));
  {
    const QSignalBlocker block(s);
    s->setValue(clamped);
  }
  // Showing a value does not change it; a value beyond the slider's limit
  // becomes what the limit stands for.
  if (clamped != rounded) (this->*handler)();
}

void TFunctionGenerator::SetGroupOn(QGroupBox *g, bool on) {
  g->setEnabled(on);
  QPalette pal = g->palette();
  pal.setColor(QPalette::WindowText, on ? palette().color(QPalette::WindowText) : palette().color(QPalette::Dark));
  g->setPalette(pal);
}

void TFunctionGenerator::ApplySettings() {
  TFuncGenSettings &s = GenSettings;
  // 1. Any change discards a keypad entry in progress.
  if (byEntryTarget != etNone) CancelEntry();

  // 2. Frequency slider bounds by the kind of waveform.
  if (!bSquareOnly) {
    const bool longArb = LongArbitrary();
    const int min = longArb ? 0 : FullSliderMin, max = longArb ? 14 : FullSliderMax;
    if (FrequencySlider->minimum() != min || FrequencySlider->maximum() != max) {
      SetSliderRange(FrequencySlider, min, max);
      s.bFrequencyChanged = true;
    }
    FreqLabels[0]->setText(longArb ? "38.1 Hz" : "0.2");
    FreqLabels[2]->setText(longArb ? "625 kHz" : "1");
    FreqLabels[4]->setText(longArb ? "50 MHz" : "2");
    FreqLabels[1]->hide();
    FreqLabels[3]->hide();
    for (TOwnSpeedButton *b : MulButtons) b->setVisible(!longArb);
  }

  // 3. Control groups by signal type.
  if (s.bTypeChanged) {
    const uint8_t t = s.bySignalType;
    if (t == gsArbitrary && sWaveName.empty() && bWaveformLoaded) {
      // Arbitrary again without a file (a preset, a settings file whose
      // waveform is missing): the box plays the waveform it holds, so that
      // is the one named, on the display and in a settings file saved now.
      sWaveName = sLoadedWaveName;
      if (s.sWaveformName.empty()) s.sWaveformName = sLoadedWaveName;
    }
    const bool freqOn = t != gsDC, offsetOn = t <= gsSquare, symOn = t <= gsSquare;
    SetGroupOn(FrequencyGroupBox, freqOn);
    SetGroupOn(OffsetGroupBox, offsetOn);
    SetGroupOn(SymmetryGroupBox, symOn);
    auto color = [](QWidget *w, bool on) { SetTextColor(w, on ? LcdForeColor : LcdDimColor); };
    color(FrequencyUnit, freqOn);
    FrequencyDisplay->SetEnabledColor(freqOn ? LcdForeColor : LcdDimColor);
    color(OffsetLabel, offsetOn);
    color(DCOffsetUnit, offsetOn);
    color(DutyCycleLabel, symOn);
    color(SymmetryUnit, symOn);
    if (t == gsDC) {
      OffsetGroupBox->setEnabled(true);
      SetSliderRange(DCOffsetSlider, -1, 0);
      // A two-position switch: the knob fills one half, on the polarity's side.
      DCOffsetSlider->setPageStep(1);
      OffsetGroupBox->setTitle(GEN_APP(Polarity));
      ResetOffset->SetEnabled(false);
      SelectButtons[etOffset]->SetEnabled(false);
    } else {
      SetSliderRange(DCOffsetSlider, -wOffsetSteps, wOffsetSteps);
      DCOffsetSlider->setPageStep(5);
      OffsetGroupBox->setTitle(GEN_APP(DCOffset));
      ResetOffset->SetEnabled(offsetOn);
      SelectButtons[etOffset]->SetEnabled(offsetOn && bKeysEnabled);
    }
    SelectButtons[etFrequency]->SetEnabled(freqOn && bKeysEnabled);
    SelectButtons[etSymmetry]->SetEnabled(symOn && bKeysEnabled);
    if (SignalButtons[t]) SignalButtons[t]->SetDown(true);
    // Leaving DC drops the polarity's sign from the amplitude readout.
    ShowAmplitudeReadout();
  }

  // 4. Frequency: range, slider and readout.
  if (s.bFrequencyChanged) {
    const Extended f = s.rFrequency;
    if (LongArbitrary() && !bSquareOnly) {
      {
        const QSignalBlocker block(FrequencySlider);
        FrequencySlider->setValue(ArbRateIndex(f));
      }
      FrequencySliderChange();  // the rate goes to the driver
    } else {
      if (bSquareOnly) {
        byFreqMultiplier = SquareOnlyMultiplier(f, byFreqMultiplier);
      } else {
        const TFreqRange r = FullLayoutRange(f, byFreqMultiplier);
        byFreqMultiplier = r.Multiplier;
        if (r.ClampedFrequency > 0) s.SetFrequency(r.ClampedFrequency);
      }
      MulButtons[byFreqMultiplier]->SetDown(true);
      SetSliderPosition(FrequencySlider, FrequencyPosition(s.rFrequency, byFreqMultiplier),
                        &TFunctionGenerator::FrequencySliderChange);
      ShowFrequency();
    }
  }

  // 5. Amplitude and attenuator.
  if (s.bAttenuatorChanged || s.bAmplitudeChanged) {
    if (s.bySignalType == gsDC && s.rDCOffset != 0) {
      // A level the slider cuts is set again from the polarity switch: it
      // must already stand on the level's side, or a file's sign is lost.
      const QSignalBlocker block(DCOffsetSlider);
      DCOffsetSlider->setValue(s.rDCOffset > 0 ? 0 : -1);
    }
    if (bAmpFromSlider) {
      AmplitudeSliderChange();
      bAmpFromSlider = false;
    } else {
      SetSliderPosition(AmplitudeSlider, AttFactors[s.byAttenuator] * s.rAmplitude * rAmpStepsPerVolt,
                        &TFunctionGenerator::AmplitudeSliderChange);
    }
    AttButtons[std::min<uint8_t>(s.byAttenuator, 2)]->SetDown(true);
    ShowAmplitudeReadout();
  }

  // 6. Offset.
  if (s.bOffsetChanged) {
    if (s.bySignalType == gsDC) {
      if (s.rDCOffset != 0) {
        {
          // The sign decides, so a level read from a file that is not the
          // amplitude keeps the polarity it was written with.
          const QSignalBlocker block(DCOffsetSlider);
          DCOffsetSlider->setValue(s.rDCOffset > 0 ? 0 : -1);
        }
        // The DC level is the amplitude with the polarity's sign.
        DCOffsetSliderChange();
      }
      ShowAmplitudeReadout();
      OffsetLabel->setText(" 0.0000 V");
    } else {
      SetSliderPosition(DCOffsetSlider, AttFactors[s.byAttenuator] * s.rDCOffset * DCOffsetSlider->maximum() / rMaxAmplitude,
                        &TFunctionGenerator::DCOffsetSliderChange);
      ShowOffsetReadout();
    }
  }

  // 7. Duty cycle.
  if (s.bDutyCycleChanged) {
    SetSliderPosition(DutyCycleSlider, s.rDutyCycle * 10, &TFunctionGenerator::DutyCycleSliderChange);
    ShowDutyCycleReadout();
  }

  // 8. Waveform drawing.
  if (s.bTypeChanged || s.bAmplitudeChanged || s.bAttenuatorChanged || s.bOffsetChanged || s.bDutyCycleChanged)
    DrawWaveDisplay();

  // 9. Output switch.
  if (TwoStateSwitch1->pOn() != s.bOutput) TwoStateSwitch1->SetOn(s.bOutput);

  // 10. The instrument.
  if (CanProgram()) {
    if (bSquareOnly) {
      if (s.bOutput) {
        Hardware->SetGeneratorDefaults(s.rFrequency);
        Hardware->SetGeneratorFrequency(s.rFrequency);
      } else {
        Hardware->SetGeneratorDefaults(0);
      }
    } else {
      Hardware->SetGeneratorAmplitude(s.rAmplitude);
      if (!LongArbitrary()) {
        Hardware->SetGeneratorFrequency(s.rFrequency);
        s.SetFrequency(Hardware->rGenFrequency);
      }
      Hardware->SetGeneratorSignalType(s.bySignalType);
      Hardware->SetGeneratorOffset(s.rDCOffset);
      Hardware->SetGeneratorSymmetry(s.rDutyCycle / 100);
      Hardware->SetGeneratorOutput(s.bOutput);
    }
  }

  // 11. Presets: the matching one pressed; store needs a free slot and no
  // match, clear needs a match.
  StoreButton->SetEnabled(false);
  ClearButton->SetEnabled(false);
  for (int i = 1; i <= 8; ++i) {
    TOwnSpeedButton *b = PreSetButtons[i];
    b->SetEnabled(PreSets[i].bUsed);
    if (!PreSets[i].bUsed) {
      StoreButton->SetEnabled(true);
      continue;
    }
    b->SetDown(PreSetMatches(PreSets[i], s));
  }
  for (int i = 1; i <= 8; ++i)
    if (PreSets[i].bUsed && PreSetButtons[i]->Down()) ClearButton->SetEnabled(true);
  if (ClearButton->isEnabled()) StoreButton->SetEnabled(false);

  // 12.
  s.ClearChanged();
}

// ---------------------------------------------------------------- handlers

void TFunctionGenerator::FrequencySliderChange() {
  if (LongArbitrary()) {
    if (Hardware) Hardware->SetGeneratorFrequency(ArbSampleRates[std::clamp(FrequencySlider->value(), 0, 14)]);
    ShowFrequency();
    return;
  }
  if (bFreqSliderBusy) return;
  bFreqSliderBusy = true;
  GenSettings.SetFrequency(FrequencyAt(FrequencySlider->value(), byFreqMultiplier));
  bFreqSliderBusy = false;
}

void TFunctionGenerator::FreqMulButtonClick(int tag) {
  byFreqMultiplier = std::clamp(tag, 0, 6);
  FrequencySliderChange();
}

void TFunctionGenerator::AmplitudeSliderChange() {
  const bool dc = GenSettings.bySignalType == gsDC;
  if (dc) GenSettings.bNotify = false;
  if (rAmpStepsPerVolt != 0)
    GenSettings.SetAmplitude(AmplitudeSlider->value() / rAmpStepsPerVolt / AttFactors[GenSettings.byAttenuator]);
  else
    GenSettings.SetAmplitude(0);
  if (dc) GenSettings.bNotify = true;
  DCOffsetSliderChange();
}

void TFunctionGenerator::DCOffsetSliderChange() {
  if (GenSettings.bySignalType == gsDC) {
    GenSettings.SetDCOffset(DCOffsetSlider->value() == -1 ? -GenSettings.rAmplitude : GenSettings.rAmplitude);
    return;
  }
  if (DCOffsetSlider->maximum() == 0) return;
  GenSettings.SetDCOffset(static_cast<Extended>(DCOffsetSlider->value()) / DCOffsetSlider->maximum() * rMaxAmplitude /
                          AttFactors[GenSettings.byAttenuator]);
}

void TFunctionGenerator::DutyCycleSliderChange() { GenSettings.SetDutyCycle(DutyCycleSlider->value() / 10.0L); }

void TFunctionGenerator::VoltageAttButtonClick(int tag) {
  const int a = GenSettings.byAttenuator, t = std::clamp(tag, 0, 2);
  GenSettings.bNotify = false;
  GenSettings.SetAmplitude(GenSettings.rAmplitude * std::pow(10.0L, a - t));
  GenSettings.bNotify = true;
  GenSettings.SetAttenuator(static_cast<uint8_t>(t));
  AmplitudeSliderChange();
  DCOffsetSliderChange();
}

void TFunctionGenerator::SignalTypeClick(int tag) {
  byPreviousType = GenSettings.bySignalType;
  if (tag != gsArbitrary) {
    GenSettings.SetSignalType(static_cast<uint8_t>(tag));
    sWaveName.clear();
    GenSettings.SetWaveformName("");
    return;
  }
  const std::string name = ChooseWaveformFile ? ChooseWaveformFile() : std::string();
  if (name.empty()) {
    // Cancelled: the button of the type in force is pressed again.
    if (SignalButtons[GenSettings.bySignalType]) SignalButtons[GenSettings.bySignalType]->SetDown(true);
    return;
  }
  bool loaded;
  if (name == GenSettings.sWaveformName || !tfiles::FileExists(name)) {
    // The same file again: read anew (it may have been saved again since).
    // A name that is no regular file is refused with its message here.
    loaded = LoadArbitraryWaveform(name);
    if (loaded) GenSettings.NotifyChange();
  } else {
    GenSettings.SetWaveformName(name);
    loaded = GenSettings.sWaveformName == name;
  }
  if (loaded) sWaveName = name;
  // A refused file leaves the type in force, and its button pressed.
  if (SignalButtons[GenSettings.bySignalType]) SignalButtons[GenSettings.bySignalType]->SetDown(true);
}

void TFunctionGenerator::ResetOffsetClick() { DCOffsetSlider->setValue(0); }
void TFunctionGenerator::ResetDutyCycleClick() { DutyCycleSlider->setValue(500); }

// ---------------------------------------------------------------- presets

void TFunctionGenerator::PreSetBtnClick(int slot) {
  if (slot < 1 || slot > 8 || !PreSets[slot].bUsed) return;
  const TGenPreSet p = PreSets[slot];
  // A preset keeps no waveform: without one in the box there is nothing to play.
  if (p.bySignalType == gsArbitrary && !bWaveformLoaded) {
    PreSetButtons[slot]->SetDown(false);
    if (ShowMessage) ShowMessage(LangText::OwnQ(&TOwnStrings::NoWaveformLoaded) + GEN_APP(ReadWaveformFromDisk));
    return;
  }
  PreSetButtons[slot]->SetDown(true);
  for (int pass = 0; pass < 2; ++pass) {
    GenSettings.bNotify = false;
    GenSettings.SetSignalType(p.bySignalType);
    GenSettings.SetFrequency(p.rFrequency);
    GenSettings.SetAmplitude(p.rAmplitude);
    GenSettings.SetAttenuator(p.byAttenuator);
    GenSettings.SetDCOffset(p.rDCOffset);
    GenSettings.SetDutyCycle(p.rDutyCycle);
    GenSettings.bNotify = true;
    ApplySettings();
  }
}

void TFunctionGenerator::StoreButtonClick() {
  const int slot = FirstFreeSlot(PreSets);
  if (slot > 0) PreSets[slot] = PreSetFromSettings(GenSettings);
  UpdatePreSetHints();
  ApplySettings();
}

void TFunctionGenerator::ClearButtonClick() {
  for (int i = 1; i <= 8; ++i)
    if (PreSetButtons[i]->Down()) {
      PreSetButtons[i]->SetDown(false);
      PreSets[i].bUsed = false;
    }
  UpdatePreSetHints();
  ApplySettings();
}

void TFunctionGenerator::UpdatePreSetHints() {
  TPreSetHintTexts t;
  t.TypeNames = {GEN_APP(Sine).toStdString(),       GEN_APP(Triangle).toStdString(), GEN_APP(Square).toStdString(),
                 GEN_APP(DC40426).toStdString(),    GEN_APP(WhiteNoise).toStdString(), GEN_APP(File).toStdString()};
  t.Amplitude = GEN_APP(Amplitude).toStdString();
  t.Frequency = GEN_MENU(Frequency).toStdString();
  t.Hz = GEN_APP(Hz6548).toStdString();
  t.DCOffset = GEN_APP(DCOffset).toStdString();
  t.Symmetry = GEN_APP(Symmetry).toStdString();
  t.Volt = GEN_APP(UnitVolt).toStdString();
  for (int i = 1; i <= 8; ++i)
    if (PreSets[i].bUsed) PreSetButtons[i]->setToolTip(QString::fromStdString(PreSetHint(PreSets[i], t)));
}

// ---------------------------------------------------------------- arbitrary waveform

namespace {

// Why a waveform's set was refused, in the language's words.
QString ShownRefusal(const TArbLoadResult &r) {
  try {
    if (r.Error) std::rethrow_exception(r.Error);
  } catch (const std::exception &e) {
    return ShownQ(e);
  }
  return QString::fromStdString(r.Message);
}

}  // namespace

bool TFunctionGenerator::LoadArbitraryWaveform(const std::string &name) {
  TArbTexts texts{GEN_APP(SectionScope).toStdString(), GEN_APP(SectionTrans).toStdString(),
                  GEN_APP(SectionSpectrum).toStdString()};
  if (texts.Scope.empty()) texts = TArbTexts{};
  const TArbLoadResult r = LoadArbitraryData(name, rMaxAmplitude, texts);
  if (r.Status != alOk) {
    // Refused: nothing of the waveform, the settings or the driver changes.
    QString text;
    const QString file = QString::fromStdString(r.FileName);
    if (r.Status == alMissing) text = GEN_APP(FileMissing) + file;
    else if (r.Status == alNoHeader) text = GEN_APP(WrongFileFormat) + file;
    else if (r.Status == alRefused) text = ShownRefusal(r);
    else text = GEN_APP(ErrorReadingData) + " " + file;
    if (ShowMessage) ShowMessage(text);
    return false;
  }
  GenSettings.bNotify = false;
  if (Hardware) {
    Hardware->SetArbitraryLength(r.Long ? 65536 : 1024);
    Hardware->bArbWaveformLoaded = r.Long;
  }
  GenSettings.SetAmplitude(r.Sensitivity);
  GenSettings.SetFrequency(r.SampleFrequency);
  GenSettings.SetDCOffset(0);
  if (Hardware) Hardware->SetArbitraryWaveform(r.Codes.data(), static_cast<int32_t>(r.Codes.size()));
  bWaveformLoaded = true;
  sLoadedWaveName = name;
  // Named before the notification that draws the display.
  sWaveName = name;
  GenSettings.SetSignalType(gsArbitrary);
  GenSettings.bNotify = true;
  return true;
}

// ---------------------------------------------------------------- sweep

TSpectrumView TFunctionGenerator::SpectrumView() const {
  TSpectrumView v;
  if (Main && Main->SpectrumWindow) {
    v.LoFrequency = Main->SpectrumWindow->LoFrequency();
    v.HiFrequency = Main->SpectrumWindow->HiFrequency();
    v.LineSpacing = Main->SpectrumWindow->LineSpacing();
  }
  return v;
}

void TFunctionGenerator::SweepStep() {
  if (!SweepSetting.bActive) return;
  const Extended f = NextSweepFrequency(SweepSetting, SpectrumView().LineSpacing, SweepStepCount);
  if (Hardware) Hardware->SetGeneratorFrequency(f);
  ShowFrequency();
}

void TFunctionGenerator::SweepRangeFromSpectrum() {
  if (!Main || !Main->SpectrumWindow || SweepSetting.smSweepMode != smSpectrum) return;
  TSweepDialogModel m;
  m.MaxFrequency = rMaxFrequency;
  m.ChooseSpectrum(SpectrumView());
  SweepSetting.rStartFrequency = m.rStartFrequency;
  SweepSetting.rStopFrequency = m.rStopFrequency;
  SweepSetting.rFrequencyStep = m.rFrequencyStep;
}

void TFunctionGenerator::SweepButtonClick() {
  if (!SweepDialog) SweepDialog = new TSweepSetDlg(Main, this);
  if (SweepDialog->Execute(SweepSetting, rMaxFrequency, this)) {
    bSweepConfigured = true;
    SweepStartBtn->SetEnabled(true);
  }
}

void TFunctionGenerator::SweepStartBtnClick() {
  SweepStepCount = 0;
  SweepSetting.bActive = !SweepSetting.bActive;
  SweepStartBtn->setText(SweepSetting.bActive ? GEN_MENU(On) : GEN_MENU(Off842));
  SweepStartBtn->SetDown(SweepSetting.bActive);
  // Off: the box plays the settings' frequency again, as the panel shows it.
  if (!SweepSetting.bActive) ApplySettings();
  ShowFrequency();
}

// ---------------------------------------------------------------- readouts

void TFunctionGenerator::ShowFrequency() {
  const TReadout r = (SweepSetting.bActive || LongArbitrary()) && Hardware
                         ? DriverFrequencyReadout(Hardware->rGenFrequency)
                         : SettingsFrequencyReadout(GenSettings.rFrequency, byFreqMultiplier);
  FrequencyDisplay->SetNumberOfDigitsAfterSeparator(r.Decimals);
  FrequencyDisplay->SetValue(r.Value);
  FrequencyUnit->setText(QString::fromStdString(r.Prefix) + GEN_APP(Hz6548));
}

void TFunctionGenerator::ShowAmplitudeReadout() {
  if (bSquareOnly) {
    AmplitudeDisplay->SetNumberOfDigitsAfterSeparator(1);
    AmplitudeDisplay->SetValue(2.5L);
    AmplitudeUnit->setText(GEN_MENU(Volt));
    return;
  }
  TReadout r = AmplitudeReadout(GenSettings.rAmplitude, GenSettings.byAttenuator);
  if (GenSettings.bySignalType == gsDC && DCOffsetSlider->value() == -1) r.Value = -r.Value;
  AmplitudeDisplay->SetNumberOfDigitsAfterSeparator(r.Decimals);
  AmplitudeDisplay->SetValue(r.Value);
  AmplitudeUnit->setText(QString::fromStdString(r.Prefix) + GEN_MENU(Volt));
  // "mVolt" at -40 dB is wider than "Volt".
  ctl::FitLabelFont(AmplitudeUnit);
}

void TFunctionGenerator::ShowOffsetReadout() {
  OffsetLabel->setText(" " + QString::fromStdString(FormatFixed(GenSettings.rDCOffset, 4)) + " " + GEN_APP(UnitVolt));
}

void TFunctionGenerator::ShowDutyCycleReadout() {
  DutyCycleLabel->setText(" " + QString::fromStdString(FormatFixed(GenSettings.rDutyCycle, 1)) + "%");
}
