/*
 * Shows the spectrum's cursor readouts for one channel at a time in a small frameless window that
 * draws its own caption, border and buttons. UpdateValues is the centre: it gathers the cursor
 * positions, units and record settings, has SpectrumReadouts compute the rows, fills the grid and
 * ends in FormResize, which places the children and derives the window's height from the rows. The
 * popup menu's actions change the active channel's entry in State and then refresh the grid or the
 * layout from it. Column widths belong to a channel, so they are read from the grid before the
 * channel or its shown columns change, and put back once UpdateValues has set the new column
 * count.
 */
#include "spectrum/ui/SpectrumValuesWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "app/LangText.h"
#include "controls/ColorResolve.h"
#include "controls/ControlHelpers.h"
#include "controls/GdiDraw.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

namespace {
// Menu texts of the row items, in row order.
constexpr size_t kRowTexts[7] = {10477, 10528, 10579, 10936, 10987, 11038, 10630};
std::string StripAmp(const std::string &s) { return StripAmpersands(s); }
// A panel is two pixels lower than the caption and FormResize places it at y = 1, which leaves one
// pixel of caption above and below it.
constexpr int kCaptionHeight = 14, kPanelSize = 12;
}  // namespace

// A plain area that paints and takes the mouse through the window's handlers.
class TValuesPanel : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QPainter &)> OnPaint;
  std::function<void(QMouseEvent *)> OnMouse;

 protected:
  // The painter is opened after the test, so a panel without a handler paints nothing.
  void paintEvent(QPaintEvent *) override {
    if (!OnPaint) return;
    QPainter p(this);
    OnPaint(p);
  }
  // The base handlers are not called, so the event stays accepted and does not travel up to the
  // parent: a press on the caption cannot start a resize in BorderPanel.
  void mousePressEvent(QMouseEvent *e) override { Pass(e); }
  void mouseMoveEvent(QMouseEvent *e) override { Pass(e); }
  void mouseReleaseEvent(QMouseEvent *e) override { Pass(e); }
  void mouseDoubleClickEvent(QMouseEvent *e) override { Pass(e); }

 private:
  void Pass(QMouseEvent *e) {
    if (OnMouse) OnMouse(e);
  }
};

namespace {
// Data cells in the channel's font and background inside a silver frame; the
// value column right-aligned.
class TValuesCellDelegate : public QStyledItemDelegate {
 public:
  // The window is passed as the Qt parent because setItemDelegate does not take ownership; the
  // delegate is deleted together with the window.
  explicit TValuesCellDelegate(TSpectrumValuesWindow &w) : QStyledItemDelegate(&w), w_(w) {}
  // Font and colours are read from State at paint time, so after a change of them a repaint of the
  // viewport is enough.
  void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override {
    const int c = std::clamp(w_.ActiveChannel, 1, 4);
    const TSpectrumValuesChannel &ch = w_.State.Channels[static_cast<size_t>(c)];
    p->save();
    p->fillRect(o.rect, ColorToQColor(ch.BackgroundColor));
    p->setPen(QColor(192, 192, 192));
    p->drawRect(o.rect.adjusted(-1, -1, 0, 0));
    p->setFont(w_.ChannelFont(c));
    p->setPen(ColorToQColor(ch.FontColor));
    // The value's column number depends on what stands before it: 1 when names are shown, 0 when
    // they are not.
    const bool right = ch.ShowValue && index.column() == (ch.ShowName ? 1 : 0);
    p->drawText(o.rect.adjusted(2, 0, -2, 0), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                index.data().toString());
    p->restore();
  }

 private:
  TSpectrumValuesWindow &w_;
};
}  // namespace

