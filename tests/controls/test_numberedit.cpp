#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

#include "BeepCounter.h"
#include "controls/NumberEdit.h"
#include "controls/SpinNumberEdit.h"
#include "shared/Rtl.h"

namespace {

struct Fixture {
  QWidget parent;
  TNumberEdit *e = new TNumberEdit(&parent);
};

// The edit shows and reads its numbers with the run time's texts.
TEST(NumberFormat, GeneralAndFixedTexts) {
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(1.5L), "1.5");
  EXPECT_EQ(FloatToStr(-2.25L), "-2.25");
  EXPECT_EQ(FloatToStr(1e20L), "1E20");
  EXPECT_EQ(FloatToStr(1.5e-6L), "1.5E-6");
  EXPECT_EQ(FloatToStr(0.0001L), "0.0001");
  EXPECT_EQ(FloatToStr(123456789012345.0L), "123456789012345");
  EXPECT_EQ(FloatToStr(0.1L + 0.2L), "0.3");
  EXPECT_EQ(FloatToStrFixed(1.5L, 3), "1.500");
  EXPECT_EQ(FloatToStrFixed(9.996L, 2), "10.00");
  EXPECT_EQ(FloatToStrFixed(-3.14159L, 2), "-3.14");
  EXPECT_EQ(FloatToStrFixed(2.5L, 0), "3");
  EXPECT_EQ(FloatToStrFixed(0.001L, 2), "0.00");
  Extended x = 7;
  EXPECT_TRUE(TryStrToFloat("-1.5E3", x));
  EXPECT_EQ(x, -1500);
  EXPECT_TRUE(TryStrToFloat(".5", x));
  EXPECT_EQ(x, 0.5L);
  for (const char *bad : {"", "-", "1E", "1E-", ".", "1,5", "abc", "1.2.3"}) {
    EXPECT_FALSE(TryStrToFloat(bad, x)) << bad;
  }
}

// Typing into an edit: start text, caret, typed characters -> text, caret, beeps.
struct KeyCase {
  const char *start;
  int caret;
  const char *typed;
  TypeOfNum type;
  const char *text;
  int beeps;
};

// Types the case's keys ('\b' a backspace) into a fresh edit at its caret.
void ExpectTyping(const KeyCase &c, Extended max = 0) {
  Fixture f;
  if (max != 0) f.e->SetMaxValue(max);
  f.e->SetTypeOfNumber(c.type);
  f.e->setText(c.start);
  f.e->setCursorPosition(c.caret);
  BeepCounter beeps;
  for (const char *p = c.typed; *p; ++p) f.e->KeyPress(QChar(*p == '\b' ? 8 : *p));
  EXPECT_EQ(f.e->text().toStdString(), c.text) << c.start << " + " << c.typed;
  EXPECT_EQ(beeps.count, c.beeps) << c.start << " + " << c.typed;
}

TEST(NumberEdit, KeystrokeFilterTable) {
  const KeyCase cases[] = {
      {"", 0, "e", tnExtended, "1E", 0},
      {"", 0, "e-", tnExtended, "1E-", 0},
      {"", 0, "e-E", tnExtended, "1E-", 1},
      {"12", 2, "-", tnExtended, "12", 0},        // dropped silently
      {"12", 0, "-", tnExtended, "-12", 0},
      {"-12", 0, "+", tnExtended, "-12", 0},      // already signed
      {"", 0, ".", tnExtended, "0.", 0},
      {"12", 1, ".", tnExtended, "1.2", 0},
      {"1.2", 3, ".", tnExtended, "1.2.", 1},      // second point: kept, no number
      {"12", 2, ".", tnLongInteger, "12", 1},      // whole numbers
      {"1E5", 3, ".", tnExtended, "1E5", 1},       // point in the exponent
      {"12", 2, "a", tnExtended, "12", 1},
      {"12", 2, "\r", tnExtended, "12", 0},
      {"12", 2, "3", tnExtended, "123", 0},
      {"12", 2, "E", tnExtended, "12E", 0},
      {"-1", 1, "e", tnExtended, "-1", 1},         // caret behind the sign only
      {"1.5", 0, "e", tnExtended, "1.5", 1},       // point behind the caret
      {"12", 2, "\b", tnExtended, "1", 0},
      {"1E5", 2, "-", tnExtended, "1E-5", 0},
      {"1E5", 3, "-", tnExtended, "1E5", 0},
  };
  for (const KeyCase &c : cases) ExpectTyping(c);
}

