// The cursor-values window's popup menu: captions, the handlers of its
// items, the row and column bookkeeping they do, row numbering and the
// language-dependent texts and units.
#include <QAction>
#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QTableWidget>
#include <algorithm>

#include "controls/OwnSpeedButton.h"
#include "controls/ColorResolve.h"
#include "controls/GdiDraw.h"
#include "shared/Global.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindow.h"
#include "scope/ValuesWindowHost.h"
#include "shared/Settings.h"

namespace {

// Menu-text offsets of the items, in TValuesItem order after the ten measurements.
constexpr int kItemTextOffsets[viItemCount - 10] = {
    10222, 10273, 10324, 10375, 10426, 10681, 10936, 10987, 11038, 10783, 10834,
    11140, 11191, 11242, 0 /* fixed "Nr. pulses" */, 11293, 11344, 11395, 11446, 11497, 11548};

std::string WithoutAmpersands(const std::string &s) { return StripAmpersands(s); }

}  // namespace

// Builds the menu with empty texts, which FillCaptions sets later through the stored actions and
// submenus, so FillCaptions needs this to have run first. The order of the calls here is the order
// of the entries on screen, while the index given to addItem decides which option an entry
// switches.
void TVoltmeterValuesWindow::CreateMenu() {
  DisplayPopupMenu = new QMenu(this);
  // The connected lambda keeps a reference to item, not a copy, so only a TMenuItem that lives as
  // long as the window may be passed, such as the members used below.
  auto add = [this](QMenu *menu, TMenuItem &item, std::function<void()> handler) {
    item.Action = menu->addAction(QString());
    item.Action->setCheckable(true);
    connect(item.Action, &QAction::triggered, this, [&item, handler] {
      // The action toggled itself; the model's mark is the state before the click.
      item.Action->setChecked(item.Checked);
      // The handler finds Checked as it was before the click and flips it itself. That lets the
      // same handler be called directly, with no action triggered, and give the same result.
      handler();
    });
  };
  auto addItem = [&](QMenu *menu, int i) {
    add(menu, Items[i], [this, i] { GlobalMeasurementMenuItemClick(i); });
  };
  MeasurementMenuItem = DisplayPopupMenu->addMenu(QString());
  for (int k = 0; k < 10; ++k) addItem(MeasurementMenuItem, viMeasure0 + k);
  TimeMenuItem = DisplayPopupMenu->addMenu(QString());
  for (int i : {viRiseTimeLeft, viRiseTimeRight, viSampleTimeLeft, viSampleTimeRight,
                viSampleTimeDifference, viCursorFrequency})
    addItem(TimeMenuItem, i);
  VoltageMenuItem = DisplayPopupMenu->addMenu(QString());
  for (int i : {viVoltageLeft, viVoltageRight, viVoltageDifference, viXVoltageLeft,
                viXVoltageRight, viXVoltageDifference, viYVoltageUpper, viYVoltageLower,
                viYVoltageDifference})
    addItem(VoltageMenuItem, i);
  SlewRateMenuItem = DisplayPopupMenu->addMenu(QString());
  for (int i : {viSlewRateLeft, viSlewRateRight}) addItem(SlewRateMenuItem, i);
  PhasedifferenceMenuItem = DisplayPopupMenu->addMenu(QString());
  for (int i : {viPhaseDegrees, viPhaseRadians, viPhaseCos}) addItem(PhasedifferenceMenuItem, i);
  addItem(DisplayPopupMenu, viPulseCount);
  add(DisplayPopupMenu, ImpendanceMenuItem, [this] { ImpendanceMenuItemClick(); });
  // This entry opens a dialog and has no on or off state, so the checkable property that add sets
  // is taken back. The font and colour entries below do the same.
  ImpendanceMenuItem.Action->setCheckable(false);
  add(DisplayPopupMenu, AutoCorrectPointsMenuItem, [this] { AutoCorrectPointsMenuItemClick(); });
  add(DisplayPopupMenu, AutoTrackingCursorMenuItem, [this] { AutoTrackingCursorMenuItemClick(); });
  add(DisplayPopupMenu, CalculateValueMenuItem, [this] { CalculateValueMenuItemClick(); });
  add(DisplayPopupMenu, ShowMeasurementNameMenuItem, [this] { ShowMeasurementNameMenuItemClick(); });
  add(DisplayPopupMenu, ShowMeasuredValueMenuItem, [this] { ShowMeasuredValueMenuItemClick(); });
  add(DisplayPopupMenu, ShowMeasurementUnitMenuItem, [this] { ShowMeasurementUnitMenuItemClick(); });
  add(DisplayPopupMenu, DisplayFontMenuItem, [this] { DisplayFontMenuItemClick(); });
  DisplayFontMenuItem.Action->setCheckable(false);
  add(DisplayPopupMenu, BackgroundColorMenuItem, [this] { BackgroundColorMenuItemClick(); });
  BackgroundColorMenuItem.Action->setCheckable(false);
  connect(DisplayPopupMenu, &QMenu::aboutToShow, this, [this] { DisplayPopupMenuPopup(); });
}

