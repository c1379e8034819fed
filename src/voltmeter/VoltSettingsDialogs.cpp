/*
 * Builds the voltmeter's settings dialogs and moves values between their controls and the working
 * copies. In the displays and channels dialogs one page of controls serves many records: Load
 * fills the copies and the tabs, and a show method then puts one record into the controls. The
 * displays dialog stores a whole page when the tab changes or OK is pressed, whereas the channels
 * dialog stores edits as they happen and hands the result over in Apply. Flags keep tab and
 * control changes made by the code from being taken for the user's.
 */
#include "voltmeter/VoltSettingsDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <cmath>

#include "app/LangText.h"
#include "controls/NumberEdit.h"
#include "driver/KV520.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogRules.h"

namespace {

// The parent owns the button through Qt's object tree, so it is not deleted by hand.
QPushButton *DialogButton(QWidget *parent, const char *text, int x, int y) {
  auto *b = new QPushButton(text, parent);
  b->setGeometry(x, y, 110, 27);
  return b;
}

// Ctrl+Tab and Ctrl+Shift+Tab cycle through the tabs.
bool CycleTabs(QTabBar *tabs, QKeyEvent *e) {
  const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
  // An empty tab bar is turned away here because the modulo below would divide by zero. On false
  // the callers pass the key on to QDialog.
  if (!tab || !(e->modifiers() & Qt::ControlModifier) || tabs->count() == 0) return false;
  // Qt usually delivers Shift+Tab as Key_Backtab, so that key and a Tab with the Shift modifier
  // both count as backwards.
  const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
  const int n = tabs->count();
  // Adding n keeps the left operand from going negative: with 4 tabs, back from tab 0 gives (4 + 0
  // - 1) % 4 = 3, and forward from tab 3 gives 4 % 4 = 0.
  tabs->setCurrentIndex(back ? (n + tabs->currentIndex() - 1) % n : (tabs->currentIndex() + 1) % n);
  return true;
}

}  // namespace

// ---- sounds -------------------------------------------------------------------------------

TSoundSettingsDialog::TSoundSettingsDialog(QWidget *owner) : QDialog(owner) {
  setObjectName("SoundSettingsDialog");
  // CustomizeWindowHint drops the default title bar buttons, and only the caption is asked for
  // again.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(QFont("Arial", 9));
  // These are addresses of the members, so the loop can create the widgets straight into them.
  // Both arrays must keep the same order, because entry i of each makes up row i.
  QLabel **labels[5] = {&HighSoundLabel, &LowSoundLabel, &PassSoundLabel, &FailSoundLabel, &SoundOutputLabel};
  QComboBox **lists[5] = {&HighSoundComboBox, &LowSoundComboBox, &PassSoundComboBox, &FailSoundComboBox,
                          &SoundOutputComboBox};
  for (int i = 0; i < 5; ++i) {
    *labels[i] = new QLabel(this);
    (*labels[i])->setGeometry(8, 14 + 32 * i, 120, 20);
    *lists[i] = new QComboBox(this);
    (*lists[i])->setGeometry(130, 12 + 32 * i, 170, 23);
  }
  OKBtn = DialogButton(this, "OK", 312, 12);
  CancelBtn = DialogButton(this, "Cancel", 312, 48);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(430, 180);
}

// ---- displays -------------------------------------------------------------------------------

