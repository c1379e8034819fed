// Typed entry of the generator's values: the keypad, the select buttons and
// the keyboard drive one state machine; the readout being typed blinks.
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <cstddef>

#include "generator/FuncGenTexts.h"
#include "app/MainWindow.h"
#include "controls/ColorResolve.h"
#include "controls/ControlHelpers.h"
#include "controls/DigitFloat.h"
#include "controls/OwnSpeedButton.h"
#include "generator/FunctionGenerator.h"
#include "shared/AppSet.h"
#include "shared/Global.h"

using namespace FuncGen;

namespace {

// Codes that edit the entry text: 96 to 105 are the pad's digits, 48 to 57 the main row's, 110 the
// point, 109 the minus sign and 8 Backspace. keyPressEvent sends 45 for Insert and 46 for Delete,
// and both take the same way to EditEntryText.
bool IsTextKey(int key) {
  return (key >= 96 && key <= 105) || (key >= 48 && key <= 57) || key == 110 || key == 46 || key == 109 ||
         key == 45 || key == 8;
}
}  // namespace

// A button's tag is the same code the keyboard produces, so a click and a key press end in the
// same handler. The key is handled before the button state is read, because StartEntry may press
// the select button again.
void TFunctionGenerator::SelectBtnClick(TOwnSpeedButton *sender) {
  const int tag = sender->property("tag").toInt();
  HandleKeypadInput(tag, false);
  bool isSelect = false;
  for (int t = 1; t <= 4; ++t) isSelect |= SelectButtons[t] == sender;
  if (!isSelect) {
    // Digit and command buttons do not stay pressed.
    sender->SetDown(false);
  } else {
    // The digit buttons work while a select button is down, that is, while there is a value to
    // type.
    for (TOwnSpeedButton *b : KeypadButtons) b->SetEnabled(sender->Down());
  }
}

// Works on a copy of the entry text and stores it at the end, because EnterValue and CancelEntry
// reset sEntryText on the way. The square-only generator has no typed entry, so the key is dropped
// there.
void TFunctionGenerator::HandleKeypadInput(int key, bool shift) {
  if (bSquareOnly) return;
  std::string text = sEntryText;
  if (IsTextKey(key) || (key == 190 && !shift)) {
    // The main row's period (190) becomes the pad's point (110); with Shift it is the expand key
    // further down.
    text = EditEntryText(text, key == 190 ? 110 : key);
  } else if (key == 83 || key == 68 || key == 65 || key == 70) {
    // Letters S, D, A and F pick the value to type. They must agree with SelectTags in the layout
    // and with the codes keyPressEvent substitutes.
    const uint8_t target = key == 83 ? etSymmetry : key == 68 ? etOffset : key == 65 ? etAmplitude : etFrequency;
    if (SelectButtons[target]->isEnabled()) {
      StartEntry(target);
      text = "0";
    }
  } else if (key == 13) {
    EnterValue();
  } else if (key == 27 || key == 67) {
    text = "0";
    CancelEntry();
  } else if (key == 188 && shift) {
    SetExpanded(false);
  } else if (key == 190 && shift) {
    SetExpanded(true);
  }
  // Without an entry in progress the typed text is dropped, so stray digits cannot become the
  // start of the next value.
  sEntryText = byEntryTarget != etNone ? text : "0";
  if (byEntryTarget != etFrequency) ShowFrequency();
  // Called directly instead of waiting up to 333 ms for the next tick. It also brings rEntryValue
  // up to date, which a following Enter relies on.
  Timer1Timer();
}

// The caller resets the text to "0" and runs Timer1Timer afterwards, which gives the first readout
// of the new entry.
void TFunctionGenerator::StartEntry(uint8_t target) {
  ApplySettings();  // discards an entry in progress
  SelectButtons[target]->SetDown(true);
  Timer1->start();
  // Set after ApplySettings, which would otherwise discard the entry just being started.
  byEntryTarget = target;
  switch (target) {
    case etSymmetry: rEntryMin = 0, rEntryMax = 100; break;
    case etOffset:
    // Negative amplitudes are allowed: for DC the sign picks the polarity when the value is
    // entered.
    case etAmplitude: rEntryMin = -rMaxAmplitude, rEntryMax = rMaxAmplitude; break;
    default: rEntryMin = 0, rEntryMax = rMaxFrequency; break;
  }
  LockForEntry();
  if (target == etFrequency) {
    FrequencyDisplay->SetNumberOfDigitsAfterSeparator(0);
    FrequencyUnit->setText(GEN_APP(Hz6548));
  }
}

