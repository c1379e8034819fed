/*
 * Shows cursor readouts in a small frameless window: a grid with name, value and unit columns
 * under a caption bar that the window draws and handles itself. ChannelOptions holds the options
 * in use for each channel, and ActiveChannel selects the set that drives rows, fonts and column
 * widths. Switching channels saves the grid's geometry into the old channel's options and restores
 * it from the new one's, while XY mode exchanges the options of channels 1 and 2 with stored sets.
 * ChosenChannel remembers the user's own pick, so the window can return to it after showing
 * another. FormResize derives the height from the rows, and FitColumnsToTexts adjusts the width to
 * the texts.
 */
#include "scope/ValuesWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

#include "controls/ControlHelpers.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ColorResolve.h"
#include "controls/GdiDraw.h"
#include "shared/Global.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindowHost.h"

namespace {

// A plain surface whose painting and mouse events the window handles.
class TBox : public QWidget {
 public:
  using QWidget::QWidget;
  // Hooks left empty are skipped, so a box needs only the ones it uses.
  std::function<void(QPainter &)> OnPaint;
  std::function<void(QMouseEvent *)> OnDown, OnMove, OnUp, OnDouble;

 protected:
  void paintEvent(QPaintEvent *) override {
    if (OnPaint) {
      QPainter p(this);
      OnPaint(p);
    }
  }
  void mousePressEvent(QMouseEvent *e) override { if (OnDown) OnDown(e); }
  void mouseMoveEvent(QMouseEvent *e) override { if (OnMove) OnMove(e); }
  void mouseReleaseEvent(QMouseEvent *e) override { if (OnUp) OnUp(e); }
  void mouseDoubleClickEvent(QMouseEvent *e) override { if (OnDouble) OnDouble(e); }
};

// Owner drawing of the grid cells.
class TCellDelegate : public QStyledItemDelegate {
 public:
  TCellDelegate(TVoltmeterValuesWindow *w) : QStyledItemDelegate(w), w_(w) {}
  void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override {
    // StringGridDrawCell changes font and pen; save and restore keep those changes from reaching
    // the next cell.
    p->save();
    w_->StringGridDrawCell(*p, idx.column(), idx.row(), opt.rect);
    p->restore();
  }

 private:
  TVoltmeterValuesWindow *w_;
};

// Positions are relative to the widget that received the event, not to the window or the screen.
// The drag code relies on this.
int X(QMouseEvent *e) { return static_cast<int>(e->position().x()); }
int Y(QMouseEvent *e) { return static_cast<int>(e->position().y()); }

constexpr int kCaptionHeight = 14;
constexpr int kButtonSize = 12;
constexpr int kDefaultColWidth = 120;
// Room beside a cell's text: its indent and the grid line.
constexpr int kCellMargin = 8;

}  // namespace

void TVoltmeterValuesWindow::TMenuItem::SetChecked(bool c) {
  Checked = c;
  // Checked holds the state, and the menu action mirrors it once there is one.
  if (Action) Action->setChecked(c);
}