TDisplaySettingsDialog::TDisplaySettingsDialog(QWidget *owner, int nChannels)
    : QDialog(owner), n_(std::clamp(nChannels, 1, 4)) {
  setObjectName("DisplaySettingsDialog");
  setFont(QFont("Arial", 9));
  DisplayTabSet = new QTabBar(this);
  DisplayTabSet->setGeometry(0, 355, 579, 28);
  DisplayTabSet->setFont(QFont("Arial", 7));
  // One tab is there from the start and Load never removes it; it only gives it a new caption and
  // adds the others behind it.
  DisplayTabSet->addTab(QString());
  OKBtn = DialogButton(this, "OK", 460, 12);
  CancelBtn = DialogButton(this, "Cancel", 460, 48);
  OKBtn->setDefault(true);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Pages left earlier were stored when their tab changed, so only the visible page still has to
  // be stored before accepting. A refused entry keeps the dialog open with nothing written.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (TNumberEdit::RefuseEntriesIn(this)) return;
    StorePageValues();
    accept();
  });
  const int tops[9] = {16, 48, 80, 112, 144, 176, 208, 240, 272};
  for (int i = 0; i < 9; ++i) {
    Labels[size_t(i)] = new QLabel(this);
    Labels[size_t(i)]->setGeometry(8, tops[i] + 2, 180, 20);
  }
  cbMeasurement = new QComboBox(this);
  cbDisplayMeasuredValue = new QComboBox(this);
  cbUnitsOfMeasure = new QComboBox(this);
  cbUnitsOfMeasure->setEditable(true);
  // Five characters for a unit typed by hand; a unit chosen from the list
  // ("Voltio") is shown whole.
  connect(cbUnitsOfMeasure->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
    // setText emits textChanged but not textEdited, so cutting the text below does not call this
    // handler again.
    if (t.size() <= VoltUnitTypedMax) return;
    QLineEdit *e = cbUnitsOfMeasure->lineEdit();
    // The cursor is read before setText moves it to the end, and is held to the new length: after
    // a paste that leaves it at 9, it goes to VoltUnitTypedMax.
    const int cursor = std::min<int>(e->cursorPosition(), VoltUnitTypedMax);
    e->setText(t.left(VoltUnitTypedMax));
    e->setCursorPosition(cursor);
  });
  cbSignDigits = new QComboBox(this);
  neUnitsGain = new TNumberEdit(this);
  neLowValue = new TNumberEdit(this);
  neHighValue = new TNumberEdit(this);
  neImpedance = new TNumberEdit(this);
  neRelativeValue = new TNumberEdit(this);
  // The order must match the rows in tops, as index i places both the label and its control.
  QWidget *column[9] = {cbMeasurement, cbDisplayMeasuredValue, cbUnitsOfMeasure, cbSignDigits, neUnitsGain,
                        neLowValue, neHighValue, neImpedance, neRelativeValue};
  for (int i = 0; i < 9; ++i) column[i]->setGeometry(192, tops[i], 160, 23);
  // Ranges of the edits, shown beside them.
  struct {
    // dlo and dhi are the decimals used for the two limits in the label. The impedance needs 5 for
    // its lower limit, since 0.00001 with 3 decimals would read as 0.000.
    TNumberEdit *e;
    Extended lo, hi;
    int dlo, dhi;
  } ranges[5] = {{neUnitsGain, -10000, 10000, 3, 3},
                 {neLowValue, -1e7L, 1e7L, 3, 3},
                 {neHighValue, -1e7L, 1e7L, 3, 3},
                 {neImpedance, 0.00001L, 20000, 5, 3},
                 {neRelativeValue, -1e7L, 1e7L, 3, 3}};
  for (auto &r : ranges) {
    r.e->SetMinValue(r.lo);
    r.e->SetMaxValue(r.hi);
    auto *l = new QLabel(QString::fromStdString("(" + FormatFixed(r.lo, uint8_t(r.dlo)) + " .. " +
                                                FormatFixed(r.hi, uint8_t(r.dhi)) + ")"),
                         this);
    l->setFont(QFont("Arial", 8));
    // Takes its height from the edit, so the column must already have been placed by the loop
    // above.
    l->setGeometry(359, r.e->y() + 4, 220, 18);
  }
  RelativeMeasuringLbl = new QLabel(this);
  RelativeMeasuringLbl->setGeometry(8, 274 + 32, 180, 20);
  chkRelativeMeasuring = new QCheckBox(this);
  chkRelativeMeasuring->setGeometry(192, 304, 20, 20);
  chkShowDisplay = new QCheckBox(this);
  chkShowDisplay->setGeometry(8, 336, 300, 20);
  chkShowIndicator = new QCheckBox(this);
  chkShowIndicator->setGeometry(320, 336, 250, 20);
  // When this runs the tab bar is already on the new tab, but page_ still names the old one.
  // StorePageValues therefore has to come before ShowPage, which moves page_; the other way round,
  // the old page's edits would be lost.
  connect(DisplayTabSet, &QTabBar::currentChanged, this, [this](int tab) {
    if (!tabChangeActive_) return;
    if (TNumberEdit::RefuseEntriesIn(this)) {
      // The page stays with the text to mend.
      tabChangeActive_ = false;
      // Going back emits currentChanged once more, and the cleared flag makes that nested call
      // return at once.
      DisplayTabSet->setCurrentIndex(page_);
      tabChangeActive_ = true;
      return;
    }
    StorePageValues();
    ShowPage(tab);
  });
  // activated comes only from the user's choice, so the setCurrentIndex calls in this dialog do
  // not pass through the check. A refused choice falls back to the measurement last stored for
  // this page.
  connect(cbMeasurement, &QComboBox::activated, this, [this](int k) {
    if (page_ < 0 || size_t(page_) >= TabChannels.size()) return;
    const int ch = TabChannels[size_t(page_)], d = TabDisplays[size_t(page_)];
    if (FrequencyChoiceRefused(EditedDisplays, Measured, ch, k))
      cbMeasurement->setCurrentIndex(EditedDisplays[ch][d].byMeasurement);
  });
  // Row v of the displayed-value list stands for word ValueWords[v], so the list must be filled in
  // this same order.
  ValueWords = DisplayedValueWords(n_);
  setFixedSize(579, 383);
}

