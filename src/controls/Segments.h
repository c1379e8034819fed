// One character cell of a segment display: seven segments with an optional
// arrow, an eight-segment variant with a vertical middle bar, and the narrow
// dots column between two characters.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "controls/ControlTypes.h"

enum TArrowType : uint8_t { atNone, atLeft, atRight };
enum DotPosition : uint8_t { dpBoth, dpBottom, dpTop, dpNone };

struct TSegmentGeometry {
  int lw, h, m, c;  // line width, half width, half height, middle line
};

class TSevenSegment : public QWidget {
  Q_OBJECT
 public:
  explicit TSevenSegment(QWidget *parent = nullptr);

  char Value() const { return FValue; }
  void SetValue(char v);
  // Segment i lit: 0..6 are a..g (7 is h of the eight-segment cell).
  bool Lit(int i) const { return FSeg[i]; }
  TColor EnabledColor() const { return FEnabledColor; }
  void SetEnabledColor(TColor c);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor c);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor c);
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int v);
  TArrowType Arrow() const { return FArrow; }
  virtual void SetArrow(TArrowType a) { FArrow = a; }
  int Width() const { return width(); }
  void SetWidth(int v);
  int Height() const { return height(); }
  void SetHeight(int v);

  TSegmentGeometry Geometry() const;
  // Corners of segment 0..6 (a..g) in cell pixels.
  std::vector<QPoint> SegmentPolygon(int i) const;
  // Arrow polygon (empty when none fits or no arrow is set).
  std::vector<QPoint> ArrowPolygon() const;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  virtual void ApplyValue();
  virtual void DrawSegments(QPainter &p);
  void DrawSeven(QPainter &p, bool withArrow);
  void DrawArrow(QPainter &p);
  QColor SegColor(bool lit) const;

  char FValue = '0';
  std::array<bool, 8> FSeg{};
  TColor FEnabledColor = clRed, FDisabledColor = clMaroon, FBackgroundColor = clBlack;
  int FLineWidth = 0;
  TArrowType FArrow = atNone;
  bool FSizing = false;
};

class TEightSegment : public TSevenSegment {
  Q_OBJECT
 public:
  explicit TEightSegment(QWidget *parent = nullptr);
  bool SlashedZero() const { return FSlashedZero; }
  void SetSlashedZero(bool b);
  void SetArrow(TArrowType a) override;
  // One polygon, or two around a lit middle segment.
  std::vector<std::vector<QPoint>> HPolygons() const;

 protected:
  void ApplyValue() override;
  void DrawSegments(QPainter &p) override;

 private:
  bool FSlashedZero = true;
};

class TDotsSegment : public QWidget {
  Q_OBJECT
 public:
  explicit TDotsSegment(QWidget *parent = nullptr);
  DotPosition Value() const { return FValue; }
  void SetValue(DotPosition v);
  int OffSet() const { return FOffSet; }
  void SetOffSet(int v);
  int DotRadius() const { return FDotRadius; }
  void SetDotRadius(int v);
  TColor EnabledColor() const { return FEnabledColor; }
  void SetEnabledColor(TColor c);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor c);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor c);
  void SetWidth(int v) { resize(std::max(v, 4), height()); }
  void SetHeight(int v) { resize(width(), std::max(v, 16)); }
  // Ellipse boxes (left, top, right, bottom) of the lower and upper dot.
  QRect LowerDot() const;
  QRect UpperDot() const;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;

 private:
  DotPosition FValue = dpBoth;
  int FOffSet = 0, FDotRadius = 0;
  TColor FEnabledColor = clRed, FDisabledColor = clMaroon, FBackgroundColor = clBlack;
};
