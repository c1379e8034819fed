// Round indicator lamp: a coloured body with a highlight spot inside a ring.
#pragma once

#include <QWidget>

#include "controls/ControlTypes.h"

// Lamp widget that keeps itself square. FBodyColor repeats the enabled or disabled colour that FOn
// selects, so code changing any of those three must keep it in step.
class TLed : public QWidget {
  Q_OBJECT
 public:
  explicit TLed(QWidget *parent = nullptr);

  bool bLedOn() const { return FOn; }
  void SetLedOn(bool b);
  TColor EnabledColor() const { return FEnabledColor; }
  void SetEnabledColor(TColor c);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor c);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor c);
  TColor BorderShadowColor() const { return FBorderShadowColor; }
  void SetBorderShadowColor(TColor c);
  TColor LedBlinkColor() const { return FSpotColor; }
  void SetLedBlinkColor(TColor c);
  int RingWidth() const { return FRingWidth; }
  void SetRingWidth(int r);
  // SetWidth and SetHeight both change the two sides together, and sizes below 8 are ignored.
  void SetWidth(int w);
  void SetHeight(int h);

  TColor BodyColor() const { return FBodyColor; }
  QRect BodyRect() const { return FBody; }
  QRect SpotRect() const { return FSpot; }

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  void PlaceShapes();
  bool FOn = true;
  TColor FEnabledColor = clYellow, FDisabledColor = clTeal, FBorderColor = clGray;
  TColor FBorderShadowColor = clSilver, FSpotColor = clSilver, FBodyColor = clYellow;
  // -1 takes a quarter of the width as margin, 0 leaves out the ring, and positive values are
  // pixels.
  int FRingWidth = -1;
  QRect FBody, FSpot;
  // Set while the widget resizes itself.
  bool FSizing = false;
};
