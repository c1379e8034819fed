// Numeric entry field: keystrokes are filtered to the characters of a decimal
// number, and always shown with '.'. While the user types, the text is his:
// the value follows it within the bounds on every change, and an owner that
// answers the change with that value (or its own reading of it) never
// rewrites the text. The text is formatted when the entry is completed (Enter
// or leaving the field) or a different value is set from elsewhere. Enter
// completes the entry and goes on to the dialog's default button. In a
// language whose decimal mark is a comma, a typed ',' is taken as '.'; the
// numeric pad's decimal key is '.' in every keyboard layout. A second
// decimal mark is kept as typed with a sentence saying why ("1.234,5" is no
// thousand): the text is the user's to mend, and every use of the entry
// (Enter, leaving the field, the dialog's OK) refuses it, saying so again.
#pragma once

#include <QLineEdit>

#include "controls/ControlTypes.h"
#include "shared/Rtl.h"

enum TypeOfNum : uint8_t { tnLongInteger, tnExtended };
enum TypeOfInvalidNumber : uint8_t { tnPreviousValue, tnNearestRange };

class TNumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TNumberEdit(QWidget *parent = nullptr);

  Extended MaxValue() const { return FMaxValue; }
  void SetMaxValue(Extended x);
  Extended MinValue() const { return FMinValue; }
  void SetMinValue(Extended x);
  TypeOfNum TypeOfNumber() const { return FTypeOfNumber; }
  void SetTypeOfNumber(TypeOfNum t);
  Extended Value() const { return FValue; }
  void SetValue(Extended x);
  uint8_t NumberOfDigits() const { return FNumberOfDigits; }
  void SetNumberOfDigits(int n);
  TypeOfInvalidNumber WhenInvalidNumber() const { return FWhenInvalidNumber; }
  void SetWhenInvalidNumber(TypeOfInvalidNumber w) { FWhenInvalidNumber = w; }
  // The published text always reads so; the shown number is text().
  QString Text() const { return QStringLiteral("Not valid"); }

  TNotifyEvent OnChange;
  // Called by the spin edit for its arrow keys before the filter sees them.
  std::function<bool(int key)> OnKeyDown;

  // The keystroke filter for one typed character (also used by keyPressEvent).
  void KeyPress(QChar ch);
  // Key release handling (Qt key code); Enter completes the entry.
  void KeyRelease(int key);
  // Leaving the field: validates the entry.
  void Leave();
  // Ends an entry being typed without reading it, so that the next value set
  // is shown (the spin buttons step from the value in effect).
  void EndTyping() { FTyping = false; }
  // Whether the text is the user's entry, not yet completed.
  bool Typing() const { return FTyping; }
  // Text pasted at the caret (keys, context menu, middle button, drop):
  // taken only when the keystroke filter accepts every character of it.
  void Paste(const QString &text);

  // Whether the program's language writes its decimal mark as a comma; set
  // by the main window when it binds a language, for every number edit.
  static void SetDecimalComma(bool comma) { sDecimalComma = comma; }
  static bool DecimalComma() { return sDecimalComma; }
  // The sentence, in the program's language, that tells why a second
  // decimal mark is refused; set with the language, like the comma.
  static void SetTwoDecimalMarksText(const QString &text) { sTwoDecimalMarksText = text; }
  // Why the last refused key or paste was refused, when it says more than a
  // beep (empty otherwise); shown beside the field as it happens.
  const QString &RefusalText() const { return FRefusalText; }
  // Whether the text holds more than one decimal mark: no number.
  bool HoldsTwoDecimalMarks() const;
  // The gate of every use of the entry: when the text is no number, beeps,
  // says why and returns true; the text and value stay as they are.
  bool RefuseEntry();
  // The gate of a dialog's OK (or page change): refuses when any enabled
  // number field in the window holds no number, and puts the caret there.
  static bool RefuseEntriesIn(QWidget *window);

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void dropEvent(QDropEvent *e) override;

 private:
  void Change();
  void TextEdited();
  Extended Limited(Extended x) const;
  void Refuse(const QString &why = {});
  void Warn(const QString &why);
  void ShowValue();
  QString ValueText() const;
  bool ReadText(Extended &x) const;

  Extended FMaxValue = 0;
  Extended FMinValue = 0;
  TypeOfNum FTypeOfNumber = tnExtended;
  Extended FValue = 0;
  uint8_t FNumberOfDigits = 0;
  TypeOfInvalidNumber FWhenInvalidNumber = tnNearestRange;
  Extended FLastAccepted = 0;
  Extended FEntryStartValue = 0;  // the value in effect when the entry began
  bool FLeaving = false;
  bool FPasting = false, FRefused = false;
  bool FEnterDone = false;  // Enter completed the entry when pressed
  bool FShowing = false;    // the text being set is the value's own
  bool FTyping = false;     // the text is the user's entry since its last completion
  int FAnswering = 0;       // the owner is answering a change the user made
  QString FRefusalText;
  static inline bool sDecimalComma = false;
  static inline QString sTwoDecimalMarksText;
};
