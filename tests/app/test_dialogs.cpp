#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "app/NumberInputDlg.h"
#include "app/StringInputDlg.h"
#include <QLineEdit>
#include "controls/NumberEdit.h"
#include "controls/SpinNumberEdit.h"
#include "tests_app_common.h"

namespace {
void ShowAndClose(TNumberInputDlg &d) {
  d.show();
  QCoreApplication::processEvents();
  d.hide();
}
}  // namespace

TEST(NumberInputDlg, EachUseShowsItsOwnRangeWhateverTheLastLeft) {
  TNumberInputDlg d;
  d.InputEdit->SetTypeOfNumber(tnLongInteger);
  d.rMinValue = 100;
  d.rMaxValue = 200;
  d.rValue = 150;
  ShowAndClose(d);
  EXPECT_EQ(d.InputEdit->Value(), 150);
  // Next caller: a real range entirely below the last one.
  d.InputEdit->SetTypeOfNumber(tnExtended);
  d.rMinValue = 0.001L;
  d.rMaxValue = 0.5L;
  d.rValue = 0.25L;
  d.show();
  EXPECT_EQ(d.InputEdit->MinValue(), 0.001L);
  EXPECT_EQ(d.InputEdit->MaxValue(), 0.5L);
  EXPECT_EQ(d.InputEdit->Value(), 0.25L);
  d.hide();
  // And one entirely above it.
  d.rMinValue = 1000;
  d.rMaxValue = 5000;
  d.rValue = 4000;
  d.show();
  EXPECT_EQ(d.InputEdit->Value(), 4000);
  EXPECT_EQ(d.InputEdit->MinValue(), 1000);
  d.hide();
}

TEST(NumberInputDlg, CheckBoxKeepsTheUncheckedValueAndHidingResetsOptions) {
  TNumberInputDlg d;
  d.InputEdit->SetTypeOfNumber(tnExtended);
  d.rMinValue = 0;
  d.rMaxValue = 10;
  d.rValue = 7;
  d.CheckBox1->setText("infinite");
  d.CheckBox1->show();
  d.CheckBox1->setChecked(true);
  d.bUseUncheckedValue = true;
  d.show();
  EXPECT_FALSE(d.InputEdit->Edit->isEnabled());
  EXPECT_EQ(d.InputEdit->Value(), 1);  // the unchecked value, 1 on first use
  d.CheckBox1->setChecked(false);
  d.CheckBox1Click();
  EXPECT_TRUE(d.InputEdit->Edit->isEnabled());
  EXPECT_EQ(d.InputEdit->Value(), 1);
  d.hide();
  EXPECT_TRUE(d.CheckBox1->isHidden());
  EXPECT_FALSE(d.bUseUncheckedValue);
  EXPECT_FALSE(d.InputEdit->SpinnerVisible());
  // The other windows' names reach the same members.
  d.InputMax = 3;
  EXPECT_EQ(d.rMaxValue, 3);
}

// The check box takes each caller's caption whole, also a longer one after
// a short one (a language changed at run time), within the dialog's bevel.
TEST(NumberInputDlg, TheCheckBoxShowsEachCaptionWholeWithinTheBevel) {
  TNumberInputDlg d;
  for (const char *caption : {"No limit", "Ожидание без ограничения", "No limit"}) {
    d.CheckBox1->setText(QString::fromUtf8(caption));
    d.CheckBox1->show();
    d.show();
    QCoreApplication::processEvents();
    EXPECT_LE(d.CheckBox1->sizeHint().width(), d.CheckBox1->width()) << caption;
    EXPECT_LE(d.CheckBox1->geometry().right(), d.Bevel1->geometry().right()) << caption;
    d.hide();
  }
}

// Return in the number field confirms the dialog with the value it validates
// (it only selected the text); in a language whose decimal mark is a comma,
// "2,5" is 2.5 (the comma was refused and "25" left), and '.' stays good.
TEST(NumberInputDlg, ReturnConfirmsAndTheLanguagesCommaIsTheDecimalMark) {
  struct Case {
    bool comma;
    const char *typed;
    Extended value;
  };
  const Case cases[] = {{true, "2,5", 2.5L}, {true, "2.5", 2.5L}, {false, "2.5", 2.5L}, {true, "50", 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.comma ? " with a decimal comma" : ""));
    TNumberEdit::SetDecimalComma(c.comma);
    TNumberInputDlg d;
    d.InputEdit->SetTypeOfNumber(tnExtended);
    d.rMinValue = 0;
    d.rMaxValue = 10;
    d.rValue = 1;
    d.show();
    QCoreApplication::processEvents();
    QLineEdit *edit = d.InputEdit->Edit;
    edit->selectAll();
    for (const char *p = c.typed; *p; ++p) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*p)));
      QCoreApplication::sendEvent(edit, &key);
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(edit, &press);
    QCoreApplication::sendEvent(edit, &release);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.InputEdit->Value(), c.value);
  }
  TNumberEdit::SetDecimalComma(false);
}

// A prompt longer than the one the dialog first showed is shown whole (the
// view-offset prompt read "Enter the horizontal").
TEST(NumberInputDlg, EachPromptShowsWhole) {
  TNumberInputDlg d;
  d.rMaxValue = 10;
  for (const char *prompt : {"Gain:", "Enter the horizontal display offset in seconds:"}) {
    d.Label1->setText(prompt);
    d.show();
    QCoreApplication::processEvents();
    EXPECT_LE(d.Label1->fontMetrics().horizontalAdvance(prompt), d.Label1->contentsRect().width()) << prompt;
    EXPECT_LE(d.Label1->geometry().right(), d.Bevel1->geometry().right()) << prompt;
    d.hide();
  }
}

TEST(StringInputDlg, OpensWithTheFocusInItsEditField) {
  TStringInputDlg d;
  d.show();
  d.activateWindow();
  QCoreApplication::processEvents();
  EXPECT_TRUE(d.InputEdit->hasFocus());
  d.hide();
}
