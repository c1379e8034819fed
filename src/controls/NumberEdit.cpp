#include "controls/NumberEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

#include <QKeyEvent>
#include <cmath>
#include <utility>

#include "controls/Beep.h"

namespace {
constexpr Extended kTolerance = 1e-18L;
constexpr Extended kForce = 2e-18L;
constexpr Extended kEnterFallback = 0.00001L;
constexpr Extended kLongMax = 2147483647.0L;
constexpr Extended kLongMin = -2147483647.0L;
constexpr Extended kExtMax = 1.1e4931L;
constexpr Extended kExtMin = -1.1e4932L;
}  // namespace

TNumberEdit::TNumberEdit(QWidget *parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { TextEdited(); });
  FShowing = true;
  setText(QStringLiteral("0"));
  FShowing = false;
}

void TNumberEdit::Change() {
  if (OnChange) OnChange(this);
}

void TNumberEdit::TextEdited() {
  if (FShowing) {
    Change();
    return;
  }
  // Any other change of the text is the user's (typed, pasted, cut, undone):
  // the value follows it within the bounds, and the owner's answer leaves it.
  if (!FTyping) FEntryStartValue = FValue;
  FTyping = true;
  Extended x;
  if (HoldsTwoDecimalMarks()) FValue = FEntryStartValue;  // no number: nothing read from it is used
  else if (ReadText(x)) FValue = Limited(x);
  ++FAnswering;
  Change();
  --FAnswering;
}

Extended TNumberEdit::Limited(Extended x) const {
  Extended v = x;
  if (x < FMinValue - kTolerance || x > FMaxValue + kTolerance) {
    if (FWhenInvalidNumber == tnNearestRange) v = x < FMinValue - kTolerance ? FMinValue : FMaxValue;
    else v = FLastAccepted;
  }
  if (FTypeOfNumber == tnLongInteger) v = Extended(Round(v));
  if (v == 0) v = 0;  // a typed "-0" is no negative value
  return v;
}

bool TNumberEdit::ReadText(Extended &x) const {
  if (HoldsTwoDecimalMarks()) return false;
  // A comma kept as typed, its companion mark deleted, is the decimal mark.
  const std::string t = QString(text()).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
  if (TryStrToFloat(t, x)) return true;
  if (!IsFloatText(t)) return false;
  // Too large for any real: the largest, which the range then cuts down.
  x = TrimBlanks(t).front() == '-' ? -HUGE_VALL : HUGE_VALL;
  return true;
}

QString TNumberEdit::ValueText() const {
  if (FTypeOfNumber == tnLongInteger) return QString::number(qlonglong(Round(FValue)));
  if (FNumberOfDigits > 0) return QString::fromStdString(FloatToStrFixed(FValue, FNumberOfDigits));
  return QString::fromStdString(FloatToStr(FValue));
}

void TNumberEdit::ShowValue() {
  if (!parentWidget()) return;
  int caret = cursorPosition();
  FShowing = true;
  setText(ValueText());
  FShowing = false;
  setCursorPosition(caret);
}

void TNumberEdit::SetValue(Extended x) {
  const Extended before = FValue;
  if (x != FValue) {
    if (x >= FMinValue - kTolerance && x <= FMaxValue + kTolerance) {
      FValue = FTypeOfNumber == tnExtended ? x : Extended(Round(x));
    } else {
      if (FWhenInvalidNumber == tnNearestRange) {
        FValue = x < FMinValue - kTolerance ? FMinValue : FMaxValue;
      } else {
        FValue = FLastAccepted;
      }
      if (FTypeOfNumber == tnLongInteger) FValue = Extended(Round(FValue));
      ControlBeep();
    }
  }
  // The owner answering the user's change, or a value equal to the one the
  // entry gives while the user is in the field, leaves the text being typed;
  // another value replaces it.
  const bool keepText = FTyping && (FAnswering > 0 || (FValue == before && hasFocus()));
  if (!keepText) {
    FTyping = false;
    ShowValue();
  }
  FLastAccepted = FValue;
  if (!FLeaving && FAnswering == 0) Change();
}

void TNumberEdit::SetMaxValue(Extended x) {
  if (x == FMaxValue) return;
  if (FTypeOfNumber == tnLongInteger) {
    if (x > kLongMax) return;
    FMaxValue = Extended(Round(x));
  } else {
    if (x > kExtMax) return;
    FMaxValue = x;
  }
  if (FValue > FMaxValue) SetValue(FMaxValue);
}

void TNumberEdit::SetMinValue(Extended x) {
  if (x == FMinValue) return;
  if (FTypeOfNumber == tnLongInteger) {
    if (x < kLongMin) return;
    FMinValue = Extended(Round(x));
  } else {
    if (x < kExtMin) return;
    FMinValue = x;
  }
  if (FValue < FMinValue) SetValue(FMinValue);
}

