/*
 * Lays comment memos over a plot in a paint box that covers it, and handles their dragging, popup
 * menu and dialogs. The memos sit in a list numbered from 1, and the last one is painted on top
 * and hit first. A press picks a memo and moves it to the end of the list, moves then drag its
 * shape or its line end, and the release ends the drag. Mouse input that concerns no memo is
 * passed to the Cursors widget below. The menu handlers find their memo through the number stored
 * as the popup's Tag, which the right click sets before the menu opens.
 */
#include "controls/MemoLayer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "controls/ColorResolve.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoTextDlg.h"
#include "shared/Global.h"

// An exact match wins, and the lowest index if the table repeats a colour. Otherwise the smallest
// sum of squared channel differences decides: differences of 10, 0 and 20 count as 500. The strict
// comparison keeps the earlier entry on a tie.
int MemoColorIndex(TColor c) {
  for (int i = 0; i < 16; ++i)
    if (MemoColors[i] == c) return i;
  // Not in the table (a file may carry any colour): the nearest entry.
  const QColor q = ColorToQColor(c);
  int best = 0;
  // Negative means no entry has been measured yet.
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    const QColor t = ColorToQColor(MemoColors[i]);
    const long d = long(q.red() - t.red()) * (q.red() - t.red()) + long(q.green() - t.green()) * (q.green() - t.green()) +
                   long(q.blue() - t.blue()) * (q.blue() - t.blue());
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// A separator with a caption is drawn as a titled section by some styles.
static void MakeSeparator(QAction *a) {
  a->setText(QString());
  a->setSeparator(true);
}

TMemoLayer::TMemoLayer(QWidget *plot, QObject *owner) : QObject(owner), FPlot(plot) {
  PaintBox = new TMemoPaintBox(plot);
  PaintBox->setGeometry(0, 0, plot ? plot->width() : 0, plot ? plot->height() : 0);
  PaintBox->hide();
  // Hidden and disabled until ShowIfMemos finds a memo to show, so an empty layer does not take
  // the mouse from the plot.
  PaintBox->setEnabled(false);
  PaintBox->OnPaint = [this](QPainter &p) { PaintMemos(p); };
  PaintBox->OnMouseDown = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    MemoMouseDown(b, s, x, y);
  };
  PaintBox->OnMouseMove = [this](QObject *, Qt::KeyboardModifiers s, int x, int y) { MemoMouseMove(s, x, y); };
  PaintBox->OnMouseUp = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    MemoMouseUp(b, s, x, y);
  };
  Component = new TCommentMemoComponent(this);
  Template = new TCommentMemo(this);
  // The menu has no parent, so the destructor deletes it; the submenus belong to it and go with
  // it.
  PopupMenu = new QMenu();
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] { MemoPopupOpening(); });
  // Entries 1 and 3 open the shape and end-point submenus and have no click handler of their own.
  // Entry 5 and end-point item 1 are separators but still take up an index, which the handlers and
  // CaptionPopup count on.
  for (int i = 0; i < 7; ++i) {
    MenuItems[size_t(i)] = PopupMenu->addAction(QStringLiteral("text"));
    if (i == 1 || i == 3) {
      auto *sub = new QMenu(PopupMenu);
      MenuItems[size_t(i)]->setMenu(sub);
      const int n = i == 1 ? 3 : 6;
      for (int k = 0; k < n; ++k) {
        QAction *a = sub->addAction(QStringLiteral("text"));
        a->setCheckable(true);
        if (i == 1) {
          ShapeItems[size_t(k)] = a;
          connect(a, &QAction::triggered, this, [this, k] { MemoShapeClick(k); });
        } else {
          EndPointItems[size_t(k)] = a;
          if (k == 1) MakeSeparator(a);
          connect(a, &QAction::triggered, this, [this, k] { MemoEndPointClick(k); });
        }
      }
    } else {
      if (i == 2) MenuItems[2]->setCheckable(true);
      if (i == 5) MakeSeparator(MenuItems[5]);
      connect(MenuItems[size_t(i)], &QAction::triggered, this, [this, i] { MemoMenuClick(i); });
    }
  }
  // Held as a replaceable function; by default it blocks until the dialog closes.
  ExecDialog = [](QDialog *d) { return d->exec(); };
}

