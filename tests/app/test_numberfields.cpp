// Every number field of every window and dialog, typed into character by
// character in a language writing a decimal point and in two writing a
// decimal comma, from the main row and from a German numeric pad: the field
// shows what was typed after each character, and the value the dialog uses
// is the typed one within the field's range.
#include "program_fixture.h"

#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <set>

#include "app/LangText.h"
#include "controls/Beep.h"
#include "controls/NumberEdit.h"
#include "controls/SpinNumberEdit.h"
#include "recorder/TransFreqDlg.h"
#include "scope/PreTriggerDialog.h"
#include "scope/TriggerLevelDialog.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltSettingsDialogs.h"

namespace {

// One field: the dialog made ready with the value it starts from, the field,
// and the value the dialog takes from it.
struct TFieldRig {
  std::unique_ptr<QDialog> owned;  // a dialog of the test's own, dropped after the row
  // Set for every rig. Where `owned` is empty the dialog belongs to the program's windows, so it
  // outlives the row and can only be hidden, not deleted.
  QWidget *dialog = nullptr;
  TNumberEdit *edit = nullptr;
  // Asks the dialog, not the text. Calling it may act on the dialog: for the display settings it
  // stores the page first, so a refused text must survive that too.
  std::function<Extended()> used;
};

// One row of the table. `open` is a factory called anew for each run, so each language and
// keyboard starts from the same known value instead of the one typed before.
struct TFieldCase {
  const char *name;
  std::function<TFieldRig()> open;
  const char *typed;  // '.' is the decimal mark, typed as the keyboard gives it
  Extended value;     // the value used once the last character is typed
};

// The pad matters in English too: its decimal key sends ',' there, and the field has to show '.'.
enum TKeyboard { kbMainRow, kbGermanPad };

// The key a character is typed with: the language's decimal mark on the main
// row ('.' or ','), or the German numeric pad's decimal key, which prints ','.
QKeyEvent KeyFor(char ch, bool comma, TKeyboard kb, QEvent::Type type) {
  // The pad's key ignores `comma`: it prints ',' in every language. On the main row the mark
  // follows the language, so "0.5" is sent as 0 , 5 in German and as 0 . 5 in English.
  if (ch == '.') {
    if (kb == kbGermanPad) return QKeyEvent(type, Qt::Key_Comma, Qt::KeypadModifier, ",");
    return comma ? QKeyEvent(type, Qt::Key_Comma, Qt::NoModifier, ",") : QKeyEvent(type, Qt::Key_Period, Qt::NoModifier, ".");
  }
  // Qt numbers its digit keys in a row, so '7' gives Key_0 + 7 = Key_7.
  if (ch >= '0' && ch <= '9') {
    const Qt::KeyboardModifiers m = kb == kbGermanPad ? Qt::KeypadModifier : Qt::NoModifier;
    return QKeyEvent(type, Qt::Key_0 + (ch - '0'), m, QString(QChar(ch)));
  }
  if (ch == '-') return QKeyEvent(type, Qt::Key_Minus, Qt::NoModifier, "-");
  // Whatever is left is taken for the exponent letter, as in "1E3". A new kind of character in a
  // case needs a branch of its own above, or it is sent as the E key.
  return QKeyEvent(type, Qt::Key_E, Qt::ShiftModifier, QString(QChar(ch)));
}

class NumberFieldTest : public WholeProgramTest {
 protected:
  // Puts the language files beside the program before its windows are made, so that the tests can
  // switch language afterwards.
  void StartProgram() {
    const QDir bin(QString::fromStdString(BinDir()));
    // A file already there is skipped, because QFile::copy refuses to overwrite and its false
    // would fail the assertion.
    for (const QString &f : bin.entryList({"lexi*.dll"}, QDir::Files))
      if (!QFile::exists(progDir.path() + "/" + f)) ASSERT_TRUE(QFile::copy(bin.filePath(f), progDir.path() + "/" + f));
    MakeProgramWindows();
  }
  // Hands every number field's case to body while their dialogs live.
  void WithEveryField(const std::function<void(const std::vector<TFieldCase> &)> &body);
};

}  // namespace