void TNumberEdit::SetTypeOfNumber(TypeOfNum t) {
  if (t == FTypeOfNumber) return;
  FTypeOfNumber = t;
  if (t != tnLongInteger) return;
  FNumberOfDigits = 0;
  SetMinValue(FMinValue < kLongMin ? kLongMin : Extended(Round(FMinValue)));
  SetMaxValue(FMaxValue > kLongMax ? kLongMax : Extended(Round(FMaxValue)));
  FValue = Extended(Round(FValue));
  FShowing = true;
  setText(QString::number(qlonglong(Round(FValue))));
  FShowing = false;
}

void TNumberEdit::SetNumberOfDigits(int n) {
  if (n == FNumberOfDigits || n >= 19 || n < 0 || FTypeOfNumber == tnLongInteger) return;
  FNumberOfDigits = uint8_t(n);
  if (FTyping) return;  // shown so once the entry is completed
  FShowing = true;
  setText(ValueText());
  FShowing = false;
}

void TNumberEdit::KeyPress(QChar ch) {
  if (isReadOnly()) {
    Refuse();
    return;
  }
  // A comma is the decimal mark in every language: the fields know no
  // thousands separator, and dropping it would turn "-0,5" into -5.
  const QChar typedCh = ch;
  if (ch == QLatin1Char(',')) ch = QLatin1Char('.');
  const char16_t c = ch.unicode();
  const bool accepted = c == 8 || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
                        c == 'E' || c == 'e';
  if (!accepted) {
    if (c != '\r' && c != '\n') Refuse();
  } else {
    if (hasSelectedText()) del();
    QString t = text();
    const int caret = cursorPosition();
    const int ePos = t.indexOf(QLatin1Char('E'));
    auto put = [&](const QString &nt, int nc) {
      setText(nt);
      setCursorPosition(nc);
    };
    auto isSign = [](QChar q) { return q == QLatin1Char('+') || q == QLatin1Char('-'); };
    if (c == '+' || c == '-') {
      if (t.isEmpty()) {
        put(QString(ch), 1);
      } else if (caret == 0) {
        if (!isSign(t[0])) put(QString(ch) + t, 1);
      } else if (caret < t.size() && isSign(t[caret])) {
        // dropped
      } else if (t[caret - 1] == QLatin1Char('E') || t[caret - 1] == QLatin1Char('e')) {
        if (caret - 1 == ePos) {
          put(t.left(caret) + ch + t.mid(caret), caret + 1);
        } else {
          Refuse();
        }
      }
    } else if (c == 'E' || c == 'e') {
      if (t.contains(QLatin1Char('E'), Qt::CaseInsensitive) || t.indexOf(QLatin1Char('.'), caret) >= 0 ||
          t.indexOf(QLatin1Char(','), caret) >= 0) {
        Refuse();
      } else if (caret >= 2 || (caret == 1 && !isSign(t[0]))) {
        put(t.left(caret) + QLatin1Char('E') + t.mid(caret), caret + 1);
      } else if (t.isEmpty()) {
        put(QStringLiteral("1E"), 2);
      } else {
        Refuse();
      }
    } else if (c == '.') {
      if ((ePos >= 0 && caret > ePos) || FTypeOfNumber == tnLongInteger) {
        Refuse();
      } else if (t.contains(QLatin1Char('.')) || t.contains(QLatin1Char(','))) {
        // Kept as typed and said why: dropped, the mark made "1.234,5" read
        // 1.2345. The text is no number until the user mends it, and no use
        // of the field takes it (RefuseEntry).
        put(t.left(caret) + typedCh + t.mid(caret), caret + 1);
        Warn(sTwoDecimalMarksText);
      } else if (caret >= t.size()) {
        put(t.isEmpty() ? QStringLiteral("0.") : t + QLatin1Char('.'), t.isEmpty() ? 2 : t.size() + 1);
      } else {
        put(t.left(caret) + QLatin1Char('.') + t.mid(caret), caret + 1);
      }
    } else if (c == 8) {
      backspace();
    } else {
      insert(QString(ch));
    }
  }
  // The value follows each change of the text (TextEdited); a key that left
  // the text as it was leaves the value too.
}

void TNumberEdit::Refuse(const QString &why) {
  FRefused = true;
  Warn(why);
}

void TNumberEdit::Warn(const QString &why) {
  FRefusalText = why;
  if (FPasting) return;
  ControlBeep();
  if (!why.isEmpty()) QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
}

bool TNumberEdit::HoldsTwoDecimalMarks() const {
  return text().count(QLatin1Char('.')) + text().count(QLatin1Char(',')) > 1;
}

bool TNumberEdit::RefuseEntry() {
  if (!HoldsTwoDecimalMarks()) return false;
  Warn(sTwoDecimalMarksText);
  return true;
}

bool TNumberEdit::RefuseEntriesIn(QWidget *window) {
  for (TNumberEdit *e : window->findChildren<TNumberEdit *>()) {
    if (!e->isEnabled() || !e->RefuseEntry()) continue;
    e->setFocus();
    return true;
  }
  return false;
}