TMemoLayer::~TMemoLayer() { delete PopupMenu; }

// The callback gets the entry number and the submenu item, with -1 for the entry itself.
// Separators are skipped so that they stay without a caption.
void TMemoLayer::CaptionPopup(const std::function<QString(int, int)> &text) {
  for (int i = 0; i < 7; ++i)
    if (QAction *a = MenuItems[size_t(i)]; a && !a->isSeparator()) a->setText(text(i, -1));
  for (int k = 0; k < 3; ++k) ShapeItems[size_t(k)]->setText(text(1, k));
  for (int k = 0; k < 6; ++k)
    if (!EndPointItems[size_t(k)]->isSeparator()) EndPointItems[size_t(k)]->setText(text(3, k));
}

// Number of the memo the menu acts on; 0 until a right click has set it.
int TMemoLayer::PopupTag() const { return PopupMenu->property("Tag").toInt(); }
void TMemoLayer::SetPopupTag(int i) { PopupMenu->setProperty("Tag", i); }

void TMemoLayer::Repaint() { PaintBox->update(); }

QPoint TMemoLayer::ScreenPoint(int X, int Y) const { return PaintBox->mapToGlobal(QPoint(X, Y)); }

void TMemoLayer::ShowIfMemos() {
  if (Component->MemoCount() == 0) return;
  PaintBox->show();
  PaintBox->raise();
  PaintBox->setEnabled(true);
  PaintBox->update();
}

// Goes through global coordinates because the paint box and Cursors may have different origins.
// The event can live on the stack since sendEvent returns only after it has been handled.
void TMemoLayer::Forward(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
  if (!Cursors) return;
  const QPoint at = Cursors->mapFromGlobal(PaintBox->mapToGlobal(QPoint(X, Y)));
  // Qt expects the released button to be absent from the set of buttons still held.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(at), QPointF(Cursors->mapToGlobal(at)), button, buttons, shift);
  QApplication::sendEvent(Cursors, &e);
}

void TMemoLayer::PaintMemos(QPainter &p) {
  for (int i = 1; i <= Component->MemoCount(); ++i) {
    // Done before each memo is drawn, so its line leaves from the side nearest to the line's end
    // even after a change made elsewhere.
    ChooseLineStartPoint(i);
    Component->Memos(i)->PaintOn(p);
  }
}

void TMemoLayer::MemoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
  FCurrent = Component->MemoCount();
  FDragShape = FDragLine = FToCursors = false;
  bool hit = false;
  // Searches from the topmost memo down; with no hit FCurrent ends at 0.
  while (FCurrent >= 1 && !hit) {
    TSampleCommentMemo *m = Component->Memos(FCurrent);
    switch (m->HitTest(X, Y)) {
      case 1:
        FDragShape = hit = true;
        // Offset from the pointer to the shape's corner, which keeps the grabbed spot under the
        // pointer: a left edge at 40 pressed at 55 gives -15, and a move to 100 puts the edge at
        // 85.
        FDragX = m->ShapeLeft() - X;
        FDragY = m->ShapeTop() - Y;
        break;
      case 2:
        FDragLine = hit = true;
        break;
      default:
        --FCurrent;
    }
  }
  if (button == Qt::LeftButton && !hit) {
    Forward(QEvent::MouseButtonPress, button, shift, X, Y);
    // From here until the release all moves go to Cursors, even when the pointer crosses a memo.
    FToCursors = true;
    return;
  }
  if (hit) {
    // To the front: a copy at the end of the list, the original deleted.
    TSampleCommentMemo *front = Component->AddMemo(PaintBox);
    if (front) {
      // The new memo is appended, so FCurrent still refers to the original here. It must be copied
      // before it is deleted; afterwards the copy is the last entry.
      front->CopyFrom(*Component->Memos(FCurrent));
      Component->DeleteMemo(FCurrent);
      FCurrent = Component->MemoCount();
    }
    Repaint();
  }
  if (button == Qt::RightButton) {
    // A right click opens a menu and must not leave a drag running.
    FDragShape = FDragLine = false;
    if (hit) {
      SetPopupTag(FCurrent);
      PopupMenu->popup(ScreenPoint(X, Y));
    } else if (CursorPopupMenu) {
      CursorPopupMenu->setProperty("PopupComponent", QVariant::fromValue<QObject *>(FPlot));
      CursorPopupMenu->popup(ScreenPoint(X, Y));
    }
  }
}

