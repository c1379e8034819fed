// A number edit with an up/down button that steps the value through
// NumberOfSteps equal steps of its range; Up and Down keys do the same.
#pragma once

#include <QWidget>

#include "controls/NumberEdit.h"

class QToolButton;

// The up/down button pair beside the edit.
class TSpinButton : public QWidget {
  Q_OBJECT
 public:
  explicit TSpinButton(QWidget *parent = nullptr);
  std::function<void()> OnUpClick, OnDownClick;
  QToolButton *UpButton, *DownButton;

 protected:
  void resizeEvent(QResizeEvent *e) override;
};

class TSpinNumberEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TSpinNumberEdit(QWidget *parent = nullptr);

  TNumberEdit *Edit;
  TSpinButton *SpinButton;

  Extended MaxValue() const { return Edit->MaxValue(); }
  void SetMaxValue(Extended x) { Edit->SetMaxValue(x); }
  Extended MinValue() const { return Edit->MinValue(); }
  void SetMinValue(Extended x) { Edit->SetMinValue(x); }
  Extended Value() const { return Edit->Value(); }
  void SetValue(Extended x) { Edit->SetValue(x); }
  TypeOfNum TypeOfNumber() const { return Edit->TypeOfNumber(); }
  void SetTypeOfNumber(TypeOfNum t) { Edit->SetTypeOfNumber(t); }
  uint8_t NumberOfDigits() const { return Edit->NumberOfDigits(); }
  void SetNumberOfDigits(int n) { Edit->SetNumberOfDigits(n); }
  TypeOfInvalidNumber WhenInvalidNumber() const { return Edit->WhenInvalidNumber(); }
  void SetWhenInvalidNumber(TypeOfInvalidNumber w) { Edit->SetWhenInvalidNumber(w); }
  bool ReadOnly() const { return Edit->isReadOnly(); }
  void SetReadOnly(bool b) { Edit->setReadOnly(b); }
  int MaxLength() const { return Edit->maxLength(); }
  void SetMaxLength(int n) { Edit->setMaxLength(n); }
  int SelStart() const { return Edit->selectionStart() >= 0 ? Edit->selectionStart() : Edit->cursorPosition(); }
  void SetSelStart(int n) { Edit->setCursorPosition(n); }
  int SelLength() const { return int(Edit->selectedText().size()); }
  QString SelText() const { return Edit->selectedText(); }

  int32_t NumberOfSteps() const { return FNumberOfSteps; }
  void SetNumberOfSteps(int32_t n) { if (n >= 1) FNumberOfSteps = n; }
  bool SpinnerVisible() const { return !SpinButton->isHidden(); }
  void SetSpinnerVisible(bool b) { SpinButton->setVisible(b); }
  // Visibility of the inner edit only; showing it also focuses it.
  bool Visible() const { return !Edit->isHidden(); }
  void SetVisible(bool b);
  // Enables or disables the edit and the button together.
  void SetEnabled(bool b);

  void SelectAll();
  void SetFocus();
  void StepUp();
  void StepDown();

  TNotifyEvent OnChange;

 protected:
  void resizeEvent(QResizeEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;

 private:
  void Step(bool up);
  int32_t FNumberOfSteps = 1;
};
