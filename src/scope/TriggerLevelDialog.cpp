/*
 * Lets the user set the trigger level and hysteresis of one channel, in volts or as a percentage
 * of a chosen reference. The public fields hold the state, and the widgets are written from them
 * in UpdateControls. User input travels the other way: radio clicks and edit changes alter a
 * field, then call UpdateControls again, which also enforces the rules between the trigger kind
 * and the two modes. LoadFromSettings fills the fields through the setters, and StoreToSettings
 * writes them back.
 */
#include "scope/TriggerLevelDialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "controls/SpinNumberEdit.h"
#include "shared/Global.h"
#include "scope/ScopeTexts.h"
#include "shared/Settings.h"

// The level step is d = 2 * Sensitivity / LevelSteps, and the hysteresis moves in steps of d / 2.
// With Sensitivity 8, 32 level steps, a rising edge and Level 2, d is 0.5, Min 0.25 and Max 10;
// Steps becomes 2 * 20 - 1 = 39, and 39 steps of 0.25 lead exactly from 0.25 to 10.
THysteresisRange ManualHysteresisRange(Extended Sensitivity, Extended Level, TTrigKind Kind,
                                       int32_t LevelSteps, const THysteresisRange &Previous) {
  THysteresisRange r = Previous;
  // A step count of zero or less gives d = 0 instead of a division by zero; Min is then 0 and the
  // previous step count stays.
  const Extended d = LevelSteps > 0 ? (2 * Sensitivity) / LevelSteps : 0;
  if (Kind == tkRising)
    r.Max = Level + Sensitivity;
  else if (Kind == tkFalling)
    r.Max = Sensitivity - Level;
  r.Min = d / 2;
  if (d != 0) {
    const Extended steps = 2 * std::nearbyint(r.Max / d) - 1;
    // The upper bound keeps the cast within int32_t when the maximum is huge compared with d.
    if (steps >= 1 && steps < 1e9L) r.Steps = static_cast<int32_t>(steps);
  }
  return r;
}

std::string VoltRangeText(Extended Min, Extended Max) {
  return FloatToStrFixed(Min, 3) + " V .. " + FloatToStrFixed(Max, 3) + " V";
}

namespace {
// The manual level runs from -Sensitivity to +Sensitivity, so 32 steps make one step a sixteenth
// of the sensitivity, for example 0.5 V at 8 V.
constexpr int kLevelSteps = 32;

void SetEditEnabled(TSpinNumberEdit *e, bool on) {
  e->SetEnabled(on);
  // Window colour while it takes input, button face while it does not.
  QPalette p = e->Edit->palette();
  // The colours come from the outer control's palette, because the inner edit's own Base colour is
  // the one overwritten here. They are read from the active group and set for all groups, so the
  // disabled edit shows the chosen colour too.
  p.setColor(QPalette::Base, on ? e->palette().color(QPalette::Active, QPalette::Base)
                                : e->palette().color(QPalette::Active, QPalette::Button));
  e->Edit->setPalette(p);
}
}  // namespace