// The host may be null: the window then assumes two channels and English and shows cell texts
// undecoded.
TVoltmeterValuesWindow::TVoltmeterValuesWindow(IValuesWindowHost *host, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      host_(host) {
  setObjectName("VoltmeterValuesWindow");
  // 1. Font, centred on the screen, flat border panel
  QFont f("Arial");
  f.setPointSize(ScaledFontSizes[9]);
  setFont(f);
  resize(300, 99);
  // The width without the share FitColumnsToTexts adds. It has to be set before the first fitting,
  // which computes the window width from it.
  userWidth_ = width();
  if (const QScreen *s = screen()) {
    const QRect g = s->geometry();
    move((g.width() - width()) / 2, (g.height() - height()) / 2);
  }
  auto *border = new TBox(this);
  BorderPanel = border;
  // Without tracking, Qt sends move events only while a button is held, and the sizing cursor
  // could not appear on hovering.
  border->setMouseTracking(true);
  border->OnMove = [this](QMouseEvent *e) { BorderMouseMove(X(e), Y(e)); };
  border->OnDown = [this](QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) BorderMouseDown(X(e), Y(e));
  };
  border->OnUp = [this](QMouseEvent *) { BorderMouseUp(); };
  // 2. State
  InactiveMask = 0;
  AutoTracking = false;
  Resizing = false;
  XYMode = false;
  StartTime = -1.0;
  Loading = false;
  ActiveChannel = 1;
  // 3. Caption bar, panels, configuration button, grid
  auto *caption = new TBox(BorderPanel);
  CaptionPaintBox = caption;
  caption->setMouseTracking(true);
  caption->OnPaint = [this](QPainter &p) { CaptionPaintBoxPaint(p); };
  caption->OnDown = [this](QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
      Moving = true;
      DragX = X(e);
      DragY = Y(e);
    }
  };
  caption->OnMove = [this](QMouseEvent *e) {
    // The border gets no move events while the pointer is over the caption, so a sizing cursor
    // left from the edge is cleared here.
    BorderPanel->unsetCursor();
    sizingCursor_ = false;
    // The window follows the pointer, so the grab point stays valid: grabbed at 50 and moved to
    // 58, the window shifts by 8 and the pointer is at 50 again.
    if (Moving) move(x() + X(e) - DragX, y() + Y(e) - DragY);
  };
  caption->OnUp = [this](QMouseEvent *) {
    Moving = false;
    CaptionPaintBox->update();
  };
  // Makes a small push button out of a box. Pressing lowers it, sliding off with the button held
  // raises it, sliding back lowers it again, and only a release inside counts as a click.
  auto makePanel = [this](bool close) {
    auto *panel = new TBox(CaptionPaintBox);
    panel->resize(kButtonSize, kButtonSize);
    panel->OnPaint = [this, close](QPainter &p) {
      PanelGlyphPaint(p, close, close ? ClosePressed : SizePressed);
    };
    panel->OnDown = [this, close, panel](QMouseEvent *e) {
      if (e->button() != Qt::LeftButton) return;
      (close ? ClosePressed : SizePressed) = true;
      panel->update();
    };
    panel->OnMove = [this, close, panel](QMouseEvent *e) {
      bool &pressed = close ? ClosePressed : SizePressed;
      if (!(e->buttons() & Qt::LeftButton)) return;
      const bool inside = panel->rect().contains(X(e), Y(e));
      if (inside != pressed) {
        pressed = inside;
        panel->update();
      }
    };
    panel->OnUp = [this, close, panel](QMouseEvent *e) {
      bool &pressed = close ? ClosePressed : SizePressed;
      // Evaluated before the pressed flag is cleared, and the action runs last, after the panel is
      // back in its raised state.
      const bool click = pressed && panel->rect().contains(X(e), Y(e));
      pressed = false;
      panel->update();
      if (click) {
        if (close) CloseClick();
        else ToggleFullWindow();
      }
    };
    // Qt delivers the second press of a fast pair as a double click instead of a press, so without
    // this hook that click would be lost.
    if (!close) panel->OnDouble = [this](QMouseEvent *) { ToggleFullWindow(); };
    return panel;
  };
  SizePanel = makePanel(false);
  ClosePanel = makePanel(true);
  FullWindow = true;

  StringGrid = new QTableWidget(7, 3, BorderPanel);
  StringGrid->horizontalHeader()->hide();
  StringGrid->verticalHeader()->hide();
  StringGrid->horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
  // These are the widths asked for. The grid's own column widths may be larger when a text needs
  // more room, so the two are kept apart.
  colWidths_.assign(static_cast<std::size_t>(StringGrid->columnCount()), kDefaultColWidth);
  StringGrid->verticalHeader()->setDefaultSectionSize(18);
  // Lets FormResize set rows as low as the font asks for, instead of stopping at the style's
  // minimum height.
  StringGrid->verticalHeader()->setMinimumSectionSize(1);
  StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid->setFrameShape(QFrame::NoFrame);
  StringGrid->setItemDelegate(new TCellDelegate(this));
  StringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events of a table arrive at its viewport but key events at the table itself, so both
  // need the filter.
  StringGrid->viewport()->installEventFilter(this);
  StringGrid->installEventFilter(this);
  QFont gf("Arial");
  gf.setPointSize(ScaledFontSizes[9]);
  StringGrid->setFont(gf);

  QFont bf("Arial");
  bf.setPointSize(ScaledFontSizes[7]);
  ConfigBtn = new TOwnSpeedButton(CaptionPaintBox);
  ConfigBtn->setText("c");
  ConfigBtn->SetAllowAllUp(true);
  ConfigBtn->setFont(bf);
  ConfigBtn->resize(kButtonSize, kButtonSize);
  ConfigBtn->OnClick = [this](QObject *) { ConfigBtnClick(); };

  // 4. Channel buttons and options
  TValuesChannelOptions defaults;
  defaults.Font.Name = "Arial";
  defaults.Font.Color = 0;  // the grid's black
  defaults.Font.Size = ScaledFontSizes[9];
  defaults.RowCount = 7;
  defaults.ColCount = 3;
  // Channels count from 1 and index these arrays directly. All four buttons are created even if
  // the instrument has fewer channels, because SetInactiveChannels addresses all four.
  for (int c = 1; c <= 4; ++c) {
    auto *b = new TOwnSpeedButton(CaptionPaintBox);
    b->setText(QString::number(c));
    b->SetGroupIndex(1);
    b->setFont(bf);
    b->resize(kButtonSize, kButtonSize);
    b->OnClick = [this, c](QObject *) { MeasureChButtonClick(c); };
    ChannelButtons[c] = b;
    ChannelOptions[c] = defaults;
    XYOptions[c] = defaults;
    YtOptions[c] = defaults;
  }
  ChannelButtons[1]->SetDown(true);
  // Only channel 1 starts with the XY readouts; the stored XY set of channel 2 keeps the ordinary
  // defaults.
  XYOptions[1] = XYChannelOptions(defaults);
  CreateMenu();
  AssignRows();
  // 5.
  YtRowCount = 7;
  XYRowCount = 7;
  // 7.
  LeftSampleNr = 10;
  RightSampleNr = 190;
  DisabledText = "x Disabled";
  OverflowText = "x Overflow";
  Moving = ClosePressed = SizePressed = false;
  SectionPrefix.clear();
  Decimals = 2;
  // 8. Buttons of channels the instrument lacks
  const int n = host_ ? host_->nChannels() : 2;
  // With a single channel there is nothing to choose, so even its own button is hidden.
  for (int c = 1; c <= 4; ++c) ChannelButtons[c]->setVisible(n > 1 && c <= n);
  FormResize();
}

