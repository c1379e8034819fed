/*
 * Keeps a comment box with a pointer line, draws it with a caller's painter and stores it in an
 * INI section. Most setters lead to UpdateLineStart, which ties the pointer to the shape, and to
 * AutoSize, which measures the caption and asks the canvas widget for a repaint, or to the
 * OnPosChanged callback. PaintOn and HitTest share the same drawing methods, so what can be
 * clicked follows what is seen. Without a canvas nothing is measured, painted or hit, but the
 * values can still be set, copied and saved.
 */
#include "controls/CommentMemo.h"


#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"

QFont TMemoFont::ToQFont() const {
  QFont f(Name);
  // Qt refuses point sizes of zero or less.
  f.setPointSize(Size > 0 ? Size : 8);
  f.setBold(Bold);
  f.setItalic(Italic);
  f.setUnderline(Underline);
  f.setStrikeOut(StrikeOut);
  return f;
}

TCommentMemo::TCommentMemo(QObject *owner) : QObject(owner) {}

void TCommentMemo::SetCaption(const QStringList &lines) {
  FCaption = lines;
  CaptionChanged();
}

void TCommentMemo::AddLine(const QString &line) {
  FCaption.append(line);
  CaptionChanged();
}

void TCommentMemo::SetDrawingCanvas(QWidget *w) { FCanvas = w; }

void TCommentMemo::SetEndPointShape(TEndPointShape e) {
  if (e == FEndPointShape) return;
  FEndPointShape = e;
  UpdateLineStart();
}

void TCommentMemo::SetFont(const TMemoFont &f) {
  if (f == FFont) return;
  FFont = f;
  AutoSize();
}

void TCommentMemo::SetLineStartPoint(TStartPoint s) {
  if (s == FLineStartPoint) {
    // The start depends on the shape's place as well, so it is worked out again even when the side
    // stays the same.
    UpdateLineStart();
    return;
  }
  FLineStartPoint = s;
  UpdateLineStart();
  AutoSize();
  DoPosChanged();
}

void TCommentMemo::SetLineWidth(int v) {
  if (v == FLineWidth) return;
  FLineWidth = v;
  DoPosChanged();
}

void TCommentMemo::SetLineHeight(int v) {
  if (v == FLineHeight) return;
  FLineHeight = v;
  DoPosChanged();
}

void TCommentMemo::SetShape(TShapeType s) {
  if (s == FShape) return;
  FShape = s;
  AutoSize();
}

void TCommentMemo::SetShapeLeft(int v) {
  if (v == FShapeLeft) return;
  FShapeLeft = v;
  // Done before the callback, so that the listener finds the pointer's start already moved along.
  UpdateLineStart();
  DoPosChanged();
}

void TCommentMemo::SetShapeTop(int v) {
  if (v == FShapeTop) return;
  FShapeTop = v;
  UpdateLineStart();
  DoPosChanged();
}

void TCommentMemo::SetShapeWidth(int v) {
  if (v == FShapeWidth) return;
  FShapeWidth = v;
  UpdateLineStart();
  // With a canvas, AutoSize replaces this width by one measured from the caption; only without a
  // canvas does the given width stay. The same holds for the height.
  AutoSize();
}

void TCommentMemo::SetShapeHeight(int v) {
  if (v == FShapeHeight) return;
  FShapeHeight = v;
  UpdateLineStart();
  AutoSize();
}

void TCommentMemo::DoPosChanged() {
  if (OnPosChanged) OnPosChanged(this);
}