void TMemoLayer::MemoMouseMove(Qt::KeyboardModifiers shift, int X, int Y) {
  if (FToCursors) {
    Forward(QEvent::MouseMove, Qt::NoButton, shift, X, Y);
    return;
  }
  // A running drag counts as being over a memo, so it goes on when the pointer is outside the
  // shape.
  bool over = FDragShape || FDragLine;
  for (int i = Component->MemoCount(); i >= 1 && !over; --i) over = Component->Memos(i)->HitTest(X, Y) > 0;
  if (!over) {
    PaintBox->setToolTip(QString());
    Forward(QEvent::MouseMove, Qt::NoButton, shift, X, Y);
    return;
  }
  PaintBox->setToolTip(hMemosHint);
  PaintBox->setCursor(Qt::ArrowCursor);
  TSampleCommentMemo *m = Component->Memos(FCurrent);
  if (!m || !(FDragShape || FDragLine)) return;
  if (FDragLine) {
    // The line's width and height are signed distances from its start, so the end can lie on any
    // side of the memo.
    m->SetLineWidth(X - m->LineLeft());
    m->SetLineHeight(Y - m->LineTop());
  } else {
    const int W = PaintBox->width(), H = PaintBox->height();
    int nl = X + FDragX, nt = Y + FDragY;
    // Keeps the shape at least one pixel inside the box: 120 wide in a box of 500, the left edge
    // stops at 500 - 120 - 1 = 379.
    if (nl < 1) nl = 1;
    if (nl + m->ShapeWidth() >= W) nl = W - m->ShapeWidth() - 1;
    if (nt < 1) nt = 1;
    if (nt + m->ShapeHeight() >= H) nt = H - m->ShapeHeight() - 1;
    // Makes up for the shift so that the line's end stays put while the shape moves: width 50 with
    // the left edge going from 20 to 35 becomes 35. It needs the old position, so it comes before
    // SetShapeLeft and SetShapeTop.
    m->SetLineWidth(m->LineWidth() + m->ShapeLeft() - nl);
    m->SetLineHeight(m->LineHeight() + m->ShapeTop() - nt);
    m->SetShapeLeft(nl);
    m->SetShapeTop(nt);
  }
  ChooseLineStartPoint(FCurrent);
  Repaint();
}

void TMemoLayer::MemoMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
  FToCursors = false;
  if (FDragShape || FDragLine) {
    FDragShape = FDragLine = false;
    if (TSampleCommentMemo *m = Component->Memos(FCurrent)) m->SetDrawIndicator(false);
    Repaint();
  } else {
    // Completes a press that was forwarded to Cursors.
    Forward(QEvent::MouseButtonRelease, button, shift, X, Y);
  }
}

// Call after a change that may have moved the line's start, with the start noted beforehand, top
// first. If the left goes from 140 to 160, a width of 50 becomes 30 and the end stays at 190. The
// qualified calls run TCommentMemo's own setters even where a derived class overrides them.
void TMemoLayer::KeepLineEnd(TCommentMemo *memo, int oldTop, int oldLeft) {
  memo->TCommentMemo::SetLineWidth(memo->LineWidth() + (oldLeft - memo->LineLeft()));
  memo->TCommentMemo::SetLineHeight(memo->LineHeight() + (oldTop - memo->LineTop()));
}