TVoltmeterValuesWindow::~TVoltmeterValuesWindow() = default;

// ---- grid access ---------------------------------------------------------------

int TVoltmeterValuesWindow::RowCount() const { return StringGrid->rowCount(); }
// At least one row remains, since row 0 is the header.
void TVoltmeterValuesWindow::SetRowCount(int n) { StringGrid->setRowCount(std::max(n, 1)); }
int TVoltmeterValuesWindow::ColCount() const { return StringGrid->columnCount(); }
// Widths of removed columns are forgotten; a column added later starts at the default again until
// SetColWidth is called.
void TVoltmeterValuesWindow::SetColCount(int n) {
  StringGrid->setColumnCount(std::max(n, 1));
  // Columns added come at the grid's first width.
  colWidths_.resize(static_cast<std::size_t>(ColCount()), kDefaultColWidth);
  FitColumnsToTexts();
}
// Returns the width asked for, which can be smaller than the one on screen, and 0 for a column
// that does not exist.
int TVoltmeterValuesWindow::ColWidth(int col) const {
  return col >= 0 && col < static_cast<int>(colWidths_.size()) ? colWidths_[static_cast<std::size_t>(col)] : 0;
}
void TVoltmeterValuesWindow::SetColWidth(int col, int w) {
  if (col < 0 || col >= ColCount()) return;
  colWidths_[static_cast<std::size_t>(col)] = w;
  FitColumnsToTexts();
}
int TVoltmeterValuesWindow::ValueColumn() const { return ChannelOptions[ActiveChannel].ShowName ? 1 : 0; }

std::string TVoltmeterValuesWindow::Cell(int col, int row) const {
  const QTableWidgetItem *it = StringGrid->item(row, col);
  return it ? it->text().toStdString() : std::string();
}

void TVoltmeterValuesWindow::SetCell(int col, int row, const std::string &text) {
  // Rows or columns the grid does not have are not written.
  if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount()) return;
  // The cell stores the decoded text, so Cell returns that and not necessarily the string passed
  // in.
  const QString t = host_ ? host_->Texts().Decode(text) : QString::fromStdString(text);
  QTableWidgetItem *it = StringGrid->item(row, col);
  // An empty text creates no item, and an unchanged text is not set again, which spares the grid
  // needless updates. The table owns the items it is given.
  if (!it) {
    if (t.isEmpty()) return;
    StringGrid->setItem(row, col, new QTableWidgetItem(t));
  } else if (it->text() != t) {
    it->setText(t);
  }
}

void TVoltmeterValuesWindow::ClearRow0() {
  for (int c = 0; c < ColCount(); ++c) SetCell(c, 0, "");
}

void TVoltmeterValuesWindow::ClearAllCells() {
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) SetCell(c, r, "");
}

void TVoltmeterValuesWindow::ClearFirstColumn() {
  for (int r = 0; r < RowCount(); ++r) SetCell(0, r, "");
}

void TVoltmeterValuesWindow::ScrollToColumn0() {
  StringGrid->horizontalScrollBar()->setValue(0);
}