// Commits rEntryValue as the last Timer1Timer left it, already brought into range, then returns
// the window to normal. Without an entry it still stops the timer and applies the settings again.
void TFunctionGenerator::EnterValue() {
  Timer1->stop();
  bAmpFromSlider = false;
  const uint8_t target = byEntryTarget;
  // No longer in progress: the setters below must not cancel it.
  byEntryTarget = etNone;
  if (target != etNone)
    for (TOwnSpeedButton *b : KeypadButtons) b->SetEnabled(false);
  const Extended v = rEntryValue;
  switch (target) {
    case etSymmetry:
      // Rounded to a whole percent; a half goes to the even neighbour in the default rounding
      // mode, so 12.5 gives 12.
      GenSettings.SetDutyCycle(std::nearbyint(v));
      SetTextColor(DutyCycleLabel, LcdForeColor);
      SelectButtons[etSymmetry]->SetDown(false);
      break;
    case etOffset:
      // For DC, Timer1Timer has set the value to exactly plus or minus the amplitude, so the
      // comparison is exact and the slider holds just a polarity: -1 negative, 0 positive.
      // Otherwise the voltage is scaled to the slider: with a maximum of 1000, half the greatest
      // amplitude gives 500.
      if (GenSettings.bySignalType == gsDC)
        DCOffsetSlider->setValue(v == -GenSettings.rAmplitude ? -1 : 0);
      else
        DCOffsetSlider->setValue(static_cast<int>(std::nearbyint(v / rMaxAmplitude * DCOffsetSlider->maximum())));
      SetTextColor(OffsetLabel, LcdForeColor);
      SelectButtons[etOffset]->SetDown(false);
      break;
    case etAmplitude: {
      const TAmpEntry e = AmplitudeEntry(v, rMaxAmplitude, wAmpSteps);
      // Lowered just for the attenuator change; the slider step that completes the new amplitude
      // runs with it raised again.
      GenSettings.bNotify = false;
      GenSettings.SetAttenuator(e.Attenuator);
      GenSettings.bNotify = true;
      // Clamped before the comparison below. setValue would limit a position beyond the end by
      // itself, but it emits no signal when the limited value equals the current one, and the
      // amplitude would then keep its old value.
      const int pos = std::clamp(e.Position, AmplitudeSlider->minimum(), AmplitudeSlider->maximum());
      // The amplitude follows the slider under the new attenuator, also when
      // the slider stays where it is.
      if (pos != AmplitudeSlider->value()) AmplitudeSlider->setValue(pos);
      else AmplitudeSliderChange();
      AmplitudeDisplay->SetEnabledColor(LcdForeColor);
      AmplitudeDisplay->SetNumberOfDigitsAfterSeparator(3);
      SelectButtons[etAmplitude]->SetDown(false);
      // Raised for the ApplySettings at the end of this method and lowered again after it.
      bAmpFromSlider = true;
      if (GenSettings.bySignalType == gsDC) DCOffsetSlider->setValue(v < 0 ? -1 : 0);
      break;
    }
    case etFrequency:
      // The lowest frequency is 0.2 Hz, so an entry of 0 gives 0.2.
      GenSettings.SetFrequency(v < 0.2L ? 0.2L : v > rMaxFrequency ? rMaxFrequency : v);
      ApplySettings();
      SelectButtons[etFrequency]->SetDown(false);
      FrequencyDisplay->SetEnabledColor(LcdForeColor);
      FrequencyDisplay->SetNumberOfDigitsAfterSeparator(3);
      break;
    default: break;
  }
  sEntryText = "0";
  rEntryValue = 0;
  UnlockAfterEntry();
  GenSettings.bTypeChanged = true;
  ApplySettings();
  // The amplitude follows the slider for this entry's refresh only: the next
  // settings (a file, a data set, a preset) bring their own amplitude.
  bAmpFromSlider = false;
}

