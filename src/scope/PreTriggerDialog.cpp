/*
 * Keeps one pre-trigger amount in step across three number edits, of which one is enabled at a
 * time. LoadFromSettings passes the record length, rate and stored value to FillVariables, which
 * sets the limits, fills the active edit and calls UpdateEdits. Each later change also ends in
 * UpdateEdits, which converts through ConvertPreTrigger and writes the other two edits. Closing
 * runs it once more, so StoreToSettings finds the final kind and value in LastKind and LastValue.
 */
#include "scope/PreTriggerDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/NumberEdit.h"
#include "shared/Global.h"
#include "scope/ScopeTexts.h"
#include "shared/Settings.h"

// Both start at 1 so that the divisions in ConvertPreTrigger are defined before FillVariables
// supplies real values.
int32_t TPreTrigPosDlg::RecordLength = 1;
Extended TPreTrigPosDlg::SampleFrequency = 1.0L;

namespace {

bool RoundToInt(Extended x, int32_t &out) {
  if (!std::isfinite(x)) return false;
  const Extended r = std::nearbyint(x);
  // The range is tested before the cast, since converting an out-of-range floating value to an
  // integer is undefined. On failure out keeps its old value.
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(r);
  return true;
}

bool Divide(Extended a, Extended b, Extended &out) {
  // Zero divisors are refused before out is touched, but a result that is not finite has already
  // been written when false is returned.
  if (b == 0) return false;
  out = a / b;
  return std::isfinite(out);
}

}  // namespace

bool ConvertPreTrigger(TPreTrigKind Kind, Extended Value, int32_t L, Extended F,
                       TPreTrigAmounts &a) {
  switch (Kind) {
    case ptPercentage:
      // The given value is kept as entered, while the time comes from the rounded sample count: 25
      // percent of 1001 samples is 250.25, so 250 samples, and at 1000 Hz 0.25 s.
      a.Percentage = Value;
      return RoundToInt(L / 100.0L * Value, a.PreSamples) &&
             Divide(a.PreSamples, F, a.PreTrigTime);
    case ptSamples: {
      if (!RoundToInt(Value, a.PreSamples) || !Divide(a.PreSamples, F, a.PreTrigTime))
        return false;
      Extended p;
      if (!Divide(a.PreSamples, L, p)) return false;
      a.Percentage = p * 100;
      return true;
    }
    case ptTime: {
      // The typed time is not snapped to a sample. With 1000 samples at 1000 Hz, 0.1234 s stays as
      // it is, while the count becomes 123 and the percentage 12.3.
      a.PreTrigTime = Value;
      if (!RoundToInt(a.PreTrigTime * F, a.PreSamples)) return false;
      Extended p;
      if (!Divide(a.PreSamples, L, p)) return false;
      a.Percentage = p * 100;
      return true;
    }
    default:
      return true;
  }
}

TPreTrigPosDlg::TPreTrigPosDlg(const IScopeTexts *texts, QWidget *parent)
    : QDialog(parent), texts_(texts) {
  setObjectName("PreTrigPosDlg");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  QFont f = font();
  f.setPointSize(ScaledFontSizes[9]);
  setFont(f);
  setFixedSize(330, 200);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setGeometry(8, 8, 314, 144);
  Label1 = new QLabel(this);
  Label1->setGeometry(20, 16, 290, 18);
  rbPercentage = new QRadioButton(this);
  rbSamples = new QRadioButton(this);
  rbTime = new QRadioButton(this);
  PercentageEdit = new TNumberEdit(this);
  SamplesEdit = new TNumberEdit(this);
  TimeEdit = new TNumberEdit(this);
  PercentLabel = new QLabel(this);
  SamplesLabel = new QLabel(this);
  SecLabel = new QLabel(this);
  QRadioButton *rbs[] = {rbPercentage, rbSamples, rbTime};
  TNumberEdit *edits[] = {PercentageEdit, SamplesEdit, TimeEdit};
  QLabel *units[] = {PercentLabel, SamplesLabel, SecLabel};
  for (int i = 0; i < 3; ++i) {
    rbs[i]->setGeometry(20, 44 + 34 * i, 160, 20);
    edits[i]->setGeometry(184, 42 + 34 * i, 80, 22);
    units[i]->setGeometry(270, 44 + 34 * i, 48, 20);
  }
  PercentageEdit->SetTypeOfNumber(tnLongInteger);
  PercentageEdit->SetMinValue(0);
  PercentageEdit->SetMaxValue(100);
  SamplesEdit->SetTypeOfNumber(tnLongInteger);
  SamplesEdit->SetMinValue(0);
  TimeEdit->SetTypeOfNumber(tnExtended);
  TimeEdit->SetNumberOfDigits(5);
  TimeEdit->SetMinValue(0);

  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setGeometry(86, 164, 115, 27);
  CancelBtn->setGeometry(207, 164, 115, 27);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  connect(rbPercentage, &QRadioButton::clicked, this, [this] { rbPercentageClick(); });
  connect(rbSamples, &QRadioButton::clicked, this, [this] { rbSamplesClick(); });
  connect(rbTime, &QRadioButton::clicked, this, [this] { rbTimeClick(); });
  // Connected after the limits are set, so that setting them cannot reach UpdateEdits while the
  // dialog is still being built.
  PercentageEdit->OnChange = [this](QObject *) { PercentageEditChange(); };
  SamplesEdit->OnChange = [this](QObject *) { SamplesEditChange(); };
  TimeEdit->OnChange = [this](QObject *) { TimeEditChange(); };
}