QFont TVoltmeterValuesWindow::ChannelQFont(int channel) const {
  const TValuesFont &vf = ChannelOptions[channel].Font;
  QFont f(ctl::FontFamilyInEffect(vf.Name, host_ ? host_->Texts().Language() : lEnglish));
  // QFont does not accept a point size of zero or less, so a stored size below 1 is raised to 1.
  f.setPointSize(std::max(1, vf.Size));
  f.setBold(vf.Bold);
  f.setItalic(vf.Italic);
  f.setUnderline(vf.Underline);
  f.setStrikeOut(vf.StrikeOut);
  return f;
}

// ---- layout ----------------------------------------------------------------------

void TVoltmeterValuesWindow::FormResize() {
  ++Resizes;
  resizePending_ = false;
  const QFont chFont = ChannelQFont(ActiveChannel);
  const int lineWidth = 1;
  StringGrid->setFont(chFont);
  const int h0 = QFontInfo(font()).pixelSize() + 4;
  const int h1 = QFontInfo(chFont).pixelSize() + 4;
  StringGrid->setRowHeight(0, h0);
  for (int r = 1; r < RowCount(); ++r) StringGrid->setRowHeight(r, h1);
  const int rowH = RowCount() > 1 ? h1 : 0;
  // With both fonts 16 high including the margin and 7 rows, this gives 17 * 6 + 2 + 16 = 120. The
  // window then becomes 18 + 120 + 6 = 144 high, or 18 when only the caption is shown.
  const int gridH = (rowH + lineWidth) * (RowCount() - 1) + 2 * lineWidth + h0;
  const int gridTop = kCaptionHeight + 4;
  // Border panel fills the window; its single border takes one pixel each side.
  BorderPanel->setGeometry(0, 0, width(), height());
  CaptionPaintBox->setGeometry(1, 1, BorderPanel->width() - 4, kCaptionHeight);
  StringGrid->setGeometry(3, gridTop, width() - 8, gridH);
  StringGrid->setVisible(FullWindow);
  const int clientH = FullWindow ? gridTop + gridH + 6 : 1 + kCaptionHeight + 3;
  // On a visible window this leads back here through resizeEvent. The height matches the second
  // time, so the nesting ends.
  if (height() != clientH) resize(width(), clientH);
  const int cw = CaptionPaintBox->width();
  ClosePanel->move(cw - ClosePanel->width() - 1, 1);
  SizePanel->move(ClosePanel->x() - SizePanel->width() - 1, ClosePanel->y());
  const int n = host_ ? host_->nChannels() : 2;
  if (n < 2) {
    ConfigBtn->move(1, 1);
  } else {
    int x = 1;
    for (int c = 1; c <= std::min(n, 4); ++c) {
      ChannelButtons[c]->move(x, 1);
      x += ChannelButtons[c]->width() + 1;
    }
    ConfigBtn->move(x, 1);
  }
  ConfigBtn->SetGroupIndex(5);
  StringGrid->viewport()->update();
  FitColumnsToTexts();
}

// Widens columns whose texts do not fit and lets the window grow by the same amount. A column
// asked to be 120 wide that needs 150 is shown at 150, and a window of 300 becomes 330; when the
// long text goes, both shrink back. Names and headings are measured, values are not.
void TVoltmeterValuesWindow::FitColumnsToTexts() {
  const int n = ColCount();
  colWidths_.resize(static_cast<std::size_t>(n), kDefaultColWidth);
  std::vector<int> need(static_cast<std::size_t>(n), 0);
  if (host_) {
    const IScopeTexts &t = host_->Texts();
    const TValuesChannelOptions &o = ChannelOptions[ActiveChannel];
    const QFontMetrics cells(ChannelQFont(ActiveChannel)), header(font());
    auto fit = [&](int col, const std::string &text, bool head) {
      if (col < 0 || col >= n) return;
      const QString q = t.Decode(text);
      int w = cells.horizontalAdvance(q);
      // Headings are drawn in the window font and other cells in the channel's font, so a heading
      // must fit in both.
      if (head) w = std::max(w, header.horizontalAdvance(q));
      int &room = need[static_cast<std::size_t>(col)];
      room = std::max(room, w + kCellMargin);
    };
    // Counts only the columns that are shown, in the order name, value, unit, matching the grid's
    // own numbering.
    int col = 0;
    if (o.ShowName) {
      fit(col, t.App(35365), true);
      for (int i = 0; i < viItemCount; ++i)
        if (ItemFlag(o, i)) fit(col, RowName(i), false);
      ++col;
    }
    if (o.ShowValue) fit(col++, t.App(35476), true);
    if (o.ShowUnit) fit(col, t.App(35587), true);
    // Switched off, every cell shows the one text.
    if (!o.CalculateValues)
      for (int c = 0; c < n; ++c) fit(c, DisabledText, true);
  }
  int extra = 0;
  for (int c = 0; c < n; ++c) {
    const std::size_t k = static_cast<std::size_t>(c);
    const int shown = std::max(colWidths_[k], need[k]);
    extra += shown - colWidths_[k];
    if (StringGrid->columnWidth(c) != shown) StringGrid->setColumnWidth(c, shown);
  }
  if (extra != fitExtra_ && !holdFitWidth_) {
    // Must be stored before resize: resizeEvent subtracts it from the new width to recover the
    // user's share, here 330 - 30 = 300. With the old value, the growth would be taken for the
    // user's wish and added again. While holdFitWidth_ is set, the columns still change but the
    // window and this value do not.
    fitExtra_ = extra;
    resize(userWidth_ + extra, height());
    // A hidden window gets its resize event only when shown.
    if (!isVisible()) FormResize();
  }
}

