// A comment memo: a shape with centred text lines and an optional pointer
// line to a point of the signal. Not a window: it paints itself on the paint
// box it is given and answers hit tests by drawing into an off-screen image.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "controls/ControlTypes.h"
#include "shared/KeyTable.h"

class TIniFile;

// Bounds of the values a memo takes from a file: places and sizes within the
// screen's 16-bit range, a pointer no longer than a large screen is wide.
namespace MemoLimits {
constexpr int Coordinate = 32767;
constexpr int LineExtent = 8192;
constexpr int Lines = 256;
}  // namespace MemoLimits

// Every key of the comment labels' sections in settings and data files: the
// screen size they were placed on, in each trace window's section, and each
// label's own section (the window's memo prefix and the label's number).
TKeyTable CommentMemoKeys();

class QImage;
class QMenu;
class QPainter;

enum TEndPointShape : uint8_t { epsNone, epsCircle, epsSquare, epsTriangle, epsArrow };
enum TStartPoint : uint8_t { spNone, spLeft, spTop, spRight, spBottom };
enum TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

struct TMemoPen {
  TColor Color = clBlack;
  int Width = 1;
  Qt::PenStyle Style = Qt::SolidLine;
  bool operator==(const TMemoPen &) const = default;
};

struct TMemoBrush {
  TColor Color = clWhite;
  Qt::BrushStyle Style = Qt::SolidPattern;
  bool operator==(const TMemoBrush &) const = default;
};

struct TMemoFont {
  QString Name = QStringLiteral("Arial");
  int Size = 8;
  TColor Color = clWindowText;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  bool operator==(const TMemoFont &) const = default;
  QFont ToQFont() const;
};

class TCommentMemo : public QObject {
  Q_OBJECT
 public:
  explicit TCommentMemo(QObject *owner = nullptr);

  QStringList Caption() const { return FCaption; }
  void SetCaption(const QStringList &lines);
  void ClearLines() { SetCaption({}); }
  void AddLine(const QString &line);
  QWidget *DrawingCanvas() const { return FCanvas; }
  void SetDrawingCanvas(QWidget *w);
  bool DrawIndicator() const { return FDrawIndicator; }
  void SetDrawIndicator(bool b) { FDrawIndicator = b; }
  TEndPointShape EndPointShape() const { return FEndPointShape; }
  void SetEndPointShape(TEndPointShape e);
  TMemoFont Font() const { return FFont; }
  void SetFont(const TMemoFont &f);
  TMemoBrush LineBrush() const { return FLineBrush; }
  void SetLineBrush(const TMemoBrush &b) { FLineBrush = b; }
  TMemoPen LinePen() const { return FLinePen; }
  void SetLinePen(const TMemoPen &p) { FLinePen = p; }
  TMemoBrush ShapeBrush() const { return FShapeBrush; }
  void SetShapeBrush(const TMemoBrush &b) { FShapeBrush = b; }
  TMemoPen ShapePen() const { return FShapePen; }
  void SetShapePen(const TMemoPen &p) { FShapePen = p; }
  TStartPoint LineStartPoint() const { return FLineStartPoint; }
  void SetLineStartPoint(TStartPoint s);
  int LineLeft() const { return FLineLeft; }
  int LineTop() const { return FLineTop; }
  int LineWidth() const { return FLineWidth; }
  virtual void SetLineWidth(int v);
  int LineHeight() const { return FLineHeight; }
  virtual void SetLineHeight(int v);
  QMenu *PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu *m) { FPopupMenu = m; }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType s);
  int ShapeLeft() const { return FShapeLeft; }
  virtual void SetShapeLeft(int v);
  int ShapeTop() const { return FShapeTop; }
  virtual void SetShapeTop(int v);
  int ShapeWidth() const { return FShapeWidth; }
  void SetShapeWidth(int v);
  int ShapeHeight() const { return FShapeHeight; }
  void SetShapeHeight(int v);
  bool Visible() const { return FVisible; }
  void SetVisible(bool b) { FVisible = b; }
  // 1-based index of the widest text line, 0 when not known.
  uint16_t WidestLine() const { return FLongestLine; }

  TNotifyEvent OnPosChanged;

  // Asks the paint box for a repaint.
  void Paint();
  // Draws the memo (when visible and on a paint box).
  void PaintOn(QPainter &p);
  // 0 nothing, 1 the shape, its text or corner mark, 2 the pointer or its end.
  int HitTest(int X, int Y);
  void SetHitBitmap(QImage *bitmap) { FHitBitmap = bitmap; }
  QImage *HitBitmap() const { return FHitBitmap; }
  virtual void CopyFrom(const TCommentMemo &source);
  void DoPosChanged();

  // Settings sections (one section per memo).
  void WriteCompactToIniFile(const std::string &fileName, const std::string &section) const;
  void WriteCompactToIni(TIniFile &ini, const std::string &section) const;
  bool ReadCompactFromIniFile(const std::string &fileName, const std::string &section);
  // Values from the file are clamped to what the screen can hold (MemoLimits).
  virtual bool ReadCompactFromIni(const TIniFile &ini, const std::string &section);

  // Changes that come from outside a setter (direct stores in the readers).
  void StoreShape(TShapeType s) { FShape = s; }
  void StoreEndPointShape(TEndPointShape e) { FEndPointShape = e; }

 protected:
  void UpdateLineStart();
  void CaptionChanged();
  void AutoSize();
  void DrawShapeAndText(QPainter &p, bool hit);
  void DrawPointer(QPainter &p);
  void DrawIndicatorMark(QPainter &p, bool hit);

  QStringList FCaption;
  QPointer<QWidget> FCanvas;
  bool FDrawIndicator = false;
  TEndPointShape FEndPointShape = epsNone;
  TMemoFont FFont;
  TMemoBrush FLineBrush, FShapeBrush;
  TMemoPen FLinePen, FShapePen;
  TStartPoint FLineStartPoint = spNone;
  int FLineLeft = 0, FLineTop = 0, FLineWidth = 0, FLineHeight = 0;
  QMenu *FPopupMenu = nullptr;
  TShapeType FShape = stRectangle;
  int FShapeLeft = 0, FShapeTop = 0, FShapeWidth = 20, FShapeHeight = 20;
  bool FVisible = false;
  QImage *FHitBitmap = nullptr;
  uint16_t FLongestLine = 0;
};