// Builds the children from the outside in: border, caption with its buttons, grid, dialogs, popup
// menu. The menu's texts stay empty here; FillCaptions supplies them and must run before the menu
// is of use.
TSpectrumValuesWindow::TSpectrumValuesWindow(TFFTEngine &engine, const TSettings &setting, int channels,
                                             QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      engine_(engine),
      setting_(setting),
      channels_(channels) {
  setObjectName("SpectrumValuesWindow");
  for (int c = 1; c <= 4; ++c) State.Channels[static_cast<size_t>(c)].FontSize = ScaledFontSizes[9];
  QFont formFont = font();
  formFont.setPointSize(ScaledFontSizes[9]);
  setFont(formFont);
  BorderPanel = new TValuesPanel(this);
  // Without tracking, Qt reports moves only while a button is held, and BorderMouse could not
  // change the cursor when the pointer merely passes over an edge.
  BorderPanel->setMouseTracking(true);
  BorderPanel->OnPaint = [this](QPainter &p) {
    p.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // one is taken off to keep them inside the panel.
    p.drawRect(BorderPanel->rect().adjusted(0, 0, -1, -1));
  };
  BorderPanel->OnMouse = [this](QMouseEvent *e) { BorderMouse(e); };
  CaptionPaintBox = new TValuesPanel(BorderPanel);
  CaptionPaintBox->OnPaint = [this](QPainter &p) { PaintCaption(p); };
  CaptionPaintBox->OnMouse = [this](QMouseEvent *e) {
    // Dragging the caption bar moves the window.
    if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
      moving_ = true;
      // Here dragStart_ is the pointer's offset from the window's corner. With the window at (450,
      // 290) and a press at (500, 300) it is (50, 10); a pointer at (520, 310) then puts the
      // window at (470, 300). BorderMouse keeps a global position in the same field.
      dragStart_ = e->globalPosition().toPoint() - pos();
    } else if (e->type() == QEvent::MouseMove && moving_) {
      move(e->globalPosition().toPoint() - dragStart_);
    } else if (e->type() == QEvent::MouseButtonRelease && moving_) {
      moving_ = false;
      CaptionPaintBox->update();
    }
  };
  QFont buttonFont = font();
  buttonFont.setPointSize(ScaledFontSizes[7]);
  // Four buttons are made whatever channels_ is, and the surplus ones are hidden, so loops over 1
  // to 4 need no null test.
  for (int k = 1; k <= 4; ++k) {
    ChannelButtons[k] = new QPushButton(QString::number(k), CaptionPaintBox);
    ChannelButtons[k]->setCheckable(true);
    ChannelButtons[k]->setFixedSize(16, kCaptionHeight);
    ChannelButtons[k]->setFont(buttonFont);
    ChannelButtons[k]->setFocusPolicy(Qt::NoFocus);
    ChannelButtons[k]->setVisible(channels_ > 1 && k <= channels_);
    connect(ChannelButtons[k], &QPushButton::clicked, this, [this, k] { ChannelButtonClick(k); });
  }
  ChannelButtons[1]->setChecked(true);
  ConfigBtn = new QPushButton("c", CaptionPaintBox);
  ConfigBtn->setFixedSize(16, kCaptionHeight);
  ConfigBtn->setFont(buttonFont);
  ConfigBtn->setFocusPolicy(Qt::NoFocus);
  // The first pass makes the fold panel, the second the close panel. The pressed flags are read
  // when the glyph is painted, not when the handler is made.
  for (bool close : {false, true}) {
    auto *panel = new TValuesPanel(CaptionPaintBox);
    panel->setFixedSize(kPanelSize, kPanelSize);
    panel->OnPaint = [this, close](QPainter &p) { PaintGlyph(p, close, close ? closePressed_ : sizePressed_); };
    panel->OnMouse = [this, panel](QMouseEvent *e) { PanelMouse(panel, e); };
    (close ? ClosePanel : SizePanel) = panel;
  }
  StringGrid = new QTableWidget(BorderPanel);
  StringGrid->setObjectName("StringGrid");
  StringGrid->verticalHeader()->hide();
  StringGrid->horizontalHeader()->setDefaultSectionSize(120);
  StringGrid->horizontalHeader()->setHighlightSections(false);
  StringGrid->setShowGrid(false);
  StringGrid->setItemDelegate(new TValuesCellDelegate(*this));
  StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid->setSelectionMode(QAbstractItemView::NoSelection);
  StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both are watched because key presses arrive at the grid itself, mouse presses at its viewport.
  StringGrid->installEventFilter(this);
  StringGrid->viewport()->installEventFilter(this);
  FontDialog = new QFontDialog(this);
  BackgroundColorDialog = new QColorDialog(this);
  FontColorDialog = new QColorDialog(this);
  // Both dialog handlers open their dialogs through this function and treat an empty one as a
  // cancelled dialog.
  ExecDialog = [](QDialog *d) { return d->exec() == QDialog::Accepted; };
  DisplayPopupMenu = new QMenu(this);
  // The frequency and level rows in their submenus, distortion, the flags,
  // font and background; marks from the active channel each time it opens.
  FrequencyMenuItem = DisplayPopupMenu->addMenu(QString());
  VoltageMenuItem = DisplayPopupMenu->addMenu(QString());
  // Rows 0 to 2 go to the frequency submenu, 3 to 5 to the level submenu, and row 6, the
  // distortion, directly into the popup.
  for (int r = 0; r < 7; ++r) {
    QMenu *into = r < 3 ? FrequencyMenuItem : r < 6 ? VoltageMenuItem : DisplayPopupMenu;
    QAction *a = into->addAction(QString());
    a->setCheckable(true);
    // The signal is triggered, not toggled: setting the marks when the menu opens must not run
    // these handlers.
    connect(a, &QAction::triggered, this, [this, r](bool on) {
      State.Channels[static_cast<size_t>(ActiveChannel)].Rows[static_cast<size_t>(r)] = on;
      UpdateValues();
    });
    RowItems[static_cast<size_t>(r)] = a;
  }
  // Makes a checkable item bound to one bool of the channel through a member pointer. The channel
  // is looked up at the click, so the item acts on whichever is active then. With tracking set,
  // the owner is told after the grid has been refreshed.
  const auto flag = [this](bool TSpectrumValuesChannel::*field, bool tracking) {
    QAction *a = DisplayPopupMenu->addAction(QString());
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, field, tracking](bool on) {
      State.Channels[static_cast<size_t>(ActiveChannel)].*field = on;
      UpdateValues();
      if (tracking && OnTrackingChange) OnTrackingChange();
    });
    return a;
  };
  FlagItems[0] = flag(&TSpectrumValuesChannel::AutoTracking, true);
  FlagItems[1] = flag(&TSpectrumValuesChannel::Calculate, false);
  // The column items keep the widths of the shown columns and give them back
  // to the columns shown afterwards.
  int column = 2;
  for (bool TSpectrumValuesChannel::*field :
       {&TSpectrumValuesChannel::ShowName, &TSpectrumValuesChannel::ShowValue, &TSpectrumValuesChannel::ShowUnit}) {
    QAction *a = DisplayPopupMenu->addAction(QString());
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, field](bool on) {
      // The widths must be read before the flag changes, since KeepColumnWidths tells from the
      // flags which column is which. They are applied after UpdateValues, when the grid has its
      // new number of columns.
      KeepColumnWidths();
      State.Channels[static_cast<size_t>(ActiveChannel)].*field = on;
      UpdateValues();
      ApplyColumnWidths();
      FitWidthToGrid();
    });
    FlagItems[static_cast<size_t>(column++)] = a;
  }
  DisplayFontMenuItem = DisplayPopupMenu->addAction(QString());
  connect(DisplayFontMenuItem, &QAction::triggered, this, [this] { DisplayFontMenuItemClick(); });
  BackgroundColorMenuItem = DisplayPopupMenu->addAction(QString());
  connect(BackgroundColorMenuItem, &QAction::triggered, this, [this] { BackgroundColorMenuItemClick(); });
  connect(DisplayPopupMenu, &QMenu::aboutToShow, this, [this] {
    const TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(ActiveChannel)];
    for (int r = 0; r < 7; ++r) RowItems[static_cast<size_t>(r)]->setChecked(c.Rows[static_cast<size_t>(r)]);
    // The same order as FlagItems: two flags first, then the three columns.
    const bool marks[5] = {c.AutoTracking, c.Calculate, c.ShowName, c.ShowValue, c.ShowUnit};
    for (int i = 0; i < 5; ++i) FlagItems[static_cast<size_t>(i)]->setChecked(marks[i]);
  });
  connect(ConfigBtn, &QPushButton::clicked, this, [this] {
    // The button itself takes no focus. The grid gets it, and eventFilter hands the grid's key
    // presses to the window.
    StringGrid->setFocus();
    DisplayPopupMenu->popup(ConfigBtn->mapToGlobal(QPoint(0, 0)));
  });
  // A scroll area reports this position in its viewport's coordinates, so the viewport does the
  // mapping.
  connect(StringGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { DisplayPopupMenu->popup(StringGrid->viewport()->mapToGlobal(p)); });
  // A provisional size: FormResize replaces the height and FitWidthToGrid the width. UpdateValues
  // comes first because widths can be set only on columns that exist.
  resize(300, 99);
  UpdateValues();
  ApplyColumnWidths();
  FitWidthToGrid();
}

