// Numeric entry field: keystrokes are filtered to the characters of a decimal
// number, the value is kept within its bounds when the entry is completed
// (Enter or leaving the field) or set by code, and always shown with '.'.
// Enter completes the entry and goes on to the dialog's default button. In a
// language whose decimal mark is a comma, a typed ',' is taken as '.'.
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
  // Text pasted at the caret (keys, context menu, middle button, drop):
  // taken only when the keystroke filter accepts every character of it.
  void Paste(const QString &text);

  // Whether the program's language writes its decimal mark as a comma; set
  // by the main window when it binds a language, for every number edit.
  static void SetDecimalComma(bool comma) { sDecimalComma = comma; }
  static bool DecimalComma() { return sDecimalComma; }

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void dropEvent(QDropEvent *e) override;

 private:
  void Change();
  void Refuse();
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
  bool FLeaving = false;
  bool FPasting = false, FRefused = false;
  bool FEnterDone = false;  // Enter completed the entry when pressed
  static inline bool sDecimalComma = false;
};
