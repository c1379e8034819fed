// A number (or a short text) on a row of segment cells: a sign cell, up to 18
// digit cells and a decimal-point column, all scaled to the size given.
#pragma once

#include <QWidget>
#include <array>

#include "controls/MouseEvents.h"
#include "controls/Segments.h"
#include "shared/Rtl.h"

// The cells and dots are child widgets, so Qt deletes them with the display; a cell is deleted
// earlier only when the number of digits shrinks. At least one digit always stays before the
// decimal point, because the setters keep FAfter below FTotal.
class TDigitFloat : public QWidget {
  Q_OBJECT
 public:
  // With the sign cell this makes slots 1 to 19, the bound used by the loops over all cells.
  static constexpr int MaxDigits = 18;
  explicit TDigitFloat(QWidget *parent = nullptr);

  // The value last set, which can be slightly ahead of the digits drawn or hidden behind a text.
  Extended Value() const { return FValue; }
  void SetValue(Extended x);
  QString Text() const { return FText; }
  void SetText(const QString &t);
  int TotalNumberOfDigits() const { return FTotal; }
  void SetTotalNumberOfDigits(int v);
  int NumberOfDigitsAfterSeparator() const { return FAfter; }
  void SetNumberOfDigitsAfterSeparator(int v);
  bool EraseLeadingZeros() const { return FEraseLeadingZeros; }
  void SetEraseLeadingZeros(bool b);
  bool ShowPlusSign() const { return FShowPlusSign; }
  void SetShowPlusSign(bool b);
  int DigitWidth() const { return FDigitWidth; }
  void SetDigitWidth(int v);
  int DotRadius() const { return FAfter > 0 ? FDots->DotRadius() : 0; }
  void SetDotRadius(int v);
  TColor EnabledColor() const { return FCells[1]->EnabledColor(); }
  void SetEnabledColor(TColor c);
  TColor DisabledColor() const { return FCells[1]->DisabledColor(); }
  void SetDisabledColor(TColor c);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor c);
  // The fallback matters while the constructor makes cell 2: NewCell asks before that cell is
  // stored.
  bool SlashedZeros() const { return FCells[2] ? FCells[2]->SlashedZero() : true; }
  void SetSlashedZeros(bool b);
  int LineWidth() const { return FCells[2] ? FCells[2]->LineWidth() : 0; }
  void SetLineWidth(int v);
  void SetEnabled(bool b);
  void SetVisible(bool b);
  // Sizing as the original: the width rule, then the height rule.
  void SetWidth(int w);
  void SetHeight(int h);

  // Slot 1 is the sign cell, 2..TotalNumberOfDigits+1 the digits.
  TEightSegment *Cell(int slot) const { return slot >= 1 && slot <= 19 ? FCells[slot] : nullptr; }
  TDotsSegment *Dots() const { return FDots; }
  int CellWidth() const { return FW; }
  int Gap() const { return FG; }
  // The shown characters (blank for hidden cells), sign cell first.
  QString Shown() const;

  // Runs from SetValue alone; changes of text, format or size do not raise it.
  TNotifyEvent OnChange;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;

 private:
  // Slot 1 starts at 0 and each further slot adds a cell and a gap: with 15 and 4, slot 3 starts
  // at 38.
  int LeftOf(int slot) const { return (slot - 1) * (FW + FG); }
  TEightSegment *NewCell();
  void Fill();
  void FillFromValue();
  void FillFromText();
  void LayoutFromWidth(int W);
  void LayoutFromHeight(int H);
  void PlaceCells();

  // Index 0 stays unused. Slots 1 to FTotal + 1 are filled without holes and the rest are null, so
  // a loop may stop at the first null.
  std::array<TEightSegment *, 20> FCells{};
  TDotsSegment *FDots = nullptr;
  // FDrawnValue is the value at the last number fill. SetValue measures from it, not from FValue,
  // to decide on a redraw.
  Extended FValue = 0, FDrawnValue = 0;
  QString FText;
  // FTotal counts the digits on both sides of the point but not the sign cell; FAfter is the part
  // of them behind the point.
  int FTotal = 1, FAfter = 0;
  bool FEraseLeadingZeros = true, FShowPlusSign = false;
  int FDigitWidth = 15;
  int FW = 15, FG = 4;
  TColor FBackgroundColor = clBlack;
  // FLayoutGuard spans a whole sizing call and turns away nested ones. FResizeGuard covers just
  // the resize inside a layout, which the constructor needs because it calls LayoutFromWidth
  // without the other guard.
  bool FLayoutGuard = false, FResizeGuard = false;
};