// Copies the shown channel's options into the marks each time the menu opens. The toggle handlers
// work out the new state from the mark, not from the option, so a mark left over from another
// channel would switch the option the wrong way.
void TVoltmeterValuesWindow::DisplayPopupMenuPopup() {
  const TValuesChannelOptions &o = ChannelOptions[ActiveChannel];
  for (int i = 0; i < viItemCount; ++i) Items[i].SetChecked(ItemFlag(o, i));
  AutoCorrectPointsMenuItem.SetChecked(o.AutoCorrect);
  AutoTrackingCursorMenuItem.SetChecked(o.AutoTrackingCursors);
  CalculateValueMenuItem.SetChecked(o.CalculateValues);
  ShowMeasurementNameMenuItem.SetChecked(o.ShowName);
  ShowMeasuredValueMenuItem.SetChecked(o.ShowValue);
  ShowMeasurementUnitMenuItem.SetChecked(o.ShowUnit);
}

// Flips one item's mark, adapts the number of rows, then writes the marks of all items back into
// the channel's options. The other marks must therefore already match the active channel, or their
// options would change along with the clicked one.
void TVoltmeterValuesWindow::GlobalMeasurementMenuItemClick(int item) {
  if (item < 0 || item >= viItemCount) return;
  TValuesChannelOptions &o = Active();
  TMenuItem &mi = Items[item];
  mi.SetChecked(!mi.Checked);
  if (mi.Checked) {
    // The grid is not reduced below one row; EmptyRow records that the remaining row has no item.
    // With one row, switching an item off sets EmptyRow and the count stays 1. The next item
    // switched on takes that row, so the count is still 1, and the one after it makes 2.
    if (o.EmptyRow)
      o.EmptyRow = false;
    else
      SetRowCount(RowCount() + 1);
  } else if (RowCount() < 2) {
    o.EmptyRow = true;
    ClearRow0();
  } else {
    SetRowCount(RowCount() - 1);
  }
  // AnyMeasure is rebuilt from all ten measurement marks, as switching one off says nothing about
  // the other nine.
  o.AnyMeasure = false;
  for (int k = 0; k < 10; ++k) {
    o.Measure[k] = Items[viMeasure0 + k].Checked;
    o.AnyMeasure = o.AnyMeasure || o.Measure[k];
  }
  for (int i = 10; i < viItemCount; ++i) ItemFlag(o, i) = Items[i].Checked;
  AssignRows();
  ResizeAfterCommand();
  if (!Loading) UpdateValues();
}

// Numbers the rows in item order from 1, since row 0 holds the column headings. With only items 0,
// 2 and 5 on, they get rows 1, 2 and 3. An item that is off keeps its former number, so its flag
// must be checked before ItemRows is used.
void TVoltmeterValuesWindow::AssignRows() {
  const TValuesChannelOptions &o = ChannelOptions[ActiveChannel];
  uint16_t row = 1;
  for (int i = 0; i < kRowItems; ++i)
    if (ItemFlag(o, i)) ItemRows[i] = row++;
}

// Shown columns are packed to the left, so a column's index is the number of shown columns before
// it: with the name off and the other two on, the value is column 0 and the unit column 1. The
// stored width of a column whose flag is off is left alone, ready for when it is shown again.
void TVoltmeterValuesWindow::SaveColumnWidths() {
  TValuesChannelOptions &o = Active();
  if (o.ShowName) {
    o.NameColWidth = ColWidth(0);
    if (o.ShowValue) {
      o.ValueColWidth = ColWidth(1);
      if (o.ShowUnit) o.UnitColWidth = ColWidth(2);
    } else if (o.ShowUnit) {
      o.UnitColWidth = ColWidth(1);
    }
  } else if (o.ShowValue) {
    o.ValueColWidth = ColWidth(0);
    if (o.ShowUnit) o.UnitColWidth = ColWidth(1);
  } else if (o.ShowUnit) {
    o.UnitColWidth = ColWidth(0);
  }
}