// The texts pointer may be null: the dialog then works without captions and keeps its font. Child
// widgets get a parent, so Qt deletes them with the dialog.
TTrigLevHysDlg::TTrigLevHysDlg(const IScopeTexts *texts, QWidget *parent)
    : QDialog(parent), texts_(texts) {
  setObjectName("TrigLevHysDlg");
  QFont f = font();
  f.setPointSize(ScaledFontSizes[9]);
  setFont(f);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::Box);
  TitleLabel = new QLabel(this);
  QFont tf = font();
  tf.setPointSize(ScaledFontSizes[14]);
  TitleLabel->setFont(tf);
  TitleLabel->setAlignment(Qt::AlignHCenter);

  LevelGroup = new QGroupBox(this);
  rb_LevMan = new QRadioButton(LevelGroup);
  rb_LevAuto = new QRadioButton(LevelGroup);
  LevManEdit = new TSpinNumberEdit(LevelGroup);
  LevAutoEdit = new TSpinNumberEdit(LevelGroup);
  LevManRangeLbl = new QLabel(LevelGroup);
  LevAutoUnitLbl = new QLabel(LevelGroup);
  // The reference choices sit on a panel of their own because Qt makes radio buttons with the same
  // parent exclusive. Placed directly in the group box, checking one would uncheck the manual or
  // automatic button. Panel2 does the same for the hysteresis.
  Panel1 = new QWidget(LevelGroup);
  rb_LevMinMax = new QRadioButton(Panel1);
  rb_LevAvgMax = new QRadioButton(Panel1);
  rb_LevAvgMin = new QRadioButton(Panel1);

  HysteresisGroup = new QGroupBox(this);
  rb_HysMan = new QRadioButton(HysteresisGroup);
  rb_HysAuto = new QRadioButton(HysteresisGroup);
  HysManEdit = new TSpinNumberEdit(HysteresisGroup);
  HysAutoEdit = new TSpinNumberEdit(HysteresisGroup);
  HysManRangeLbl = new QLabel(HysteresisGroup);
  HysAutoUnitLbl = new QLabel(HysteresisGroup);
  Panel2 = new QWidget(HysteresisGroup);
  rb_HysFullScale = new QRadioButton(Panel2);
  rb_HysMinMax = new QRadioButton(Panel2);

  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // While RefuseEntriesIn reports a refused entry the dialog stays open; accept() runs only when
    // it returns false.
    if (!TNumberEdit::RefuseEntriesIn(this)) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  for (TSpinNumberEdit *e : {LevManEdit, LevAutoEdit, HysManEdit, HysAutoEdit}) {
    e->SetTypeOfNumber(tnExtended);
    e->SetWhenInvalidNumber(tnNearestRange);
  }
  for (TSpinNumberEdit *e : {LevAutoEdit, HysAutoEdit}) {
    e->SetMinValue(0);
    e->SetMaxValue(100);
    e->SetNumberOfSteps(100);
  }
  // The first choice of each group is preset, so that switching to
  // automatic always lands on a choice.
  rb_LevMinMax->setChecked(true);
  rb_HysFullScale->setChecked(true);
  LevManEdit->SetNumberOfDigits(3);
  HysManEdit->SetNumberOfDigits(3);

  // The clicked signal fires on user action but not on setChecked, so UpdateControls can check
  // buttons without running these handlers again.
  connect(rb_LevMan, &QRadioButton::clicked, this, [this] { LevelClick(); });
  connect(rb_LevAuto, &QRadioButton::clicked, this, [this] { LevelClick(); });
  for (QRadioButton *rb : {rb_LevMinMax, rb_LevAvgMax, rb_LevAvgMin})
    connect(rb, &QRadioButton::clicked, this, [this] { LevAutoClick(); });
  connect(rb_HysMan, &QRadioButton::clicked, this, [this] { HysteresisClick(); });
  connect(rb_HysAuto, &QRadioButton::clicked, this, [this] { HysteresisClick(); });
  for (QRadioButton *rb : {rb_HysFullScale, rb_HysMinMax})
    connect(rb, &QRadioButton::clicked, this, [this] { HysAutoClick(); });
  // Connected after the ranges and digits are set up, so that the setup calls above cannot reach
  // the setters.
  LevManEdit->OnChange = [this](QObject *) { LevManEditChange(); };
  HysManEdit->OnChange = [this](QObject *) { HysManEditChange(); };
  LevAutoEdit->OnChange = [this](QObject *) { LevAutoEditChange(); };
  HysAutoEdit->OnChange = [this](QObject *) { HysAutoEditChange(); };

  Layout();
  UpdateControls();
}