// Lays out three tabs per measured channel, with TabChannels and TabDisplays as parallel lookups
// from tab index to record. With channels 1 and 3 measured they hold 1,1,1,3,3,3 and 1,2,3,1,2,3,
// so tab 4 is display 2 of channel 3 and its caption ends in "2,3". The flag is off while tabs
// come and go, as the handler would otherwise store half-replaced pages.
void TDisplaySettingsDialog::Load(const TVoltGrid<TVoltDisplayRec> &displays, const std::array<bool, 5> &measured,
                                  const QString &displayWord) {
  Measured = measured;
  tabChangeActive_ = false;
  while (DisplayTabSet->count() > 1) DisplayTabSet->removeTab(DisplayTabSet->count() - 1);
  TabChannels.clear();
  TabDisplays.clear();
  for (int c = 1; c <= n_; ++c) {
    if (!measured[size_t(c)]) continue;
    for (int d = 1; d <= 3; ++d) {
      const QString caption = displayWord + " " + QString::number(d) + "," + QString::number(c);
      if (TabChannels.empty()) DisplayTabSet->setTabText(0, caption);
      else DisplayTabSet->addTab(caption);
      TabChannels.push_back(c);
      TabDisplays.push_back(d);
    }
  }
  DisplayTabSet->setCurrentIndex(0);
  tabChangeActive_ = true;
  EditedDisplays = displays;
  // With no page current, nothing on the controls can be stored into the fresh copy before
  // ShowPage has filled them.
  page_ = -1;
  ShowPage(0);
}

void TDisplaySettingsDialog::ShowPage(int tab) {
  page_ = tab;
  // False when no channel is measured: the single remaining tab then has no record, and everything
  // but the buttons and the tab bar is disabled.
  const bool has = tab >= 0 && size_t(tab) < TabChannels.size();
  for (QWidget *w : findChildren<QWidget *>())
    if (w != OKBtn && w != CancelBtn && w != DisplayTabSet) w->setEnabled(has);
  if (!has) return;
  const TVoltDisplayRec &r = EditedDisplays[TabChannels[size_t(tab)]][TabDisplays[size_t(tab)]];
  cbMeasurement->setCurrentIndex(r.byMeasurement);
  neUnitsGain->SetValue(r.rUnitsGain);
  // An index within the list selects that unit. Other values, such as the -1 that StorePageValues
  // writes for a typed unit, show the record's own text.
  if (r.nUnitsOfMeasure >= 0 && r.nUnitsOfMeasure < cbUnitsOfMeasure->count()) {
    cbUnitsOfMeasure->setCurrentIndex(r.nUnitsOfMeasure);
  } else {
    cbUnitsOfMeasure->setCurrentIndex(-1);
    cbUnitsOfMeasure->setEditText(LangText::Decode(r.sUnitsOfMeasure));
  }
  neImpedance->SetValue(r.rImpedance);
  neRelativeValue->SetValue(r.rRelativeValue);
  neLowValue->SetValue(r.rLowValue);
  neHighValue->SetValue(r.rHighValue);
  chkRelativeMeasuring->setChecked(r.bRelativeMeasuring);
  // The record keeps the word index, not the list row. A word that is not in the list selects
  // nothing, and StorePageValues then leaves the record's value as it was.
  const auto at = std::find(ValueWords.begin(), ValueWords.end(), r.byDisplayMeasureValue);
  cbDisplayMeasuredValue->setCurrentIndex(at == ValueWords.end() ? -1 : int(at - ValueWords.begin()));
  cbSignDigits->setCurrentIndex(std::clamp(r.nNumbersPrecision, 0, VoltAutoPrecision));
  chkShowDisplay->setChecked(r.bShowDisplay);
  chkShowIndicator->setChecked(r.bShowIndicator);
}

