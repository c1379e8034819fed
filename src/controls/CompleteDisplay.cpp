/*
 * Builds an oscilloscope-style display, with a plot between vertical axes and trigger markers, a
 * horizontal axis below and layers for cursors, zoom box and memos over the plot, and lays it out.
 * The constructor creates the children and forwards their callbacks to the display's own. Resize
 * computes the positions; it runs at the end of construction, on resize events and when the
 * horizontal axis changes font. It works from the outside in: vertical axes, horizontal axis,
 * plot, layers, markers, as each step reads sizes set by the one before. FPlotMenu holds the menu
 * the plot opens itself and is empty while the memo layer does that.
 */
#include "controls/CompleteDisplay.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QtMath>

#include <algorithm>

#include "controls/ControlMessages.h"
#include "controls/GdiDraw.h"
#include "shared/Rtl.h"

namespace {
// Without the automatic fill a plain child widget would show its parent's background and ignore
// the palette colour.
void SetWidgetColor(QWidget *w, TColor c) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  w->setPalette(pal);
}
}  // namespace

TCompleteDisplay::TCompleteDisplay(QWidget *parent) : QWidget(parent) {
  FTraceColors.fill(clNavy);
  setMinimumSize(MinWidth, MinHeight);
  // A widget not yet shown gets its resize event only when it is shown, so resizeEvent does not
  // run here, where BottomPanel does not exist yet.
  resize(315, 250);
  SetWidgetColor(this, FBackColor);
  // The hint in mouseMoveEvent needs moves without a pressed button, which Qt delivers only with
  // tracking on.
  setMouseTracking(true);

  BottomPanel = new QWidget(this);
  BottomPanel->setGeometry(0, height() - BottomPanelHeight, width(), BottomPanelHeight);
  SetWidgetColor(BottomPanel, FBackColor);

  for (int i = 1; i <= 4; ++i) {
    auto *a = new TVerticalAxis(this);
    VerticalAxes[size_t(i)] = a;
    a->SetBackColor(FBackColor);
    // Changes and double clicks pass on the axis itself, so that a listener can tell which one it
    // was; the start and stop of an adjustment pass the whole display.
    a->OnChange = [this](QObject *s) { if (OnVertAxisChange) OnVertAxisChange(s); };
    a->OnStartAdjust = [this](QObject *) { if (OnStartAdjust) OnStartAdjust(this); };
    a->OnStopAdjust = [this](QObject *) { if (OnStopAdjust) OnStopAdjust(this); };
    a->OnDblClick = [this](QObject *s) { if (OnDblClick) OnDblClick(s); };
    if (i != 2) {
      a->move(0, 0);
      a->SetHeight(height() - BottomPanelHeight);
    }
  }
  VerticalAxes[1]->SetAxisColor(FTraceColors[1]);
  VerticalAxes[2]->SetAxisColor(FTraceColors[2]);
  VerticalAxes[3]->SetAxisColor(clYellow);
  VerticalAxes[4]->SetAxisColor(clFuchsia);
  const int A = VerticalAxes[1]->width();

  HorizontalAxis = new THorizontalAxis(BottomPanel);
  HorizontalAxis->setGeometry(2 * A / 3, 0, width() - 3 * A / 2, BottomPanelHeight);
  HorizontalAxis->SetWidth(width() - 3 * A / 2);
  HorizontalAxis->SetAxisColor(FHorColor);
  HorizontalAxis->SetBackColor(FBackColor);
  HorizontalAxis->SetLabelFormat(afSampleTime);
  // The horizontal axis reports through the same callback as the vertical ones, so a listener has
  // to look at the sender.
  HorizontalAxis->OnChange = [this](QObject *s) { if (OnVertAxisChange) OnVertAxisChange(s); };
  HorizontalAxis->OnStartAdjust = [this](QObject *) { if (OnStartAdjust) OnStartAdjust(this); };
  HorizontalAxis->OnStopAdjust = [this](QObject *) { if (OnStopAdjust) OnStopAdjust(this); };
  // The filter waits for a font change, which alters the label width and with it the whole layout.
  HorizontalAxis->installEventFilter(this);

  GraphDisplay = new TGraphDisplay(this);
  GraphDisplay->resize(150, 150);
  GraphDisplay->SetBackColor(FBackColor);
  GraphDisplay->SetGridColor(FGridColor);
  GraphDisplay->setGeometry((width() - HorizontalAxis->ScaleWidth) / 2,
                            (VerticalAxes[1]->height() - VerticalAxes[1]->nDisplayHeight()) / 2,
                            HorizontalAxis->ScaleWidth, VerticalAxes[1]->nDisplayHeight());
  GraphDisplay->installEventFilter(this);

  for (int i = 1; i <= 4; ++i) {
    auto *t = new TTrigSymbol(this);
    TrigSymbols[size_t(i)] = t;
    const int left = i == 1 ? GraphDisplay->x() - t->width() - 1 : GraphDisplay->x() + GraphDisplay->width() + 1;
    t->move(left, t->y());
    t->SetBackColor(FBackColor);
    t->SetFrontColor(FTrigColor);
    t->SetLevel(0);
    t->OnChange = [this](QObject *s) { if (OnTrigChange) OnTrigChange(s); };
    // OnTrigChange hands over the symbol, and this number tells which of the four it is.
    t->setProperty("Tag", i);
  }

  Cursors = new TVoltSampleCursors(GraphDisplay);
  Cursors->setGeometry(0, 0, GraphDisplay->width(), GraphDisplay->height());
  Cursors->SetCursorType(ctHorizontalVertical);
  Cursors->OnChange = [this](QObject *) { if (OnCursorsChange) OnCursorsChange(this); };
  Cursors->installEventFilter(this);

  ZoomBox = new TZoomBox(GraphDisplay);
  ZoomBox->setGeometry(0, 0, GraphDisplay->width(), GraphDisplay->height());
  ZoomBox->OnStartAdjust = [this](QObject *) { if (OnStartZoom) OnStartZoom(this); };
  ZoomBox->OnStopAdjust = [this](QObject *) { if (OnStopZoom) OnStopZoom(this); };
  ZoomBox->installEventFilter(this);

  MemoLayer = new TMemoLayer(GraphDisplay, this);
  MemoPaintBox = MemoLayer->PaintBox;
  MemoPaintBox->setGeometry(0, 0, GraphDisplay->width(), GraphDisplay->height());
  MemoLayer->Cursors = Cursors;
  MemoLayer->DialogAnchor = parent;
  // RepaintAll takes the menu from the plot while there are memos; with the last one gone the plot
  // opens it again.
  MemoLayer->OnLastMemoDeleted = [this] { FPlotMenu = FCursorMenu; };
  Cursors->OnMouseCursorShapeChange = [this](QObject *, TCursor c) {
    MemoPaintBox->setCursor(CursorShape(c));
  };

  MemoComponent = MemoLayer->Component;
  // Set while the list is empty, so no memo moves. The mapping starts with 1000 samples across and
  // 8 from the middle line to the top.
  MemoComponent->SetHorizontalOffset(0);
  MemoComponent->SetHorizontalGain(1);
  MemoComponent->SetVerticalOffset(0);
  MemoComponent->SetVerticalGain(1);
  MemoComponent->SetTotalSamples(1000);
  MemoComponent->SetSensitivity(8);
  MemoComponent->SetScreenHeight(MemoPaintBox->height());
  MemoComponent->SetScreenWidth(MemoPaintBox->width());

  MemoTemplate = MemoLayer->Template;
  MemoTemplate->SetDrawingCanvas(MemoPaintBox);
  MemoTemplate->SetEndPointShape(epsArrow);
  MemoTemplate->SetFont({QStringLiteral("Arial"), 8, clRed});
  MemoTemplate->SetLineBrush({clYellow, Qt::SolidPattern});
  // Together with the bottom start point and width 0 this gives an arrow 20 pixels straight down
  // from the shape.
  MemoTemplate->SetLineHeight(20);
  MemoTemplate->SetLinePen({clRed, 1, Qt::SolidLine});
  MemoTemplate->SetLineStartPoint(spBottom);
  MemoTemplate->SetLineWidth(0);
  MemoTemplate->SetShape(stRoundRect);
  MemoTemplate->SetShapeBrush({clYellow, Qt::SolidPattern});
  MemoTemplate->SetShapeHeight(20);
  MemoTemplate->SetShapeWidth(50);
  // Width and height must be set before this, as both positions are computed from them. The shape
  // is centred across, and its lower edge rests on the middle line: in a box 200 high its top is
  // 80.
  MemoTemplate->SetShapeLeft((MemoPaintBox->width() - MemoTemplate->ShapeWidth()) / 2);
  MemoTemplate->SetShapeTop(MemoPaintBox->height() / 2 - MemoTemplate->ShapeHeight());
  MemoTemplate->SetShapePen({clRed, 1, Qt::SolidLine});
  MemoTemplate->SetVisible(false);
  MemoTemplate->SetHitBitmap(&MemoLayer->HitTestBitmap);
  MemoPopupMenu = MemoLayer->PopupMenu;

  for (int i = 1; i <= 4; ++i) VerticalAxes[size_t(i)]->ClearCreating();
  // Called directly, because no resize event has arrived yet; this replaces the provisional
  // geometry given above.
  Resize();
}

