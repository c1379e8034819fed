/*
 * Answers the questions of the cursor-values windows from the main window's data: its settings,
 * the driver record in Hardware and the units table. The per-channel queries take channel numbers
 * from 1 and return a neutral value for a number out of range, so callers need no check of their
 * own. The duty cycle sense and the period LED go through two callbacks that may be empty.
 * InputNumber borrows the program's one number dialog and runs it modally.
 */
#include "app/AppValuesHost.h"

#include <QCheckBox>
#include <QLabel>

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/NumberInputDlg.h"
#include "controls/SpinNumberEdit.h"
#include "scope/ValuesWindow.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"

TAppValuesHost::TAppValuesHost(TMainWindow &main)
    : main_(main),
      texts_(reinterpret_cast<const TAppStrings *>(main.AppStrings),
             reinterpret_cast<const TMenuStrings *>(main.MenuStrings), ProgramLanguage()) {}

const IScopeTexts &TAppValuesHost::Texts() const { return texts_; }
void TAppValuesHost::SetLanguage(TLanguage language) { texts_.SetLanguage(language); }

TSettings &TAppValuesHost::Setting() { return *main_.Setting; }
uint16_t TAppValuesHost::DateTimeFormatIndex() const { return main_.asApplicationSetting->wDateTimeFormatIndex(); }
int TAppValuesHost::nChannels() const { return main_.Hardware->nChannels; }

TSampleView TAppValuesHost::Samples(int channel) const {
  const TKV520 &hw = *main_.Hardware;
  // The bound of 4 comes first because it keeps the index inside the driver's arrays. A channel
  // without a sample buffer gives an empty view as well.
  if (channel < 1 || channel > 4 || channel > hw.nChannels || !hw.pSamples[channel]) return {};
  return TSampleView({hw.pSamples[channel], size_t(KV520BufferLength)}, hw.FirstRead[channel], hw.NotMeasured[channel]);
}

int32_t TAppValuesHost::MaxSampleCode(int channel) const {
  return channel >= 1 && channel <= 4 ? main_.Hardware->MaxSampleCodes[channel] : 0;
}
int32_t TAppValuesHost::MinSampleCode(int channel) const {
  return channel >= 1 && channel <= 4 ? main_.Hardware->MinSampleCodes[channel] : 0;
}
bool TAppValuesHost::ChannelOverflow(int channel) const {
  return channel >= 1 && channel <= 4 && main_.Hardware->ChannelOverflow[channel];
}
uint8_t TAppValuesHost::NrSignificantFigures(int channel) const {
  // Two figures are assumed for a channel the hardware does not have.
  return channel >= 1 && channel <= main_.Hardware->nChannels ? main_.Hardware->GetNrSignificantFigures(channel) : 2;
}

bool TAppValuesHost::NormalDutyCycle() const { return DutyCycleSense ? DutyCycleSense() : true; }
void TAppValuesHost::SetVoltmeterPeriodLed(int channel, bool lit) {
  if (PeriodLed) PeriodLed(channel, lit);
}

// Entries of the units table: 4 watt, 5 percent, 11 hertz.
std::string TAppValuesHost::Unit(int entry) const { return main_.UnitsContents[size_t(entry)].UnitSymbol.str(); }
std::string TAppValuesHost::PowerUnit() const { return Unit(4); }
std::string TAppValuesHost::PercentUnit() const { return Unit(5); }
std::string TAppValuesHost::FrequencyUnit() const { return Unit(11); }

bool TAppValuesHost::InputNumber(QWidget *near, const QString &caption, const QString &label, Extended lowest,
                                 Extended highest, Extended &value) {
  TNumberInputDlg *d = NumberInputDlg;
  // Without the dialog the answer is the same as for Cancel: false, with value untouched.
  if (!d) return false;
  d->Label1->setText(label);
  d->InputEdit->SetTypeOfNumber(tnExtended);
  d->InputEdit->SetSpinnerVisible(false);
  d->CheckBox1->hide();
  // The dialog is shared, so the fields it needs are set on each call and nothing is left over
  // from another caller.
  d->bKeepValue = false;
  d->rMinValue = lowest;
  d->rMaxValue = highest;
  d->rValue = value;
  PlaceDialogNearControl(near ? near : &main_, d);
  // The main window's stay-on-top style would cover the dialog.
  const bool onTop = main_.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  // Read before the flag changes, because Qt hides a window when its flags are set. A visible
  // window must therefore be shown again, both here and when the flag is restored.
  const bool visible = main_.isVisible();
  if (onTop) {
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (visible) main_.show();
  }
  d->show();  // activation sets the dialog's own caption first
  if (!caption.isEmpty()) d->setWindowTitle(caption);
  const bool ok = d->exec() == QDialog::Accepted;
  if (onTop) {
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) main_.show();
  }
  // Value is written only after OK, so the caller's number survives Cancel.
  if (ok) value = d->InputEdit->Value();
  return ok;
}