// Puts the pointer's start at the middle of the chosen side. The shape is drawn to one less than
// its width and leaves out its right edge, so its last column is left + width - 2: a left of 10
// and a width of 50 give 58 for the right side and 34 for the middle of the top.
void TCommentMemo::UpdateLineStart() {
  switch (FLineStartPoint) {
    case spLeft:
      FLineLeft = FShapeLeft;
      FLineTop = FShapeTop + (FShapeHeight - 2) / 2;
      break;
    case spTop:
      FLineLeft = FShapeLeft + (FShapeWidth - 2) / 2;
      FLineTop = FShapeTop;
      break;
    case spRight:
      FLineLeft = FShapeLeft + FShapeWidth - 2;
      FLineTop = FShapeTop + (FShapeHeight - 2) / 2;
      break;
    case spBottom:
      FLineLeft = FShapeLeft + (FShapeWidth - 2) / 2;
      FLineTop = FShapeTop + FShapeHeight - 2;
      break;
    default:
      // With spNone the old start is left as it was, which CopyFrom has to allow for.
      break;
  }
}

void TCommentMemo::CaptionChanged() {
  // Counted from 1; 0 means that there is no caption or no canvas to measure for.
  FLongestLine = 0;
  if (FCanvas && !FCaption.isEmpty()) {
    const QFontMetrics fm(FFont.ToQFont());
    // Below any width, so that a caption of empty lines still selects its first line. Of equally
    // wide lines the first is kept.
    int best = -1;
    for (int i = 0; i < FCaption.size(); ++i) {
      const int w = fm.horizontalAdvance(FCaption[i]);
      if (w > best) {
        best = w;
        FLongestLine = uint16_t(i + 1);
      }
    }
  }
  AutoSize();
}

// Sizes the shape from the widest line and the number of lines, then adds room for the outline.
// With a pen of 1, a widest line of 100 and three lines in a font 14 high, W is 101 and H is 3 *
// 15 + 2 = 47; a rectangle takes 1.2 times both, giving 121 by 56. The position callback is not
// called from here.
void TCommentMemo::AutoSize() {
  if (!FCanvas) return;
  Extended W, H;
  if (FLongestLine > 0 && !FCaption.isEmpty() && FLongestLine <= FCaption.size()) {
    const QFontMetrics fm(FFont.ToQFont());
    W = fm.horizontalAdvance(FCaption[FLongestLine - 1]) + FShapePen.Width;
    H = 0;
    for (int i = 0; i < FCaption.size(); ++i) H += fm.height() + 1;  // height of "W" + line
    H += 2 * FShapePen.Width;
  } else {
    // The factors below still apply: an empty rectangle becomes 24 by 24, an empty ellipse 30 by
    // 24.
    W = H = 20;
  }
  switch (FShape) {
    case stRectangle:
    case stRoundRect: W *= 1.2L; H *= 1.2L; break;
    case stEllipse: W *= 1.5L; H *= 1.2L; break;
    default: break;
  }
  FShapeWidth = int(Round(W));
  FShapeHeight = int(Round(H));
  UpdateLineStart();
  Paint();
}

void TCommentMemo::Paint() {
  // Only requests a repaint; the drawing is done in PaintOn, with the painter its caller supplies.
  if (FVisible && FCanvas) FCanvas->update();
}

void TCommentMemo::PaintOn(QPainter &p) {
  if (!FVisible || !FCanvas) return;
  DrawShapeAndText(p, false);
  DrawPointer(p);
  // Last, because the mark inverts whatever is already painted under it.
  DrawIndicatorMark(p, false);
}