// Leaves the generator's value as it was and shows it again. The target is cleared first because
// ApplySettings discards an entry in progress. The part after the block runs without an entry too,
// as when Escape is pressed on an idle window.
void TFunctionGenerator::CancelEntry() {
  const uint8_t target = byEntryTarget;
  byEntryTarget = etNone;
  if (target != etNone) {
    for (TOwnSpeedButton *b : KeypadButtons) b->SetEnabled(false);
    SelectButtons[target]->SetDown(false);
    SetTextColor(DutyCycleLabel, LcdForeColor);
    SetTextColor(OffsetLabel, LcdForeColor);
    AmplitudeDisplay->SetEnabledColor(LcdForeColor);
    FrequencyDisplay->SetEnabledColor(LcdForeColor);
    // Typing changes the number of decimals; the attenuator's own number is put back.
    AmplitudeDisplay->SetNumberOfDigitsAfterSeparator(AmplitudeReadout(0, GenSettings.byAttenuator).Decimals);
  }
  Timer1->stop();
  sEntryText = "0";
  UnlockAfterEntry();
  GenSettings.bTypeChanged = true;
  ApplySettings();
}

// One blink step, run by the timer and after each handled key. It reads the text as a number,
// brings it into range and rewrites the text when it had to change it, so that the readout, the
// next key and Enter all work with the same value.
void TFunctionGenerator::Timer1Timer() {
  rEntryValue = EntryValue(sEntryText);
  // A reference, so the corrections below land in rEntryValue, which EnterValue commits.
  Extended &v = rEntryValue;
  bBlinkOn = !bBlinkOn;
  const TColor blink = bBlinkOn ? LcdForeColor : LcdDimColor;
  auto rewrite = [this](const std::string &t) { sEntryText = t; };
  switch (byEntryTarget) {
    case etNone:
      ShowAmplitudeReadout();
      ShowFrequency();
      ShowOffsetReadout();
      ShowDutyCycleReadout();
      break;
    case etSymmetry:
      // A minus sign is dropped before the upper limit is checked: -30 becomes 30, and -150
      // becomes 150 and then 100.
      if (v < rEntryMin) v = -v, rewrite(GeneralText(v));
      if (v > rEntryMax) v = rEntryMax, rewrite(GeneralText(v));
      DutyCycleLabel->setText(QString::fromStdString(sEntryText) + "%");
      SetTextColor(DutyCycleLabel, blink);
      SetTextColor(OffsetLabel, LcdForeColor);
      AmplitudeDisplay->SetEnabledColor(LcdForeColor);
      FrequencyDisplay->SetEnabledColor(LcdForeColor);
      ShowAmplitudeReadout();
      ShowFrequency();
      ShowOffsetReadout();
      break;
    case etOffset:
      if (GenSettings.bySignalType == gsDC) {
        // For DC only the sign of the typed number counts: with an amplitude of 5, typing -3 gives
        // -5.
        v = v >= 0 ? GenSettings.rAmplitude : -GenSettings.rAmplitude;
        rewrite(FormatFixed(v, 4));
      } else if (v < rEntryMin || v > rEntryMax) {
        v = std::clamp(v, rEntryMin, rEntryMax);
        rewrite(FormatFixed(v, 4));
      }
      OffsetLabel->setText(QString::fromStdString(sEntryText) + " " + GEN_APP(UnitVolt));
      SetTextColor(OffsetLabel, blink);
      SetTextColor(DutyCycleLabel, LcdForeColor);
      AmplitudeDisplay->SetEnabledColor(LcdForeColor);
      FrequencyDisplay->SetEnabledColor(LcdForeColor);
      ShowAmplitudeReadout();
      ShowFrequency();
      ShowDutyCycleReadout();
      break;
    case etAmplitude:
      if (v < rEntryMin || v > rEntryMax) {
        v = std::clamp(v, rEntryMin, rEntryMax);
        rewrite(GeneralText(v));
      }
      // As many decimals as the typed text calls for, so the digits appear as they are entered.
      AmplitudeDisplay->SetNumberOfDigitsAfterSeparator(EntryDecimals(sEntryText));
      AmplitudeDisplay->SetValue(v);
      AmplitudeUnit->setText(GEN_MENU(Volt));
      ctl::FitLabelFont(AmplitudeUnit);
      AmplitudeDisplay->SetEnabledColor(blink);
      if (GenSettings.bySignalType != gsDC) {
        SetTextColor(DutyCycleLabel, LcdForeColor);
        SetTextColor(OffsetLabel, LcdForeColor);
        FrequencyDisplay->SetEnabledColor(LcdForeColor);
      }
      ShowFrequency();
      ShowOffsetReadout();
      ShowDutyCycleReadout();
      break;
    case etFrequency:
      if (v < rEntryMin) v = -v, rewrite(GeneralText(v));
      if (v > rEntryMax) v = rEntryMax, rewrite(GeneralText(v));
      FrequencyDisplay->SetNumberOfDigitsAfterSeparator(EntryDecimals(sEntryText));
      FrequencyDisplay->SetValue(v);
      FrequencyUnit->setText(GEN_APP(Hz6548));
      FrequencyDisplay->SetEnabledColor(blink);
      SetTextColor(DutyCycleLabel, LcdForeColor);
      SetTextColor(OffsetLabel, LcdForeColor);
      AmplitudeDisplay->SetEnabledColor(LcdForeColor);
      ShowAmplitudeReadout();
      ShowOffsetReadout();
      ShowDutyCycleReadout();
      break;
    default: break;
  }
}