TCompleteDisplay::~TCompleteDisplay() = default;

int TCompleteDisplay::BottomHeight() const {
  // The time and frequency labels' line: taller than designed in some
  // languages' fonts, and then the strip under the plot grows with it.
  if (!HorizontalAxis) return BottomPanelHeight;
  // Rounded up so that no fraction of a line is cut off: a font 17.2 pixels high asks for 18.
  return std::max(BottomPanelHeight, qCeil(QFontMetricsF(HorizontalAxis->font()).height()));
}

void TCompleteDisplay::resizeEvent(QResizeEvent *) {
  // Placed here too, because Resize returns early when a layout is already running, and the strip
  // must still follow the new size.
  BottomPanel->setGeometry(0, height() - BottomHeight(), width(), BottomHeight());
  Resize();
}

void TCompleteDisplay::Resize() {
  // On a shown widget this sends a resize event at once, so a nested call does a full layout
  // before this one goes on. It therefore stands before the busy flag is set.
  if (width() < MinWidth || height() < MinHeight) resize(std::max(width(), MinWidth), std::max(height(), MinHeight));
  if (FLayoutBusy) return;
  // From here on, events caused by moving the children cannot start a second layout inside this
  // one.
  FLayoutBusy = true;
  const int bottom = BottomHeight();
  BottomPanel->setGeometry(0, height() - bottom, width(), bottom);
  const int W = width(), H = height();
  const int A = VerticalAxes[1]->width(), S = TrigSymbols[1]->width();
  // Two places on each side, with room for a trigger marker and a pixel on either side of it
  // between them. With W 800, A 60 and S 10 they are 0, 72, 740 and 668.
  const int L0 = 0, L1 = A + 1 + S + 1, R0 = W - A, R1 = W - A - 1 - S - 1 - A;
  int set = 0, count = 0;
  for (int i = 1; i <= 4; ++i) {
    TVerticalAxis *a = VerticalAxes[size_t(i)];
    const int Lh = a->Label(0) ? a->Label(0)->height() : 0;
    // Rounded down to eight equal whole-pixel divisions. With H 400, a strip of 20 and a label of
    // 14, 366 / 8 gives 45 pixels each, and h is 360 + 2 + 14 = 376. Hidden axes are sized as
    // well, since the plot may take its height from one.
    const int h = 8 * int(Trunc((H - bottom - Lh) / 8.0L)) + 2 + Lh;
    a->resize(a->width(), h);
    a->SetHeight(h);
    if (a->Visible()) {
      // Axis i is bit i - 1, so axes 1 and 3 give 5. This number picks the table row below and the
      // marker case further down.
      set |= 1 << (i - 1);
      ++count;
    }
  }
  // Left position per axis for each set of visible axes: 0 L0, 1 L1, 2 R0,
  // 3 R1, -1 stays where it is.
  static const int lefts[16][4] = {
      {-1, -1, -1, -1}, {0, 2, 2, 2}, {0, 2, 2, 2}, {0, 2, 2, 2},   // none, 1, 2, 12
      {2, 2, 0, 2},     {0, -1, 2, -1}, {-1, 0, 2, -1}, {0, 1, 2, -1},  // 3, 13, 23, 123
      {2, 2, 2, 0},     {0, -1, -1, 2}, {-1, 0, -1, 2}, {0, 1, -1, 2},  // 4, 14, 24, 124
      {-1, -1, 0, 2},   {0, -1, 1, 2}, {-1, 0, 1, 2}, {0, 1, 3, 2}};    // 34, 134, 234, 1234
  const int slot[4] = {L0, L1, R0, R1};
  for (int i = 0; i < 4; ++i) {
    // Set 5 reads {0, -1, 2, -1}: axis 1 goes far left, axis 3 far right, and axes 2 and 4 stay
    // where they are.
    int s = lefts[set][i];
    // When axis 2 is the only visible one on a display with more than two channels, it takes the
    // far left place and the others go right.
    if (set == 2 && !GraphDisplay->XYMode && ChannelCount > 2) s = i == 1 ? 0 : 2;
    if (s >= 0) VerticalAxes[size_t(i + 1)]->move(slot[s], 0);
  }
  // XY mode overrides the table: axis 1 on the left, the other three on the same spot at the right
  // edge.
  if (HorizontalAxis->displayMode() == dmXY) {
    VerticalAxes[1]->move(L0, 0);
    for (int i = 2; i <= 4; ++i) VerticalAxes[size_t(i)]->move(R0, 0);
  }

  // Horizontal axis: a whole number of pixels per division.
  int base;
  if (HorizontalAxis->LabelFormat() == afRealTime) {
    base = W - 4;
  } else {
    // Counts half axis widths to keep free: one and a half for up to two axes, two and a half for
    // three, three and a half for four. With W 800, A 60 and three axes, 650 pixels remain.
    const int k = HorizontalAxis->displayMode() == dmXY ? 3 : (count <= 2 ? 3 : (count == 3 ? 5 : 7));
    base = W - (k * A) / 2;
  }
  const int Lw = HorizontalAxis->Labels[1] ? HorizontalAxis->Labels[1]->width() : 0;
  // At least 1, as the next line divides by it.
  const int N = std::max(1, GraphDisplay->NumberHorDivs());
  // The labels at both ends stick out by half their width, so one label width is taken off before
  // dividing. From 650 with labels of 43 and 10 divisions, 607 gives 60 pixels each and hw is 600
  // + 2 + 43 = 645.
  const int hw = ((base - Lw) / N) * N + 2 + Lw;
  int hl = W / 2 - hw / 2;
  // Shifted as the plot is, so that each label stays centred on its grid
  // line (a further half marker width would put them 4 pixels off).
  if (count == 3) hl += A / 2;
  HorizontalAxis->setGeometry(hl, 0, hw, bottom);
  HorizontalAxis->SetWidth(hw);
  HorizontalAxis->SetHeight(bottom);
  HorizontalAxis->ScaleWidth = hw - Lw;

  // The plot under the scale, as high as the first visible axis's grid.
  const int scale = HorizontalAxis->ScaleWidth;
  // Plot and axis are centred on the same point, so the plot begins half a label further in: for
  // hw 645 and W 800 the axis starts at 78 and the plot, 602 wide, at 99.
  int pl = (W - scale) / 2;
  // With three visible axes two stand on the left and one on the right, so the free space lies
  // half an axis further right.
  if (count == 3) pl += A / 2;
  if (count == 0) pl = HorizontalAxis->x();
  int first = 1;
  while (first <= 4 && !(set & (1 << (first - 1)))) ++first;
  // With no axis visible, axis 1 serves; it was sized above although hidden, and index 5 would be
  // outside the axes.
  if (first > 4) first = 1;
  TVerticalAxis *fa = VerticalAxes[size_t(first)];
  GraphDisplay->setGeometry(pl, (fa->height() - fa->nDisplayHeight()) / 2, scale, fa->nDisplayHeight());
  Cursors->setGeometry(0, 0, GraphDisplay->width(), GraphDisplay->height());
  ZoomBox->setGeometry(0, 0, GraphDisplay->width(), GraphDisplay->height());

  MemoPaintBox->setGeometry(0, 0, GraphDisplay->width(), GraphDisplay->height());
  // The new size moves the memos along with the signal. The paint box must have its geometry
  // first, because the size is read from it.
  MemoComponent->SetScreenHeight(MemoPaintBox->height());
  MemoComponent->SetScreenWidth(MemoPaintBox->width());

  // Trigger markers beside the plot.
  const int PLx = GraphDisplay->x(), PR = GraphDisplay->x() + GraphDisplay->width() + 1;
  auto PL = [&](int m) { return PLx - TrigSymbols[size_t(m)]->width() - 1; };
  // Gives each marker the plot's top and height and a provisional side; the switch below then sets
  // the final x for the visible channels.
  for (int m = 1; m <= 4; ++m) {
    TTrigSymbol *t = TrigSymbols[size_t(m)];
    t->setGeometry(m == 1 || m == 3 ? PL(m) : PR, GraphDisplay->y(), t->width(), GraphDisplay->height());
  }
  auto at = [&](int m, int x) { TrigSymbols[size_t(m)]->move(x, TrigSymbols[size_t(m)]->y()); };
  // Cases are the bit sets from above, so 9 means channels 1 and 4. With two axes on the left, the
  // outer one's marker goes into the gap between them at A + 1 and the inner one's next to the
  // plot. Case 15 does the same on the right, where R0 - S - 1 is the gap before the outermost
  // axis.
  switch (set) {
    case 1: at(1, PL(1)); break;
    case 2: at(2, PL(2)); break;
    case 4: at(3, PL(3)); break;
    case 8: at(4, PL(4)); break;
    case 3: at(1, PL(1)); at(2, PR); break;
    case 5: at(1, PL(1)); at(3, PR); break;
    case 9: at(1, PL(1)); at(4, PR); break;
    case 6: at(2, PL(2)); at(3, PR); break;
    case 10: at(2, PL(2)); at(4, PR); break;
    case 12: at(3, PL(3)); at(4, PR); break;
    case 7: at(1, A + 1); at(2, PL(2)); at(3, PR); break;
    case 11: at(1, A + 1); at(2, PL(2)); at(4, PR); break;
    case 13: at(1, A + 1); at(3, PL(3)); at(4, PR); break;
    case 14: at(2, VerticalAxes[2]->width() + 1); at(3, PL(3)); at(4, PR); break;
    case 15: at(1, A + 1); at(2, PL(2)); at(3, PR); at(4, R0 - S - 1); break;
    default: break;
  }
  // Sent after all markers are placed, so that the values are final; all four share this top and
  // height.
  SendTriggerResize(this, TrigSymbols[1]->y(), TrigSymbols[1]->height());
  FLayoutBusy = false;
}