std::array<std::string, 7> TSpectrumValuesWindow::RowNames() const {
  std::array<std::string, 7> names;
  for (int r = 0; r < 7; ++r) names[static_cast<size_t>(r)] = StripAmp(LangText::Menu(kRowTexts[r]));
  // The THD row is named "THD".
  names[vrDistortion] = StripAmp(LangText::App(18715));
  return names;
}

// Sets the texts that depend on the language and ends in UpdateValues, since the grid's headers
// and row names come from the language too. Run it again after a language change.
void TSpectrumValuesWindow::FillCaptions() {
  const auto names = RowNames();
  FrequencyMenuItem->setTitle(LangText::MenuQ(8521));
  VoltageMenuItem->setTitle(LangText::MenuQ(10885));
  for (int r = 0; r < 6; ++r) RowItems[static_cast<size_t>(r)]->setText(LangText::Decode(names[static_cast<size_t>(r)]));
  RowItems[vrDistortion]->setText(LangText::MenuQ(10630));
  const size_t flags[5] = {11650, 11701, 11752, 11803, 11854};
  for (int i = 0; i < 5; ++i) FlagItems[static_cast<size_t>(i)]->setText(LangText::MenuQ(flags[i]));
  DisplayFontMenuItem->setText(LangText::MenuQ(11905));
  BackgroundColorMenuItem->setText(LangText::MenuQ(6232));
  // KeyPress compares with the first character of this text, so the key that opens the menu
  // follows the language; "c" serves when the text is empty.
  ConfigBtn->setText(LangText::AppQ(35254).isEmpty() ? "c" : LangText::AppQ(35254));
  // ", right mouse button for menu" as a sentence of its own.
  StringGrid->setToolTip(MenuHintAlone(LangText::AppQ(20158)));
  UpdateValues();
}