// A typed or pasted ',' is the decimal point wherever '.' would be taken and
// refused where '.' would be, in a language whose decimal mark is a comma and
// in one whose mark is the point alike: dropped, "-0,5" would read -5. A text
// whose comma could mean anything else ("1,234.5") is refused whole rather
// than read another way.
TEST(NumberEdit, ACommaIsTheDecimalPointInEveryLanguage) {
  const KeyCase cases[] = {
      {"2", 1, ",5", tnExtended, "2.5", 0},
      {"", 0, ",", tnExtended, "0.", 0},
      {"12", 1, ",", tnExtended, "1.2", 0},
      {"", 0, "2.5", tnExtended, "2.5", 0},
      {"", 0, "-0,5", tnExtended, "-0.5", 0},
      {"1.2", 3, ",", tnExtended, "1.2,", 1},  // a second mark, kept as typed
      {"12", 2, ",", tnLongInteger, "12", 1},  // whole numbers
      {"1E5", 3, ",", tnExtended, "1E5", 1},   // in the exponent
  };
  for (bool languageComma : {true, false}) {
    SCOPED_TRACE(languageComma ? "a decimal comma language" : "a decimal point language");
    struct Comma {
      explicit Comma(bool on) { TNumberEdit::SetDecimalComma(on); }
      ~Comma() { TNumberEdit::SetDecimalComma(false); }
    } comma(languageComma);
    for (const KeyCase &c : cases) ExpectTyping(c, 1e6L);
    Fixture f;
    f.e->SetMaxValue(1e6L);
    f.e->clear();
    f.e->Paste("2,5");
    EXPECT_EQ(f.e->text(), "2.5");
    EXPECT_EQ(f.e->Value(), 2.5L);
    Fixture g;
    g.e->SetMaxValue(1e6L);
    BeepCounter beeps;
    g.e->Paste("1,234.5");
    EXPECT_EQ(g.e->text(), "01.234.5");
    EXPECT_EQ(g.e->Value(), 0);
    EXPECT_EQ(beeps.count, 1);
  }
}

// A second decimal mark, typed or pasted, point or comma, is refused with
// the sentence of the program's language that says why, beside the beep:
// "1.234,5" is no thousand. The mark is kept as typed for the user to mend,
// and the value is the one in effect before the entry. Other refusals say
// no more than the beep.
TEST(NumberEdit, ASecondDecimalMarkIsRefusedSayingWhy) {
  const QString why = QStringLiteral("A number has only one decimal mark.");
  TNumberEdit::SetTwoDecimalMarksText(why);
  for (bool languageComma : {false, true}) {
    TNumberEdit::SetDecimalComma(languageComma);
    for (QChar mark : {QLatin1Char('.'), QLatin1Char(',')}) {
      SCOPED_TRACE(QString(mark).toStdString() + (languageComma ? " in a decimal comma language" : ""));
      Fixture f;
      f.e->SetMaxValue(1e6L);
      f.e->clear();
      for (QChar c : QStringLiteral("1.234")) f.e->KeyPress(c);
      BeepCounter beeps;
      f.e->KeyPress(mark);
      EXPECT_EQ(f.e->text(), QStringLiteral("1.234") + mark);
      EXPECT_EQ(f.e->Value(), 0);
      EXPECT_EQ(f.e->RefusalText(), why);
      EXPECT_EQ(beeps.count, 1);
      f.e->KeyPress(QLatin1Char('a'));
      EXPECT_TRUE(f.e->RefusalText().isEmpty()) << "a letter";
      Fixture g;
      g.e->SetMaxValue(1e6L);
      g.e->clear();
      g.e->Paste(QStringLiteral("1.234") + mark + QStringLiteral("5"));
      EXPECT_EQ(g.e->text(), QStringLiteral("1.234") + mark + QStringLiteral("5"));
      EXPECT_EQ(g.e->Value(), 0);
      EXPECT_EQ(g.e->RefusalText(), why);
    }
  }
  TNumberEdit::SetDecimalComma(false);
  TNumberEdit::SetTwoDecimalMarksText({});
}