// Places everything by fixed coordinates from the font heights, so the fonts must be set before it
// runs. Each part starts where the one above ended, and the dialog gets a fixed size at the end.
void TTrigLevHysDlg::Layout() {
  const int cw = 470;
  const int labelH = fontMetrics().height();
  const int rbH = std::max(20, labelH + 4);
  const int titleH = TitleLabel->fontMetrics().height();
  Bevel1->setGeometry(8, 8, cw - 16, titleH + 16);
  TitleLabel->setGeometry(8, 16, cw - 16, titleH);

  // Lays out one group and returns its bottom edge, where the next part starts. With a text height
  // of 16, the edits lie at 16 and 43 and the panel at 70; three choices of 20 pixels then make
  // the group 70 + 60 + 6 = 136 high.
  auto layGroup = [&](QGroupBox *g, int top, QRadioButton *rbMan, TSpinNumberEdit *manEdit,
                      QLabel *manLbl, QRadioButton *rbAuto, TSpinNumberEdit *autoEdit,
                      QLabel *autoLbl, QWidget *panel, std::initializer_list<QRadioButton *> choices) {
    const int e1 = labelH / 2 + 8, e2 = e1 + 19 + 8;
    manEdit->setGeometry(160, e1, 100, 19);
    autoEdit->setGeometry(160, e2, 100, 19);
    rbMan->setGeometry(8, e1 + 4 - 4, 150, rbH);
    rbAuto->setGeometry(8, e2 + 4 - 4, 150, rbH);
    manLbl->setGeometry(268, e1, cw - 16 - 276, rbH);
    autoLbl->setGeometry(268, e2, 40, rbH);
    int y = 0;
    for (QRadioButton *rb : choices) {
      rb->setGeometry(0, y, cw - 48, rbH);
      y += rbH;
    }
    panel->setGeometry(24, e2 + 19 + 8, cw - 48, y);
    const int h = panel->y() + panel->height() + 6;
    g->setGeometry(8, top, cw - 16, h);
    return top + h;
  };
  // Half a text line is taken off the gap above the group and added again inside it, as part of
  // e1.
  int y = Bevel1->y() + Bevel1->height() + 8 - labelH / 2;
  y = layGroup(LevelGroup, y, rb_LevMan, LevManEdit, LevManRangeLbl, rb_LevAuto, LevAutoEdit,
               LevAutoUnitLbl, Panel1, {rb_LevMinMax, rb_LevAvgMax, rb_LevAvgMin});
  y = layGroup(HysteresisGroup, y + 8 - labelH / 2, rb_HysMan, HysManEdit, HysManRangeLbl,
               rb_HysAuto, HysAutoEdit, HysAutoUnitLbl, Panel2, {rb_HysFullScale, rb_HysMinMax});
  const int bevelRight = Bevel1->x() + Bevel1->width();
  CancelBtn->setGeometry(bevelRight - 125, y + 8, 125, 25);
  OKBtn->setGeometry(CancelBtn->x() - 133, y + 8, 125, 25);
  setFixedSize(cw, y + 8 + 25 + 8);
}

// The comparison in these setters is what ends the loop between fields and edits: UpdateControls
// writes a value into an edit, its change handler calls the setter, and an equal value stops
// there. If the edit hands back a different value, the field takes it and the controls are updated
// once more. Assigning a public field directly skips the update until the next UpdateControls.
void TTrigLevHysDlg::SetSensitivity(double v) { if (v != Sensitivity) { Sensitivity = v; UpdateControls(); } }
void TTrigLevHysDlg::SetLevel(double v) { if (v != Level) { Level = v; UpdateControls(); } }
void TTrigLevHysDlg::SetHysteresis(double v) { if (v != Hysteresis) { Hysteresis = v; UpdateControls(); } }
void TTrigLevHysDlg::SetTriggerKind(TTrigKind v) { if (v != TriggerKind) { TriggerKind = v; UpdateControls(); } }
void TTrigLevHysDlg::SetLevelMode(uint8_t v) { if (v != LevelMode) { LevelMode = v; UpdateControls(); } }
void TTrigLevHysDlg::SetHysteresisMode(uint8_t v) { if (v != HysteresisMode) { HysteresisMode = v; UpdateControls(); } }
void TTrigLevHysDlg::SetLevelPercentage(int32_t v) { if (v != LevelPercentage) { LevelPercentage = v; UpdateControls(); } }
void TTrigLevHysDlg::SetHysteresisPercentage(int32_t v) { if (v != HysteresisPercentage) { HysteresisPercentage = v; UpdateControls(); } }