// Recomputes the grid from the current state, and can be called at any time after construction.
// The column count, row count and headers are set before the cells, and the widths are judged
// last, when the texts are known.
void TSpectrumValuesWindow::UpdateValues() {
  const TSpectrumValuesChannel &ch = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  const int c = std::clamp(ActiveChannel, 1, 4);
  TSpectrumValuesInput in;
  in.Engine = &engine_;
  in.Setting = &setting_;
  // Without a RecordSetting function the window's own settings stand in for those of the record.
  in.Record = RecordSetting ? &RecordSetting() : &setting_;
  in.Channel = c;
  in.LeftCursorLine = LeftCursorLine;
  in.RightCursorLine = RightCursorLine;
  in.LeftCursorValue = LeftCursorValue;
  in.RightCursorValue = RightCursorValue;
  // The channel's levels in the form and units its axis shows the record in.
  LogAxis = in.Record->GetAxisType(c) == atLog;
  // The gains of all four channels are refreshed, though the readouts below take just the active
  // channel's, with a gain of 0 replaced by 1.
  for (int k = 1; k <= 4; ++k) UnitsGain[static_cast<size_t>(k)] = in.Record->GetSpectrumUnitsGain(k);
  in.DBMode = LogAxis;
  in.UnitsGain = UnitsGain[static_cast<size_t>(c)] != 0 ? UnitsGain[static_cast<size_t>(c)] : 1;
  in.ChannelUnits = ChannelUnits[static_cast<size_t>(c)];
  in.Decimals = Decimals[static_cast<size_t>(c)];
  in.MicroSign = MicroSign.str();
  // The grid's size follows the chosen rows and columns, never a stored count.
  const int cols = std::max(1, int(ch.ShowName) + int(ch.ShowValue) + int(ch.ShowUnit));
  StringGrid->setColumnCount(cols);
  StringGrid->setRowCount(ch.DataRows());
  QStringList header;
  if (ch.ShowName) header << LangText::AppQ(35365);
  if (ch.ShowValue) header << LangText::AppQ(35476);
  if (ch.ShowUnit) header << LangText::AppQ(35587);
  while (header.size() < cols) header << QString();
  StringGrid->setHorizontalHeaderLabels(header);
  // With calculation off, each cell gets the same notice and the cursor fields stay as they are.
  // The layout is still redone, because the number of rows may have changed. The table owns its
  // items and deletes the one a new item replaces.
  if (!ch.Calculate) {
    const QString disabled = LangText::AppQ(35032);
    for (int r = 0; r < StringGrid->rowCount(); ++r)
      for (int k = 0; k < cols; ++k) StringGrid->setItem(r, k, new QTableWidgetItem(disabled));
    FormResize();
    return;
  }
  const std::string thdUnit = setting_.THDPresentation() == tpdB ? "dB" : "%";
  const auto readouts = SpectrumReadouts(in, ch, engine_, RowNames(), LangText::App(28816), thdUnit,
                                         LangText::Own(&TOwnStrings::RecordTooShort));
  // The cursor fields are taken back from the input after the call, so what SpectrumReadouts
  // leaves there is the starting point of the next update.
  LeftCursorLine = in.LeftCursorLine;
  RightCursorLine = in.RightCursorLine;
  LeftCursorValue = in.LeftCursorValue;
  RightCursorValue = in.RightCursorValue;
  // Removes the old items, notices of the uncalculated state included, but keeps the headers set
  // above.
  StringGrid->clearContents();
  for (size_t r = 0; r < readouts.size(); ++r) {
    // k counts shown columns only. With names hidden the value goes to column 0 and the unit to
    // column 1.
    int k = 0;
    if (ch.ShowName) StringGrid->setItem(int(r), k++, new QTableWidgetItem(LangText::Decode(readouts[r].Name)));
    if (ch.ShowValue) {
      auto *item = new QTableWidgetItem(LangText::Decode(readouts[r].Value));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      StringGrid->setItem(int(r), k++, item);
    }
    if (ch.ShowUnit) StringGrid->setItem(int(r), k, new QTableWidgetItem(LangText::Decode(readouts[r].Unit)));
  }
  // A style sheet set again is parsed and the grid restyled all the same.
  const QString look = QString("QTableWidget { background: %1; }").arg(ColorToQColor(ch.BackgroundColor).name());
  if (StringGrid->styleSheet() != look) StringGrid->setStyleSheet(look);
  // No cell is cut in any language or font: a column of the window's own
  // width (names, values such as a "too short" text, units) widens, and the
  // window with it, to its longest text; a width the user chose stays.
  const QFontMetrics fm(ChannelFont(c));
  // Room beside the text: with a style margin of 3 this is 2 * 3 + 8 = 14, so a text 130 pixels
  // wide asks for a column of 144.
  const int margin = 2 * StringGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StringGrid) + 8;
  const bool shown[3] = {ch.ShowName, ch.ShowValue, ch.ShowUnit};
  const int first[3] = {TColumnWidths{}.Name, TColumnWidths{}.Value, TColumnWidths{}.Unit};
  bool widened = false;
  for (int kind = 0, col = 0; kind < 3; ++kind) {
    if (!shown[kind]) continue;
    const int now = StringGrid->columnWidth(col);
    // Remembered per channel and kind of column, not per column number, so hiding a column does
    // not mix up the entries.
    int &fitted = FittedWidths[static_cast<size_t>(c)][static_cast<size_t>(kind)];
    // A width counts as the window's own if it is the first width or the last one fitted here. Say
    // a column starts at 60 and is fitted to 144: a longer text may take it on to 150, but once
    // dragged to 100 it matches neither and is left alone. Nothing is narrowed here.
    if (now == first[kind] || now == fitted) {
      int need = 0;
      for (int r = 0; r < StringGrid->rowCount(); ++r)
        if (const QTableWidgetItem *item = StringGrid->item(r, col)) need = std::max(need, fm.horizontalAdvance(item->text()) + margin);
      if (now < need) {
        StringGrid->setColumnWidth(col, need);
        fitted = need;
        widened = true;
      }
    }
    ++col;
  }
  // Tested first because FitWidthToGrid can also shrink: a window the user has drawn wider than
  // the grid keeps its width.
  if (widened && width() < GridFitWidth()) FitWidthToGrid();
  FormResize();
}