// Pasted text is taken only when the keystroke filter would take each of
// its characters; otherwise the text, caret and value stay, with one beep.
// Pasting by Ctrl+V, the context menu's item or a drop goes the same way.
TEST(NumberEdit, PasteRefusesWhatTypingWouldRefuse) {
  const struct {
    const char *start;
    int caret;
    const char *pasted;
    TypeOfNum type;
    const char *text;
    int beeps;
  } cases[] = {
      {"", 0, "12.5", tnExtended, "12.5", 0},
      {"", 0, "-3E-2", tnExtended, "-3E-2", 0},
      {"7", 1, "25", tnExtended, "725", 0},
      {"", 0, "1,5", tnExtended, "1.5", 0},     // a comma is the decimal point
      {"12", 2, "abc", tnExtended, "12", 1},
      {"12", 1, "3x", tnExtended, "12", 1},     // refused part-way: nothing taken
      {"", 0, "1.5", tnLongInteger, "", 1},     // no point in whole numbers
      {"1.2", 3, ".5", tnExtended, "1.2.5", 1},  // a second point: taken, no number
      {"", 0, "1E2E3", tnExtended, "", 1},      // a second exponent
      {"", 0, "42\n", tnExtended, "42", 0},     // a trailing line break is no character
  };
  for (const auto &c : cases) {
    Fixture f;
    f.e->SetTypeOfNumber(c.type);
    f.e->setText(c.start);
    f.e->setCursorPosition(c.caret);
    BeepCounter beeps;
    f.e->Paste(QString::fromLatin1(c.pasted));
    EXPECT_EQ(f.e->text().toStdString(), c.text) << c.start << " + " << c.pasted;
    EXPECT_EQ(beeps.count, c.beeps) << c.start << " + " << c.pasted;
  }
  // The keyboard's paste goes through the same check.
  Fixture f;
  f.e->SetMaxValue(100);
  f.e->setText("5");
  f.e->setCursorPosition(1);
  QGuiApplication::clipboard()->setText("x9");
  {
    BeepCounter beeps;
    QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCoreApplication::sendEvent(f.e, &ctrlV);
    EXPECT_EQ(f.e->text().toStdString(), "5");
    EXPECT_EQ(beeps.count, 1);
  }
  QGuiApplication::clipboard()->setText("9");
  QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QCoreApplication::sendEvent(f.e, &ctrlV);
  EXPECT_EQ(f.e->text().toStdString(), "59");
  EXPECT_EQ(f.e->Value(), 59);
  // A drop of text is a paste too.
  EXPECT_TRUE(f.e->acceptDrops());
  QMimeData mime;
  mime.setText("1a");
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  {
    BeepCounter beeps;
    // Straight to the widget: the application only delivers drops of a drag
    // it has seen enter.
    static_cast<QObject *>(f.e)->event(&drop);
    EXPECT_EQ(f.e->text().toStdString(), "59");
    EXPECT_EQ(beeps.count, 1);
  }
}