void TTrigLevHysDlg::UpdateControls() {
  // 1. Trigger kind
  if (TriggerKind == tkRising || TriggerKind == tkFalling) {
    rb_LevAuto->setEnabled(true);
  } else if (TriggerKind == tkInWindow || TriggerKind == tkOutWindow) {
    // The window kinds work with a manual level only. The field itself is overwritten, so going
    // back to an edge kind does not bring the automatic mode back.
    LevelMode = 0;
    rb_LevAuto->setEnabled(false);
  }
  // 2. Level mode; a manual level always goes with a manual hysteresis.
  const bool levAuto = LevelMode != 0;
  if (!levAuto) {
    rb_LevMan->setChecked(true);
    // An automatic hysteresis mode is dropped here as well, not just hidden, which is why
    // LevelMode has to be set before HysteresisMode.
    HysteresisMode = 0;
    rb_HysMan->setChecked(true);
    rb_HysAuto->setEnabled(false);
  } else {
    // Mode 1 selects the first reference and 2 the second; any other nonzero mode shows the third.
    rb_LevAuto->setChecked(true);
    (LevelMode == 1 ? rb_LevMinMax : LevelMode == 2 ? rb_LevAvgMax : rb_LevAvgMin)->setChecked(true);
    rb_HysAuto->setEnabled(true);
  }
  SetEditEnabled(LevManEdit, !levAuto);
  LevManRangeLbl->setEnabled(!levAuto);
  SetEditEnabled(LevAutoEdit, levAuto);
  LevAutoUnitLbl->setEnabled(levAuto);
  Panel1->setEnabled(levAuto);
  for (QRadioButton *rb : {rb_LevMinMax, rb_LevAvgMax, rb_LevAvgMin}) rb->setEnabled(levAuto);
  // 3. Hysteresis mode
  const bool hysAuto = HysteresisMode != 0;
  if (!hysAuto) {
    rb_HysMan->setChecked(true);
  } else {
    rb_HysAuto->setChecked(true);
    (HysteresisMode == 1 ? rb_HysFullScale : rb_HysMinMax)->setChecked(true);
  }
  SetEditEnabled(HysManEdit, !hysAuto);
  HysManRangeLbl->setEnabled(!hysAuto);
  SetEditEnabled(HysAutoEdit, hysAuto);
  HysAutoUnitLbl->setEnabled(hysAuto);
  rb_HysFullScale->setEnabled(hysAuto);
  rb_HysMinMax->setEnabled(hysAuto);
  // 4. Manual level range
  LevManEdit->SetMinValue(-Sensitivity);
  LevManEdit->SetMaxValue(Sensitivity);
  LevManEdit->SetNumberOfSteps(kLevelSteps);
  LevManRangeLbl->setText(QString::fromStdString(VoltRangeText(LevManEdit->MinValue(), LevManEdit->MaxValue())));
  // 5. Values; the edits report back through their change handlers.
  LevManEdit->SetValue(Level);
  LevAutoEdit->SetValue(LevelPercentage);
  HysManEdit->SetValue(Hysteresis);
  HysAutoEdit->SetValue(HysteresisPercentage);
  // 6. Manual hysteresis range in half level steps
  hysRange_ = ManualHysteresisRange(Sensitivity, Level, TriggerKind, LevManEdit->NumberOfSteps(), hysRange_);
  // The range is computed after the values are written, because the level edit may have changed
  // Level through its handler and the maximum depends on it.
  HysManEdit->SetMaxValue(hysRange_.Max);
  HysManEdit->SetMinValue(hysRange_.Min);
  HysManEdit->SetNumberOfSteps(hysRange_.Steps);
  HysManRangeLbl->setText(QString::fromStdString(VoltRangeText(HysManEdit->MinValue(), HysManEdit->MaxValue())));
}

void TTrigLevHysDlg::LevelClick() {
  if (rb_LevMan->isChecked()) {
    LevelMode = 0;
    UpdateControls();
  } else {
    LevAutoClick();
  }
}

// Turns the checked reference into mode 1, 2 or 3. Manual mode leaves the reference buttons as
// they are, so returning to automatic picks up the last reference used.
void TTrigLevHysDlg::LevAutoClick() {
  if (rb_LevMinMax->isChecked()) LevelMode = 1;
  else if (rb_LevAvgMax->isChecked()) LevelMode = 2;
  else if (rb_LevAvgMin->isChecked()) LevelMode = 3;
  UpdateControls();
}

void TTrigLevHysDlg::HysteresisClick() {
  if (rb_HysMan->isChecked()) {
    HysteresisMode = 0;
    UpdateControls();
  } else {
    HysAutoClick();
  }
}

void TTrigLevHysDlg::HysAutoClick() {
  if (rb_HysFullScale->isChecked()) HysteresisMode = 1;
  else if (rb_HysMinMax->isChecked()) HysteresisMode = 2;
  UpdateControls();
}