void TPreTrigPosDlg::FillTexts() {
  // Without a text source the labels and buttons stay blank.
  if (!texts_) return;
  setWindowTitle(texts_->AppQ(4932));
  Label1->setText(texts_->AppQ(4993));
  rbPercentage->setText(texts_->AppQ(5054));
  rbSamples->setText(texts_->AppQ(5115));
  rbTime->setText(texts_->AppQ(5176));
  PercentLabel->setText(texts_->AppQ(5237));
  SamplesLabel->setText(texts_->AppQ(7013));
  SecLabel->setText(texts_->AppQ(6517));
  OKBtn->setText(texts_->AppQ(6765));
  CancelBtn->setText(texts_->AppQ(6796));
  const QString family = QString::fromStdString(GetLanguageFontName(texts_->Language()));
  // The font must change before the unit words are measured below, because their width depends on
  // it.
  if (!family.isEmpty()) {
    QFont f = font();
    f.setFamily(family);
    setFont(f);
  }
  // The unit words of some languages are longer than the room beside the edits: widen the
  // dialog instead of cutting them at its edge.
  int extra = 0;
  // Each label has 48 pixels, and 4 are kept as margin: a word 60 pixels wide needs 60 + 4 - 48 =
  // 16 more. The widest word decides for all three.
  for (QLabel *u : {PercentLabel, SamplesLabel, SecLabel})
    extra = std::max(extra, u->fontMetrics().horizontalAdvance(u->text()) + 4 - 48);
  if (extra > 0) {
    for (QLabel *u : {PercentLabel, SamplesLabel, SecLabel}) u->resize(48 + extra, u->height());
    // Sizes are computed from the original layout numbers and not from the current ones, so
    // showing the dialog again does not widen it a second time.
    Bevel1->resize(314 + extra, Bevel1->height());
    OKBtn->move(86 + extra, OKBtn->y());
    CancelBtn->move(207 + extra, CancelBtn->y());
    setFixedSize(330 + extra, 200);
  }
}

void TPreTrigPosDlg::showEvent(QShowEvent *e) {
  // Texts are fetched at each show, so a language changed while the dialog was hidden is picked
  // up.
  FillTexts();
  QDialog::showEvent(e);
}

void TPreTrigPosDlg::EnableOnly(TNumberEdit *edit) {
  for (TNumberEdit *e : {PercentageEdit, SamplesEdit, TimeEdit}) e->setEnabled(e == edit);
}

void TPreTrigPosDlg::FillVariables(TPreTrigKind Kind, int32_t L, Extended F, Extended Value) {
  // These shared values must be in place before the edit is filled, because UpdateEdits converts
  // with them.
  RecordLength = L;
  SampleFrequency = F;
  SamplesEdit->SetMaxValue(L);
  // A zero rate allows no time conversion, so the upper limit becomes 0 instead of the result of a
  // division by zero.
  TimeEdit->SetMaxValue(F != 0 ? L / F : 0);
  TNumberEdit *edit = nullptr;
  QRadioButton *rb = nullptr;
  switch (Kind) {
    case ptPercentage: edit = PercentageEdit; rb = rbPercentage; break;
    case ptSamples: edit = SamplesEdit; rb = rbSamples; break;
    case ptTime: edit = TimeEdit; rb = rbTime; break;
    default: return;
  }
  edit->SetValue(Value);
  rb->setChecked(true);
  // setChecked does not emit clicked, so the click handlers do not run and the edit has to be
  // enabled here.
  EnableOnly(edit);
  // Called explicitly so the other two edits are filled in any case, using the value the edit now
  // holds and not the argument.
  UpdateEdits(Kind, edit->Value());
}