// With hit set, everything is drawn in black for HitTest, the outline 4 pixels wider so that a
// near miss still counts.
void TCommentMemo::DrawShapeAndText(QPainter &p, bool hit) {
  const QColor black(Qt::black);
  const QPen pen(hit ? black : ColorToQColor(FShapePen.Color), hit ? FShapePen.Width + 4 : FShapePen.Width,
                 FShapePen.Style);
  const QBrush brush(hit ? black : ColorToQColor(FShapeBrush.Color), FShapeBrush.Style);
  p.setPen(pen);
  p.setBrush(brush);
  // Q is the shorter side, used for squares and circles and for the rounding of corners; base is
  // the width in which the lines are centred.
  const int L = FShapeLeft, T = FShapeTop, Wd = FShapeWidth, Ht = FShapeHeight, Q = std::min(Wd, Ht);
  int base = 0;
  if (!(FShapeBrush.Style == Qt::NoBrush && FShapePen.Style == Qt::NoPen)) {
    switch (FShape) {
      case stRectangle: GdiRectangle(p, L, T, L + Wd - 1, T + Ht - 1); base = Wd; break;
      case stSquare: GdiRectangle(p, L, T, L + Q - 1, T + Q - 1); base = Q; break;
      case stRoundRect: GdiRoundRect(p, L, T, L + Wd - 1, T + Ht - 1, Q / 2, Q / 2); base = Wd; break;
      case stRoundSquare: GdiRoundRect(p, L, T, L + Q - 1, T + Q - 1, Q / 2, Q / 2); base = Q; break;
      case stEllipse: GdiEllipse(p, L, T, L + Wd - 1, T + Ht - 1); base = Wd; break;
      case stCircle: GdiEllipse(p, L, T, L + Q - 1, T + Q - 1); base = Q; break;
      default: break;
    }
  }
  if (FCaption.isEmpty()) return;
  const QFont font = FFont.ToQFont();
  const QFontMetrics fm(font);
  p.setFont(font);
  p.setPen(hit ? black : ColorToQColor(FFont.Color));
  if (FShapeBrush.Style != Qt::NoBrush) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(hit ? black : ColorToQColor(FShapeBrush.Color));
  }
  // Centres the block of lines in the height: 56 with three lines of 15 leaves 11, so the text
  // starts 5 below the top.
  int y = (Ht - FCaption.size() * (fm.height() + 1)) / 2;
  for (const QString &line : FCaption) {
    const int x = L + (base - fm.horizontalAdvance(line)) / 2;
    if (hit) {
      // A solid block in place of the letters, so that a click between their strokes also hits.
      p.fillRect(x, T + y, fm.horizontalAdvance(line), fm.height(), black);
    } else {
      p.drawText(x, T + y + fm.ascent(), line);
    }
    y += fm.height() + 1;
  }
  // Put back so that later drawing with the same painter does not fill its gaps.
  p.setBackgroundMode(Qt::TransparentMode);
}

// Uses the pen and brush already set on the painter, so a caller has to prepare them, as HitTest
// does. The line pen's width only scales the end mark here.
void TCommentMemo::DrawPointer(QPainter &p) {
  if (FLineStartPoint == spNone) return;
  const int w = FLinePen.Width, Ex = FLineLeft + FLineWidth, Ey = FLineTop + FLineHeight;
  // Drawn from the tip towards the shape, since a thin line leaves out its last pixel: the gap
  // then falls at the shape and not at the tip.
  GdiLine(p, Ex, Ey, FLineLeft, FLineTop);
  switch (FEndPointShape) {
    case epsCircle: GdiEllipse(p, Ex - 4 * w, Ey - 4 * w, Ex + 4 * w, Ey + 4 * w); break;
    case epsSquare: GdiRectangle(p, Ex - 4 * w, Ey - 4 * w, Ex + 4 * w, Ey + 4 * w); break;
    case epsTriangle: GdiPolygon(p, {{Ex, Ey - 4 * w}, {Ex - 4 * w, Ey + 2 * w}, {Ex + 4 * w, Ey + 2 * w}}); break;
    case epsArrow: {
      // Level and upright lines are handled apart, as the general case divides by the height. The
      // offset d points back along the line: a width of -50 gives 8 * w, which puts the arrow's
      // base to the right of its tip.
      if (FLineHeight == 0) {
        const int d = FLineWidth < 0 ? 8 * w : -8 * w;
        GdiPolygon(p, {{Ex, Ey}, {Ex + d, Ey - 4 * w}, {Ex + d, Ey + 4 * w}});
      } else if (FLineWidth == 0) {
        const int d = FLineHeight < 0 ? 8 * w : -8 * w;
        GdiPolygon(p, {{Ex, Ey}, {Ex - 4 * w, Ey + d}, {Ex + 4 * w, Ey + d}});
      } else {
        // atan gives the same angle for opposite directions, so 90 or 270 is added to get the
        // heading, counter-clockwise from the right. For width 100 and height 100, down and to the
        // right, 45 becomes 315; the base centre then lies about 5.7 * w left of the tip and as
        // much above it.
        Extended a = std::atan(Extended(FLineWidth) / FLineHeight) * 180 / M_PIl;
        a += ((a >= 0 && FLineWidth < 0) || (a < 0 && FLineWidth >= 0)) ? 90 : 270;
        const Extended th = a * M_PIl / 180;
        const Extended Bx = Ex - std::cos(th) * 8 * w, By = Ey + std::sin(th) * 8 * w;
        // The two corners lie 4 * w to either side of the base centre, at right angles to the
        // heading.
        const QPoint c1(int(Round(Bx - std::cos(th + M_PIl / 2) * 4 * w)), int(Round(By + std::sin(th + M_PIl / 2) * 4 * w)));
        const QPoint c2(int(Round(Bx - std::cos(th - M_PIl / 2) * 4 * w)), int(Round(By + std::sin(th - M_PIl / 2) * 4 * w)));
        GdiPolygon(p, {{Ex, Ey}, c1, c2});
      }
      break;
    }
    default:
      break;
  }
}