// Builds the table and calls `body` before returning. The openers hold references to locals of
// this function (`show`, `sweep`, `m`), so a table handed back to the caller would dangle; that is
// why the test comes in as a callback.
void NumberFieldTest::WithEveryField(const std::function<void(const std::vector<TFieldCase> &)> &body) {
  TMainWindow &m = *main;
  // Shows the dialog and lets its pending events run, so that whatever it does on showing is over
  // before the first key arrives. The rig is moved through, as its unique_ptr cannot be copied.
  auto show = [](TFieldRig r) {
    r.dialog->show();
    QCoreApplication::processEvents();
    return r;
  };
  // The trigger level dialog at 0.1 V full scale, level 0.05 V.
  auto trigger = [&](int which) {
    // `which` is copied because it is a parameter of the outer lambda, gone by the time the opener
    // runs. The other openers with a parameter do the same.
    return [&, which] {
      auto *d = new TTrigLevHysDlg(nullptr);
      TFieldRig r;
      r.owned.reset(d);
      r.dialog = d;
      d->SetTriggerKind(tkRising);
      // The full scale of 0.1 V bounds the level to -0.1..0.1: the cases typing "-0.5" and "2"
      // expect -0.1 and 0.1. The starting level of 0.05 differs from each expected value, so a
      // field that ignored the keys would fail.
      d->SetSensitivity(0.1);
      d->SetLevel(0.05);
      d->SetHysteresis(0.01);
      // Fields 2 and 3 are the percentages, used in the automatic modes. The hysteresis field
      // needs both modes switched, the level field only its own.
      if (which >= 2) d->SetLevelMode(1);
      if (which == 3) d->SetHysteresisMode(1);
      r.edit = (which == 0 ? d->LevManEdit : which == 1 ? d->HysManEdit : which == 2 ? d->LevAutoEdit : d->HysAutoEdit)->Edit;
      r.used = [d, which] {
        return which == 0 ? Extended(d->Level) : which == 1 ? Extended(d->Hysteresis)
               : which == 2 ? Extended(d->LevelPercentage) : Extended(d->HysteresisPercentage);
      };
      return show(std::move(r));
    };
  };
  // The pre-trigger dialog over 1000 samples at 1 kHz.
  auto preTrigger = [&](TPreTrigKind kind) {
    return [&, kind] {
      auto *d = new TPreTrigPosDlg(nullptr);
      TFieldRig r;
      r.owned.reset(d);
      r.dialog = d;
      // The three starting values are the same point: 10 % of 1000 samples is 100 samples, and at
      // 1 kHz that is 0.1 s.
      d->FillVariables(kind, 1000, 1000, kind == ptPercentage ? 10 : kind == ptSamples ? 100 : 0.1L);
      r.edit = kind == ptPercentage ? d->PercentageEdit : kind == ptSamples ? d->SamplesEdit : d->TimeEdit;
      r.used = [d] { return d->LastValue; };
      return show(std::move(r));
    };
  };
  TSweepSettings sweep;
  sweep.rStartFrequency = 100;
  sweep.rStopFrequency = 1000;
  sweep.rFrequencyStep = 10;
  sweep.smSweepMode = smManual;
  sweep.smStepSize = smManual;
  auto sweepField = [&](int which) {
    return [&, which] {
      // The generator's own dialog, shared by the three sweep cases, so `owned` stays empty. Open
      // loads `sweep` again each time, which undoes what an earlier case typed.
      TSweepSetDlg *d = generator->SweepDialog;
      d->Open(sweep, 2000000);
      TFieldRig r;
      r.dialog = d;
      r.edit = which == 0 ? d->StartFreqEdit : which == 1 ? d->StopFreqEdit : d->FreqStepEdit;
      r.used = [d, which] {
        return which == 0 ? d->Work.rStartFrequency : which == 1 ? d->Work.rStopFrequency : d->Work.rFrequencyStep;
      };
      return show(std::move(r));
    };
  };
  auto speed = [&](int which) {
    return [&, which] {
      TTransFreqRequest q;
      q.SampleTime = 0.1L;
      q.SampleCount = 1000;
      auto *d = new TTransFreqDlg(m, q);
      TFieldRig r;
      r.owned.reset(d);
      r.dialog = d;
      r.edit = which == 0 ? d->Edit1 : d->Edit2;
      r.used = [d, which] { return which == 0 ? d->Calc.SampleTime : Extended(d->Calc.RecordLength); };
      return show(std::move(r));
    };
  };
  // Uses the program's one number input dialog, so type, range and value are all set again on each
  // opening; nothing may be left from the row before.
  auto numberInput = [&] {
    TNumberInputDlg *d = NumberInputDlg;
    d->InputEdit->SetTypeOfNumber(tnExtended);
    d->rMinValue = -10;
    d->rMaxValue = 10;
    d->rValue = 1;
    TFieldRig r;
    r.dialog = d;
    r.edit = d->InputEdit->Edit;
    r.used = [d] { return d->InputEdit->Value(); };
    return show(std::move(r));
  };
  // The voltmeter's display settings: each value is taken when the page is stored.
  auto display = [&](int which) {
    return [&, which] {
      realVolt->FillDialogTexts();
      TDisplaySettingsDialog *d = realVolt->DisplaySettingsDialog.get();
      TVoltGrid<TVoltDisplayRec> recs{};
      std::array<bool, 5> measured{false, true, true, false, false};
      d->Load(recs, measured, "Display");
      // Same order as the values in `used` below: `which` indexes both arrays, so a field added to
      // one must be added at the same place in the other.
      TNumberEdit *edits[] = {d->neUnitsGain, d->neLowValue, d->neHighValue, d->neImpedance, d->neRelativeValue};
      TFieldRig r;
      r.dialog = d;
      r.edit = edits[which];
      r.used = [d, which] {
        // The typed value reaches the edited record only through this call; without it the record
        // would still hold what was loaded.
        d->StorePageValues();
        const TVoltDisplayRec &e = d->EditedDisplays[1][1];
        const Extended v[] = {e.rUnitsGain, e.rLowValue, e.rHighValue, e.rImpedance, e.rRelativeValue};
        return v[which];
      };
      return show(std::move(r));
    };
  };
  auto dcLevel = [&] {
    realVolt->FillDialogTexts();
    TChannelSettingsDialog *d = realVolt->ChannelSettingsDialog.get();
    d->Load(*m.Setting);
    TFieldRig r;
    r.dialog = d;
    r.edit = d->DCLevelNumberEdit;
    r.used = [d] { return d->DCLevels[1]; };
    return show(std::move(r));
  };
  auto hysteresis = [&] {
    auto *d = new THysteresisDialog(2);
    TFieldRig r;
    r.owned.reset(d);
    r.dialog = d;
    TNumberEdit *e = d->HysteresisEdits[2][3];
    // The range is set before the value, so that 10 is judged by 1..1000 and not by limits the
    // field had before.
    e->SetMaxValue(1000);
    e->SetMinValue(1);
    e->SetValue(10);
    r.edit = e;
    r.used = [e] { return e->Value(); };
    return show(std::move(r));
  };
  // The DC level case types -0.02 and expects it back unchanged, which holds only if the channel's
  // limit is larger.
  const Extended maxDC = m.Hardware->GetMaxDCLevel(1);
  ASSERT_GT(maxDC, 0.02L);
  // Values differ from the typed text where the field limits or rounds: "1200" samples of 1000
  // give 1000, and "40.4" in a whole-number field gives 40. The names are keys as well: the test
  // of two decimal marks picks its cases by them, so a renamed case silently drops out there.
  const std::vector<TFieldCase> cases = {
      {"trigger level", trigger(0), "0.02", 0.02L},
      {"trigger level negative", trigger(0), "-0.03", -0.03L},
      {"trigger level beyond the range", trigger(0), "-0.5", -0.1L},
      {"trigger level from 2", trigger(0), "2", 0.1L},
      {"trigger hysteresis", trigger(1), "0.015", 0.015L},
      {"automatic level", trigger(2), "40.4", 40},
      {"automatic hysteresis", trigger(3), "12", 12},
      {"pre-trigger percentage", preTrigger(ptPercentage), "35", 35},
      {"pre-trigger samples", preTrigger(ptSamples), "1200", 1000},
      {"pre-trigger time", preTrigger(ptTime), "0.25", 0.25L},
      {"sweep start", sweepField(0), "1500.5", 1500.5L},
      {"sweep stop", sweepField(1), "20.75", 20.75L},
      {"sweep step", sweepField(2), "0.5", 0.5L},
      {"recorder interval", speed(0), "0.05", 0.05L},
      {"recorder samples", speed(1), "250", 250},
      {"number input", numberInput, "-2.5", -2.5L},
      {"units gain", display(0), "-2.5", -2.5L},
      {"low value", display(1), "-0.75", -0.75L},
      {"high value", display(2), "1E3", 1000},
      {"impedance", display(3), "0.005", 0.005L},
      {"relative value", display(4), "-0.001", -0.001L},
      {"DC level", dcLevel, "-0.02", -0.02L},
      {"voltmeter hysteresis", hysteresis, "12.5", 12.5L},
  };
  body(cases);
}