// Uses the same packing as SaveColumnWidths; the two must stay in step, or a width would land on
// another column.
void TVoltmeterValuesWindow::RestoreColumnWidths() {
  const TValuesChannelOptions &o = Active();
  if (o.ShowName) {
    SetColWidth(0, o.NameColWidth);
    if (o.ShowValue) {
      SetColWidth(1, o.ValueColWidth);
      if (o.ShowUnit) SetColWidth(2, o.UnitColWidth);
    } else if (o.ShowUnit) {
      SetColWidth(1, o.UnitColWidth);
    }
  } else if (o.ShowValue) {
    SetColWidth(0, o.ValueColWidth);
    if (o.ShowUnit) SetColWidth(1, o.UnitColWidth);
  } else if (o.ShowUnit) {
    SetColWidth(0, o.UnitColWidth);
  }
}

// Shared by the three column entries. The flag and the menu item passed must belong together,
// because the new flag is the opposite of the item's mark.
void TVoltmeterValuesWindow::ColumnHandler(bool TValuesChannelOptions::*flag, TMenuItem &item) {
  TValuesChannelOptions &o = Active();
  o.*flag = !item.Checked;
  item.SetChecked(o.*flag);
  // Counted after the flag has changed. The grid keeps one column even with all three off, so the
  // first one switched on reuses it: shown is 1 and the count stays 1. A second makes shown 2 and
  // adds a column.
  const int shown = int(o.ShowName) + int(o.ShowValue) + int(o.ShowUnit);
  if (o.*flag) {
    if (shown > 1) SetColCount(ColCount() + 1);
  } else {
    SaveColumnWidths();
    if (ColCount() < 2)
      ClearFirstColumn();
    else
      SetColCount(ColCount() - 1);
  }
  RefreshAfterCommand();
  RestoreColumnWidths();
  ScrollToColumn0();
  if (!Loading) UpdateValues();
}

// A settings file replays dozens of commands: the language's texts, the same
// for each, are filled at the first; the layout waits for the read to ask
// for it (ResizeIfPending). The grid's own texts follow every command as
// before, as the grid's state at that moment asks.
void TVoltmeterValuesWindow::RefreshAfterCommand() {
  // Assigning Loading below sets the mark during a read and clears it on a command outside one, so
  // a later read starts again with a full fill.
  if (Loading && captionsFilledInRead_) {
    FillGridCaptions();
  } else {
    FillCaptions();
    captionsFilledInRead_ = Loading;
  }
  ResizeAfterCommand();
}

void TVoltmeterValuesWindow::ResizeAfterCommand() {
  if (Loading)
    resizePending_ = true;
  else
    FormResize();
}

// The mark is cleared before the pass, so a second call does nothing and a request raised during
// FormResize would not be lost.
void TVoltmeterValuesWindow::ResizeIfPending() {
  if (!resizePending_) return;
  resizePending_ = false;
  FormResize();
}

void TVoltmeterValuesWindow::ShowMeasurementNameMenuItemClick() {
  ColumnHandler(&TValuesChannelOptions::ShowName, ShowMeasurementNameMenuItem);
}
void TVoltmeterValuesWindow::ShowMeasuredValueMenuItemClick() {
  ColumnHandler(&TValuesChannelOptions::ShowValue, ShowMeasuredValueMenuItem);
}
void TVoltmeterValuesWindow::ShowMeasurementUnitMenuItemClick() {
  ColumnHandler(&TValuesChannelOptions::ShowUnit, ShowMeasurementUnitMenuItem);
}

// Switching off stores the row count and shrinks the grid to one row; switching on takes the
// stored count back. With 7 rows, off stores 7 and leaves 1, and on returns to 7.
void TVoltmeterValuesWindow::CalculateValueMenuItemClick() {
  TValuesChannelOptions &o = Active();
  o.CalculateValues = !CalculateValueMenuItem.Checked;
  CalculateValueMenuItem.SetChecked(o.CalculateValues);
  if (o.CalculateValues) {
    SetRowCount(o.CalcOffRowCount);
    // Must come before RefreshAfterCommand, which writes the headings and the readout anew.
    ClearAllCells();
  } else {
    o.CalcOffRowCount = RowCount();
    SetRowCount(1);
  }
  RefreshAfterCommand();
  RestoreColumnWidths();
  ScrollToColumn0();
  if (!Loading) UpdateValues();
}

