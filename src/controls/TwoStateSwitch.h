// On/off lever switch with an optional lamp on the lever and a caption.
#pragma once

#include <QWidget>

#include "controls/ControlTypes.h"
#include "controls/MouseEvents.h"

// Interface of a two-state switch that is split into a label, a picture without logic of its own,
// and the switch that holds the state. The picture's two callbacks are filled by the switch, which
// does the drawing in DrawPicture. Focus changes only cause a repaint.
class QLabel;

enum CaptionPos : uint8_t { cpTop, cpRight, cpBottom, cpLeft };

class TSwitchPicture : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // Either callback may be left empty; the event then has no effect.
  std::function<void(QPainter &)> OnPaint;
  std::function<void(QMouseEvent *)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
};

class TTwoStateSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit TTwoStateSwitch(QWidget *parent = nullptr);

  bool pOn() const { return FOn; }
  void SetOn(bool b);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &s);
  // The caption as the label shows it ("&&" is one ampersand).
  QString ShownCaption() const;
  CaptionPos CaptionPosition() const { return FCaptionPos; }
  void SetCaptionPosition(CaptionPos p);
  bool DisplayLed() const { return FDisplayLed; }
  void SetDisplayLed(bool b);
  TColor LedColor() const { return FLedColor; }
  void SetLedColor(TColor c);
  void SetWidth(int w);
  void SetHeight(int h);
  // Not the same as QWidget::setEnabled: calling that one directly skips the recolouring of the
  // caption.
  void SetEnabled(bool b);
  void SetFont(const QFont &f);
  void Repaint();

  QLabel *Label;
  TSwitchPicture *Picture;
  TNotifyEvent OnOn, OnOff;
  TMouseEvent OnMouseDown;

  void DrawPicture(QPainter &p);

 protected:
  void resizeEvent(QResizeEvent *) override;
  void changeEvent(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void focusInEvent(QFocusEvent *) override { Repaint(); }
  void focusOutEvent(QFocusEvent *) override { Repaint(); }

 private:
  void LayoutParts();
  bool FOn = false;
  QString FCaption;
  // The caption with its ampersands reworked, each literal one still doubled; FCaption keeps the
  // text just as it was set, so Caption() returns it unchanged.
  QString FLabelText;
  CaptionPos FCaptionPos = cpTop;
  bool FDisplayLed = true;
  TColor FLedColor = clRed;
  // Set around the switch's own resize calls so that resizeEvent does not answer them.
  bool FSizing = false;
};
