/*
 * Builds and arranges a bar of four frames holding a lamp, a trigger glyph and six text labels.
 * Placement is split in two: LayoutRows sets heights and rows from the font, UpdateLayout sets the
 * columns from the display width and the label sizes. Text, width and font changes each end in
 * UpdateLayout, so the labels must have their new size before it runs. Right clicks on the labels
 * and the glyph come through an event filter that picks the menu.
 */
#include "controls/ReadoutBar.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

#include <algorithm>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"

TTrigKindGlyph::TTrigKindGlyph(QWidget *parent) : QWidget(parent) { resize(8, 11); }

// Coordinates derive from the widget size; at 8 x 11 the stem is column 4. A kind without a case
// leaves just the background.
void TTrigKindGlyph::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int Wg = width(), Hg = height(), c = Wg / 2;
  if (Wg <= 0 || Hg <= 0) return;
  const QColor bg = ColorToQColor(BackColor), fg = ColorToQColor(clWindowText);
  p.fillRect(rect(), bg);
  p.setPen(fg);
  // Puts the pen back to fg, since the GdiLine calls draw with the painter's current pen.
  auto px = [&](int x, int y, const QColor &col) {
    p.setPen(col);
    p.drawPoint(x, y);
    p.setPen(fg);
  };
  switch (Kind) {
    case tkRising:
      GdiLine(p, c, 0, Wg - 1, 0);
      GdiLine(p, c, Hg - 1, 1, Hg - 1);
      GdiLine(p, c, 0, c, Hg - 1);
      // Two dots on each side near the top make the arrow head; the falling edge has them near the
      // bottom.
      for (int y : {2, 3}) px(c - 1, y, fg), px(c + 1, y, fg);
      break;
    case tkFalling:
      GdiLine(p, c, 0, 1, 0);
      GdiLine(p, c, Hg - 1, Wg - 1, Hg - 1);
      GdiLine(p, c, 0, c, Hg - 1);
      for (int y : {Hg - 3, Hg - 4}) px(c - 1, y, fg), px(c + 1, y, fg);
      break;
    case tkInWindow:
    case tkOutWindow: {
      const bool in = Kind == tkInWindow;
      GdiLine(p, c, 0, c, Hg);
      // Next to the narrow dots in rows 1 and 9, the wide bars decide where the heads point. Bars
      // in rows 0 and 10 make both point inwards, bars in rows 2 and 8 outwards.
      const int barA = in ? 0 : 2, barB = in ? Hg - 1 : Hg - 3;
      const int clrA = in ? 2 : 0, clrB = in ? Hg - 3 : Hg - 1;
      for (int x : {c - 2, c - 1, c + 1, c + 2}) {
        px(x, barA, fg);
        px(x, barB, fg);
        px(x, clrA, bg);
        px(x, clrB, bg);
      }
      for (int x : {c - 1, c + 1}) px(x, 1, fg), px(x, Hg - 2, fg);
      break;
    }
    default:
      break;
  }
}

TScopeReadoutBar::TScopeReadoutBar(QWidget *parent) : QFrame(parent) {
  setFrameStyle(QFrame::NoFrame);
  setAutoFillBackground(true);
  resize(315, 33);
  QFont f = font();
  f.setPointSize(8);
  // May raise a FontChange event at once, while Labels is still all null; changeEvent returns
  // early on that.
  setFont(f);
  for (int i = 0; i < 4; ++i) {
    Frames[i] = new QFrame(this);
    Frames[i]->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frames[i]->setGeometry(0, 1, FMinWidths[i], 30);
  }
  TopLine = new QFrame(this);
  TopLine->setFrameStyle(QFrame::HLine | QFrame::Raised);
  TopLine->setGeometry(0, 15, FMinWidths[2], 2);
  TriggeredLed = new TLed(this);
  TriggeredLed->setGeometry(0, 4, 24, 24);
  TriggeredLed->SetRingWidth(-1);
  TriggeredLed->SetDisabledColor(clGreen);
  TriggeredLed->SetEnabledColor(clLime);
  TriggeredLed->SetBorderColor(clGray);
  TriggeredLed->SetBorderShadowColor(clSilver);
  TriggeredLed->SetLedBlinkColor(clWhite);
  TriggeredLed->SetLedOn(false);
  TriggerKindGlyph = new TTrigKindGlyph(this);
  TriggerKindGlyph->move(0, 3);
  // The filter on the glyph and on each label is what brings their context-menu events to
  // eventFilter.
  TriggerKindGlyph->installEventFilter(this);
  for (int i = 0; i < 6; ++i) {
    Labels[i] = new QLabel(this);
    Labels[i]->setFont(f);
    Labels[i]->setAttribute(Qt::WA_TranslucentBackground);
    Labels[i]->installEventFilter(this);
    Labels[i]->adjustSize();
  }
  Labels[1]->move(0, 1);
  Labels[3]->move(0, 1);
  Labels[2]->move(0, 17);
  Labels[4]->move(0, 1);
  Labels[5]->move(0, 17);
  SetBackColor(clWindowText);
  // FBackColor already starts as clWindowText, so the call above returns early and the first
  // palette is set here.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(FBackColor));
  setPalette(pal);
  LayoutRows();
  UpdateLayout();
}