// The value in effect follows each typed character within the range; the
// text stays as typed until the entry is completed.
TEST(NumberEdit, TypingTakesTheValueWithinTheRange) {
  Fixture f;
  f.e->SetMaxValue(10);
  f.e->setText("");
  BeepCounter beeps;
  for (char ch : std::string("25")) f.e->KeyPress(QChar(ch));
  EXPECT_EQ(f.e->Value(), 10);
  EXPECT_EQ(f.e->text(), "25");
  EXPECT_EQ(beeps.count, 0);
  f.e->KeyRelease(Qt::Key_Return);
  EXPECT_EQ(f.e->text(), "10");
  EXPECT_EQ(beeps.count, 1);
}

// An owner that answers every change by setting the value back (as the
// trigger dialog does through its controls) never rewrites the text being
// typed, whatever it does with the value; a sign, a point and a leading zero
// stay. The entry is formatted on Return or when left, and a different value
// set from elsewhere (a spin step) replaces it.
TEST(NumberEdit, AnOwnersAnswerLeavesTheTypedText) {
  struct Case {
    const char *typed;
    Extended min, max;
    Extended value;      // in effect after the last character
    const char *shown;   // once completed
  } cases[] = {
      {"0.02", -0.1L, 0.1L, 0.02L, "0.020"},
      {"-0.03", -0.1L, 0.1L, -0.03L, "-0.030"},
      {"-0.5", -0.1L, 0.1L, -0.1L, "-0.100"},
      {"2", -0.1L, 0.1L, 0.1L, "0.100"},
      {"-0.03", 0, 0.1L, 0, "0.000"},  // no negative values: 0 in effect, shown once completed
      {"1E-2", -0.1L, 0.1L, 0.01L, "0.010"},
      {"-0", -0.1L, 0.1L, 0, "0.000"},
  };
  for (const Case &c : cases) {
    for (bool byReturn : {true, false}) {
      QWidget parent;
      auto *s = new TSpinNumberEdit(&parent);
      s->SetTypeOfNumber(tnExtended);
      s->SetMinValue(c.min);
      s->SetMaxValue(c.max);
      s->SetNumberOfDigits(3);
      s->SetNumberOfSteps(32);
      s->SetValue(0.05L);
      Extended owner = s->Value();
      int answers = 0;
      // As the trigger dialog's level: a new value updates every control.
      s->OnChange = [&](QObject *) {
        ++answers;
        if (s->Value() == owner) return;
        owner = s->Value();
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->SetValue(owner);
      };
      s->Edit->selectAll();
      std::string typed;
      for (const char *p = c.typed; *p; ++p) {
        s->Edit->KeyPress(QChar(*p));
        s->Edit->KeyRelease(Qt::Key_0);
        typed += *p;
        ASSERT_EQ(s->Edit->text().toStdString(), typed) << c.typed;
      }
      EXPECT_EQ(s->Value(), c.value) << c.typed;
      EXPECT_EQ(owner, c.value) << c.typed;
      EXPECT_GT(answers, 0);
      if (byReturn) s->Edit->KeyRelease(Qt::Key_Return);
      else s->Edit->Leave();
      EXPECT_EQ(s->Edit->text().toStdString(), c.shown) << c.typed << (byReturn ? " Return" : " left");
      EXPECT_EQ(owner, c.value) << c.typed;
    }
  }
  // A spin step while typing shows the stepped value.
  QWidget parent;
  auto *s = new TSpinNumberEdit(&parent);
  s->SetMaxValue(100);
  s->SetNumberOfSteps(100);
  s->Edit->selectAll();
  for (char ch : std::string("50.")) s->Edit->KeyPress(QChar(ch));
  s->StepUp();
  EXPECT_EQ(s->Edit->text(), "51");
  EXPECT_EQ(s->Value(), 51);
  // At the top the step keeps the value and still shows it.
  s->Edit->selectAll();
  for (char ch : std::string("500")) s->Edit->KeyPress(QChar(ch));
  s->StepUp();
  EXPECT_EQ(s->Edit->text(), "100");
}

