// The big readout of one voltmeter display: digits with a calculation
// caption, a channel caption, a units caption and a relative-measuring mark
// laid out around them, in three preset sizes or freely.
#pragma once

#include <QFrame>

#include "controls/DigitFloat.h"
#include "controls/MouseEvents.h"

class QLabel;

// The presets stand for 182x49, 237x69 and 300x89 with digit widths 15, 22 and 30; sCustom keeps
// the current width and digit width as long as the units fit.
enum TSizes : uint8_t { sSmall, sMedium, sLarge, sCustom };

class TVoltDisplay : public QFrame {
  Q_OBJECT
 public:
  explicit TVoltDisplay(QWidget *parent = nullptr);
  ~TVoltDisplay() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  void SetEnabled(bool b);
  QString CalculationCaption() const;
  void SetCalculationCaption(const QString &s);
  QString MeasurementCaption() const;
  void SetMeasurementCaption(const QString &s);
  QString UnitsCaption() const;
  void SetUnitsCaption(const QString &s);
  QString RelMeasCaption() const;
  void SetRelMeasCaption(const QString &s);
  Extended DigitValue() const { return Digits->Value(); }
  void SetDigitValue(Extended x);
  QString DigitText() const { return Digits->Text(); }
  void SetDigitText(const QString &s) { Digits->SetText(s); }
  TSizes Size() const { return FSize; }
  void SetSize(TSizes s);
  QString FontName() const { return FFontName; }
  void SetFontName(const QString &n);
  TDigitSettings *DigitSettings() const { return FSettings; }

  // A child of the frame. Layout sets its height and position, so values set from outside last
  // until the next layout.
  TDigitFloat *Digits;
  QLabel *CalculationLabel, *MeasurementLabel, *UnitsLabel, *RelMeasLabel;
  // Coordinates are relative to this frame, also for presses on the digits.
  TMouseEvent OnMouseDown;

  void Layout();

 protected:
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;

 private:
  void SetCaption(QLabel *l, const QString &s);
  void SettingsChanged();
  // Owned here and deleted in the destructor.
  TDigitSettings *FSettings;
  TSizes FSize = sCustom;
  QString FFontName = QStringLiteral("Arial");
  // Follows the background colour of the digits through SetColor and SettingsChanged.
  TColor FColor = clBlack;
  // True while Layout runs; nested calls return at once.
  bool FLayoutGuard = false;
};
