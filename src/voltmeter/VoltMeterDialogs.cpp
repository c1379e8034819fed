// The voltmeter's Settings commands: sounds, displays, channels.
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/ControlHelpers.h"
#include "controls/VoltDisplay.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogRules.h"
#include "voltmeter/VoltMeter.h"
#include "voltmeter/VoltSettingsDialogs.h"

namespace {

// Runs the voltmeter's three settings dialogs and carries accepted edits into the engine, the
// window's fields and the shared settings. Each command runs inside Bracket, which holds
// acquisition and then restores the earlier mode, and opens its dialog through Modal, so RunModal
// can answer in place of a user. The display and channel dialogs are built once and kept, with
// FillDialogTexts renewing their texts before each opening; the sound dialog is built anew every
// time. Refreshing and tone restoring also run after a cancel.
QString DialogAppText(size_t offset) { return LangText::AppQ(offset); }
QString MenuText(size_t offset) { return LangText::MenuQ(offset); }

// Overwriting in place leaves a combo box's selected row alone, so a kept dialog can be refilled
// in another language.
void FillList(QComboBox *box, const QStringList &items) {
  // Existing entries are overwritten, missing ones appended.
  for (int i = 0; i < items.size(); ++i) {
    if (i < box->count()) box->setItemText(i, items[i]);
    else box->addItem(items[i]);
  }
}

}  // namespace

// Must run before either kept dialog is used, since it also creates them on the first call. Later
// calls only renew texts and lists.
void TVoltMeter::FillDialogTexts() {
  const TKV520 &hw = *main_->Hardware;
  if (!DisplaySettingsDialog) DisplaySettingsDialog = std::make_unique<TDisplaySettingsDialog>(this, hw.nChannels);
  if (!ChannelSettingsDialog) {
    ChannelSettingsDialog = std::make_unique<TChannelSettingsDialog>(this, *main_->Hardware);
    // The reset reaches the engine as soon as the dialog calls it, so a later Cancel does not undo
    // it.
    ChannelSettingsDialog->OnResetMinMax = [this](int ch) { Meter.ResetMinMax(ch); };
  }
  TDisplaySettingsDialog &d = *DisplaySettingsDialog;
  // The language's font for the dialog and the controls that set a size of their own.
  const QString family = QString::fromStdString(GetLanguageFontName(main_->asApplicationSetting->lAppLanguage()));
  QList<QWidget *> fonted = d.findChildren<QWidget *>();
  fonted << &d;
  for (QWidget *w : fonted)
    if (w == &d || w->testAttribute(Qt::WA_SetFont)) {
      // Starting from the widget's own font changes the family only and keeps its size. Widgets
      // without a font of their own inherit the dialog's.
      QFont f = w->font();
      f.setFamily(family);
      w->setFont(f);
    }
  d.setWindowTitle(DialogAppText(33256));
  d.OKBtn->setText(DialogAppText(6765));
  d.CancelBtn->setText(DialogAppText(6796));
  const size_t labels[9] = {31591, 32590, 31924, 32701, 31813, 32368, 32479, 32035, 32146};
  for (int i = 0; i < 9; ++i) d.Labels[size_t(i)]->setText(DialogAppText(labels[i]));
  d.RelativeMeasuringLbl->setText(DialogAppText(32257));
  for (QLabel *l : d.Labels) ctl::FitTextToWidth(l, l->text(), l->contentsRect().width());
  ctl::FitTextToWidth(d.RelativeMeasuringLbl, d.RelativeMeasuringLbl->text(), d.RelativeMeasuringLbl->contentsRect().width());
  d.chkShowDisplay->setText(DialogAppText(32812));
  d.chkShowIndicator->setText(DialogAppText(32923));
  QStringList words;
  // Captions lie 21 apart: row 10 is at 8353 + 210 = 8563, and the next step, 8584, starts the
  // value words below. The log finds its measurement caption by the same sum from byMeasurement.
  for (int k = 0; k < 11; ++k) words << MenuText(8353 + 21 * size_t(k));
  FillList(d.cbMeasurement, words);
  words.clear();
  // ValueWords turns a row into a word number, so a row of this list need not equal the word's
  // number.
  for (int k : d.ValueWords) words << MenuText(8584 + 21 * size_t(k));
  FillList(d.cbDisplayMeasuredValue, words);
  words.clear();
  // The first unit with an empty symbol ends the list, even when fewer than twelve are filled.
  for (size_t i = 0; i < 12 && !main_->UnitsContents[i].UnitSymbol.str().empty(); ++i)
    words << LangText::Decode(main_->UnitsContents[i].Caption);
  FillList(d.cbUnitsOfMeasure, words);
  words.clear();
  for (int k = 0; k < 7; ++k) words << MenuText(9396 + 16 * size_t(k));
  FillList(d.cbSignDigits, words);

  TChannelSettingsDialog &c = *ChannelSettingsDialog;
  c.setWindowTitle(DialogAppText(34033));
  c.OKBtn->setText(DialogAppText(6765));
  c.CancelBtn->setText(DialogAppText(6796));
  c.InputRangeLabel->setText(DialogAppText(34144));
  c.CouplingLabel->setText(DialogAppText(34255));
  c.EnableChMeasure->setText(DialogAppText(34366));
  c.ResetMinMaxButton->setText(DialogAppText(34588));
  c.DCLevelLabel->setText(DialogAppText(37652));
  for (int i = 0; i < c.TabSet->count(); ++i)
    c.TabSet->setTabText(i, DialogAppText(33922) + " " + QString::number(i + 1));
  words.clear();
  for (int i = 0; i < hw.nRanges && size_t(i) < main_->SensitivityContents.size(); ++i)
    words << LangText::Decode(StripAmpersands(main_->SensitivityContents[size_t(i)].Caption));
  // This extra row follows the ranges, so its index equals the number of ranges listed above.
  words << LangText::Decode(StripAmpersands(LangText::Menu(2519)));
  FillList(c.InputRangeComboBox, words);
  FillList(c.CouplingComboBox, {LangText::Decode(StripAmpersands(LangText::Menu(2591))),
                                LangText::Decode(StripAmpersands(LangText::Menu(2627)))});
}