void TVoltmeterValuesWindow::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // Whoever sized the window sized it with the fitting's share in it.
  userWidth_ = width() - fitExtra_;
  FormResize();
}

int TVoltmeterValuesWindow::MinimumWidth() const {
  // Leaves room for the buttons on the left and three button pitches on the right. With two
  // channels this is 27 + 12 + 3 * 13 = 78.
  return ConfigBtn->x() + ConfigBtn->width() + 3 * (ClosePanel->x() - SizePanel->x());
}

void TVoltmeterValuesWindow::ToggleFullWindow() {
  FullWindow = !FullWindow;
  SizePanel->update();
  FormResize();
}

void TVoltmeterValuesWindow::CloseClick() { close(); }

void TVoltmeterValuesWindow::closeEvent(QCloseEvent *e) {
  // The owner is told before the base class handles the event. The close panel comes this way too,
  // through close().
  if (OnClose) OnClose(this);
  QWidget::closeEvent(e);
}

// ---- showing, activation ------------------------------------------------------------

void TVoltmeterValuesWindow::FormShow() {
  // Showing the window returns it to the channel the user chose. If that one is already active,
  // the owner is still notified, so that it can supply the channel's data.
  if (ChosenChannel != ActiveChannel)
    ShowChannel(ChosenChannel);
  else if (OnChannelChange)
    OnChannelChange(this);
  FillCaptions();
  FormResize();
}

void TVoltmeterValuesWindow::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and need no new setup.
  if (!e->spontaneous()) FormShow();
}

void TVoltmeterValuesWindow::FormActivate() { CaptionPaintBox->update(); }

void TVoltmeterValuesWindow::changeEvent(QEvent *e) {
  if (e->type() == QEvent::ActivationChange) {
    active_ = isActiveWindow();
    FormActivate();
  }
  QWidget::changeEvent(e);
}

// ---- caption bar and glyphs -------------------------------------------------------------

