// Level bar filled in proportion to Value, with a plain colour or a picture
// from a BMP file, growing from either end or, with FullRange off, from zero.
#pragma once

#include <QImage>
#include <QWidget>

#include "controls/ControlTypes.h"
#include "shared/Rtl.h"

enum TOrientation : uint8_t { oHorizontal, oVertical };
enum TStartDrawing : uint8_t { sdLeftTop, sdRightBottom };
// In the unit's own namespace: ptPercentage is also a pre-trigger kind.
namespace Progress {
enum TProgressText : uint8_t { ptNone, ptReal, ptPercentage };
}
using Progress::TProgressText;

class TBitmapProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TBitmapProgressBar(QWidget *parent = nullptr);

  Extended Value() const { return FValue; }
  void SetValue(Extended x);
  Extended MinValue() const { return FMin; }
  void SetMinValue(Extended x);
  Extended MaxValue() const { return FMax; }
  void SetMaxValue(Extended x);
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor c);
  TColor NoFillColor() const { return FNoFillColor; }
  void SetNoFillColor(TColor c);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor c);
  bool DrawBorder() const { return FDrawBorder; }
  void SetDrawBorder(bool b);
  bool FullRange() const { return FFullRange; }
  void SetFullRange(bool b);
  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation o);
  TStartDrawing StartDrawing() const { return FStart; }
  void SetStartDrawing(TStartDrawing s);
  TProgressText ShowProgressText() const { return FShowText; }
  void SetShowProgressText(TProgressText t);
  int NumberOfRepetitions() const { return FRepetitions; }
  void SetNumberOfRepetitions(int v);
  QString Filename() const { return FFilename; }
  // False when the file cannot be read as a bitmap; the name stays stored and
  // the previous picture stays in use.
  bool SetFilename(const QString &name);
  QFont TextFont() const { return font(); }
  void SetTextFont(const QFont &f);

  // With FullRange off: the bar's two ends in pixels (after mirroring and
  // ordering), as painted.
  std::pair<int, int> BarEnds() const;
  // The text painted in the bar (empty when none).
  QString ProgressText() const;

  std::function<void(QObject *Sender)> OnClick;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;

 private:
  bool BuildPicture();
  Extended Fraction() const;
  Extended FValue = 0, FMin = 0, FMax = 0;
  TColor FFillColor = clBlue, FNoFillColor = clBtnFace, FBorderColor = clWindowText;
  bool FDrawBorder = true, FFullRange = true;
  TOrientation FOrientation = oHorizontal;
  TStartDrawing FStart = sdLeftTop;
  TProgressText FShowText = Progress::ptNone;
  int FRepetitions = 1;
  QString FFilename;
  QImage FSource, FPicture;
};