void TVoltMeter::ShowSoundSettings() {
  Bracket([this] {
    TSoundSettingsDialog dlg(this);
    dlg.setWindowTitle(DialogAppText(33811));
    dlg.OKBtn->setText(DialogAppText(6765));
    dlg.CancelBtn->setText(DialogAppText(6796));
    dlg.HighSoundLabel->setText(DialogAppText(33367));
    dlg.LowSoundLabel->setText(DialogAppText(33478));
    dlg.PassSoundLabel->setText(DialogAppText(33589));
    dlg.FailSoundLabel->setText(DialogAppText(33700));
    dlg.SoundOutputLabel->setText(DialogAppText(34477));
    QStringList tones{DialogAppText(40071)};
    // With the entry before the loop this makes eight rows, 0 to 7, the same range the chosen
    // index is clamped to below.
    for (int k = 0; k < 7; ++k) tones << DialogAppText(40087 + 16 * size_t(k));
    QComboBox *lists[4] = {dlg.HighSoundComboBox, dlg.LowSoundComboBox, dlg.PassSoundComboBox, dlg.FailSoundComboBox};
    for (int i = 0; i < 4; ++i) {
      FillList(lists[i], tones);
      lists[i]->setCurrentIndex(SoundListIndexes[size_t(i)]);
    }
    // Without a sound backend all three offers count as absent. The device code travels as item
    // data because skipped offers shift the rows.
    struct TOffer {
      size_t text;
      uint8_t device;
      bool present;
    } offers[3] = {{40199, sdPcSpeaker, sound_ && sound_->SpeakerPresent()},
                   {40240, sdWaveDevice, sound_ && sound_->WavePresent()},
                   {40281, sdMidiDevice, sound_ && sound_->MidiPresent()}};
    dlg.SoundOutputComboBox->clear();
    for (const TOffer &o : offers)
      if (o.present) dlg.SoundOutputComboBox->addItem(DialogAppText(o.text), o.device);
    // A device that is not offered gives -1, which leaves nothing selected.
    dlg.SoundOutputComboBox->setCurrentIndex(dlg.SoundOutputComboBox->findData(bySoundDevice));
    if (dlg.SoundOutputComboBox->count() == 0) {
      QComboBox *out = dlg.SoundOutputComboBox;
      out->setPlaceholderText(LangText::OwnQ(&TOwnStrings::NoSoundOutput));
      // The list grows to show the whole sentence (its row is clear of the
      // buttons), and the dialog with it when it has to.
      QStyleOptionComboBox opt;
      opt.initFrom(out);
      const int field = out->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, out).width();
      // The width outside the edit field is added to the text's. With a text of 200, a box of 150
      // and a field of 120, need is 200 + 8 + 30 = 238; at x = 100 the dialog must then be at
      // least 346 wide.
      const int need = out->fontMetrics().horizontalAdvance(out->placeholderText()) + 8 + (out->width() - field);
      if (need > out->width()) {
        out->resize(need, out->height());
        if (out->x() + need + 8 > dlg.width()) dlg.setFixedWidth(out->x() + need + 8);
      }
    }
    const int result = Modal(dlg);
    if (result != QDialog::Accepted) return 0;
    // Without an offered output selected, the device stays as it was.
    const QVariant chosen = dlg.SoundOutputComboBox->currentData();
    if (chosen.isValid() && chosen.toInt() != bySoundDevice) {
      // The tones are stopped while Meter.Tones.Device still names the old output; it is switched
      // only afterwards.
      for (int ch = 1; ch <= 4; ++ch)
        for (int d = 1; d <= 3; ++d) Meter.Tones.StopTone(ch, d);
      bySoundDevice = static_cast<uint8_t>(chosen.toInt());
      Meter.Tones.Device = bySoundDevice;
    }
    uint16_t *tonesOut[4] = {&Meter.wHighSound, &Meter.wLowSound, &Meter.wPassSound, &Meter.wFailSound};
    for (int i = 0; i < 4; ++i) {
      // A list with nothing selected reports -1, which becomes row 0. The row is kept for the next
      // opening, the tone goes to the engine.
      const int k = std::clamp(lists[i]->currentIndex(), 0, 7);
      SoundListIndexes[size_t(i)] = k;
      *tonesOut[i] = SoundListTones[size_t(k)];
    }
    return 0;
  });
  RestoreTones();
}