void TVoltmeterValuesWindow::CaptionPaintBoxPaint(QPainter &p) {
  const QPalette &pal = palette();
  const QColor bar = active_ ? pal.color(QPalette::Active, QPalette::Highlight)
                             : pal.color(QPalette::Inactive, QPalette::Mid);
  const QColor text = active_ ? pal.color(QPalette::Active, QPalette::HighlightedText)
                              : pal.color(QPalette::Inactive, QPalette::Text);
  p.fillRect(CaptionPaintBox->rect(), bar);
  QFont f(QString::fromStdString(GetLanguageFontName(host_ ? host_->Texts().Language() : lEnglish)));
  f.setPointSize(8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(text);
  // The title may use only the space between the configuration button and the size panel; a longer
  // one is cut off there.
  const QRect clip(ConfigBtn->x() + ConfigBtn->width() + 1, 0,
                   SizePanel->x() - 1 - (ConfigBtn->x() + ConfigBtn->width() + 1), kCaptionHeight);
  p.setClipRect(clip);
  p.drawText(clip.left(), -1 + p.fontMetrics().ascent(), windowTitle());
}

void TVoltmeterValuesWindow::PanelGlyphPaint(QPainter &p, bool close, bool pressed) {
  const QPalette &pal = palette();
  p.fillRect(QRect(0, 0, kButtonSize, kButtonSize), pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::WindowText));
  // A pressed glyph is drawn one pixel lower, which together with the swapped bevel colours makes
  // the button look pushed in.
  const int o = pressed ? 1 : 0;
  auto px = [&](int x, int y) { p.drawPoint(x, y + o); };
  if (!close) {
    // The triangle points up while the grid is open and down while only the caption is shown.
    if (FullWindow) {
      px(3, 2);
      for (int x = 2; x <= 4; ++x) px(x, 3);
      for (int x = 1; x <= 5; ++x) px(x, 4);
    } else {
      for (int x = 1; x <= 5; ++x) px(x, 2);
      for (int x = 2; x <= 4; ++x) px(x, 3);
      px(3, 4);
    }
  } else {
    for (int i = 1; i <= 5; ++i) px(i, i);
    for (int j = 0; j <= 4; ++j) px(j + 2, j + 1);
    const int pts[][2] = {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {2, 5}, {3, 4}, {5, 2}, {6, 1}};
    for (const auto &q : pts) px(q[0], q[1]);
  }
  // Raised bevel while up, lowered while pressed.
  p.setPen(pressed ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
  p.drawLine(0, 0, kButtonSize - 1, 0);
  p.drawLine(0, 0, 0, kButtonSize - 1);
  p.setPen(pressed ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
  p.drawLine(kButtonSize - 1, 0, kButtonSize - 1, kButtonSize - 1);
  p.drawLine(0, kButtonSize - 1, kButtonSize - 1, kButtonSize - 1);
}

// ---- border resizing -------------------------------------------------------------------

void TVoltmeterValuesWindow::BorderMouseMove(int mx, int /*my*/) {
  if (!Resizing) {
    // The four outermost pixel columns on either side count as the sizing edge. BorderMouseDown
    // starts a drag only if the last move set this flag.
    sizingCursor_ = mx <= 3 || mx >= BorderPanel->width() - 4;
    if (sizingCursor_) {
      BorderPanel->setCursor(Qt::SizeHorCursor);
      ResizeFromLeft = mx <= 3;
    } else {
      BorderPanel->unsetCursor();
    }
    return;
  }
  int left = x(), w = width();
  if (ResizeFromLeft) {
    // Dragging the left edge changes position and width by opposite amounts, so the right edge
    // stays put: ten pixels to the left give left - 10 and w + 10.
    left = left + mx - DragX;
    w += DragX - mx;
  } else {
    w += mx - DragX;
  }
  if (MaxWidth > 0 && w > MaxWidth) w = MaxWidth;
  const int minW = MinimumWidth();
  if (w < minW) {
    // Keeps the right edge in place at the minimum width: a window at 100 with width 300 and a
    // minimum of 78 goes to 322 and still ends at 400.
    if (ResizeFromLeft) left = x() + width() - minW;
    w = minW;
    // For the right edge, the next move is measured from the minimum width, so the window grows
    // again only when the pointer has passed that point.
    DragX = minW;
  } else {
    DragX = mx;
  }
  setGeometry(left, y(), w, height());
  // The window's origin has moved with its left edge, so the next position is measured from the
  // new edge, which brings it back under the pointer.
  if (ResizeFromLeft) DragX = 0;
}

void TVoltmeterValuesWindow::BorderMouseDown(int mx, int /*my*/) {
  if (!sizingCursor_) return;
  Resizing = true;
  DragX = mx;
  const QScreen *s = screen();
  // A value of 0 means that no upper limit is applied.
  MaxWidth = s ? s->availableGeometry().width() : 0;
}

void TVoltmeterValuesWindow::BorderMouseUp() { Resizing = false; }

bool TVoltmeterValuesWindow::eventFilter(QObject *o, QEvent *e) {
  if (o == StringGrid->viewport() && e->type() == QEvent::MouseButtonPress) {
    ScrollToColumn0();
    auto *me = static_cast<QMouseEvent *>(e);
    if (me->button() == Qt::RightButton) {
      DisplayPopupMenuPopup();
      // exec returns only when the menu has closed, so the rows can be numbered right after it.
      // The event is then consumed, and the grid does not handle the right click itself.
      DisplayPopupMenu->exec(me->globalPosition().toPoint());
      AssignRows();
      return true;
    }
  }
  if (o == StringGrid && e->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(e);
    if (!ke->text().isEmpty()) KeyPress(ke->text().at(0));
  }
  return QWidget::eventFilter(o, e);
}

// ---- channel switching ---------------------------------------------------------------------

void TVoltmeterValuesWindow::SaveGridGeometry(int c) {
  // Call this while the grid still shows channel c. The shown flags tell which column is which,
  // and ColWidth gives the widths asked for, so room added for long texts is not saved as the
  // user's setting.
  TValuesChannelOptions &o = ChannelOptions[c];
  o.RowCount = RowCount();
  o.ColCount = ColCount();
  if (o.ShowName) o.NameColWidth = ColWidth(0);
  if (o.ShowValue) o.ValueColWidth = ColWidth(o.ShowName ? 1 : 0);
  if (o.ShowUnit) o.UnitColWidth = ColWidth(ColCount() - 1);
}

void TVoltmeterValuesWindow::RestoreGridGeometry(int c) {
  // The counts come first because SetColWidth ignores columns the grid does not have.
  // ActiveChannel must already be c, as FormResize takes the font from the active channel.
  const TValuesChannelOptions &o = ChannelOptions[c];
  SetRowCount(o.RowCount);
  SetColCount(o.ColCount);
  FormResize();
  if (o.ShowName) SetColWidth(0, o.NameColWidth);
  if (o.ShowValue) SetColWidth(o.ShowName ? 1 : 0, o.ValueColWidth);
  if (o.ShowUnit) SetColWidth(ColCount() - 1, o.UnitColWidth);
}

void TVoltmeterValuesWindow::MeasureChButtonClick(int channel) {
  if (channel < 1 || channel > 4) return;
  ShowChannel(channel);
  // Remembered only if the channel is still active afterwards, because the owner may have switched
  // to another one in OnChannelChange. Calls to ShowChannel from elsewhere leave the user's choice
  // alone.
  if (ActiveChannel == channel) ChosenChannel = static_cast<uint16_t>(channel);
}

void TVoltmeterValuesWindow::ShowChannel(int channel) {
  if (channel < 1 || channel > 4) return;
  if (channel == ActiveChannel) {
    ChannelButtons[channel]->SetDown(true);
    AssignRows();
    return;
  }
  // Must come before ActiveChannel changes, while the grid still has the old channel's rows and
  // columns.
  SaveGridGeometry(ActiveChannel);
  ActiveChannel = static_cast<uint16_t>(channel);
  ChannelButtons[channel]->SetDown(true);
  if (OnChannelChange) OnChannelChange(this);
  RestoreGridGeometry(channel);
  // The channel's own rows before its values are computed: numbered after
  // them, a held record's rows kept the other channel's values.
  AssignRows();
  if (captionsFilledInRead_)
    FillGridCaptions();
  else
    FillCaptions();
  AutoTracking = Active().AutoTrackingCursors;
  // Tracking is an option of each channel, so the owner is notified after a switch even if the
  // value happens to be the same.
  if (OnTrackingChange) OnTrackingChange(this);
}

// Switches without changing ChosenChannel. The argument comes back in every case, so the result
// does not tell whether a switch took place.
uint16_t TVoltmeterValuesWindow::SetChannel(uint16_t Channel) {
  if (Channel == ActiveChannel || Channel < 1 || Channel > 4) return Channel;
  ShowChannel(Channel);
  return Channel;
}

// ---- keys ---------------------------------------------------------------------------------------

void TVoltmeterValuesWindow::KeyPress(QChar key) {
  const QString cap = ConfigBtn->text();
  // The key is taken from the button's caption, so changing that text changes the key as well.
  if (!cap.isEmpty() && key == cap.at(0)) {
    ConfigBtnClick();
  } else if (key >= QChar('1') && key <= QChar('4')) {
    // Also while the button is disabled: the owner snaps back to a measured channel.
    MeasureChButtonClick(key.digitValue());
  }
}

void TVoltmeterValuesWindow::keyPressEvent(QKeyEvent *e) {
  // The owner sees the key first. The event is not passed to the base class, so it stays accepted
  // and does not travel on to a parent.
  if (OnOwnerKeyDown) OnOwnerKeyDown(e->key(), e->modifiers());
  ScrollToColumn0();
  if (!e->text().isEmpty()) KeyPress(e->text().at(0));
}

void TVoltmeterValuesWindow::keyReleaseEvent(QKeyEvent *e) {
  ScrollToColumn0();
  QWidget::keyReleaseEvent(e);
}

void TVoltmeterValuesWindow::ConfigBtnClick() {
  DisplayPopupMenuPopup();
  // popup returns at once, unlike exec in the grid's right-click path, so the cleanup has to wait
  // for the menu to hide. The connection is single-shot; otherwise every opening would add one
  // more handler.
  DisplayPopupMenu->popup(ConfigBtn->mapToGlobal(QPoint(0, 0)));
  // The menu runs on; rows are renumbered when it has closed.
  connect(DisplayPopupMenu, &QMenu::aboutToHide, this, [this] {
    StringGrid->setFocus();
    ConfigBtn->SetDown(false);
    AssignRows();
  }, Qt::SingleShotConnection);
}

// ---- cell drawing ------------------------------------------------------------------------------

void TVoltmeterValuesWindow::StringGridDrawCell(QPainter &p, int col, int row, const QRect &r) {
  const TValuesChannelOptions &o = ChannelOptions[ActiveChannel];
  const QPalette &pal = palette();
  QColor brush, pen;
  if (row == 0) {
    p.setFont(font());
    brush = pal.color(QPalette::Button);
    pen = pal.color(QPalette::WindowText);
  } else {
    p.setFont(ChannelQFont(ActiveChannel));
    brush = ColorToQColor(o.BackgroundColor);
    pen = QColor(0xC0, 0xC0, 0xC0);
  }
  // Cell rectangle one pixel beyond the cell on each side.
  p.fillRect(r.adjusted(-1, -1, 1, 1), brush);
  p.setPen(pen);
  p.drawRect(r.adjusted(-1, -1, 0, 0));
  const QTableWidgetItem *it = StringGrid->item(row, col);
  const QString text = it ? it->text() : QString();
  p.setPen(row == 0 ? pal.color(QPalette::WindowText) : ColorToQColor(o.Font.Color));
  const int valueCol = o.ShowName ? 1 : 0;
  const int ascent = p.fontMetrics().ascent();
  // Values are right-aligned, their heading included. QRect::right() is the last pixel inside,
  // hence the + 1: in a cell from 0 with width 120, a text of 40 starts at 78 and leaves 2 pixels
  // free.
  if (o.ShowValue && col == valueCol)
    p.drawText(r.right() + 1 - p.fontMetrics().horizontalAdvance(text) - 2, r.top() + ascent, text);
  else
    p.drawText(r.left() + 2, r.top() + ascent, text);
  if (row == 0) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.right(), r.top(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(pal.color(QPalette::WindowText));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  }
}

// ---- setters from the owner ----------------------------------------------------------------------

void TVoltmeterValuesWindow::SetInactiveChannels(int32_t Mask) {
  if (Mask == InactiveMask) return;
  InactiveMask = Mask;
  // The chosen channel measured again: its readout comes back.
  if (ChosenChannel != ActiveChannel && ((Mask >> (ChosenChannel - 1)) & 1) == 0) ShowChannel(ChosenChannel);
  for (int i = 1; i <= 4; ++i) ChannelButtons[i]->SetEnabled(((Mask >> (i - 1)) & 1) == 0);
  // The phase readouts compare channels 1 and 2, so they are offered only while both are active.
  if (ChannelButtons[1]->Enabled() && ChannelButtons[2]->Enabled()) {
    PhasedifferenceMenuItem->setEnabled(true);
    return;
  }
  PhasedifferenceMenuItem->setEnabled(false);
  for (int c = 1; c <= 4; ++c) {
    // The active channel's phase items are switched off through their menu handler. Other channels
    // just lose the flags; ShowChannel numbers their rows when they are next shown.
    if (c == ActiveChannel) {
      DisplayPopupMenuPopup();
      for (int item : {viPhaseDegrees, viPhaseRadians, viPhaseCos})
        if (Items[item].Checked) GlobalMeasurementMenuItemClick(item);
    } else {
      TValuesChannelOptions &o = ChannelOptions[c];
      o.PhaseDegrees = o.PhaseRadians = o.PhaseCos = false;
    }
  }
}

void TVoltmeterValuesWindow::SetXYMode(bool XY) {
  // A repeated call must stop here, because a second exchange would overwrite the stored options
  // of the other mode with the current ones.
  if (XY == XYMode) return;
  XYMode = XY;
  if (!XY) {
    // Taken from the grid before SetRowCount changes it. The RowCount in the options is no
    // substitute, since SaveGridGeometry updates it when the channel is switched.
    XYRowCount = RowCount();
    // Only channels 1 and 2 have separate sets for the two modes. The current options are stored
    // before the others replace them, so changes made in either mode survive the exchange.
    for (int c = 1; c <= 2; ++c) {
      XYOptions[c] = ChannelOptions[c];
      ChannelOptions[c] = YtOptions[c];
    }
    SetRowCount(YtRowCount);
  } else {
    YtRowCount = RowCount();
    for (int c = 1; c <= 2; ++c) {
      YtOptions[c] = ChannelOptions[c];
      ChannelOptions[c] = XYOptions[c];
    }
    SetRowCount(XYRowCount);
  }
  // The rows are numbered from the exchanged options before the layout is redone and the values
  // are filled in.
  AssignRows();
  FormResize();
  UpdateValues();
}