// A key the filter drops, a key released without typing and a visit of the
// field leave the value as it was: the shown text holds fewer digits.
TEST(NumberEdit, NoKeyTurnsTheValueIntoAnother) {
  Fixture f;
  f.e->SetMinValue(-1);
  f.e->SetMaxValue(1);
  f.e->SetNumberOfDigits(3);
  f.e->SetValue(0.0537L);
  ASSERT_EQ(f.e->text(), "0.054");
  f.e->setCursorPosition(2);
  for (char ch : std::string("+-a")) f.e->KeyPress(QChar(ch));
  EXPECT_EQ(f.e->Value(), 0.0537L);
  for (int key : {int(Qt::Key_Shift), int(Qt::Key_Left), int(Qt::Key_Tab), int(Qt::Key_Return)})
    f.e->KeyRelease(key);
  EXPECT_EQ(f.e->Value(), 0.0537L);
  f.e->Leave();
  EXPECT_EQ(f.e->Value(), 0.0537L);
  EXPECT_EQ(f.e->text(), "0.054");
}

// An entry left unfinished where no focus change completed it (a dialog put
// away) is not kept against the value set when it is used again: the field
// shows the value, also one equal to what the entry gave.
TEST(NumberEdit, AValueSetWhileTheFieldIsNotInUseIsShown) {
  Fixture f;
  f.e->SetMaxValue(1);
  f.e->setText("");
  for (char ch : std::string("2")) f.e->KeyPress(QChar(ch));
  ASSERT_EQ(f.e->Value(), 1);
  ASSERT_FALSE(f.e->hasFocus());
  f.e->SetValue(1);
  EXPECT_EQ(f.e->text(), "1");
}

// The numeric pad's decimal key is the point in every keyboard layout,
// also where it prints a comma and the language writes a point.
TEST(NumberEdit, ThePadsDecimalKeyIsThePointInEveryLayout) {
  for (const char *printed : {".", ","}) {
    Fixture f;
    f.e->SetMaxValue(10);
    f.e->setText("");
    QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, "3");
    QCoreApplication::sendEvent(f.e, &three);
    QKeyEvent point(QEvent::KeyPress, printed[0] == ',' ? Qt::Key_Comma : Qt::Key_Period, Qt::KeypadModifier,
                    printed);
    QCoreApplication::sendEvent(f.e, &point);
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
    QCoreApplication::sendEvent(f.e, &five);
    EXPECT_EQ(f.e->text(), "3.5") << printed;
    EXPECT_EQ(f.e->Value(), 3.5L) << printed;
  }
}

TEST(NumberEdit, FreshEditClampsToItsEmptyRange) {
  Fixture f;
  BeepCounter beeps;
  f.e->SetValue(5);
  EXPECT_EQ(f.e->Value(), 0);
  EXPECT_EQ(f.e->text(), "0");
  EXPECT_EQ(beeps.count, 1);
}

TEST(NumberEdit, LeavingValidatesAgainstPreviousValue) {
  Fixture f;
  f.e->SetMaxValue(10);
  f.e->SetMinValue(1);
  f.e->SetWhenInvalidNumber(tnPreviousValue);
  f.e->SetValue(4);
  BeepCounter beeps;
  f.e->setText("20");
  f.e->Leave();
  EXPECT_EQ(f.e->Value(), 4);
  EXPECT_EQ(f.e->text(), "4");
  EXPECT_EQ(beeps.count, 1);
  f.e->setText("7");
  f.e->Leave();
  EXPECT_EQ(f.e->Value(), 7);
  EXPECT_EQ(beeps.count, 1);
  f.e->setText("junk");
  f.e->Leave();  // not a number: the old value comes back, with a beep
  EXPECT_EQ(f.e->text(), "7");
  EXPECT_EQ(beeps.count, 2);
}