// Returns a channel number for the caller: the index itself, or channels_ when the index lies
// above it. In that last case, and for zero, negative or already active indexes, no switch takes
// place.
int TSpectrumValuesWindow::SetChannel(int index) {
  if (index <= 0 || index == ActiveChannel) return index;
  if (index > channels_) return channels_;
  ChannelButtonClick(index);
  return index;
}

void TSpectrumValuesWindow::SetDisabledChannels(int mask) {
  if (mask == DisabledChannels) return;
  DisabledChannels = mask;
  // Bit k - 1 stands for channel k: a mask of 5 (binary 101) disables buttons 1 and 3. The active
  // channel does not change, even if its own button is disabled.
  for (int k = 1; k <= std::min(channels_, 4); ++k) ChannelButtons[k]->setEnabled((mask & (1 << (k - 1))) == 0);
}

void TSpectrumValuesWindow::ChannelButtonClick(int k) {
  // Done before the early return: clicking the active channel's checkable button has just
  // unchecked it, and this checks it again.
  for (int i = 1; i <= 4; ++i) ChannelButtons[i]->setChecked(i == k);
  if (k == ActiveChannel) return;
  // The order matters. The old channel's widths are saved while ActiveChannel still names it;
  // FillCaptions then rebuilds the grid for the new channel, and only after that do its widths fit
  // the columns.
  KeepColumnWidths();
  ActiveChannel = k;
  Channel = k;
  if (OnChannelChange) OnChannelChange();
  FillCaptions();
  ApplyColumnWidths();
  FitWidthToGrid();
  if (OnTrackingChange) OnTrackingChange();
}

void TSpectrumValuesWindow::closeEvent(QCloseEvent *e) {
  QWidget::closeEvent(e);
  // Runs for each close event, whether it comes from the close panel or from a caller's close().
  if (OnClose) OnClose();
}

bool TSpectrumValuesWindow::WriteSections(TIniFile &ini) {
  WriteSpectrumValuesSections(ini, SectionPrefix, channels_, State);
  return true;
}

void TSpectrumValuesWindow::ReadSections(const TIniFile &ini) {
  const int before = ActiveChannel;
  if (!ReadSpectrumValuesSections(ini, SectionPrefix, channels_, ScaledFontSizes[9], State)) return;
  const int stored = ActiveChannel;
  // The earlier channel is put back so that ChannelButtonClick sees a real change and does the
  // whole switch, callbacks included. If the stored channel is the same or out of range no switch
  // happens, hence the UpdateValues afterwards.
  ActiveChannel = before;
  if (stored >= 1 && stored <= channels_) ChannelButtonClick(stored);
  UpdateValues();
}

// ---------------------------------------------------------------- look

QFont TSpectrumValuesWindow::ChannelFont(int channel) const {
  const TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(std::clamp(channel, 1, 4))];
  QFont f(ctl::FontFamilyInEffect(c.FontName, LangText::Language()));
  // QFont accepts only sizes above zero, so a stored size of 0 becomes 1.
  f.setPointSize(std::clamp(c.FontSize, 1, 72));
  const TFontStyleFlags style = ParseFontStyle(c.FontStyle);
  f.setBold(style.Bold);
  f.setItalic(style.Italic);
  f.setUnderline(style.Underline);
  f.setStrikeOut(style.StrikeOut);
  return f;
}