TEST_F(NumberFieldTest, EveryFieldKeepsWhatIsTypedAndUsesItsValueWithinRange) {
  StartProgram();
  TMainWindow &m = *main;
  WithEveryField([&](const std::vector<TFieldCase> &cases) {
    for (TLanguage language : {lEnglish, lDeutsch, lRussian}) {
      m.ChangeLanguage(language);
      ASSERT_EQ(m.asApplicationSetting->lAppLanguage(), language);
      const bool comma = TNumberEdit::DecimalComma();
      // Of the three languages only English writes a point. KeyFor relies on this flag to choose
      // the main row's key.
      ASSERT_EQ(comma, language != lEnglish);
      {
        // A second decimal mark is refused in the language's words.
        TFieldRig r = cases[0].open();
        ASSERT_TRUE(r.edit);
        r.edit->setText("1.2");
        // Position 3 is the end of "1.2", so the comma becomes a second mark at the end and the
        // text must read "1.2,".
        r.edit->setCursorPosition(3);
        r.edit->KeyPress(QLatin1Char(','));
        EXPECT_EQ(r.edit->text(), "1.2,");
        const QString why = LangText::OwnQ(&TOwnStrings::NumberTwoDecimalMarks);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(r.edit->RefusalText(), why) << "language " << int(language);
        if (language != lEnglish)
          EXPECT_NE(why.left(20), QStringLiteral("A number has only on")) << "language " << int(language);
        r.dialog->hide();
      }
      for (TKeyboard kb : {kbMainRow, kbGermanPad}) {
        for (const TFieldCase &c : cases) {
          const std::string where = std::string(c.name) + " in language " + std::to_string(int(language)) +
                                    (kb == kbGermanPad ? " from a German pad" : " from the main row");
          TFieldRig r = c.open();
          ASSERT_TRUE(r.edit && r.edit->isEnabled()) << where;
          // With everything selected the first key replaces the starting value; otherwise the
          // typed characters would be added to it.
          r.edit->setFocus();
          r.edit->selectAll();
          std::string typed;
          for (const char *p = c.typed; *p; ++p) {
            QKeyEvent press = KeyFor(*p, comma, kb, QEvent::KeyPress);
            QKeyEvent release = KeyFor(*p, comma, kb, QEvent::KeyRelease);
            QCoreApplication::sendEvent(r.edit, &press);
            QCoreApplication::sendEvent(r.edit, &release);
            // The expected text keeps '.' even when ',' was sent, as the field shows either mark
            // as a point. An exponent letter is shown as a capital.
            typed += *p == 'e' ? 'E' : *p;
            // Checked after each key, so a field that limits its text too early is caught: "-0.5"
            // must stand as typed although the value in use is already -0.1. The loop stops at the
            // first difference, as each later key would only repeat it.
            if (r.edit->text().toStdString() != typed) {
              ADD_FAILURE() << where << ": \"" << typed << "\" typed shows \"" << r.edit->text().toStdString() << '"';
              break;
            }
          }
          // Read before Enter is sent: the value has to follow the keys, not wait for the entry to
          // be completed.
          EXPECT_NEAR(double(r.used()), double(c.value), 1e-12) << where;
          // Completed, the field shows the value in effect.
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
          QCoreApplication::sendEvent(r.edit, &enter);
          Extended shown = 0;
          ASSERT_TRUE(TryStrToFloat(r.edit->text().toStdString(), shown)) << where;
          // The shown text may be rounded, so the tolerance is a thousandth of the value, and
          // 0.001 for values below 1: at 1500.5 about 1.5 is allowed.
          EXPECT_NEAR(double(shown), double(r.edit->Value()), 1e-3 * std::max(1.0, std::fabs(double(shown)))) << where;
          r.dialog->hide();
        }
      }
    }
    m.ChangeLanguage(lEnglish);
  });
}

