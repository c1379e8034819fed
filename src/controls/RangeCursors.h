// Two vertical cursor lines over the plot, drawn with an XOR pen on the
// plot's surface so that moving them never redraws the traces. Dragged with
// the mouse; OnChange reports the new columns. Base of the sample-range and
// measurement cursors.
#pragma once

#include <QWidget>

#include "controls/ControlTypes.h"
#include "controls/GdiDraw.h"
#include "controls/GraphDisplay.h"

class TRangeCursors : public QWidget, public TPlotOverlay {
  Q_OBJECT
 public:
  enum TDragState : uint8_t { dsNone, dsLeft, dsRight };

  explicit TRangeCursors(QWidget *parent = nullptr);
  ~TRangeCursors() override;

  int LeftCursorPos() const { return leftPos_; }
  void SetLeftCursorPos(int v);
  int RightCursorPos() const { return rightPos_; }
  void SetRightCursorPos(int v);
  TColor CursorColor() const { return cursorColor_; }
  void SetCursorColor(TColor c);
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor c);
  bool Visible() const;

  TNotifyEvent OnChange;

  void DisableOnChange() { onChangeEnabled_ = false; }
  void EnableOnChange();

  // Draws the cursors on the plot's surface now (XOR: erase where they were
  // drawn, draw where they are).
  virtual void Paint();
  virtual void CheckPositionsUnchanged(QObject *Sender);
  void PlotRepainted() override;

  // Read-only views for tests.
  TDragState DragState() const { return drag_; }
  bool XorColorValid() const { return xorValid_; }
  TColor XorColor() const { return xorColor_; }
  int ProbeCounter() const { return probeCounter_; }

 protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

  void DoChange();
  // Full repaint of the plot under the cursors (the cursors then draw again).
  void Refresh();
  TGraphDisplay *Plot() const;
  TGdiCanvas Canvas() const;
  bool CanDraw() const;
  void DrawCursor(TGdiCanvas &cv, int x, int markRow);
  void SetMouseCursor(TCursor c);
  TCursor MouseCursor() const { return mouseCursor_; }

  int leftPos_ = 10, rightPos_ = 20;
  int prevLeftPos_ = 10, prevRightPos_ = 20;
  TColor cursorColor_ = clBlack;
  TColor backgroundColor_ = clBtnFace;
  TColor xorColor_ = 0;
  bool xorValid_ = false;
  bool cursorsOnScreen_ = true;
  TDragState drag_ = dsNone;
  int savedLeft_ = 0, savedRight_ = 0;
  bool hover_ = false;
  bool onChangeEnabled_ = true;
  bool insideOnChange_ = false;
  bool unchanged_ = false;
  bool plotRebuilt_ = false;
  bool painted_ = false;  // the last Paint drew on the plot  // set while drawing after the plot rebuilt its picture
  int probeCounter_ = 1;
  bool shortMarks_ = false;
  int leftMarkRow_ = 0, prevLeftMarkRow_ = 0, rightMarkRow_ = 0, prevRightMarkRow_ = 0;
  TCursor mouseCursor_ = crDefault;
};