void TDisplaySettingsDialog::StorePageValues() {
  if (page_ < 0 || size_t(page_) >= TabChannels.size()) return;
  TVoltDisplayRec &r = EditedDisplays[TabChannels[size_t(page_)]][TabDisplays[size_t(page_)]];
  for (TNumberEdit *e : {neUnitsGain, neImpedance, neRelativeValue, neLowValue, neHighValue}) e->Leave();
  // Without a selection the index is -1, which the cast would turn into 255, so the old value is
  // kept instead.
  if (cbMeasurement->currentIndex() >= 0) r.byMeasurement = static_cast<uint8_t>(cbMeasurement->currentIndex());
  r.rUnitsGain = neUnitsGain->Value();
  r.rImpedance = neImpedance->Value();
  r.rRelativeValue = neRelativeValue->Value();
  r.rLowValue = neLowValue->Value();
  r.rHighValue = neHighValue->Value();
  const QString unit = cbUnitsOfMeasure->currentText();
  // Editing the text can leave the index on the last chosen entry, so the text is compared as
  // well: "Volt" changed to "Vol" counts as typed and is stored as -1.
  const bool typed = cbUnitsOfMeasure->currentIndex() < 0 || cbUnitsOfMeasure->itemText(cbUnitsOfMeasure->currentIndex()) != unit;
  r.nUnitsOfMeasure = typed ? -1 : cbUnitsOfMeasure->currentIndex();
  // Kept in the language's code page, as the files and the displays carry it.
  QString kept = unit;
  while (LangText::Encode(kept).size() > size_t(VoltUnitTextMax)) kept.chop(1);
  // The limit applies to encoded bytes, not characters, hence the cutting of whole characters
  // until the encoded form fits. The text is kept for a list unit too.
  r.sUnitsOfMeasure = LangText::Encode(kept);
  r.bRelativeMeasuring = chkRelativeMeasuring->isChecked();
  r.bShowDisplay = chkShowDisplay->isChecked();
  r.bShowIndicator = chkShowIndicator->isChecked();
  const int v = cbDisplayMeasuredValue->currentIndex();
  if (v >= 0 && size_t(v) < ValueWords.size()) r.byDisplayMeasureValue = static_cast<uint8_t>(ValueWords[size_t(v)]);
  if (cbSignDigits->currentIndex() >= 0) r.nNumbersPrecision = cbSignDigits->currentIndex();
}

void TDisplaySettingsDialog::keyPressEvent(QKeyEvent *e) {
  if (!CycleTabs(DisplayTabSet, e)) QDialog::keyPressEvent(e);
}

bool TDisplaySettingsDialog::focusNextPrevChild(bool next) {
  // Ctrl+Tab is the tab set's; plain Tab moves the focus.
  return QDialog::focusNextPrevChild(next);
}

// ---- channels -------------------------------------------------------------------------------