bool TScopeReadoutBar::LayoutRows() {
  // Rows as designed for a line of up to 13 pixels: the first at 1, the
  // second at 17 under a 2-pixel line, in frames 30 high. A taller line
  // moves the second row down and makes the frames (and the bar) taller.
  const int line = qCeil(QFontMetricsF(Labels[1]->font()).height());
  // A 13-pixel line gives second = 17 and a frame height of 30. A 16-pixel line gives 20 and 36,
  // so the bar grows by 6.
  const int second = std::max(17, line + 4);
  const int frameHeight = std::max(kFrameHeight, second + line);
  // Measured against the current height, so going back to a smaller font gives a negative value
  // and shrinks the bar again.
  const int grow = frameHeight - Frames[0]->height();
  for (QFrame *f : Frames) f->resize(f->width(), frameHeight);
  TopLine->move(TopLine->x(), second - 2);
  Labels[2]->move(Labels[2]->x(), second);
  Labels[5]->move(Labels[5]->x(), second);
  // Centres the lamp in the frame: its 24 pixels sit at y = 4 in a frame of 30 and at y = 7 in one
  // of 36.
  TriggeredLed->move(TriggeredLed->x(), 1 + (frameHeight - TriggeredLed->height()) / 2);
  TriggerKindGlyph->move(TriggerKindGlyph->x(), 3 + std::max(0, line - 13) / 2);
  if (grow == 0) return false;
  resize(width(), height() + grow);
  return true;
}

void TScopeReadoutBar::changeEvent(QEvent *e) {
  QFrame::changeEvent(e);
  if (e->type() != QEvent::FontChange || !Labels[5]) return;  // Labels[5]: made last
  // The labels size to their text in the new font, then the rows follow.
  for (QLabel *l : Labels) l->adjustSize();
  // Comes after adjustSize and before UpdateLayout. The result is kept because the parent is told
  // only once the bar is fully arranged; the event is posted, so the parent handles it later from
  // the event loop.
  const bool grew = LayoutRows();
  UpdateLayout();
  // The windows lay themselves out in their resize handlers.
  if (grew && parentWidget() && !parentWidget()->layout())
    QCoreApplication::postEvent(parentWidget(), new QResizeEvent(parentWidget()->size(), parentWidget()->size()));
}