void TCompleteDisplay::RepaintAll() {
  GraphDisplay->Repaint();
  Cursors->update();
  if (MemoComponent->MemoCount() > 0) {
    MemoLayer->ShowIfMemos();
    FPlotMenu = nullptr;  // the memo layer opens the cursor menu itself
  }
}

void TCompleteDisplay::ApplyBackColor() {
  SetWidgetColor(this, FBackColor);
  SetWidgetColor(BottomPanel, FBackColor);
  GraphDisplay->SetBackColor(FBackColor);
  for (int i = 1; i <= 4; ++i) {
    VerticalAxes[size_t(i)]->SetBackColor(FBackColor);
    TrigSymbols[size_t(i)]->SetBackColor(FBackColor);
  }
  HorizontalAxis->SetBackColor(FBackColor);
}

void TCompleteDisplay::SetBackColor(TColor c) {
  if (c == FBackColor) return;
  FBackColor = c;
  ApplyBackColor();
}

void TCompleteDisplay::SetGridColor(TColor c) {
  if (c == FGridColor) return;
  FGridColor = c;
  GraphDisplay->SetGridColor(c);
}

// Trace 9 follows the channels at 1 to 4 and the references at 5 to 8.
void TCompleteDisplay::SetMathColor(TColor c) {
  if (c == FMathColor) return;
  FMathColor = c;
  GraphDisplay->SetTraceColor(9, c);
}