// A text with two decimal marks is no number ("1.234,5" is no thousand, nor
// 1.2345): in a field of every dialog, typed or pasted, it stays as entered
// for the user to mend, and Enter, the dialog's OK and leaving the field each
// refuse it in the language's words, keep the dialog open and use nothing
// read from it. One mark, point or comma, is the decimal mark.
TEST_F(NumberFieldTest, ATextWithTwoDecimalMarksIsRefusedByEveryUseOfTheField) {
  StartProgram();
  TMainWindow &m = *main;
  // One field for each dialog keeps the product small: 8 fields, 2 languages, 2 ways of entry, 3
  // ways to commit and 6 texts make 576 runs. Each name must match one in the table exactly.
  const std::set<std::string> oneFieldADialog = {"trigger level",     "pre-trigger time", "sweep start",
                                                 "recorder interval", "number input",           "units gain",
                                                 "DC level",          "voltmeter hysteresis"};
  enum TEntry { enTyped, enPasted };
  enum TCommit { cmEnter, cmOK, cmLeave };
  // In "1,234.5" the first mark turns into '.' and the second stays, giving "1.234.5", still no
  // number. "0,5" has one mark and is 0.5 in English as well.
  const struct {
    const char *entered, *shown;  // the first mark is shown as '.', the others as typed
    bool number;
    Extended value;
  } texts[] = {
      {"1.234,5", "1.234,5", false, 0}, {"1,234.5", "1.234.5", false, 0}, {"1..2", "1..2", false, 0},
      {"1,,2", "1.,2", false, 0},       {"0,5", "0.5", true, 0.5L},       {"1.5", "1.5", true, 1.5L},
  };
  int beeps = 0;
  // The hook refers to the local counter, so the old one must be back before this test returns. A
  // failed assertion inside the lambda below leaves only the lambda, and the restoring line still
  // runs.
  const auto oldHook = SetBeepHook([&beeps] { ++beeps; });
  WithEveryField([&](const std::vector<TFieldCase> &cases) {
    for (TLanguage language : {lEnglish, lDeutsch}) {
      m.ChangeLanguage(language);
      const QString why = LangText::OwnQ(&TOwnStrings::NumberTwoDecimalMarks);
      for (const TFieldCase &c : cases) {
        if (!oneFieldADialog.count(c.name)) continue;
        for (TEntry entry : {enTyped, enPasted})
          for (TCommit commit : {cmEnter, cmOK, cmLeave})
            for (const auto &t : texts) {
              const std::string where = std::string(c.name) + ": \"" + t.entered +
                                        (entry == enPasted ? "\" pasted" : "\" typed") +
                                        (commit == cmEnter ? ", Enter"
                                         : commit == cmOK  ? ", OK"
                                                           : ", leaving") +
                                        " in language " + std::to_string(int(language));
              TFieldRig r = c.open();
              ASSERT_TRUE(r.edit && r.edit->isEnabled()) << where;
              r.edit->setFocus();
              r.edit->selectAll();
              // Both are taken before anything is entered: what the dialog uses and what the field
              // holds are separate, and a refused text may change neither.
              const Extended before = r.used(), valueBefore = r.edit->Value();
              if (entry == enPasted) {
                r.edit->Paste(QString::fromLatin1(t.entered));
              } else {
                for (const char *p = t.entered; *p; ++p) {
                  // Qt's codes for digits, comma and period equal their ASCII codes, so the
                  // character serves as the key.
                  QKeyEvent press(QEvent::KeyPress, *p, Qt::NoModifier, QString(QChar(*p)));
                  QKeyEvent release(QEvent::KeyRelease, *p, Qt::NoModifier, QString(QChar(*p)));
                  QCoreApplication::sendEvent(r.edit, &press);
                  QCoreApplication::sendEvent(r.edit, &release);
                }
              }
              EXPECT_EQ(r.edit->text().toStdString(), t.shown) << where;
              // Cleared after the entry, so that only a beep from the commit counts.
              beeps = 0;
              if (commit == cmEnter) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
                QCoreApplication::sendEvent(r.edit, &press);
                QCoreApplication::sendEvent(r.edit, &release);
              } else if (commit == cmOK) {
                QPushButton *ok = nullptr;
                // The OK button is found by being the default one, which works across dialogs
                // without knowing their members.
                for (QPushButton *b : r.dialog->findChildren<QPushButton *>())
                  if (b->isDefault()) ok = b;
                ASSERT_TRUE(ok) << where;
                ok->click();
              } else {
                // The event goes straight to the field, so leaving is tested without another
                // widget having to take the focus.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(r.edit, &out);
              }
              QCoreApplication::processEvents();
              if (t.number) {
                Extended x = t.value;
                // Limited first, then rounded for whole-number fields. The trigger level turns 1.5
                // into 0.1, and the voltmeter hysteresis, starting at 1, turns 0.5 into 1.
                x = std::clamp(x, r.edit->MinValue(), r.edit->MaxValue());
                if (r.edit->TypeOfNumber() == tnLongInteger) x = Extended(Round(x));
                EXPECT_EQ(r.edit->Value(), x) << where;
              } else {
                // After a refusal the dialog stays open, the text stays to be mended, the reason
                // is in the current language and at least one beep has sounded.
                EXPECT_TRUE(r.dialog->isVisible()) << where;
                EXPECT_EQ(r.edit->text().toStdString(), t.shown) << where;
                EXPECT_EQ(r.edit->RefusalText(), why) << where;
                EXPECT_GE(beeps, 1) << where;
                EXPECT_EQ(r.edit->Value(), valueBefore) << where;
                // For the display settings this stores the page again with the bad text still in
                // the field, so it also shows that storing takes nothing from it.
                EXPECT_EQ(r.used(), before) << where;
              }
              // Accepted numbers may have closed the dialog already; the refused ones are still
              // up, and the program's own dialogs must be down before the next opening.
              r.dialog->hide();
            }
      }
    }
    m.ChangeLanguage(lEnglish);
  });
  SetBeepHook(oldHook);
}