// The format properties of one digit display as one object with its own
// change event, so that an owner can publish them together.
class TDigitSettings {
 public:
  // Keeps no copy of the settings, so changes made directly on the display show here too, though
  // without this object's event. The display is not owned, must not be null and has to outlive
  // this object.
  explicit TDigitSettings(TDigitFloat *display) : FDisplay(display) {}
  TColor BackgroundColor() const { return FDisplay->BackgroundColor(); }
  void SetBackgroundColor(TColor c) { Set(&TDigitFloat::BackgroundColor, &TDigitFloat::SetBackgroundColor, c); }
  int DigitWidth() const { return FDisplay->DigitWidth(); }
  void SetDigitWidth(int v) { Set(&TDigitFloat::DigitWidth, &TDigitFloat::SetDigitWidth, v); }
  TColor DisabledColor() const { return FDisplay->DisabledColor(); }
  void SetDisabledColor(TColor c) { Set(&TDigitFloat::DisabledColor, &TDigitFloat::SetDisabledColor, c); }
  int DotRadius() const { return FDisplay->DotRadius(); }
  void SetDotRadius(int v) { Set(&TDigitFloat::DotRadius, &TDigitFloat::SetDotRadius, v); }
  TColor EnabledColor() const { return FDisplay->EnabledColor(); }
  void SetEnabledColor(TColor c) { Set(&TDigitFloat::EnabledColor, &TDigitFloat::SetEnabledColor, c); }
  bool EraseLeadingZeros() const { return FDisplay->EraseLeadingZeros(); }
  void SetEraseLeadingZeros(bool b) { Set(&TDigitFloat::EraseLeadingZeros, &TDigitFloat::SetEraseLeadingZeros, b); }
  int NumberOfDigitsAfterSeparator() const { return FDisplay->NumberOfDigitsAfterSeparator(); }
  void SetNumberOfDigitsAfterSeparator(int v) {
    Set(&TDigitFloat::NumberOfDigitsAfterSeparator, &TDigitFloat::SetNumberOfDigitsAfterSeparator, v);
  }
  bool ShowPlusSign() const { return FDisplay->ShowPlusSign(); }
  void SetShowPlusSign(bool b) { Set(&TDigitFloat::ShowPlusSign, &TDigitFloat::SetShowPlusSign, b); }
  bool SlashedZeros() const { return FDisplay->SlashedZeros(); }
  void SetSlashedZeros(bool b) { Set(&TDigitFloat::SlashedZeros, &TDigitFloat::SetSlashedZeros, b); }
  int TotalNumberOfDigits() const { return FDisplay->TotalNumberOfDigits(); }
  void SetTotalNumberOfDigits(int v) { Set(&TDigitFloat::TotalNumberOfDigits, &TDigitFloat::SetTotalNumberOfDigits, v); }

  std::function<void(TDigitSettings *Sender)> OnChange;

 private:
  // Compares with the display's present value first, so setting the same value again raises no
  // event. The event follows the setter, so a handler should read the result back: asking for 20
  // digits leaves 18.
  template <class T, class G, class S>
  void Set(G get, S set, T v) {
    if ((FDisplay->*get)() == v) return;
    (FDisplay->*set)(v);
    if (OnChange) OnChange(this);
  }
  TDigitFloat *FDisplay;
};