TChannelSettingsDialog::TChannelSettingsDialog(QWidget *owner, TKV520 &hardware) : QDialog(owner), hw_(hardware) {
  setObjectName("ChannelSettingsDialog");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setFont(QFont("Arial", 9));
  InputRangeLabel = new QLabel(this);
  InputRangeLabel->setGeometry(8, 8, 120, 36);
  InputRangeComboBox = new QComboBox(this);
  InputRangeComboBox->setGeometry(130, 14, 140, 23);
  InputRangeComboBox->setMaxVisibleItems(13);
  CouplingLabel = new QLabel(this);
  CouplingLabel->setGeometry(8, 42, 120, 36);
  CouplingComboBox = new QComboBox(this);
  CouplingComboBox->setGeometry(130, 48, 140, 23);
  CouplingComboBox->addItems({"AC", "DC"});
  DCLevelLabel = new QLabel(this);
  DCLevelLabel->setGeometry(8, 76, 120, 36);
  DCLevelNumberEdit = new TNumberEdit(this);
  DCLevelNumberEdit->setGeometry(130, 82, 140, 23);
  DCLevelRangeLabel = new QLabel(this);
  DCLevelRangeLabel->setGeometry(130, 108, 200, 18);
  EnableChMeasure = new QCheckBox(this);
  EnableChMeasure->setGeometry(8, 138, 260, 20);
  ResetMinMaxButton = new QPushButton(this);
  ResetMinMaxButton->setGeometry(8, 168, 262, 27);
  OKBtn = DialogButton(this, "OK", 286, 14);
  CancelBtn = DialogButton(this, "Cancel", 286, 50);
  OKBtn->setDefault(true);
  TabSet = new QTabBar(this);
  TabSet->setGeometry(0, 203, 404, 26);
  const int n = std::clamp<int>(hw_.nChannels, 1, 4);
  for (int c = 1; c <= n; ++c) TabSet->addTab(QString());
  // With a single channel there is nothing to switch off.
  if (n == 1) EnableChMeasure->hide();
  if (!hw_.bHasDCLevel)
    for (QWidget *w : std::initializer_list<QWidget *>{DCLevelLabel, DCLevelNumberEdit, DCLevelRangeLabel}) w->hide();
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (!TNumberEdit::RefuseEntriesIn(this)) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The lambda's own shown holds the last accepted tab, which the tab bar no longer knows once the
  // signal arrives. The tabs were added before this connection, so adding them does not reach it.
  connect(TabSet, &QTabBar::currentChanged, this, [this, shown = 0](int tab) mutable {
    if (!loading_ && TNumberEdit::RefuseEntriesIn(this)) {
      // The channel stays with the text to mend.
      const QSignalBlocker block(TabSet);
      TabSet->setCurrentIndex(shown);
      return;
    }
    shown = tab;
    if (!loading_) ShowChannel(tab >= 0 && tab <= 3 ? tab + 1 : 1);
  });
  connect(InputRangeComboBox, &QComboBox::activated, this, [this](int i) {
    const int c = Channel();
    // The last row means automatic ranging. The rows before it are fixed ranges, numbered from 1
    // by the hardware, so row 0 asks for range 1. Choosing automatic leaves the last fixed range
    // in InputRanges.
    if (i == InputRangeComboBox->count() - 1) {
      AutoRanging[size_t(c)] = true;
    } else if (i >= 0) {
      InputRanges[size_t(c)] = hw_.GetSensitivityRange(i + 1);
      AutoRanging[size_t(c)] = false;
    }
  });
  connect(CouplingComboBox, &QComboBox::activated, this, [this](int i) {
    if (i == 0 || i == 1) Couplings[size_t(Channel())] = static_cast<uint8_t>(i);
  });
  DCLevelNumberEdit->OnChange = [this](QObject *) {
    // ShowChannel sets this edit to 0 on its way to the real value; the flag keeps that from
    // overwriting the stored level.
    if (!settingCheckBox_) DCLevels[size_t(Channel())] = DCLevelNumberEdit->Value();
  };
  connect(EnableChMeasure, &QCheckBox::toggled, this, [this](bool on) {
    if (settingCheckBox_) return;
    ChannelMeasured[size_t(Channel())] = on;
    // Rebuilds MeasureMode from the ticked channels, which EnableEdits needs to tell whether one
    // channel is left alone.
    SetMeasureMode(GetMeasureMode());
    EnableEdits();
  });
  connect(ResetMinMaxButton, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so the reset does nothing until a handler is
    // set.
    if (OnResetMinMax) OnResetMinMax(Channel());
  });
  // Some languages' captions need two lines beside their boxes.
  for (QLabel *l : {InputRangeLabel, CouplingLabel, DCLevelLabel}) l->setWordWrap(true);
  setFixedSize(404, 229);
}

// Channels count from 1 and tabs from 0. With no current tab the index is -1, and the clamp turns
// the resulting 0 into channel 1.
int TChannelSettingsDialog::Channel() const { return std::clamp(TabSet->currentIndex() + 1, 1, 4); }

// Channel c is bit c - 1 of the mode, so 5 means channels 1 and 3. The XY mode is not read as bits
// but stands for channels 1 and 2, hence the 3.
void TChannelSettingsDialog::SetMeasureMode(TMeasureMode m) {
  MeasureMode = m;
  const unsigned bits = m == mXY ? 3u : unsigned(m);
  for (int c = 1; c <= 4; ++c) ChannelMeasured[size_t(c)] = (bits >> (c - 1)) & 1u;
}