void TTrigLevHysDlg::LevManEditChange() { SetLevel(static_cast<double>(LevManEdit->Value())); }
void TTrigLevHysDlg::HysManEditChange() { SetHysteresis(static_cast<double>(HysManEdit->Value())); }
void TTrigLevHysDlg::LevAutoEditChange() {
  // Percentages are whole numbers: an entry of 12.4 becomes 12, and if that differs from the
  // field, UpdateControls writes 12 back into the edit.
  SetLevelPercentage(static_cast<int32_t>(Round(LevAutoEdit->Value())));
}
void TTrigLevHysDlg::HysAutoEditChange() {
  SetHysteresisPercentage(static_cast<int32_t>(Round(HysAutoEdit->Value())));
}

void TTrigLevHysDlg::FillCaptions(TLanguage language) {
  // Without texts, or when the language is already the one last used, the captions stay as they
  // are.
  if (!texts_ || language == CaptionLanguage) return;
  CaptionLanguage = language;
  setWindowTitle(QString());
  LevelGroup->setTitle(texts_->AppQ(43104));
  rb_LevMan->setText(texts_->AppQ(40885));
  rb_HysMan->setText(texts_->AppQ(40885));
  rb_LevAuto->setText(texts_->AppQ(6703));
  rb_HysAuto->setText(texts_->AppQ(6703));
  rb_LevMinMax->setText(texts_->AppQ(42906));
  rb_LevAvgMax->setText(texts_->AppQ(42968));
  rb_LevAvgMin->setText(texts_->AppQ(43036));
  LevAutoUnitLbl->setText(texts_->AppQ(6489));
  HysAutoUnitLbl->setText(texts_->AppQ(6489));
  HysteresisGroup->setTitle(texts_->AppQ(31702));
  rb_HysFullScale->setText(texts_->AppQ(43188));
  rb_HysMinMax->setText(texts_->AppQ(43121));
  OKBtn->setText(texts_->AppQ(6765));
  CancelBtn->setText(texts_->AppQ(6796));
}

void TTrigLevHysDlg::SetTitle(int Channel) {
  if (!texts_) return;
  TitleLabel->setText(texts_->Decode(ReplaceHashByNumber(texts_->App(42836), Channel)));
}

void TTrigLevHysDlg::showEvent(QShowEvent *e) {
  if (texts_) {
    const QString family = QString::fromStdString(GetLanguageFontName(texts_->Language()));
    if (!family.isEmpty()) {
      QFont f = font();
      f.setFamily(family);
      setFont(f);
    }
  }
  // Brings the widgets in line with fields that were assigned directly while the dialog was
  // hidden.
  UpdateControls();
  QDialog::showEvent(e);
}

// The order matters because each setter runs UpdateControls at once. Under an old window kind a
// new level mode would be reset to 0, and under a manual level so would a new hysteresis mode. The
// sensitivity comes before the level, and the level before the hysteresis, because each sets the
// range of the next.
void TTrigLevHysDlg::LoadFromSettings(const TSettings &s, int c) {
  SetSensitivity(static_cast<double>(s.GetSensitivity(c)));
  SetTriggerKind(s.tkTriggerKind());
  SetLevelMode(s.GetAutoLevelMode(c));
  SetHysteresisMode(s.GetAutoHystMode(c));
  SetLevel(static_cast<double>(s.GetTrigLevel(c)));
  SetHysteresis(static_cast<double>(s.GetTrigHysteresis(c)));
  SetLevelPercentage(s.GetLevelPercentage(c));
  SetHysteresisPercentage(s.GetHystPercentage(c));
}

void TTrigLevHysDlg::StoreToSettings(TSettings &s, int c) const {
  s.SetSensitivity(c, Sensitivity);
  s.SetAutoLevelMode(c, LevelMode);
  s.SetAutoHystMode(c, HysteresisMode);
  s.SetTrigLevel(c, Level);
  s.SetTrigHysteresis(c, Hysteresis);
  // Clamped before narrowing, since a plain cast would wrap: 300 would be stored as 44.
  s.SetLevelPercentage(c, static_cast<uint8_t>(std::clamp(LevelPercentage, 0, 100)));
  s.SetHystPercentage(c, static_cast<uint8_t>(std::clamp(HysteresisPercentage, 0, 100)));
}