void TPreTrigPosDlg::UpdateEdits(TPreTrigKind Kind, Extended Value) {
  // Writing the other edits can fire their change handlers, which lead back here. The flag stops
  // that, otherwise a rounded amount would be converted back over what the user is typing.
  if (Updating) return;
  Updating = true;
  // Starts from the current amounts, so fields that a failed conversion does not reach keep their
  // previous values.
  TPreTrigAmounts a{Percentage, PreTrigTime, PreSamples};
  const bool ok = ConvertPreTrigger(Kind, Value, RecordLength, SampleFrequency, a);
  Percentage = a.Percentage;
  PreTrigTime = a.PreTrigTime;
  PreSamples = a.PreSamples;
  // The edit being typed in is left alone. With 1000 samples at 1000 Hz, 25 percent writes 250 and
  // 0.25 to the others, and PostSamples becomes 750.
  if (ok) {
    switch (Kind) {
      case ptPercentage:
        SamplesEdit->SetValue(PreSamples);
        TimeEdit->SetValue(PreTrigTime);
        break;
      case ptSamples:
        PercentageEdit->SetValue(Percentage);
        TimeEdit->SetValue(PreTrigTime);
        break;
      case ptTime:
        PercentageEdit->SetValue(Percentage);
        SamplesEdit->SetValue(PreSamples);
        break;
      default:
        break;
    }
  }
  PostSamples = RecordLength - PreSamples;
  Updating = false;
  LastKind = Kind;
  LastValue = Value;
}

void TPreTrigPosDlg::rbPercentageClick() {
  // Enabling comes first because a disabled widget cannot take the focus. The click converts
  // nothing; LastKind follows at the next change or in FormClose.
  EnableOnly(PercentageEdit);
  PercentageEdit->setFocus();
}
void TPreTrigPosDlg::rbSamplesClick() {
  EnableOnly(SamplesEdit);
  SamplesEdit->setFocus();
}
void TPreTrigPosDlg::rbTimeClick() {
  EnableOnly(TimeEdit);
  TimeEdit->setFocus();
}
void TPreTrigPosDlg::PercentageEditChange() { UpdateEdits(ptPercentage, PercentageEdit->Value()); }
void TPreTrigPosDlg::SamplesEditChange() { UpdateEdits(ptSamples, SamplesEdit->Value()); }
void TPreTrigPosDlg::TimeEditChange() { UpdateEdits(ptTime, TimeEdit->Value()); }

void TPreTrigPosDlg::FormClose() {
  // Choosing another unit without typing leaves LastKind on the old one, so the checked button
  // decides here and its edit is converted a last time.
  if (rbPercentage->isChecked())
    UpdateEdits(ptPercentage, PercentageEdit->Value());
  else if (rbSamples->isChecked())
    UpdateEdits(ptSamples, SamplesEdit->Value());
  else if (rbTime->isChecked())
    UpdateEdits(ptTime, TimeEdit->Value());
}

void TPreTrigPosDlg::done(int r) {
  // Accepting stops here while an entry is refused, and the dialog stays open. Cancelling skips
  // this check but still passes through FormClose.
  if (r == QDialog::Accepted && TNumberEdit::RefuseEntriesIn(this)) return;
  FormClose();
  QDialog::done(r);
}

void TPreTrigPosDlg::LoadFromSettings(const TSettings &Setting) {
  FillVariables(Setting.ptPreTrigKind(), Setting.lRecordLength(), Setting.rSampleFrequency(),
                Setting.rPreTrigValue());
}

void TPreTrigPosDlg::StoreToSettings(TSettings &Setting) const {
  // The kind gives the value its unit, so both are set between the hold and the release, as one
  // change.
  Setting.HoldNotification();
  Setting.SetPreTrigKind(LastKind);
  Setting.SetPreTrigValue(LastValue);
  Setting.ReleaseNotification();
}
