/*
 * Runs a modal dialog in which the edits, the label with the derived figure and the result all
 * pass through Calc. Choosing a radio button sets Calc.Mode and reloads both edits from Calc;
 * typing sends both values to Calc.Change and rewrites the label; leaving an edit lets Calc
 * correct the other one. While code itself writes an edit, setting_ is true and EditChange returns
 * at once. Accepting goes through done(), which can keep the dialog open, and only then does
 * ExecuteTransFreqDlg copy the figures out of Calc.
 */
#include "recorder/TransFreqDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/NumberEdit.h"
#include "shared/Global.h"
#include "texts/TAppStrings.h"

// Application texts are addressed by their byte offset in TAppStrings, which is what AppText
// takes.
#define AT(name) offsetof(TAppStrings, name)

TTransFreqDlg::TTransFreqDlg(TMainWindow &main, const TTransFreqRequest &r, QWidget *parent)
    : QDialog(parent), main_(main) {
  setObjectName("TransFreqDlg");
  // Set on the dialog before any child exists, so the labels inherit the family and the bold title
  // font below is derived from it.
  QFont languageFont = font();
  languageFont.setFamily(QString::fromStdString(GetLanguageFontName(main.asApplicationSetting->lAppLanguage())));
  setFont(languageFont);
  auto T = [&](size_t o) { return LangText::Decode(main.AppText(o)); };
  setWindowTitle(LangText::Decode(r.Caption));
  TitleLabel = new QLabel(LangText::Decode(r.Caption), this);
  QFont bold = TitleLabel->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  TitleLabel->setFont(bold);
  RadioButton1 = new QRadioButton(LangText::Decode(r.Radio1), this);
  RadioButton2 = new QRadioButton(LangText::Decode(r.Radio2), this);
  RadioButton3 = new QRadioButton(LangText::Decode(r.Radio3), this);
  EditLabel1 = new QLabel(this);
  EditLabel2 = new QLabel(this);
  LimitLabel1 = new QLabel(this);
  LimitLabel2 = new QLabel(this);
  Edit1 = new TNumberEdit(this);
  Edit1->setObjectName("Edit1");
  Edit2 = new TNumberEdit(this);
  Edit2->setObjectName("Edit2");
  Label8 = new QLabel(this);
  Label8->setObjectName("Label8");
  OKBtn = new QPushButton(LangText::Decode(r.OK), this);
  CancelBtn = new QPushButton(LangText::Decode(r.Cancel), this);
  auto *g = new QGridLayout(this);
  g->addWidget(TitleLabel, 0, 0, 1, 3, Qt::AlignHCenter);
  g->addWidget(RadioButton1, 1, 0, 1, 3);
  g->addWidget(RadioButton2, 2, 0, 1, 3);
  g->addWidget(RadioButton3, 3, 0, 1, 3);
  g->addWidget(EditLabel1, 4, 0);
  g->addWidget(Edit1, 4, 1);
  g->addWidget(LimitLabel1, 4, 2);
  g->addWidget(EditLabel2, 5, 0);
  g->addWidget(Edit2, 5, 1);
  g->addWidget(LimitLabel2, 5, 2);
  g->addWidget(Label8, 6, 0, 1, 3);
  g->addWidget(OKBtn, 7, 1);
  g->addWidget(CancelBtn, 7, 2);
  (void)T;
  // Calc must be filled before the first RadioButtonClick, because SetupEdits takes ranges and
  // values from it. The total follows from the request: 1000 samples at 0.1 s give 100 s.
  Calc.MaxRecordLength = main.Hardware->lMaxRecordLength;
  Calc.SampleTime = r.SampleTime;
  Calc.RecordLength = r.SampleCount;
  Calc.TotalTime = Extended(r.SampleCount) * r.SampleTime;
  // setChecked emits no clicked signal, so the first load of the edits is the explicit
  // RadioButtonClick further down.
  RadioButton1->setChecked(true);
  for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3})
    connect(b, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  OKBtn->setDefault(true);
  Edit1->OnChange = [this](QObject *) { EditChange(Edit1); };
  Edit2->OnChange = [this](QObject *) { EditChange(Edit2); };
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
  connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
  RadioButtonClick();
  EditChange(this);
  Edit1Exit();
  Edit2Exit();
  Edit1->setFocus();
}

// What the field uses (its text brought into its range), so that the figure
// derived from it is the one OK takes.
Extended TTransFreqDlg::Typed(TNumberEdit *e) const { return e->Value(); }

// The mode numbers do not follow the button order: button 1 gives mode 1, button 2 gives mode 0
// and button 3 gives mode 2.
void TTransFreqDlg::RadioButtonClick() {
  Calc.Mode = RadioButton2->isChecked() ? 0 : RadioButton1->isChecked() ? 1 : 2;
  SetupEdits();
}