void TCommentMemo::DrawIndicatorMark(QPainter &p, bool hit) {
  if (!FDrawIndicator) return;
  const QPainter::CompositionMode old = p.compositionMode();
  // Inverting keeps the mark visible on any background; the hit pass needs it plain black.
  if (!hit) p.setCompositionMode(QPainter::RasterOp_NotDestination);
  GdiPolyline(p, {{FShapeLeft, FShapeTop + 4}, {FShapeLeft, FShapeTop}, {FShapeLeft + 5, FShapeTop}});
  p.setCompositionMode(old);
}

// Draws the memo in black on a white bitmap of the canvas's size and reads the pixel at the point.
// The result is 2 for the pointer, 1 for the shape, text or mark, and 0 for a miss.
int TCommentMemo::HitTest(int X, int Y) {
  if (!FVisible || !FCanvas || !FHitBitmap) return 0;
  // CopyFrom hands on the pointer, so several memos can share this bitmap. RGB32 makes a black
  // pixel read back as exactly the value compared below.
  if (FHitBitmap->size() != FCanvas->size() || FHitBitmap->format() != QImage::Format_RGB32)
    *FHitBitmap = QImage(FCanvas->size(), QImage::Format_RGB32);
  if (FHitBitmap->isNull() || X < 0 || Y < 0 || X >= FHitBitmap->width() || Y >= FHitBitmap->height()) return 0;
  FHitBitmap->fill(Qt::white);
  const QRgb black = qRgb(0, 0, 0);
  QPainter p(FHitBitmap);
  // The pointer is drawn and tested alone first, so it wins where it overlaps the shape.
  if (FLineStartPoint != spNone) {
    p.setPen(QPen(Qt::black, FLinePen.Width + 4, FLinePen.Style));
    p.setBrush(QBrush(Qt::black, FLineBrush.Style));
    DrawPointer(p);
    p.end();
    if (FHitBitmap->pixel(X, Y) == black) return 2;
    p.begin(FHitBitmap);
  }
  DrawShapeAndText(p, true);
  DrawIndicatorMark(p, true);
  p.end();
  return FHitBitmap->pixel(X, Y) == black ? 1 : 0;
}