// Moves the line's start to the side nearest to its end without moving the end. For a 120 x 40
// shape at (20, 20), a line from the right side (140, 40) with size (-60, 100) ends at (80, 140).
// The bottom anchor (80, 60) is nearest at 80, so the size becomes (0, 80).
void TMemoLayer::ChooseLineStartPoint(int i) {
  TSampleCommentMemo *m = Component->Memos(i);
  if (!m || m->LineStartPoint() == spNone) return;
  const int L = m->ShapeLeft(), T = m->ShapeTop(), Wd = m->ShapeWidth(), Ht = m->ShapeHeight();
  const int dx = m->LineWidth(), dy = m->LineHeight();
  // Anchor points of the four sides: left, top, right, bottom.
  const QPoint anchor[4] = {{L, T + Ht / 2}, {L + Wd / 2, T}, {L + Wd, T + Ht / 2}, {L + Wd / 2, T + Ht}};
  // Relies on the enum listing the sides from spLeft on in the order of the anchor table.
  const int side = int(m->LineStartPoint()) - int(spLeft);
  if (side < 0 || side > 3) return;
  const QPoint E = anchor[side] + QPoint(dx, dy);
  int best = 0;
  double bestDist = 0;
  for (int k = 0; k < 4; ++k) {
    const double ddx = E.x() - anchor[k].x(), ddy = E.y() - anchor[k].y();
    const double d = std::sqrt(ddx * ddx + ddy * ddy);
    if (k == 0 || d < bestDist) {
      bestDist = d;
      best = k;
    }
  }
  m->SetLineStartPoint(TStartPoint(spLeft + best));
  m->SetLineWidth(E.x() - anchor[best].x());
  m->SetLineHeight(E.y() - anchor[best].y());
}

// Brings the check marks in line with the memo each time the menu is about to show.
void TMemoLayer::MemoPopupOpening() {
  TSampleCommentMemo *m = Component->Memos(PopupTag());
  if (!m) return;
  for (QAction *a : ShapeItems) a->setChecked(false);
  switch (m->Shape()) {
    case stRectangle: ShapeItems[0]->setChecked(true); break;
    case stRoundRect: ShapeItems[1]->setChecked(true); break;
    case stEllipse: ShapeItems[2]->setChecked(true); break;
    default: break;
  }
  const bool line = m->LineStartPoint() != spNone;
  MenuItems[2]->setChecked(line);
  // An end-point shape can be chosen only while the memo has a line.
  MenuItems[3]->setEnabled(line);
  for (QAction *a : EndPointItems) a->setChecked(false);
  // Reverse of the switch in MemoEndPointClick; a new end-point shape needs an entry in both.
  static const int itemOf[] = {0, 3, 4, 5, 2};  // by end-point shape
  EndPointItems[size_t(itemOf[m->EndPointShape()])]->setChecked(true);
}