// Resizing the bar does not call this, as resizeEvent is empty; a new bar width counts from the
// next call on.
void TScopeReadoutBar::UpdateLayout() {
  const int x0 = (width() - FDisplayWidth) / 2;
  // 2 pixels at the left and 3 gaps of 1 between the frames.
  int fixed = 5;
  for (int m : FMinWidths) fixed += m;
  // Shared by all frames but the lamp's. The minimum widths and gaps add up to 395, so a display
  // width of 500 gives 35 more each, and 235 gives -53, making them narrower than FMinWidths.
  const int spare = (FDisplayWidth - fixed) / 3;
  Frames[0]->setGeometry(x0 + 2, Frames[0]->y(), FMinWidths[0], Frames[0]->height());
  // Each frame starts where the one before ends, so they must be placed in order. The limit of 0
  // keeps widths from going negative on a very narrow display.
  for (int i = 1; i < 4; ++i) {
    const QFrame *prev = Frames[i - 1];
    Frames[i]->setGeometry(prev->x() + prev->width() + 1, Frames[i]->y(), std::max(0, FMinWidths[i] + spare),
                           Frames[i]->height());
  }
  TopLine->setGeometry(Frames[2]->x(), TopLine->y(), Frames[2]->width(), TopLine->height());
  TriggeredLed->move(Frames[0]->x() + 3, TriggeredLed->y());
  Labels[1]->move(Frames[1]->x() + 3, 1);
  // Sits below label 1 and depends on its height, unlike labels 2 and 5, whose rows come from
  // LayoutRows.
  Labels[0]->move(Labels[1]->x(), Labels[1]->y() + Labels[1]->height() + 1);
  TriggerKindGlyph->move(Frames[2]->x() + 3, TriggerKindGlyph->y());
  Labels[2]->move(Frames[2]->x() + 3, Labels[2]->y());
  // A hidden glyph gives up its place to label 3. isHidden is true only after an explicit hide, so
  // this also works before the window is first shown.
  Labels[3]->move(TriggerKindGlyph->isHidden() ? TriggerKindGlyph->x()
                                               : TriggerKindGlyph->x() + TriggerKindGlyph->width() + 3,
                  Labels[3]->y());
  Labels[4]->move(Frames[3]->x() + 3, Labels[4]->y());
  Labels[5]->move(Frames[3]->x() + 3, Labels[5]->y());
}

void TScopeReadoutBar::SetReadoutText(int index, const QString &text) {
  // Valid indexes are 0 to 5, others are ignored; an unchanged text skips the new layout.
  if (index < 0 || index > 5 || FTexts[index] == text) return;
  FTexts[index] = text;
  Labels[index]->setText(text);
  // No Qt layout manages the labels, so each has to be fitted to its text by hand.
  Labels[index]->adjustSize();
  UpdateLayout();
}

QString TScopeReadoutBar::GetReadoutText(int index) const {
  if (index < 0 || index > 5) return QString();
  return Labels[index]->text();
}

void TScopeReadoutBar::SetReadoutHint(int index, const QString &hint) {
  if (index >= 0 && index <= 5) Labels[index]->setToolTip(hint);
}

void TScopeReadoutBar::SetBackColor(TColor c) {
  if (c == FBackColor) return;
  FBackColor = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(c));
  setPalette(pal);
  // The glyph fills its own background and does not follow the palette, so it needs its own copy
  // and a repaint.
  TriggerKindGlyph->BackColor = c;
  TriggerKindGlyph->update();
}

void TScopeReadoutBar::SetTriggerKind(TTrigKind k) {
  if (k == FTriggerKind) return;
  FTriggerKind = k;
  TriggerKindGlyph->Kind = k;
  TriggerKindGlyph->update();
}

void TScopeReadoutBar::SetDisplayWidth(int w) {
  if (w == FDisplayWidth) return;
  FDisplayWidth = w;
  UpdateLayout();
}

void TScopeReadoutBar::SetTriggered(bool b) { TriggeredLed->SetLedOn(b); }

void TScopeReadoutBar::SetHorPopupMenu(QMenu *m) { FHorMenu = m; }
void TScopeReadoutBar::SetTrigPopupMenu(QMenu *m) { FTrigMenu = m; }
void TScopeReadoutBar::SetMathPopupMenu(QMenu *m) { FMathMenu = m; }
void TScopeReadoutBar::SetAveragingPopupMenu(QMenu *m) { FAvgMenu = m; }

// Returning false lets the event go on to the widget, true ends it here. Label 5 has no menu, and
// a field whose menu is not set behaves the same way.
bool TScopeReadoutBar::eventFilter(QObject *o, QEvent *e) {
  if (e->type() != QEvent::ContextMenu) return false;
  QMenu *m = nullptr;
  if (o == Labels[0] || o == Labels[1]) m = FHorMenu;
  else if (o == Labels[3] || o == TriggerKindGlyph) m = FTrigMenu;
  else if (o == Labels[2]) m = FMathMenu;
  else if (o == Labels[4]) m = FAvgMenu;
  if (!m) return false;
  m->popup(static_cast<QContextMenuEvent *>(e)->globalPos());
  return true;
}