// Walks the columns in the order name, value, unit and counts only the shown ones. A hidden
// column's stored width is left as it was, ready for when it is shown again.
void TSpectrumValuesWindow::KeepColumnWidths() {
  const TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  TColumnWidths &w = ColumnWidths[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  int col = 0;
  if (c.ShowName && col < StringGrid->columnCount()) w.Name = StringGrid->columnWidth(col++);
  if (c.ShowValue && col < StringGrid->columnCount()) w.Value = StringGrid->columnWidth(col++);
  if (c.ShowUnit && col < StringGrid->columnCount()) w.Unit = StringGrid->columnWidth(col);
}

// The counterpart of KeepColumnWidths. The grid must already have the columns that the flags call
// for, so UpdateValues goes first.
void TSpectrumValuesWindow::ApplyColumnWidths() {
  const TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  const TColumnWidths &w = ColumnWidths[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  int col = 0;
  if (c.ShowName) StringGrid->setColumnWidth(col++, w.Name);
  if (c.ShowValue) StringGrid->setColumnWidth(col++, w.Value);
  if (c.ShowUnit) StringGrid->setColumnWidth(col, w.Unit);
  StringGrid->horizontalScrollBar()->setValue(0);
}

void TSpectrumValuesWindow::DisplayFontMenuItemClick() {
  // The reference is taken before the dialogs open, so the choice goes to the channel they were
  // opened for.
  TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  FontDialog->setCurrentFont(ChannelFont(ActiveChannel));
  // Off the top while the dialog is open, so the dialog is not hidden under it.
  const bool shown = isVisible();
  if (shown) {
    // Changing a window flag hides the window in Qt, so show() has to follow, here and when the
    // flag is restored.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
  }
  const bool ok = ExecDialog && ExecDialog(FontDialog);
  bool colorOk = false;
  if (ok) {
    FontColorDialog->setCurrentColor(ColorToQColor(c.FontColor));
    // The colour is asked for only after a font was accepted. Cancelling the colour still applies
    // the font and keeps the old colour.
    colorOk = ExecDialog(FontColorDialog);
  }
  if (shown) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
  }
  if (!ok) return;
  const QFont f = FontDialog->currentFont();
  c.FontName = f.family().toStdString();
  // A font sized in pixels reports a point size of -1; the channel then keeps the size it had.
  if (f.pointSize() > 0) c.FontSize = std::clamp(f.pointSize(), 1, 72);
  c.FontStyle = FontStyleWords({f.bold(), f.italic(), f.underline(), f.strikeOut()});
  if (colorOk) c.FontColor = RgbToColor(FontColorDialog->currentColor().rgb());
  // The readouts are unchanged, but the row heights depend on the font, so only the layout and the
  // painting are redone.
  FormResize();
  StringGrid->viewport()->update();
}

void TSpectrumValuesWindow::BackgroundColorMenuItemClick() {
  TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  BackgroundColorDialog->setCurrentColor(ColorToQColor(c.BackgroundColor));
  if (!ExecDialog || !ExecDialog(BackgroundColorDialog)) return;
  c.BackgroundColor = RgbToColor(BackgroundColorDialog->currentColor().rgb());
  // Renews the style sheet that colours the grid around the cells; the cells take the colour when
  // the viewport repaints.
  UpdateValues();
  StringGrid->viewport()->update();
}

// ---------------------------------------------------------------- layout and frame

int TSpectrumValuesWindow::GridFitWidth() const {
  const TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  const int shown = std::max(1, int(c.ShowName) + int(c.ShowValue) + int(c.ShowUnit));
  int columns = 0;
  for (int k = 0; k < shown && k < StringGrid->columnCount(); ++k) columns += StringGrid->columnWidth(k);
  // The 8 is what FormResize takes off the window's width for the grid. Columns totalling 300 and
  // a frame of 1 give 310, and the grid then gets 302: the columns plus both frame lines.
  return columns + 2 * StringGrid->frameWidth() + 8;
}

void TSpectrumValuesWindow::FitWidthToGrid() {
  resize(std::max(GridFitWidth(), MinimumFormWidth()), height());
  // Called directly because a resize to the present size sends no event, and a hidden window gets
  // its event only when shown.
  FormResize();
}

int TSpectrumValuesWindow::MinimumFormWidth() const {
  // Reads positions that FormResize sets. The panels stand 13 apart, so with one channel this is 2
  // + 0 + 16 + 39 = 57, and with four, where the button sits at 68, it is 125.
  return CaptionPaintBox->x() + ConfigBtn->x() + ConfigBtn->width() + 3 * (ClosePanel->x() - SizePanel->x());
}

void TSpectrumValuesWindow::FormResize() {
  if (!StringGrid) return;
  const QFont chFont = ChannelFont(ActiveChannel);
  StringGrid->setFont(chFont);
  // Set after the grid's font, so the header keeps the window's font instead of taking over the
  // channel's.
  StringGrid->horizontalHeader()->setFont(font());
  const int lineWidth = 1;
  const int h0 = QFontMetrics(font()).height() + 4, h1 = QFontMetrics(chFont).height() + 4;
  StringGrid->horizontalHeader()->setFixedHeight(h0);
  // The rows as high as they turn out (never below the header's least
  // section, whatever the channel's font): the window shows each whole.
  int gridH = 2 * lineWidth + h0;
  for (int r = 0; r < StringGrid->rowCount(); ++r) {
    StringGrid->setRowHeight(r, h1);
    gridH += StringGrid->rowHeight(r) + lineWidth;
  }
  BorderPanel->setGeometry(0, 0, width(), height());
  CaptionPaintBox->setGeometry(2, 2, BorderPanel->width() - 4, kCaptionHeight);
  const int cw = CaptionPaintBox->width();
  // Placed from the right: in a window 300 wide the caption is 296, the close panel sits at 283
  // and the fold panel at 270.
  ClosePanel->move(cw - ClosePanel->width() - 1, 1);
  SizePanel->move(ClosePanel->x() - SizePanel->width() - 1, 1);
  int x = 0;
  if (channels_ > 1)
    for (int k = 1; k <= std::min(channels_, 4); ++k) {
      ChannelButtons[k]->move(x, 0);
      x += ChannelButtons[k]->width() + 1;
    }
  ConfigBtn->move(x, 0);
  // The caption covers y = 2 to 15, so the grid starts at 15 + 1 + 4 = 20. A grid 169 high makes
  // the window 20 + 169 + 6 = 195; folded, it is 15 + 1 + 3 = 19.
  const int gridTop = CaptionPaintBox->geometry().bottom() + 1 + 4;
  StringGrid->setGeometry(3, gridTop, width() - 8, gridH);
  StringGrid->setVisible(State.FullWindow);
  const int clientH = State.FullWindow ? gridTop + gridH + 6 : CaptionPaintBox->geometry().bottom() + 1 + 3;
  // The resize leads back here through resizeEvent. The wanted height does not depend on the
  // present one, so the second pass finds them equal and the recursion ends.
  if (height() != clientH) resize(width(), clientH);
}

void TSpectrumValuesWindow::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TSpectrumValuesWindow::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  // The frameless window paints its own title and active colours, so both changes need a repaint.
  // The caption may not exist yet when an event comes during construction.
  if (e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowTitleChange) {
    active_ = isActiveWindow();
    if (CaptionPaintBox) CaptionPaintBox->update();
  }
}