void TVoltmeterValuesWindow::DoTrackingChange() {
  // Calling an empty std::function throws, and an owner may leave this one unset.
  if (OnTrackingChange) OnTrackingChange(this);
}

void TVoltmeterValuesWindow::AutoCorrectPointsMenuItemClick() {
  Active().AutoCorrect = !AutoCorrectPointsMenuItem.Checked;
  AutoCorrectPointsMenuItem.SetChecked(Active().AutoCorrect);
  if (!Loading) UpdateValues();
  // The owner is told even while a settings file is read; only the direct update of the readout is
  // skipped then.
  DoTrackingChange();
}

void TVoltmeterValuesWindow::AutoTrackingCursorMenuItemClick() {
  AutoTrackingCursorMenuItem.SetChecked(!AutoTrackingCursorMenuItem.Checked);
  Active().AutoTrackingCursors = AutoTrackingCursorMenuItem.Checked;
  // AutoTracking is the window-wide copy of the active channel's option. It is set before
  // DoTrackingChange so that the owner's callback finds the new state.
  AutoTracking = AutoTrackingCursorMenuItem.Checked;
  if (!Loading) UpdateValues();
  DoTrackingChange();
}

void TVoltmeterValuesWindow::ImpendanceMenuItemClick() {
  if (!host_) return;
  const IScopeTexts &t = host_->Texts();
  Extended value = Active().Impedance;
  // The dialog works on a local copy, so cancelling leaves the stored impedance as it was. The
  // clamp repeats the dialog's limits, so whatever comes back is stored within 0.00001 to 20000;
  // 25000 would become 20000.
  if (host_->InputNumber(this, t.AppQ(709), t.AppQ(30925), 1e-5L, 20000, value)) {
    Active().Impedance = std::clamp<Extended>(value, 1e-5L, 20000);
    UpdateValues();
  }
}

void TVoltmeterValuesWindow::DisplayFontMenuItemClick() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ChannelQFont(ActiveChannel), this);
  if (!ok) return;
  // Only the active channel's font changes. pointSize() is -1 for a font sized in pixels, in which
  // case the former size stays; a size of 90 is stored as 72.
  TValuesFont &f = Active().Font;
  f.Name = chosen.family().toStdString();
  // Held to the sizes the settings files take back.
  f.Size = chosen.pointSize() > 0 ? std::clamp(chosen.pointSize(), 1, 72) : f.Size;
  f.Bold = chosen.bold();
  f.Italic = chosen.italic();
  f.Underline = chosen.underline();
  f.StrikeOut = chosen.strikeOut();
  FormResize();
}

void TVoltmeterValuesWindow::BackgroundColorMenuItemClick() {
  const QColor c = QColorDialog::getColor(ColorToQColor(Active().BackgroundColor), this);
  // A cancelled dialog returns an invalid colour.
  if (!c.isValid()) return;
  Active().BackgroundColor = RgbToColor(c.rgb());
  FormResize();
}

std::string TVoltmeterValuesWindow::ItemCaption(int item) const {
  return WithoutAmpersands(ItemCaptions[static_cast<std::size_t>(item)]);
}

