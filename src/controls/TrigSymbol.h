// Narrow marker beside the plot showing, for one channel, where the trigger
// level and hysteresis lie on the vertical scale, with a glyph per trigger
// kind. Lines are dragged or wheeled; a double click switches to the partner
// kind. Level and hysteresis in volts; changes go out through OnChange.
#pragma once

#include <QImage>
#include <QWidget>

#include "controls/ControlTypes.h"
#include "shared/GlobalTypes.h"

class QMenu;

class TTrigSymbol : public QWidget {
  Q_OBJECT
 public:
  // What the pointer can grab. hrWindow is the space between the lines of a window kind;
  // hrWindowLevel and hrWindowHyst are the lines themselves.
  enum THitRegion : uint8_t { hrNone, hrLevel, hrHysteresis, hrWindowLevel, hrWindow, hrWindowHyst };

  explicit TTrigSymbol(QWidget *parent = nullptr);
  ~TTrigSymbol() override;

  TTrigKind Kind() const { return kind_; }
  void SetKind(TTrigKind k);
  TColor clFrontColor() const { return frontColor_; }
  void SetFrontColor(TColor c);
  TColor clBackColor() const { return backColor_; }
  void SetBackColor(TColor c);
  Extended rLevel() const { return level_; }
  void SetLevel(Extended v);
  Extended rHysteresis() const { return hysteresis_; }
  void SetHysteresis(Extended v);
  const QString &HintLevel() const { return hintLevel_; }
  void SetHintLevel(const QString &h);
  const QString &HintHyst() const { return hintHyst_; }
  void SetHintHyst(const QString &h);
  uint16_t wResolution() const { return resolution_; }
  void SetResolution(uint16_t bits);
  bool bHoldRePaint() const { return holdRePaint_; }
  // Releasing the hold paints nothing by itself; call Repaint after a batch of changes.
  void SetHoldRePaint(bool b) { holdRePaint_ = b; }
  QMenu *PopupMenu() const { return popupMenu_; }
  // The menu is not deleted by this class. Set it outside a drag: the press puts the current menu
  // aside, and the release restores that one over whatever was set meanwhile.
  void SetPopupMenu(QMenu *m) { popupMenu_ = m; }
  bool Visible() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnDblClick;

  // Scale, pushed by the window.
  Extended Sensitivity() const { return sensitivity_; }
  void SetSensitivity(Extended v);
  Extended Gain() const { return gain_; }
  void SetGain(Extended v);
  Extended Offset() const { return offset_; }
  void SetOffset(Extended v);
  bool Invert() const { return invert_; }
  void SetInvert(bool b);
  bool AutoLevel() const { return autoLevel_; }
  void SetAutoLevel(bool b);

  // Changes made from here on are collected in one flag and lead to a single report when
  // EnableOnChange is called.
  void DisableOnChange() { onChangeEnabled_ = false; }
  void EnableOnChange();
  // Invalidate and paint at once.
  void Repaint();

  // Read-only views for tests.
  int UpperY() const { return upperY_; }
  int LowerY() const { return lowerY_; }
  int TopLimit() const { return topLimit_; }
  int BottomLimit() const { return bottomLimit_; }
  THitRegion Region() const { return region_; }
  bool Dragging() const { return dragging_; }
  const QImage &Picture() const { return buffer_; }

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

 private:
  bool UpwardShape() const;
  bool WindowKind() const;
  bool TVKind() const;
  bool LevelIsUpper() const;
  int RowOf(Extended v) const;
  Extended LevelFromRow(int y) const;
  Extended HysteresisFromLines() const;
  void RecalcGeometry();
  void Paint();
  void DrawSymbol();
  void DoChange();
  void MarkChanged() { changed_ = true; }
  void HitTest(int y);
  void DragLevelLine(int d);
  void DragHystLine(int d);
  void EnsureBuffer();
  void WrapPointer();

  TTrigKind kind_ = tkRising;
  TColor frontColor_ = clWhite, backColor_ = clBlack;
  // In volts. These are the kept values; the rows further down are derived from them, except
  // during a drag, when the rows lead.
  Extended level_ = 0, hysteresis_ = 0;
  QString hintLevel_, hintHyst_;
  uint16_t resolution_ = 0;
  bool holdRePaint_ = false;
  QMenu *popupMenu_ = nullptr;
  QMenu *savedPopup_ = nullptr;
  Extended sensitivity_ = 0, gain_ = 0, offset_ = 0;
  bool invert_ = false, autoLevel_ = false;
  // Pixel rows, counted downwards, so upperY_ is normally the smaller. The prev pair holds the
  // rows of the last drawing, which DrawSymbol needs for wiping.
  int upperY_ = 0, lowerY_ = 0, prevUpperY_ = 0, prevLowerY_ = 0;
  // Rows that bound the lines, recalculated with scale and height.
  int topLimit_ = 0, bottomLimit_ = 0;
  // Asks the next drawing to clear the picture first; DrawSymbol resets it.
  bool fullRedraw_ = true;
  // False until the constructor ends, so its setters report nothing.
  bool onChangeEnabled_ = false;
  // Set by a change and cleared just before it is reported.
  bool changed_ = false;
  bool dragging_ = false;
  // Pointer row of the last handled move, from which the next step is measured.
  int lastRow_ = 0;
  int dragOffset_ = 0;
  // Found by HitTest and kept unchanged during a drag, so the pointer may leave the line without
  // losing it.
  THitRegion region_ = hrNone;
  bool doubleClicked_ = false;
  bool constructing_ = true;
  QImage buffer_;
};