// The width itself tells the state; 684 is the expanded width SetExpanded sets.
void TFunctionGenerator::ExpandButtonClick() { SetExpanded(width() != 684); }

// Translates Qt keys into the codes the buttons carry as tags. Keys without a code go to the base
// class.
void TFunctionGenerator::keyPressEvent(QKeyEvent *e) {
  if (!bKeysEnabled) return QWidget::keyPressEvent(e);
  const bool pad = e->modifiers() & Qt::KeypadModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const int k = e->key();
  int code = 0;
  // The pad's 7 gives 103, the main row's 7 gives 55; both type the same digit.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) code = (pad ? 96 : 48) + (k - Qt::Key_0);
  else if (k == Qt::Key_Period) code = pad ? 110 : 190;
  else if (k == Qt::Key_Greater) code = 190;
  // The pad's decimal key is the point in every layout, also where it prints a comma.
  else if (k == Qt::Key_Comma) code = pad ? 110 : 188;
  else if (k == Qt::Key_Less) code = 188;
  // Either minus key is the sign key: the main row's is the one users reach for.
  else if (k == Qt::Key_Minus) code = 109;
  else if (k == Qt::Key_Insert) code = 45;
  else if (k == Qt::Key_Delete) code = 46;
  else if (k == Qt::Key_Backspace) code = 8;
  else if (k == Qt::Key_Return || k == Qt::Key_Enter) code = 13;
  else if (k == Qt::Key_Escape) code = 27;
  else if (k >= Qt::Key_A && k <= Qt::Key_Z) code = k;
  if (code == 0) return QWidget::keyPressEvent(e);
  // The accelerator letters of the select buttons in the current language.
  const int order[4] = {etSymmetry, etOffset, etFrequency, etAmplitude};
  // Indexed by target, not by the position in the order list.
  const int codes[5] = {0, 83, 68, 65, 70};
  for (int t : order) {
    // SelectKey gives 0 for a button without a key, which cannot match here. The loop must stop at
    // the first match: the substituted letter could be another button's accelerator and would be
    // translated again. A letter that matches none keeps its own meaning, such as C for cancel.
    if (code == SelectKey(t)) {
      code = codes[t];
      break;
    }
  }
  HandleKeypadInput(code, shift);
  e->accept();
}