void TNumberEdit::Paste(const QString &pasted) {
  if (isReadOnly()) {
    ControlBeep();
    return;
  }
  // Pasted text goes through the keystroke filter as if typed; when the
  // filter would refuse any of it, nothing of it is taken.
  const QString oldText = text();
  const int oldCaret = cursorPosition();
  const int selStart = selectionStart(), selLength = selectedText().size();
  const Extended oldValue = FValue;
  const bool oldTyping = FTyping;
  FPasting = true;
  FRefused = false;
  FRefusalText.clear();
  for (QChar ch : pasted) {
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) continue;
    KeyPress(ch);
    if (FRefused) break;
  }
  FPasting = false;
  if (FRefused) {
    FShowing = true;
    setText(oldText);
    FShowing = false;
    if (selStart >= 0)
      setSelection(selStart, selLength);
    else
      setCursorPosition(oldCaret);
    FValue = oldValue;
    FTyping = oldTyping;
    ++FAnswering;
    Change();
    --FAnswering;
    ControlBeep();
    if (!FRefusalText.isEmpty()) QToolTip::showText(mapToGlobal(QPoint(0, height())), FRefusalText, this);
    return;
  }
  if (HoldsTwoDecimalMarks()) Warn(sTwoDecimalMarksText);  // taken, but no number yet
  ++FAnswering;
  Change();
  --FAnswering;
}

void TNumberEdit::contextMenuEvent(QContextMenuEvent *e) {
  QMenu *menu = createStandardContextMenu();
  for (QAction *a : menu->actions())
    if (a->objectName() == QLatin1String("edit-paste")) {
      a->disconnect();
      connect(a, &QAction::triggered, this, [this] { Paste(QGuiApplication::clipboard()->text()); });
    }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
}

void TNumberEdit::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() == Qt::MiddleButton) {
    if (QGuiApplication::clipboard()->supportsSelection())
      Paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
    return;
  }
  QLineEdit::mouseReleaseEvent(e);
}

void TNumberEdit::dropEvent(QDropEvent *e) {
  if (e->mimeData()->hasText()) {
    e->acceptProposedAction();
    Paste(e->mimeData()->text());
  } else {
    e->ignore();
  }
}

void TNumberEdit::KeyRelease(int key) {
  if (isReadOnly() || !parentWidget()) return;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && RefuseEntry()) return;
  // Only a text the user has typed is read: the shown text of a value set
  // from elsewhere holds fewer digits than the value.
  Extended x = FValue;
  const bool ok = FTyping ? ReadText(x) : true;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    FTyping = false;
    FValue = FMinValue - kForce;
    if (ok) {
      SetValue(x);
      selectAll();
      Change();
    } else {
      SetValue(FValue + kEnterFallback);
    }
  } else if (FTyping && ok) {
    FValue = Limited(x);
    ++FAnswering;
    Change();
    --FAnswering;
  }
}

void TNumberEdit::Leave() {
  if (RefuseEntry()) {
    // The text stays the user's to mend; the value stays the one in effect.
  } else if (parentWidget()) {
    FLeaving = true;
    Extended x = FValue;
    const bool ok = FTyping ? ReadText(x) : true;
    FTyping = false;
    const Extended old = FValue;
    FValue = FMinValue - kForce;
    if (ok) {
      SetValue(x);
      selectAll();
    } else {
      SetValue(old);
      ControlBeep();
    }
    FLeaving = false;
  }
  Change();
}

void TNumberEdit::keyPressEvent(QKeyEvent *e) {
  if (OnKeyDown && OnKeyDown(e->key())) return;
  if (e->matches(QKeySequence::Paste)) {
    Paste(QGuiApplication::clipboard()->text());
    return;
  }
  const QString t = e->text();
  // The numeric pad's decimal key is the decimal point whatever the keyboard
  // layout prints on it (a comma in German).
  if ((e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Comma || e->key() == Qt::Key_Period)) {
    KeyPress(QLatin1Char('.'));
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    KeyPress(QChar(8));
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // The entry is completed at once, and the key goes on to the dialog,
    // whose default button confirms the value just validated.
    if (!e->isAutoRepeat()) {
      KeyRelease(e->key());
      FEnterDone = true;
    }
    // A refused entry keeps the dialog open.
    if (HoldsTwoDecimalMarks()) e->accept();
    else e->ignore();
    return;
  }
  if (t.size() == 1 && t[0].isPrint()) {
    KeyPress(t[0]);
    return;
  }
  QLineEdit::keyPressEvent(e);  // caret movement, delete and the like
}

void TNumberEdit::keyReleaseEvent(QKeyEvent *e) {
  if (e->isAutoRepeat()) return;
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && std::exchange(FEnterDone, false)) return;
  KeyRelease(e->key());
}

void TNumberEdit::focusOutEvent(QFocusEvent *e) {
  QLineEdit::focusOutEvent(e);
  Leave();
}