void TCompleteDisplay::SetHorColor(TColor c) {
  if (c == FHorColor) return;
  FHorColor = c;
  HorizontalAxis->SetAxisColor(c);
}

void TCompleteDisplay::SetTrigColor(TColor c) {
  if (c == FTrigColor) return;
  FTrigColor = c;
  for (int i = 1; i <= 4; ++i) TrigSymbols[size_t(i)]->SetFrontColor(c);
}

void TCompleteDisplay::SetCursorColor(TColor c) {
  if (c == FCursorColor) return;
  FCursorColor = c;
  Cursors->SetCursorColor(c);
}

void TCompleteDisplay::SetZoomboxColor(TColor c) {
  if (c == FZoomboxColor) return;
  FZoomboxColor = c;
  ZoomBox->SetFrontColor(c);
}

TColor TCompleteDisplay::ChannelColor(int i) const {
  if (i < 1 || i > 4) throw ERangeError("channel colour index " + std::to_string(i) + " out of range");
  return FTraceColors[size_t(i)];
}

// The index is checked before the array is touched, as references share it at 5 to 8. Axis and
// trace change together to keep the scale in its trace's colour.
void TCompleteDisplay::SetChannelColor(int i, TColor c) {
  if (i < 1 || i > 4) throw ERangeError("channel colour index " + std::to_string(i) + " out of range");
  if (c == FTraceColors[size_t(i)]) return;
  FTraceColors[size_t(i)] = c;
  VerticalAxes[size_t(i)]->SetAxisColor(c);
  GraphDisplay->SetTraceColor(i, c);
}