TMeasureMode TChannelSettingsDialog::GetMeasureMode() const {
  unsigned bits = 0;
  for (int c = 1; c <= 4; ++c)
    if (ChannelMeasured[size_t(c)]) bits |= 1u << (c - 1);
  return static_cast<TMeasureMode>(bits);
}

void TChannelSettingsDialog::Load(const TSettings &s) {
  loading_ = true;
  SetMeasureMode(s.mMeasureMode());
  // Replaces the channels just derived from the mode. MeasureMode itself keeps the loaded value,
  // XY included, until the user toggles a channel.
  for (int c = 1; c <= 4; ++c) ChannelMeasured[size_t(c)] = s.TraceActive[c];
  for (int c = 1; c <= std::clamp<int>(hw_.nChannels, 1, 4); ++c) {
    AutoRanging[size_t(c)] = s.GetAutoRanging(c);
    InputRanges[size_t(c)] = s.GetSensitivity(c);
    DCLevels[size_t(c)] = s.GetDCLevel(c);
    Couplings[size_t(c)] = s.GetCoupling(c);
  }
  TabSet->setCurrentIndex(0);
  loading_ = false;
  // Called directly because the tab handler skips it while loading, and stays silent anyway if tab
  // 0 was already current.
  ShowChannel(1);
}

void TChannelSettingsDialog::ShowChannel(int c) {
  const size_t i = size_t(c);
  if (AutoRanging[i]) {
    InputRangeComboBox->setCurrentIndex(InputRangeComboBox->count() - 1);
  } else {
    for (int k = 0; k < InputRangeComboBox->count() - 1; ++k)
      if (std::fabs(hw_.GetSensitivityRange(k + 1) - InputRanges[i]) <= 1e-5L) {
        InputRangeComboBox->setCurrentIndex(k);
        break;
      }
  }
  CouplingComboBox->setCurrentIndex(Couplings[i] != 0 ? 1 : 0);
  settingCheckBox_ = true;
  const Extended max = hw_.GetMaxDCLevel(c);
  // Zero fits every range of -max to max, so the previous channel's level cannot clash with the
  // new limits: a level of 8 would lie outside a new limit of 5.
  DCLevelNumberEdit->SetValue(0);
  DCLevelNumberEdit->SetMaxValue(max);
  DCLevelNumberEdit->SetMinValue(-max);
  DCLevelNumberEdit->SetValue(DCLevels[i]);
  const uint8_t s = hw_.GetNrSignificantFigures(c);
  DCLevelRangeLabel->setText(QString::fromStdString("(" + FormatFixed(-max, s) + " .. " + FormatFixed(max, s) + ")"));
  EnableChMeasure->setChecked(ChannelMeasured[i]);
  settingCheckBox_ = false;
  EnableEdits();
}

void TChannelSettingsDialog::EnableEdits() {
  const int c = Channel();
  // The only measured channel cannot be unticked, so at least one stays on. With mode 2 the box is
  // disabled on channel 2 and free on the others.
  const bool alone = MeasureMode == static_cast<TMeasureMode>(1u << (c - 1));
  EnableChMeasure->setEnabled(!alone);
  const bool on = EnableChMeasure->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{InputRangeComboBox, CouplingComboBox, DCLevelNumberEdit,
                                                     ResetMinMaxButton})
    w->setEnabled(on);
}

void TChannelSettingsDialog::Apply(TSettings &s) const {
  for (int c = 1; c <= std::clamp<int>(hw_.nChannels, 1, 4); ++c) {
    const size_t i = size_t(c);
    // An automatic channel gets no sensitivity written. For a fixed one, automatic ranging is
    // switched off after the range is set.
    if (AutoRanging[i]) {
      s.SetAutoRanging(c, true);
    } else {
      s.SetSensitivity(c, InputRanges[i]);
      s.SetAutoRanging(c, false);
    }
    s.SetCoupling(c, Couplings[i]);
    s.SetDCLevel(c, DCLevels[i]);
  }
  s.SetMeasureMode(ModeAfterChannelDialog(s.mMeasureMode(), MeasureMode));
}

void TChannelSettingsDialog::keyPressEvent(QKeyEvent *e) {
  // Keys other than the tab shortcuts go on to QDialog, which handles Enter and Escape.
  if (!CycleTabs(TabSet, e)) QDialog::keyPressEvent(e);
}