// The copy shares the source's canvas, hit bitmap and popup menu, but keeps its own OnPosChanged,
// which is called at the end. The canvas, font, shape and pens must be copied before SetCaption,
// which measures with them.
void TCommentMemo::CopyFrom(const TCommentMemo &s) {
  FShapeBrush = s.FShapeBrush;
  FLineBrush = s.FLineBrush;
  FShapePen = s.FShapePen;
  FLinePen = s.FLinePen;
  FFont = s.FFont;
  FCanvas = s.FCanvas;
  FHitBitmap = s.FHitBitmap;
  FShape = s.FShape;
  FEndPointShape = s.FEndPointShape;
  FLineStartPoint = s.FLineStartPoint;
  FDrawIndicator = s.FDrawIndicator;
  FPopupMenu = s.FPopupMenu;
  FShapeLeft = s.FShapeLeft;
  FShapeTop = s.FShapeTop;
  FShapeWidth = s.FShapeWidth;
  FShapeHeight = s.FShapeHeight;
  FVisible = s.FVisible;
  SetCaption(s.FCaption);  // sized from its text on its paint box
  // Without a canvas SetCaption has just reset this to 0.
  if (!FCanvas) FLongestLine = s.FLongestLine;
  FLineWidth = s.FLineWidth;
  FLineHeight = s.FLineHeight;
  UpdateLineStart();
  // UpdateLineStart sets no start for spNone, so the source's values are taken.
  if (FLineStartPoint == spNone) {
    FLineLeft = s.FLineLeft;
    FLineTop = s.FLineTop;
  }
  DoPosChanged();
}

namespace {
std::string ToFileText(const QString &s) { return s.toUtf8().toStdString(); }
QString FromFileText(const std::string &s) {
  // Texts written by this program are UTF-8; older files hold single bytes.
  const QByteArray b = QByteArray::fromStdString(s);
  // Bytes that are not valid UTF-8 turn into the replacement character, and that is the sign for
  // reading them as Latin-1 instead. A lone byte 0xE9 thus becomes "é".
  QString u = QString::fromUtf8(b);
  if (u.contains(QChar::ReplacementCharacter)) return QString::fromLatin1(b);
  return u;
}
int32_t ColorToInt(TColor c) { return int32_t(c); }
}  // namespace

void TCommentMemo::WriteCompactToIniFile(const std::string &fileName, const std::string &section) const {
  TIniFile ini(fileName);
  WriteCompactToIni(ini, section);
  // Writes once for this memo; a caller with several memos can use WriteCompactToIni on one object
  // and update the file itself.
  ini.UpdateFile();
}

void TCommentMemo::WriteCompactToIni(TIniFile &ini, const std::string &section) const {
  // Without this, lines left from a longer caption would be read back as part of the new one.
  ini.EraseSection(section);
  // The leading dot keeps an empty line apart from a missing key: the lines "A" and "" are stored
  // as ".A" and ".". The reader takes the first character off again.
  for (int k = 0; k < FCaption.size(); ++k)
    ini.WriteText(section, "Line " + std::to_string(k + 1), "." + ToFileText(FCaption[k]));
  ini.WriteInteger(section, "Shape", FShape);
  ini.WriteBool(section, "Draw indicator", FDrawIndicator);
  ini.WriteInteger(section, "End point shape", FEndPointShape);
  ini.WriteInteger(section, "Line start point", FLineStartPoint);
  ini.WriteInteger(section, "Shape pen color", ColorToInt(FShapePen.Color));
  ini.WriteInteger(section, "Shape brush color", ColorToInt(FShapeBrush.Color));
  ini.WriteInteger(section, "Shape left", FShapeLeft);
  ini.WriteInteger(section, "Shape top", FShapeTop);
  ini.WriteInteger(section, "Line height", FLineHeight);
  ini.WriteInteger(section, "Line width", FLineWidth);
}