// Only the trace is recoloured, since references have no axis of their own.
void TCompleteDisplay::SetReferenceColor(int i, TColor c) {
  if (i < 5 || i > 8) throw ERangeError("reference colour index " + std::to_string(i) + " out of range");
  if (c == FTraceColors[size_t(i)]) return;
  FTraceColors[size_t(i)] = c;
  GraphDisplay->SetTraceColor(i, c);
}

// An index beyond the array throws from at(); one inside it but outside 1 to 4 is stored without
// reaching an axis.
void TCompleteDisplay::SetVertPopupMenu(int i, QMenu *m) {
  FVertMenus.at(size_t(i)) = m;
  if (i >= 1 && i <= 4) VerticalAxes[size_t(i)]->SetPopupMenu(m);
}

void TCompleteDisplay::SetHorPopupMenu(QMenu *m) {
  FHorMenu = m;
  HorizontalAxis->SetPopupMenu(m);
}

void TCompleteDisplay::SetTrigPopupMenu(int i, QMenu *m) {
  FTrigMenus.at(size_t(i)) = m;
  if (i >= 1 && i <= 4) TrigSymbols[size_t(i)]->SetPopupMenu(m);
}

void TCompleteDisplay::SetCursorPopupMenu(QMenu *m) {
  FCursorMenu = m;
  MemoLayer->CursorPopupMenu = m;
  // While the memo layer is in use it alone opens this menu; giving it to the plot too would make
  // both answer.
  if (MemoComponent->MemoCount() == 0 || MemoPaintBox->isHidden()) FPlotMenu = m;
}