TEST(NumberEdit, EnterValidatesAndFallsBack) {
  Fixture f;
  f.e->SetMaxValue(100);
  f.e->SetMinValue(10);
  f.e->setText("500");
  f.e->KeyRelease(Qt::Key_Return);
  EXPECT_EQ(f.e->Value(), 100);
  f.e->setText("-");
  f.e->KeyRelease(Qt::Key_Return);
  EXPECT_NEAR(double(f.e->Value()), 10.00001, 1e-9);
  // A number beyond any real is the largest, which the range cuts down.
  f.e->setText("1E99999");
  f.e->KeyRelease(Qt::Key_Return);
  EXPECT_EQ(f.e->Value(), 100);
  f.e->setText("-1E99999");
  f.e->KeyRelease(Qt::Key_Return);
  EXPECT_EQ(f.e->Value(), 10);
}

TEST(NumberEdit, WholeNumbersAndDigits) {
  Fixture f;
  f.e->SetMaxValue(10);
  f.e->SetTypeOfNumber(tnLongInteger);
  f.e->SetValue(2.5L);
  EXPECT_EQ(f.e->text(), "2");
  Fixture g;
  g.e->SetMaxValue(10);
  g.e->SetNumberOfDigits(3);
  g.e->SetValue(1.5L);
  EXPECT_EQ(g.e->text(), "1.500");
  g.e->SetNumberOfDigits(19);
  EXPECT_EQ(g.e->NumberOfDigits(), 3);
  Fixture h;
  h.e->SetMinValue(-1e12L);
  h.e->SetTypeOfNumber(tnLongInteger);
  EXPECT_EQ(h.e->MinValue(), -2147483647.0L);
}

TEST(NumberEdit, ChangeEventFiresOnCodeAssignment) {
  Fixture f;
  f.e->SetMaxValue(10);
  int n = 0;
  f.e->OnChange = [&](QObject *s) { EXPECT_EQ(s, f.e); ++n; };
  f.e->SetValue(3);
  EXPECT_GE(n, 1);
}

TEST(SpinNumberEdit, StepsToTheGrid) {
  QWidget parent;
  auto *s = new TSpinNumberEdit(&parent);
  s->SetMaxValue(100);
  s->SetNumberOfSteps(100);
  s->SetValue(50);
  s->StepUp();
  EXPECT_EQ(s->Value(), 51);
  s->SetValue(50);
  s->StepDown();
  EXPECT_EQ(s->Value(), 49);
  s->SetValue(50.4L);
  s->StepUp();
  EXPECT_EQ(s->Value(), 51);
  s->SetValue(50.4L);
  s->StepDown();
  EXPECT_EQ(s->Value(), 49);
  s->SetNumberOfSteps(3);
  s->SetValue(100);
  s->StepUp();
  EXPECT_EQ(s->Value(), 100);
  s->StepDown();
  EXPECT_NEAR(double(s->Value()), 66.6666667, 1e-6);
  s->SetNumberOfSteps(0);
  EXPECT_EQ(s->NumberOfSteps(), 3);
}

TEST(SpinNumberEdit, EmptyRangeAndArrowKeys) {
  QWidget parent;
  auto *s = new TSpinNumberEdit(&parent);
  s->SetMaxValue(5);
  s->SetMinValue(5);
  s->SetValue(5);
  s->StepUp();
  s->StepDown();
  EXPECT_EQ(s->Value(), 5);
  s->SetMinValue(0);
  s->SetNumberOfSteps(5);
  EXPECT_TRUE(s->Edit->OnKeyDown(Qt::Key_Down));
  EXPECT_EQ(s->Value(), 4);
  s->SetSpinnerVisible(false);
  EXPECT_FALSE(s->Edit->OnKeyDown(Qt::Key_Down));
  EXPECT_EQ(s->Value(), 4);
}

TEST(SpinNumberEdit, ResizeKeepsButtonAtTheRight) {
  QWidget parent;
  auto *s = new TSpinNumberEdit(&parent);
  parent.show();
  s->resize(120, 25);
  EXPECT_EQ(s->SpinButton->width(), 15);
  EXPECT_EQ(s->Edit->width(), 104);
  EXPECT_EQ(s->SpinButton->x(), 104);
  EXPECT_EQ(s->SpinButton->height(), 25);
}

}  // namespace