namespace memo_keys {

using enum TKeyKind;
using enum TOutside;
constexpr long double kI32Min = INT32_MIN, kI32Max = INT32_MAX;
constexpr long double kPlace = MemoLimits::Coordinate, kExtent = MemoLimits::LineExtent;

// A saved screen of 2 pixels or less maps nothing: the current size is taken.
#define TRAVUNE_MEMO_KEYS(window, memo)                                                                 \
  {window, "Previous width", Integer, 3, kPlace}, {window, "Previous height", Integer, 3, kPlace},      \
      {memo, "Line *", Text}, {memo, "Shape", Integer, stRectangle, stCircle, "0"},                       \
      {memo, "Draw indicator", Bool, 0, 1, "0"}, {memo, "End point shape", Integer, epsNone, epsArrow, "0"}, \
      {memo, "Line start point", Integer, spNone, spBottom, "1"},                                        \
      {memo, "Shape pen color", Integer, kI32Min, kI32Max, "0"},                                         \
      {memo, "Shape brush color", Integer, kI32Min, kI32Max, "16777215"},                                \
      {memo, "Shape left", Integer, -kPlace, kPlace, "0", Nearest},                                      \
      {memo, "Shape top", Integer, -kPlace, kPlace, "0", Nearest},                                       \
      {memo, "Line height", Integer, -kExtent, kExtent, "0", Nearest},                                   \
      {memo, "Line width", Integer, -kExtent, kExtent, "0", Nearest}
// The same keys for three windows, whose sections have different names. A key added to the macro
// is thereby known for all three.
constexpr TKeyEntry kMemoKeys[] = {
    TRAVUNE_MEMO_KEYS("Oscilloscope", "ScopeMemo *"),
    TRAVUNE_MEMO_KEYS("Transient Recorder", "TransientMemo *"),
    TRAVUNE_MEMO_KEYS("Spectrum Analyzer", "SpectrumMemo *"),
};
#undef TRAVUNE_MEMO_KEYS

}  // namespace memo_keys

TKeyTable CommentMemoKeys() { return memo_keys::kMemoKeys; }

bool TCommentMemo::ReadCompactFromIniFile(const std::string &fileName, const std::string &section) {
  return ReadCompactFromIni(TIniFile(fileName), section);
}

bool TCommentMemo::ReadCompactFromIni(const TIniFile &ini, const std::string &section) {
  const TKeyReader in(ini, CommentMemoKeys());
  FCaption.clear();
  bool found = false;
  // Stops at the first missing line, so the numbers must run on without a gap. The result says
  // only whether a caption line was found; the other fields are set in either case.
  for (int k = 1; k <= MemoLimits::Lines; ++k) {
    const std::string v = in.Text(section, "Line " + std::to_string(k));
    if (v.empty()) break;
    found = true;
    FCaption.append(FromFileText(v.substr(1)));
  }
  // Ordinals outside the enumerations give the defaults.
  FShape = TShapeType(in.Integer(section, "Shape"));
  FDrawIndicator = in.Bool(section, "Draw indicator");
  FEndPointShape = TEndPointShape(in.Integer(section, "End point shape"));
  FShapePen.Color = TColor(in.Integer(section, "Shape pen color"));
  FShapeBrush.Color = TColor(in.Integer(section, "Shape brush color"));
  // The pointer's colours are not stored; they follow the shape's.
  FLinePen.Color = FShapePen.Color;
  FLineBrush.Color = FShapeBrush.Color;
  // The setters used from here on can already measure and call OnPosChanged while later fields
  // still hold old values, so a listener may be called several times during one load.
  SetLineStartPoint(TStartPoint(in.Integer(section, "Line start point")));
  // The font is not stored either: it is always Arial 8 in the pen's colour.
  FFont = TMemoFont{};
  FFont.Name = QStringLiteral("Arial");
  FFont.Size = 8;
  FFont.Color = FShapePen.Color;
  FLineBrush.Style = FShapeBrush.Style = Qt::SolidPattern;
  FLinePen.Style = FShapePen.Style = Qt::SolidLine;
  FLinePen.Width = FShapePen.Width = 1;
  FVisible = true;
  SetShapeLeft(in.Integer(section, "Shape left"));
  SetShapeTop(in.Integer(section, "Shape top"));
  SetLineHeight(in.Integer(section, "Line height"));
  SetLineWidth(in.Integer(section, "Line width"));
  // The lines were put into FCaption directly, so they are measured here, once font, shape and
  // pens have their final values.
  CaptionChanged();
  return found;
}
