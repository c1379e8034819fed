// The comment-memo layer of a measurement screen: a paint box over the plot
// that paints the memos, finds the one under the mouse, drags shapes and
// pointer ends, brings a clicked memo to the front and runs the memo popup
// menu. What concerns no memo goes on to the measurement cursors underneath.
#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <array>
#include <functional>

#include "controls/CommentMemoComponent.h"
#include "controls/MemoPaintBox.h"

class QAction;
class QDialog;
class QMenu;
class TMemoColorDlg;
class TMemoTextDlg;

class TMemoLayer : public QObject {
  Q_OBJECT
 public:
  // plot: the widget the layer lies over (parent of the paint box).
  TMemoLayer(QWidget *plot, QObject *owner);
  ~TMemoLayer() override;

  TMemoPaintBox *PaintBox;
  TCommentMemoComponent *Component;
  TCommentMemo *Template;
  QMenu *PopupMenu;
  std::array<QAction *, 7> MenuItems{};
  std::array<QAction *, 3> ShapeItems{};
  std::array<QAction *, 6> EndPointItems{};
  // Texts of the popup: text(i, -1) for item i, text(i, k) for sub-item k of
  // items 1 and 3; separators keep theirs.
  void CaptionPopup(const std::function<QString(int, int)> &text);
  QImage HitTestBitmap;

  TMemoColorDlg *MemoColorDialog = nullptr;
  TMemoTextDlg *MemoTextDialog = nullptr;
  QMenu *CursorPopupMenu = nullptr;
  QString hMemosHint;
  // Where the cursors' own mouse handling lives (presses the layer does not use).
  QWidget *Cursors = nullptr;
  // The window the dialogs are placed over.
  QWidget *DialogAnchor = nullptr;
  // The last memo went: the plot gets the cursor menu back.
  std::function<void()> OnLastMemoDeleted;
  // Runs a modal dialog; replaceable so that the layer can be driven without a user.
  std::function<int(QDialog *)> ExecDialog;

  // The 1-based index of the memo the popup menu was opened for.
  int PopupTag() const;
  void SetPopupTag(int i);

  void PaintMemos(QPainter &p);
  void MemoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
  void MemoMouseMove(Qt::KeyboardModifiers shift, int X, int Y);
  void MemoMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
  void MemoPopupOpening();
  void MemoMenuClick(int item);
  void MemoShapeClick(int item);
  void MemoEndPointClick(int item);
  void ChooseLineStartPoint(int i);
  static void KeepLineEnd(TCommentMemo *memo, int oldTop, int oldLeft);
  // Shows and enables the layer while memos exist.
  void ShowIfMemos();

  int CurrentMemo() const { return FCurrent; }
  bool DraggingShape() const { return FDragShape; }
  bool DraggingLineEnd() const { return FDragLine; }
  bool PressWentToCursors() const { return FToCursors; }

 private:
  void Forward(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
  void Repaint();
  QPoint ScreenPoint(int X, int Y) const;

  QWidget *FPlot;
  int FCurrent = 0;
  bool FDragShape = false, FDragLine = false, FToCursors = false;
  int FDragX = 0, FDragY = 0;
};

// The index in the memo colour table of a colour; a colour outside the table
// gives the nearest entry.
int MemoColorIndex(TColor c);