// Loads labels, limits, number types and values for the current mode. setting_ stays true until
// both edits are filled; otherwise a change reported by the first would send Calc a new value
// paired with one left over from the previous mode.
void TTransFreqDlg::SetupEdits() {
  auto T = [&](size_t o) { return LangText::Decode(main_.AppText(o)); };
  const QString rangeN = "1 .. " + QString::number(Calc.MaxRecordLength);
  const QString interval = T(AT(N001Sec500Sec)), total = T(AT(N001Sec16384000));
  setting_ = true;
  // Type and range go in before the value, so the value is not entered under the limits of the
  // previous mode.
  auto fill = [](TNumberEdit *e, const TTransFreqCalc::TEdit &d) {
    e->SetTypeOfNumber(d.Whole ? tnLongInteger : tnExtended);
    e->SetMinValue(d.Min);
    e->SetMaxValue(d.Max);
    e->SetValue(d.Value);
  };
  const TTransFreqCalc::TEdit a = Calc.Edit1(), b = Calc.Edit2();
  switch (Calc.Mode) {
    case 0:
      EditLabel1->setText(T(AT(TotalMeasuringTimeInSec)));
      LimitLabel1->setText(total);
      EditLabel2->setText(T(AT(NumberOfSamples)));
      LimitLabel2->setText(rangeN);
      break;
    case 1:
      EditLabel1->setText(T(AT(TimeBetweenTwoSamples)));
      LimitLabel1->setText(interval);
      EditLabel2->setText(T(AT(NumberOfSamples)));
      LimitLabel2->setText(rangeN);
      break;
    default:
      EditLabel1->setText(T(AT(TimeBetweenTwoSamples)));
      LimitLabel1->setText(interval);
      EditLabel2->setText(T(AT(TotalMeasuringTimeInSec)));
      LimitLabel2->setText(total);
      break;
  }
  fill(Edit1, a);
  fill(Edit2, b);
  setting_ = false;
  // One calculation for the finished pair; the dialog itself is the raiser, as neither edit was
  // typed in.
  EditChange(this);
}

// Recalculates from both edits, whichever of them changed, and colours only the raiser. The label
// is rewritten for an invalid result too, so the figure always belongs to what is typed.
void TTransFreqDlg::EditChange(QWidget *raiser) {
  if (setting_) return;
  const bool valid = Calc.Change(Typed(Edit1), Typed(Edit2));
  QPalette p = raiser->palette();
  // Line edits draw with the Text role, while labels and plain widgets use WindowText; both are
  // set because the raiser may be an edit or the dialog.
  p.setColor(QPalette::Text, valid ? QApplication::palette().color(QPalette::Text) : Qt::red);
  p.setColor(QPalette::WindowText, valid ? QApplication::palette().color(QPalette::WindowText) : Qt::red);
  raiser->setPalette(p);
  auto T = [&](size_t o) { return LangText::Decode(main_.AppText(o)); };
  switch (Calc.Mode) {
    case 0:
      Label8->setText(T(AT(TimeBetweenTwoSamples)) + " " + QString::fromStdString(FormatFixed(Calc.SampleTime, 2)) +
                      " " + T(AT(Sec)));
      break;
    case 1:
      Label8->setText(T(AT(TotalMeasuringTimeInSec)) + " " + QString::fromStdString(FormatFixed(Calc.TotalTime, 2)) +
                      " " + T(AT(Sec)));
      break;
    default:
      Label8->setText(T(AT(NumberOfSamples)) + " " + QString::number(qlonglong(Calc.RecordLength)) + " " +
                      T(AT(Points)));
      break;
  }
}

// The edit just left keeps its value and the other one gives way. Mode 1 needs no such correction,
// since interval and samples are both typed and the total simply follows. The new value is written
// under setting_, then a single EditChange brings Calc, colour and label up to date.
void TTransFreqDlg::Edit1Exit() {
  if (Calc.Mode == 1) return;
  setting_ = true;
  Edit2->SetValue(Calc.Edit1Exit(Typed(Edit1), Typed(Edit2)));
  setting_ = false;
  EditChange(Edit2);
}

void TTransFreqDlg::Edit2Exit() {
  if (Calc.Mode == 1) return;
  setting_ = true;
  Edit1->SetValue(Calc.Edit2Exit(Typed(Edit1), Typed(Edit2)));
  setting_ = false;
  EditChange(Edit1);
}

// QDialog's accept and reject both end here. Returning without calling QDialog::done leaves the
// dialog open with its entries, while Cancel skips both checks.
void TTransFreqDlg::done(int r) {
  // OK corrects what is still in the focused edit and refuses an answer a
  // recording cannot take.
  if (r == QDialog::Accepted && TNumberEdit::RefuseEntriesIn(this)) return;
  if (r == QDialog::Accepted && !Calc.Accept(Typed(Edit1), Typed(Edit2))) {
    QApplication::beep();
    return;
  }
  QDialog::done(r);
}

// r keeps its old contents unless the dialog is accepted. TotalTime is multiplied out from the two
// returned fields instead of being copied from Calc, so the three agree.
bool ExecuteTransFreqDlg(TMainWindow &main, QWidget *over, TTransFreqRequest &r) {
  TTransFreqDlg d(main, r, over);
  PlaceDialogNearControl(over, &d);
  if (d.exec() != QDialog::Accepted) return false;
  r.SampleTime = d.Calc.SampleTime;
  // RecordLength is 64 bits wide, so this narrowing depends on the count having passed Accept.
  r.SampleCount = int32_t(d.Calc.RecordLength);
  r.TotalTime = Extended(r.SampleCount) * r.SampleTime;
  return true;
}