void TSpectrumValuesWindow::PaintCaption(QPainter &p) {
  const QPalette &pal = palette();
  p.fillRect(CaptionPaintBox->rect(), active_ ? pal.color(QPalette::Active, QPalette::Highlight)
                                              : pal.color(QPalette::Inactive, QPalette::Mid));
  QFont f = font();
  f.setPointSize(8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(active_ ? pal.color(QPalette::Active, QPalette::HighlightedText)
                   : pal.color(QPalette::Inactive, QPalette::Text));
  const int left = ConfigBtn->x() + ConfigBtn->width() + 1;
  // The title gets the space between the menu button and the fold panel; a longer one is cut off
  // there.
  const QRect clip(left, 0, SizePanel->x() - 1 - left, kCaptionHeight);
  p.setClipRect(clip);
  p.drawText(clip, Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
}

void TSpectrumValuesWindow::PaintGlyph(QPainter &p, bool close, bool pressed) {
  const QPalette &pal = palette();
  p.fillRect(QRect(0, 0, kPanelSize, kPanelSize), pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::WindowText));
  p.setBrush(pal.color(QPalette::WindowText));
  // A pressed panel draws its glyph one pixel lower and swaps the light and dark edges below,
  // which makes it look sunken.
  const int o = pressed ? 1 : 0;
  if (close) {
    p.drawLine(3, 3 + o, 8, 8 + o);
    p.drawLine(8, 3 + o, 3, 8 + o);
  } else if (State.FullWindow) {  // up: fold
    const QPoint up[3] = {{6, 3 + o}, {3, 7 + o}, {9, 7 + o}};
    p.drawPolygon(up, 3);
  } else {
    const QPoint down[3] = {{3, 4 + o}, {9, 4 + o}, {6, 8 + o}};
    p.drawPolygon(down, 3);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(pal.color(pressed ? QPalette::Dark : QPalette::Light));
  p.drawLine(0, 0, kPanelSize - 1, 0);
  p.drawLine(0, 0, 0, kPanelSize - 1);
  p.setPen(pal.color(pressed ? QPalette::Light : QPalette::Dark));
  p.drawLine(kPanelSize - 1, 0, kPanelSize - 1, kPanelSize - 1);
  p.drawLine(0, kPanelSize - 1, kPanelSize - 1, kPanelSize - 1);
}

// Works like a push button: the press is remembered in held_, leaving the panel releases the look
// without forgetting the press, and the action runs only if the button is let go inside.
void TSpectrumValuesWindow::PanelMouse(TValuesPanel *panel, QMouseEvent *e) {
  bool &pressed = panel == ClosePanel ? closePressed_ : sizePressed_;
  const bool inside = panel->rect().contains(e->position().toPoint());
  switch (e->type()) {
    case QEvent::MouseButtonDblClick:
      // Qt sends the second press of a double click as this event, without a press of its own.
      // held_ stays null, so the release that follows does nothing and the fold toggles once here.
      if (panel == SizePanel && e->button() == Qt::LeftButton) SizePanelClick();
      break;
    case QEvent::MouseButtonPress:
      if (e->button() != Qt::LeftButton) break;
      held_ = panel;
      pressed = true;
      panel->update();
      break;
    case QEvent::MouseMove:
      if (held_ == panel && pressed != inside) {
        pressed = inside;
        panel->update();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (held_ != panel || e->button() != Qt::LeftButton) break;
      // The state is cleared before the action, so a closed window does not come back with a
      // pressed glyph.
      held_ = nullptr;
      pressed = false;
      panel->update();
      if (!inside) break;
      if (panel == SizePanel)
        SizePanelClick();
      else
        close();
      break;
    default:
      break;
  }
}

void TSpectrumValuesWindow::SizePanelClick() {
  State.FullWindow = !State.FullWindow;
  SizePanel->update();
  FormResize();
}

void TSpectrumValuesWindow::BorderMouse(QMouseEvent *e) {
  const int mx = static_cast<int>(e->position().x());
  // The resize is measured in global coordinates, since local ones shift with the window while its
  // left edge moves.
  const int gx = e->globalPosition().toPoint().x();
  switch (e->type()) {
    case QEvent::MouseMove:
      if (!resizing_) {
        // Four pixels on either side count as an edge: 0 to 3, and the last four.
        const bool edge = mx <= 3 || mx >= BorderPanel->width() - 4;
        fromLeft_ = mx <= 3;
        if (edge)
          BorderPanel->setCursor(Qt::SizeHorCursor);
        else
          BorderPanel->unsetCursor();
        break;
      }
      {
        const int dx = gx - dragStart_.x();
        // From the left edge the sign turns round: a window at 400, 300 wide, pulled 20 to the
        // left has dx = -20, w = 320 and left = 400 + 300 - 320 = 380, so its right side stays at
        // 700. The inner max keeps the upper limit from falling below the lower one, which
        // std::clamp requires.
        const int w = std::clamp(startGeometry_.width() + (fromLeft_ ? -dx : dx), MinimumFormWidth(),
                                 std::max(MinimumFormWidth(), maxWidth_));
        const int left = fromLeft_ ? startGeometry_.x() + startGeometry_.width() - w : startGeometry_.x();
        setGeometry(left, y(), w, height());
      }
      break;
    case QEvent::MouseButtonPress:
      if (e->button() != Qt::LeftButton || (mx > 3 && mx < BorderPanel->width() - 4)) break;
      fromLeft_ = mx <= 3;
      resizing_ = true;
      dragStart_ = QPoint(gx, 0);
      startGeometry_ = geometry();
      maxWidth_ = screen() ? screen()->availableGeometry().width() : 1 << 16;
      break;
    case QEvent::MouseButtonRelease:
      resizing_ = false;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- keys

bool TSpectrumValuesWindow::KeyPress(const QString &text) {
  if (text.isEmpty()) return false;
  const QString config = ConfigBtn->text();
  // The menu key is tested before the digits, so it wins if its text begins with one. The
  // comparison is case-sensitive.
  if (!config.isEmpty() && text.at(0) == config.at(0)) {
    ConfigBtn->click();
    return true;
  }
  // digitValue gives -1 for anything but a digit. A disabled channel's digit is not consumed and
  // the result is false.
  const int digit = text.at(0).digitValue();
  if (digit >= 1 && digit <= channels_ && ChannelButtons[digit]->isEnabled()) {
    ChannelButtons[digit]->click();
    return true;
  }
  return false;
}

void TSpectrumValuesWindow::keyPressEvent(QKeyEvent *e) {
  // The owner hears of each key first, also of those the window then uses itself.
  if (OnKeyDown) OnKeyDown(e->key(), e->modifiers());
  KeyPress(e->text());
  StringGrid->horizontalScrollBar()->setValue(0);
}

bool TSpectrumValuesWindow::eventFilter(QObject *o, QEvent *e) {
  if (o == StringGrid && e->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent *>(e));
    // Returning true keeps the key from the table, which would otherwise move its current cell or
    // scroll.
    return true;
  }
  if (o == StringGrid->viewport() && e->type() == QEvent::MouseButtonPress)
    StringGrid->horizontalScrollBar()->setValue(0);
  return QWidget::eventFilter(o, e);
}