void TVoltmeterValuesWindow::FillCaptions() {
  if (!host_) return;
  ++CaptionFills;
  const IScopeTexts &t = host_->Texts();
  const TSettings &s = host_->Setting();
  // 1. Fonts of the language (the channels' fonts take it with the grid's texts)
  const QString family = QString::fromStdString(GetLanguageFontName(t.Language()));
  // Without a font name for the language the present fonts stay. Otherwise only the family is
  // replaced, on a copy of each widget's own font, so size and weight are kept.
  if (!family.isEmpty()) {
    QFont f = font();
    f.setFamily(family);
    setFont(f);
    for (int c = 1; c <= 4; ++c) {
      QFont bf = ChannelButtons[c]->font();
      bf.setFamily(family);
      ChannelButtons[c]->setFont(bf);
    }
  }
  // 2. Grid hint: the right-button tail as a sentence of its own.
  StringGrid->setToolTip(MenuHintAlone(t.Decode(t.App(20158))));
  // 3. Units and the measurement captions
  FillUnits(s);
  // The ten measurement texts lie 21 apart: item 0 takes 8353, item 1 takes 8374 and item 9 takes
  // 8542. From item 10 on the offsets come from kItemTextOffsets, starting with 10222.
  for (int k = 0; k < 10; ++k) ItemCaptions[k] = t.Menu(8353 + 21 * k);
  // 4. Other captions and texts
  for (int i = 10; i < viItemCount; ++i)
    ItemCaptions[i] = i == viPulseCount ? std::string("Nr. pulses") : t.Menu(kItemTextOffsets[i - 10]);
  // ItemCaptions keeps the texts undecoded and with their ampersands, which mark the menu's
  // shortcut letters; ItemCaption strips these.
  for (int i = 0; i < viItemCount; ++i) Items[i].Action->setText(t.Decode(ItemCaptions[i]));
  MeasurementMenuItem->setTitle(t.MenuQ(10120));
  TimeMenuItem->setTitle(t.MenuQ(10171));
  VoltageMenuItem->setTitle(t.MenuQ(10885));
  SlewRateMenuItem->setTitle(t.MenuQ(10732));
  PhaseCaption = t.Menu(11089);
  PhasedifferenceMenuItem->setTitle(t.Decode(PhaseCaption));
  ImpendanceMenuItem.Action->setText(t.Decode(t.App(32035) + t.Menu(5)));
  AutoCorrectPointsMenuItem.Action->setText(t.MenuQ(11599));
  AutoTrackingCursorMenuItem.Action->setText(t.MenuQ(11650));
  CalculateValueMenuItem.Action->setText(t.MenuQ(11701));
  ShowMeasurementNameMenuItem.Action->setText(t.MenuQ(11752));
  ShowMeasuredValueMenuItem.Action->setText(t.MenuQ(11803));
  ShowMeasurementUnitMenuItem.Action->setText(t.MenuQ(11854));
  DisplayFontMenuItem.Action->setText(t.MenuQ(11905));
  BackgroundColorMenuItem.Action->setText(t.MenuQ(6232));
  ConfigBtn->setText(t.AppQ(35254));
  DisabledText = t.App(35032);
  OverflowText = t.App(34921);
  // Comes last because it updates the readout and fits the columns, which need the new captions
  // and units.
  FillGridCaptions();
}

// Only fills the table; units already on screen change with the next UpdateValues. Entries 0 to 4
// hold the channel's own unit, 5 to 9 are the same for all four channels.
void TVoltmeterValuesWindow::FillUnits(const TSettings &s) {
  if (!host_) return;
  const IScopeTexts &t = host_->Texts();
  // Counts bytes, not characters: "Ampere" becomes "Amper". For the channel's unit the cut comes
  // before the escaping, so an escape is not cut in two.
  auto cut5 = [](std::string u) { return u.size() > 5 ? u.substr(0, 5) : u; };
  for (int c = 1; c <= 4; ++c) {
    for (int k = 0; k <= 4; ++k) Units[c][k] = EscapeControlBytes(cut5(s.GetUnits(c)));
    Units[c][5] = cut5(t.App(28039));
    Units[c][6] = cut5(host_->PowerUnit());
    Units[c][7] = cut5(t.App(28150));
    Units[c][8] = cut5(host_->FrequencyUnit());
    Units[c][9] = cut5(host_->PercentUnit());
  }
}

// What depends on the channel shown and its columns: the header row and the
// readout. The channels' fonts stay as chosen; ChannelQFont shows the
// language's own where a chosen one lacks its script.
void TVoltmeterValuesWindow::FillGridCaptions() {
  if (!host_) return;
  const IScopeTexts &t = host_->Texts();
  const TValuesChannelOptions &o = ChannelOptions[ActiveChannel];
  // Headings follow the packed columns: with the value hidden, the name goes to column 0 and the
  // unit to column 1. With all three hidden, no heading is written.
  int col = 0;
  if (o.ShowName) SetCell(col++, 0, t.App(35365));
  if (o.ShowValue) SetCell(col++, 0, t.App(35476));
  if (o.ShowUnit) SetCell(col, 0, t.App(35587));
  UpdateValues();
  // Fitting works from the grid's present state, so it follows the headings and the rows.
  FitColumnsToTexts();
}