void TMemoLayer::MemoMenuClick(int item) {
  const int tag = PopupTag();
  TSampleCommentMemo *m = Component->Memos(tag);
  if (!m) return;
  switch (item) {
    case 0: {
      if (!MemoTextDialog) return;
      const int oldLeft = m->LineLeft(), oldTop = m->LineTop();
      QString caption;
      // The window title carries the text to the dialog and back, with a bar after each line: "A"
      // and "B" travel as "A|B|".
      for (const QString &line : m->Caption()) caption += line + QLatin1Char('|');
      MemoTextDialog->setWindowTitle(caption);
      if (DialogAnchor) {
        const auto at = PlaceDialogNearControl(QRect(DialogAnchor->mapToGlobal(QPoint(0, 0)), DialogAnchor->size()),
                                        MemoTextDialog->size());
        if (at) MemoTextDialog->move(*at);
      }
      if (ExecDialog(MemoTextDialog) != QDialog::Accepted) return;
      QStringList pieces = MemoTextDialog->windowTitle().split(QLatin1Char('|'));
      // The closing bar leaves an empty last piece after the split, which is not a line of text.
      pieces.removeLast();
      m->SetCaption(pieces);
      KeepLineEnd(m, oldTop, oldLeft);
      ChooseLineStartPoint(tag);
      Repaint();
      break;
    }
    case 2:
      if (m->LineStartPoint() != spNone) {
        m->SetLineStartPoint(spNone);
      } else {
        // A provisional side: ChooseLineStartPoint does nothing for spNone, so one has to be set
        // before it can find the nearest.
        m->SetLineStartPoint(spBottom);
        ChooseLineStartPoint(tag);
      }
      Repaint();
      break;
    case 4: {
      if (!MemoColorDialog) return;
      // A colour outside the table enters the dialog as its nearest entry, and accepting then
      // gives the memo that table colour.
      MemoColorDialog->Tag = MemoColorIndex(m->ShapePen().Color) * 16 + MemoColorIndex(m->ShapeBrush().Color);
      if (DialogAnchor) {
        const auto at = PlaceDialogNearControl(QRect(DialogAnchor->mapToGlobal(QPoint(0, 0)), DialogAnchor->size()),
                                        MemoColorDialog->size());
        if (at) MemoColorDialog->move(*at);
      }
      if (ExecDialog(MemoColorDialog) != QDialog::Accepted) return;
      ApplyMemoColorTag(*m, MemoColorDialog->Tag);
      Repaint();
      break;
    }
    case 6:
      Component->DeleteMemo(tag);
      Repaint();
      // The memo is gone at this point, so m must not be used any more.
      if (Component->MemoCount() == 0) {
        PaintBox->hide();
        PaintBox->setEnabled(false);
        if (OnLastMemoDeleted) OnLastMemoDeleted();
      }
      break;
    default:
      break;
  }
}

void TMemoLayer::MemoShapeClick(int item) {
  TSampleCommentMemo *m = Component->Memos(PopupTag());
  if (!m) return;
  // Qt toggles a checkable action before it reports the click, so choosing the checked item again
  // would clear it. Resetting all and checking the clicked one leaves exactly one mark.
  for (QAction *a : ShapeItems) a->setChecked(false);
  ShapeItems[size_t(std::clamp(item, 0, 2))]->setChecked(true);
  int first = 0;
  while (first < 3 && !ShapeItems[size_t(first)]->isChecked()) ++first;
  static const TShapeType shapes[] = {stRectangle, stRoundRect, stEllipse};
  // Noted before the shape changes, because KeepLineEnd needs the former start of the line.
  const int oldLeft = m->LineLeft(), oldTop = m->LineTop();
  m->SetShape(shapes[std::min(first, 2)]);
  KeepLineEnd(m, oldTop, oldLeft);
  ChooseLineStartPoint(PopupTag());
  Repaint();
}

void TMemoLayer::MemoEndPointClick(int item) {
  TSampleCommentMemo *m = Component->Memos(PopupTag());
  if (!m) return;
  for (QAction *a : EndPointItems) a->setChecked(false);
  EndPointItems[size_t(std::clamp(item, 0, 5))]->setChecked(true);
  int first = 0;
  while (first < 6 && !EndPointItems[size_t(first)]->isChecked()) ++first;
  // Items 0 and 1 both leave epsNone.
  TEndPointShape e = epsNone;
  switch (first) {
    case 2: e = epsArrow; break;
    case 3: e = epsCircle; break;
    case 4: e = epsSquare; break;
    case 5: e = epsTriangle; break;
    default: break;
  }
  m->SetEndPointShape(e);
  Repaint();
}