void TVoltMeter::ShowDisplaySettings() {
  FillDialogTexts();
  TDisplaySettingsDialog &dlg = *DisplaySettingsDialog;
  Bracket([&] {
    // Channels count from 1, so element 0 stays unused.
    std::array<bool, 5> measured{};
    for (int c = 1; c <= 4; ++c) measured[size_t(c)] = set_.TraceActive[c];
    dlg.Load(Meter.Displays, measured, DialogAppText(30037));
    const int result = Modal(dlg);
    if (result == QDialog::Accepted) {
      // The clamp keeps the channel index within 1 to 4 whatever count the hardware reports.
      const int n = std::clamp<int>(main_->Hardware->nChannels, 1, 4);
      for (int c = 1; c <= n; ++c)
        for (int d = 1; d <= 3; ++d) {
          Meter.Displays[c][d] = dlg.EditedDisplays[c][d];
          DisplayControls[c][d].Display->SetRelMeasCaption(Meter.Displays[c][d].bRelativeMeasuring ? "R" : "");
        }
      // Needs the displays just copied, as the measure mode follows from them, and must precede
      // the refresh below, which then works with the new mode.
      const TMeasureMode m = ModeAfterDisplayDialog(Meter.Displays, set_.mMeasureMode(), n);
      if (m != set_.mMeasureMode()) set_.SetMeasureMode(m);
    }
    // Whatever the result: hidden, refreshed and shown again.
    Meter.Tones.SilenceAll();
    UpdateVoltmeter(true);
    ArrangeDisplays();
    FillTexts();
    RestoreTones();
    RefreshDisplays();
    return 0;
  });
  // Comes after Bracket, which may have just put the main window back on top.
  raise();
}

// Unlike the display command, this one refreshes after Bracket, when the earlier acquisition mode
// is back in force.
void TVoltMeter::ShowChannelSettings() {
  FillDialogTexts();
  TChannelSettingsDialog &dlg = *ChannelSettingsDialog;
  Bracket([&] {
    dlg.Load(set_);
    const int result = Modal(dlg);
    if (result == QDialog::Accepted) dlg.Apply(set_);
    return 0;
  });
  UpdateVoltmeter(true);
  FillTexts();
  raise();
}