// Returns false for a font change so that the axis still handles it, and true for a context menu
// even when FPlotMenu is empty, which keeps the event from going on to other widgets.
bool TCompleteDisplay::eventFilter(QObject *o, QEvent *e) {
  if (o == HorizontalAxis && e->type() == QEvent::FontChange) {
    // The labels measured in the new font first: the plot follows their width.
    HorizontalAxis->LayoutLabels();
    Resize();
    return false;
  }
  if (e->type() == QEvent::ContextMenu && (o == GraphDisplay || o == Cursors || o == ZoomBox)) {
    if (FPlotMenu) {
      // Tells the menu's handlers which widget it was opened for; it is the plot even when the
      // cursors or the zoom box got the click.
      FPlotMenu->setProperty("PopupComponent", QVariant::fromValue<QObject *>(GraphDisplay));
      FPlotMenu->popup(static_cast<QContextMenuEvent *>(e)->globalPos());
    }
    return true;
  }
  return false;
}

void TCompleteDisplay::mousePressEvent(QMouseEvent *e) {
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TCompleteDisplay::mouseDoubleClickEvent(QMouseEvent *) {
  if (OnDblClick) OnDblClick(this);
}

void TCompleteDisplay::mouseMoveEvent(QMouseEvent *e) {
  // Over the axis zones the hint tells about the double click.
  const int X = int(e->position().x()), Y = int(e->position().y());
  QString hint;
  TVerticalAxis *a1 = VerticalAxes[1], *a2 = VerticalAxes[2];
  if (X < a1->x() + a1->width() || X > a2->x()) hint = hDblClickHint;
  // Comes last because it overrides the test before: below the vertical axis there is no hint,
  // however far left or right the mouse is.
  if (Y > a1->y() + a1->height()) hint.clear();
  setToolTip(hint);
}
