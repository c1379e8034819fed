// The cursor-values window's settings sections: round trip, defaults and
// values out of range.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "KeyTableWalk.h"
#include "ValuesTestHost.h"
#include "controls/OwnSpeedButton.h"
#include "scope/ValuesWindow.h"
#include "shared/Global.h"
#include "shared/IniFile.h"

namespace {

// The prefix ends in a blank because the tests build a section name by appending "Channel 1" or
// "Common" directly to it.
const std::string kPrefix = "SCOPE CURSOR READOUT ";

// Each test gets its own temporary directory, which QTemporaryDir removes with the fixture, so no
// settings file carries over from one test to the next.
class ValuesSettingsTest : public ::testing::Test {
 protected:
  // This only builds a path. The file need not exist, which the tests of missing files and of the
  // first write depend on.
  std::string File(const char *name = "values.set") {
    return (dir.path() + "/" + name).toStdString();
  }
  // Each call opens the file again, changes one key and saves it, so keys from earlier calls stay
  // and a test can build up a file step by step. UpdateFile has to run before the window reads,
  // since the window opens the file by its path.
  void Write(const std::string &section, const std::string &key, const std::string &value) {
    TIniFile ini(File());
    ini.WriteString(section, key, value);
    ini.UpdateFile();
  }
  QTemporaryDir dir;
};

// What the file keeps of a channel's options.
void ExpectSameStored(const TValuesChannelOptions &a, const TValuesChannelOptions &b, int c) {
  // Measure is compared as a whole, and the loop then takes the single items from 10 up to, but
  // not including, viXVoltageLeft. Neither the later items nor the font's name are compared here.
  // The channel number is streamed so that a failure tells which channel differs.
  EXPECT_EQ(a.Measure, b.Measure) << c;
  for (int i = 10; i < viXVoltageLeft; ++i) EXPECT_EQ(ItemFlag(a, i), ItemFlag(b, i)) << c << " item " << i;
  EXPECT_EQ(a.ShowName, b.ShowName) << c;
  EXPECT_EQ(a.ShowValue, b.ShowValue) << c;
  EXPECT_EQ(a.ShowUnit, b.ShowUnit) << c;
  EXPECT_EQ(a.CalculateValues, b.CalculateValues) << c;
  EXPECT_EQ(a.AutoCorrect, b.AutoCorrect) << c;
  EXPECT_EQ(a.AutoTrackingCursors, b.AutoTrackingCursors) << c;
  EXPECT_EQ(a.Impedance, b.Impedance) << c;
  EXPECT_EQ(a.BackgroundColor, b.BackgroundColor) << c;
  EXPECT_EQ(a.Font.Color, b.Font.Color) << c;
  EXPECT_EQ(a.Font.Size, b.Font.Size) << c;
  EXPECT_EQ(a.Font.Bold, b.Font.Bold) << c;
  EXPECT_EQ(a.Font.Italic, b.Font.Italic) << c;
  EXPECT_EQ(a.Font.Underline, b.Font.Underline) << c;
  EXPECT_EQ(a.Font.StrikeOut, b.Font.StrikeOut) << c;
}

}  // namespace

TEST_F(ValuesSettingsTest, SectionsRoundTrip) {
  TValuesTestHost host(4);
  TVoltmeterValuesWindow a(&host);
  a.SectionPrefix = kPrefix;
  a.show();
  // The popup is opened before every click, as a user would have to do, so the command meets a
  // menu set for the active channel.
  auto select = [&](int item) {
    a.DisplayPopupMenuPopup();
    a.GlobalMeasurementMenuItemClick(item);
  };
  for (int i : {int(viMeasure0), viMeasure0 + 8, int(viPulseCount), int(viRiseTimeRight)}) select(i);
  select(viVoltageRight);
  a.DisplayPopupMenuPopup();
  a.ShowMeasurementUnitMenuItemClick();
  // The fraction shows that the impedance is not stored as a whole number; the text in the file is
  // checked as 50.5 below.
  a.ChannelOptions[1].Impedance = 50.5L;
  a.ChannelOptions[1].BackgroundColor = 0x123456;
  // In order: name, colour, bold, italic, underline, strike-out and size. Underline is off between
  // styles that are on, so the stored words must leave it out and read BOLD ITALIC STRIKEOUT.
  a.ChannelOptions[1].Font = {"Arial", 255, true, true, false, true, 11};
  // The clicks so far went to channel 1. From here the menu commands go to channel 2, so the two
  // sections differ and mixing up channels would fail the comparison.
  a.MeasureChButtonClick(2);
  a.DisplayPopupMenuPopup();
  a.CalculateValueMenuItemClick();
  a.DisplayPopupMenuPopup();
  a.AutoCorrectPointsMenuItemClick();
  a.DisplayPopupMenuPopup();
  a.AutoTrackingCursorMenuItemClick();
  // A window reads as full when the file says nothing, so the false expected of the second window
  // can only come from the stored value.
  a.ToggleFullWindow();
  ASSERT_EQ(a.WriteSettings(File()), 0);

  TVoltmeterValuesWindow b(&host);
  b.SectionPrefix = kPrefix;
  int changes = 0;
  b.OnChannelChange = [&](QObject *) { ++changes; };
  b.show();
  // Showing the window may already have fired the event; from here only the changes made by the
  // read are counted.
  changes = 0;
  ASSERT_EQ(b.ReadSettings(File()), 0);
  for (int c = 1; c <= 4; ++c) ExpectSameStored(a.ChannelOptions[c], b.ChannelOptions[c], c);
  EXPECT_EQ(b.ActiveChannel, 2);
  // A lower bound, because the read may pass through several channels before it ends on channel 2.
  EXPECT_GE(changes, 1);
  EXPECT_FALSE(b.FullWindow);
  EXPECT_FALSE(b.Loading);
  EXPECT_TRUE(b.AutoTracking);

  TIniFile ini(File());
  // The style words each follow a blank (read back without the leading one).
  QFile raw(QString::fromStdString(File()));
  // Opened without the Text flag, so Qt leaves the line ends alone and the CR LF in the expected
  // text is really checked.
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_TRUE(raw.readAll().contains("Font style= BOLD ITALIC STRIKEOUT\r\n"));
  // Impendance is the key's spelling in the file. Reading and writing must both keep it, or stored
  // impedances would no longer be found.
  EXPECT_EQ(ini.ReadString(kPrefix + "Channel 1", "Impendance", ""), "50.5");
  EXPECT_EQ(ini.ReadString(kPrefix + "Channel 2", "Impendance", ""), "600");
  EXPECT_EQ(ini.ReadString(kPrefix + "Channel 1", "True RMS", ""), "1");
  EXPECT_EQ(ini.ReadString(kPrefix + "Common", "Active channel", ""), "2");
}

TEST_F(ValuesSettingsTest, MissingSectionsReadAsDefaults) {
  TValuesTestHost host(2);
  TVoltmeterValuesWindow w(&host);
  w.SectionPrefix = kPrefix;
  // The window is moved away from its defaults first. Otherwise a read that changed nothing would
  // pass as one that restores them.
  w.ChannelOptions[1].Measure[3] = true;
  w.ChannelOptions[2].Impedance = 75;
  w.move(300, 200);
  // A missing file is no error: the read returns 0 and sets the defaults, just as for missing
  // keys.
  ASSERT_EQ(w.ReadSettings(File("absent.set")), 0);
  for (int c = 1; c <= 2; ++c) {
    const TValuesChannelOptions &o = w.ChannelOptions[c];
    EXPECT_FALSE(o.AnyMeasure || o.Measure[3]) << c;
    EXPECT_TRUE(o.SampleTimeLeft && o.SampleTimeRight && o.SampleTimeDifference) << c;
    EXPECT_TRUE(o.VoltageLeft && o.VoltageRight && o.VoltageDifference) << c;
    EXPECT_FALSE(o.RiseTimeLeft || o.PulseCount || o.AutoCorrect || o.AutoTrackingCursors) << c;
    EXPECT_TRUE(o.ShowName && o.ShowValue && o.ShowUnit && o.CalculateValues) << c;
    EXPECT_EQ(o.Impedance, 600) << c;
    EXPECT_EQ(o.BackgroundColor, 0xFFFFFF) << c;
    EXPECT_EQ(o.Font.Color, -16777208) << c;
    EXPECT_FALSE(o.Font.Bold || o.Font.Italic) << c;
  }
  EXPECT_EQ(w.ActiveChannel, 1);
  EXPECT_TRUE(w.FullWindow);
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  // Six items are on by default, three sample times and three voltages; with the heading in row 0
  // that makes 7 rows.
  EXPECT_EQ(w.RowCount(), 7);
}

TEST_F(ValuesSettingsTest, ImpedanceFontStyleAndActiveChannelOutOfRange) {
  TValuesTestHost host(4);
  TVoltmeterValuesWindow w(&host);
  w.SectionPrefix = kPrefix;
  const std::string ch1 = kPrefix + "Channel 1", ch2 = kPrefix + "Channel 2";
  const std::string common = kPrefix + "Common";
  // Both ends of the range: 50000 is held to 20000, and 0 is raised to 0.00001, so the impedance
  // never becomes zero.
  Write(ch1, "Impendance", "50000");
  Write(ch2, "Impendance", "0");
  // The words are in lower case, in another order than the window writes them and without the
  // leading blank; all of this must still read as bold and italic.
  Write(ch1, "Font style", "italic bold");
  // An unknown font family must not make the read fail; the expected return value is still 0.
  Write(ch1, "Font name", "No Such Font Family");
  Write(common, "Active channel", "0");
  ASSERT_EQ(w.ReadSettings(File()), 0);
  EXPECT_EQ(w.ChannelOptions[1].Impedance, 20000);
  EXPECT_EQ(w.ChannelOptions[2].Impedance, 0.00001L);
  EXPECT_TRUE(w.ChannelOptions[1].Font.Bold && w.ChannelOptions[1].Font.Italic);
  EXPECT_FALSE(w.ChannelOptions[1].Font.Underline);
  EXPECT_EQ(w.ActiveChannel, 1);  // 0 reads as channel 1

  // 4 on a four-channel instrument ends with channel 4 shown and its event fired.
  int changes = 0;
  // Set only after the first read, so the count covers the second read alone. Exactly one event is
  // expected, although the read works through all four channels on its way.
  w.OnChannelChange = [&](QObject *) { ++changes; };
  Write(common, "Active channel", "4");
  ASSERT_EQ(w.ReadSettings(File()), 0);
  EXPECT_EQ(w.ActiveChannel, 4);
  EXPECT_EQ(changes, 1);
  Write(common, "Active channel", "9");  // beyond the channels: the last one
  ASSERT_EQ(w.ReadSettings(File()), 0);
  EXPECT_EQ(w.ActiveChannel, 4);
  // While 9 is merely held to the last channel, 70000 does not fit in 16 bits, the width to which
  // ReplayByMenu casts a channel number. The read refuses the file with 1, and Loading must be
  // down again on this way out too.
  Write(common, "Active channel", "70000");
  EXPECT_EQ(w.ReadSettings(File()), 1);
  EXPECT_FALSE(w.Loading);
  // The active channel is made valid again first, so the second refusal can only come from the
  // impedance that is not a number.
  Write(common, "Active channel", "2");
  Write(ch2, "Impendance", "abc");
  EXPECT_EQ(w.ReadSettings(File()), 1);
}

// Sizes outside the font table read as the default: the largest int made
// the grid's row arithmetic overflow when the window laid itself out.
TEST_F(ValuesSettingsTest, FontSizeOutsideOneTo72ReadsAsDefault) {
  // The cases stand on both sides of each limit: 1 and 72 are kept, 0 and 73 are not. An unusable
  // size is replaced by the default and not moved to the nearest limit, so 73 does not become 72.
  const struct {
    const char *stored;
    int32_t read;  // 0: the default
  } cases[] = {{"1", 1}, {"72", 72}, {"73", 0}, {"0", 0}, {"-5", 0}, {"2147483647", 0}, {"100000", 0}};
  TValuesTestHost host(1);
  for (const auto &c : cases) {
    Write(kPrefix + "Channel 1", "Font size", c.stored);
    // A new window for each case, so a size left by the case before cannot pass for the one just
    // read.
    TVoltmeterValuesWindow w(&host);
    w.SectionPrefix = kPrefix;
    w.show();
    ASSERT_EQ(w.ReadSettings(File()), 0) << c.stored;
    // The default is an entry of ScaledFontSizes and not a fixed number, so the expected value
    // follows that table.
    EXPECT_EQ(w.ChannelOptions[1].Font.Size, c.read ? c.read : ScaledFontSizes[9]) << c.stored;
    // Row arithmetic that overflowed could give the grid a height of zero or less.
    EXPECT_GT(w.StringGrid->height(), 0) << c.stored;
  }
}

// A stored position near the int limits overflowed the window's geometry.
TEST_F(ValuesSettingsTest, PositionHeldToTheScreenRange) {
  // Each coordinate is held to -32768..32767 on its own. A negative one within the range stays as
  // it is, so -40 reads as -40 and is not moved onto the screen.
  const struct {
    const char *left, *top;
    QPoint read;
  } cases[] = {{"120", "-40", {120, -40}},
               {"2147483647", "-2147483648", {32767, -32768}},
               {"40000", "99999", {32767, 32767}}};
  TValuesTestHost host(1);
  for (const auto &c : cases) {
    Write(kPrefix + "Common", "Left", c.left);
    Write(kPrefix + "Common", "Top", c.top);
    TVoltmeterValuesWindow w(&host);
    w.SectionPrefix = kPrefix;
    w.show();
    ASSERT_EQ(w.ReadSettings(File()), 0) << c.left;
    EXPECT_EQ(w.pos(), c.read) << c.left;
    // QRect::right() is left + width - 1. With left at 2147483647 this sum would overflow an int,
    // while 32767 leaves room for the width.
    EXPECT_EQ(w.geometry().right(), c.read.x() + w.width() - 1) << c.left;
  }
}

TEST_F(ValuesSettingsTest, ChannelSectionsOfTheInstrumentOnlyAndErasedBeforeWriting) {
  TValuesTestHost host(2);
  TVoltmeterValuesWindow w(&host);
  w.SectionPrefix = kPrefix;
  // The instrument has two channels, so writing must neither touch nor erase this section of a
  // third one.
  Write(kPrefix + "Channel 3", "True RMS", "1");
  // A channel's section is erased before it is written, so a key the window does not know
  // disappears from it.
  Write(kPrefix + "Channel 1", "Old key", "x");
  // The common section is written over without being erased, so a foreign key in it survives.
  Write(kPrefix + "Common", "Other key", "y");
  ASSERT_EQ(w.WriteSettings(File()), 0);
  TIniFile ini(File());
  EXPECT_TRUE(ini.SectionExists(kPrefix + "Channel 2"));
  EXPECT_FALSE(ini.SectionExists(kPrefix + "Channel 4"));
  EXPECT_EQ(ini.ReadString(kPrefix + "Channel 3", "True RMS", ""), "1");
  EXPECT_FALSE(ini.ValueExists(kPrefix + "Channel 1", "Old key"));
  EXPECT_EQ(ini.ReadString(kPrefix + "Common", "Other key", ""), "y");
  const std::vector<std::string> keys = ini.ReadSection(kPrefix + "Channel 1");
  // The number and order of the keys are part of the file format. The ten measurements take
  // positions 0 to 9, so Rise time left stands at 10, and the font size closes the section. An
  // option added to the file changes these numbers.
  ASSERT_EQ(keys.size(), 37u);
  EXPECT_EQ(keys.front(), "True RMS");
  EXPECT_EQ(keys[10], "Rise time left");
  EXPECT_EQ(keys.back(), "Font size");
}

// Every key the window reads has an entry in its table, and every key at
// every limit value (alone, and all keys at once) leaves the window within
// the table: the read either takes the values or refuses the file.
TEST_F(ValuesSettingsTest, EveryKeyIsReadThroughItsTableAtLimitValues) {
  TValuesTestHost host(4);
  TVoltmeterValuesWindow w(&host);
  w.SectionPrefix = kPrefix;
  w.show();
  {
    // The block ends the recorder's life before the limit values are read. No file exists yet, so
    // this also shows that the window asks for its keys when none of them is there.
    TReadRecorder recorder;
    w.ReadSettings(File());
    ExpectReadKeysMatchTable(recorder.read, ValuesWindowKeys(), kPrefix);
  }
  // These bounds must hold whether the read took the values or refused the file, which is why the
  // callers ignore its return value.
  auto expectHeld = [&] {
    EXPECT_FALSE(w.Loading);
    EXPECT_GE(w.ActiveChannel, 1);
    EXPECT_LE(w.ActiveChannel, 4);
    for (int c = 1; c <= 4; ++c) {
      const TValuesChannelOptions &o = w.ChannelOptions[c];
      EXPECT_GE(o.Impedance, 0.00001L);
      EXPECT_LE(o.Impedance, 20000);
      EXPECT_GE(o.Font.Size, 1);
      EXPECT_LE(o.Font.Size, 72);
    }
    EXPECT_LE(std::abs(w.x()), 32768);
    EXPECT_LE(std::abs(w.y()), 32768);
  };
  for (const std::string &value : kLimitValues) {
    // The file is removed first, so it holds nothing but the keys written in this round.
    QFile::remove(QString::fromStdString(File()));
    {
      TIniFile ini(File());
      for (const auto &[section, key] : KeyNames(ValuesWindowKeys())) ini.WriteString(kPrefix + section, key, value);
      ini.UpdateFile();
    }
    SCOPED_TRACE("every key=" + value);
    w.ReadSettings(File());
    expectHeld();
    // grab() draws the window into a pixmap, so the painting code runs with the limit values too.
    EXPECT_FALSE(w.grab().isNull());
  }
  // Alone, the numbers of the first channel stand for every channel's.
  for (const auto &[section, key] : KeyNames(ValuesWindowKeys())) {
    // The entry gives the key's kind, and only integer and float keys go on to the limit values.
    const TKeyEntry *entry = FindKeyEntry(ValuesWindowKeys(), section, key);
    if ((entry->Kind != TKeyKind::Integer && entry->Kind != TKeyKind::Float) || section.back() > '1') continue;
    for (const std::string &value : kLimitValues) {
      // Write keeps the keys already in the file, so without this removal the key would not stand
      // alone.
      QFile::remove(QString::fromStdString(File()));
      Write(kPrefix + section, key, value);
      SCOPED_TRACE("[" + section + "] " + key + "=" + value);
      w.ReadSettings(File());
      expectHeld();
    }
  }
}

namespace {

// The read's commands clicked one by one the user's way (each refreshing the
// window at once), from the options the file was written from.
void ReplayByMenu(TVoltmeterValuesWindow &w, const TRangeArray<TValuesChannelOptions, 1, 4> &file,
                  int channels, int stored, bool full, QPoint place) {
  for (int c = 1; c <= channels; ++c) {
    // The source is a copy, apart from the options the clicks change, and so stays as stored while
    // the channel is rebuilt.
    TValuesChannelOptions s = file[c];
    for (int col = 0; col < w.ColCount(); ++col) w.SetCell(col, 0, "");
    // RowCount and ColCount of the window belong to the channel shown. They are saved in its
    // options before the next channel takes over, since a later switch back takes them from there.
    if (c > 1) {
      w.ChannelOptions[w.ActiveChannel].RowCount = w.RowCount();
      w.ChannelOptions[w.ActiveChannel].ColCount = w.ColCount();
    }
    w.ActiveChannel = static_cast<uint16_t>(c);
    // Only the heading row is left, so the item clicks below build the rows from nothing.
    w.SetRowCount(1);
    w.DisplayPopupMenuPopup();
    TValuesChannelOptions &o = w.ChannelOptions[c];
    // The commands toggle. The flag and its menu mark are therefore set to the same known state
    // first, and a click follows only where the stored state differs. The items, automatic
    // correction and cursor tracking follow the same pattern, starting from off.
    o.CalculateValues = true;
    w.CalculateValueMenuItem.SetChecked(true);
    if (!s.CalculateValues) w.CalculateValueMenuItemClick();
    o.EmptyRow = !s.CalculateValues;
    // The items are clicked in index order, each cleared just before its turn, so an item that was
    // on cannot be switched off by the click meant to set it.
    for (int i = 0; i < kRowItems; ++i) {
      ItemFlag(o, i) = false;
      w.Items[i].SetChecked(false);
      if (ItemFlag(s, i)) w.GlobalMeasurementMenuItemClick(i);
    }
    o.AutoCorrect = false;
    w.AutoCorrectPointsMenuItem.SetChecked(false);
    if (s.AutoCorrect) w.AutoCorrectPointsMenuItemClick();
    o.AutoTrackingCursors = false;
    w.AutoTrackingCursorMenuItem.SetChecked(false);
    if (s.AutoTrackingCursors) w.AutoTrackingCursorMenuItemClick();
    // The columns start over from a single one with all three flags and marks off, so each click
    // below can only switch its column on.
    w.SetColCount(1);
    o.ShowName = o.ShowValue = o.ShowUnit = false;
    w.ShowMeasurementNameMenuItem.SetChecked(false);
    w.ShowMeasuredValueMenuItem.SetChecked(false);
    w.ShowMeasurementUnitMenuItem.SetChecked(false);
    if (s.ShowName) w.ShowMeasurementNameMenuItemClick();
    if (s.ShowValue) w.ShowMeasuredValueMenuItemClick();
    if (s.ShowUnit) w.ShowMeasurementUnitMenuItemClick();
    // Impedance, colour and font are copied directly, not replayed through a command.
    o.Impedance = s.Impedance;
    o.BackgroundColor = s.BackgroundColor;
    o.Font = s.Font;
    // A family that is not installed becomes Arial, as the window's read is expected to do. Upper
    // and lower case do not matter in the comparison.
    if (!QFontDatabase::families().contains(QString::fromStdString(s.Font.Name), Qt::CaseInsensitive))
      o.Font.Name = "Arial";
  }
  // The window offers only a toggle, so it is called just when the state differs.
  if (full != w.FullWindow) w.ToggleFullWindow();
  w.move(place);
  // After the loop the last channel is active. If it is also the stored one, the button click
  // below would not be a change of channel, so the window first steps back to channel 1 with that
  // channel's saved size. With four channels and 4 stored it goes 4, 1, 4; with 2 stored the click
  // alone goes from 4 to 2. On a one-channel instrument no step is needed.
  if (stored == w.ActiveChannel && stored != 1) {
    w.ChannelOptions[stored].RowCount = w.RowCount();
    w.ChannelOptions[stored].ColCount = w.ColCount();
    w.ActiveChannel = 1;
    w.SetRowCount(w.ChannelOptions[1].RowCount);
    w.SetColCount(w.ChannelOptions[1].ColCount);
  }
  w.MeasureChButtonClick(stored);
  w.AssignRows();
}

// Everything of the window a read can leave, one line each.
std::vector<std::string> StateLines(TVoltmeterValuesWindow &w) {
  // Named text lines let one comparison cover the whole window, and a failure shows which value
  // differs.
  std::vector<std::string> lines;
  auto add = [&](const std::string &name, const QString &value) {
    lines.push_back(name + "=" + value.toStdString());
  };
  add("active", QString::number(w.ActiveChannel));
  add("tracking", QString::number(w.AutoTracking));
  add("full", QString::number(w.FullWindow));
  add("geometry", QString("%1 %2 %3 %4").arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height()));
  const QRect g = w.StringGrid->geometry();
  // isVisibleTo asks whether the grid would show if the window did, so the answer also means
  // something for a hidden window; isVisible would be false for every hidden one.
  add("grid", QString("%1 %2 %3 %4 %5").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(w.StringGrid->isVisibleTo(&w)));
  add("grid font", w.StringGrid->font().toString());
  add("window font", w.font().toString());
  add("hint", w.StringGrid->toolTip());
  add("rows x cols", QString("%1 %2").arg(w.RowCount()).arg(w.ColCount()));
  for (int r = 0; r < w.RowCount(); ++r) {
    add("row height " + std::to_string(r), QString::number(w.StringGrid->rowHeight(r)));
    for (int c = 0; c < w.ColCount(); ++c)
      add("cell " + std::to_string(c) + "," + std::to_string(r), QString::fromStdString(w.Cell(c, r)));
  }
  for (int c = 0; c < w.ColCount(); ++c) {
    // Both widths are taken: the one the window reports for the column and the one the table
    // widget really has.
    add("width " + std::to_string(c), QString::number(w.ColWidth(c)));
    add("shown width " + std::to_string(c), QString::number(w.StringGrid->columnWidth(c)));
  }
  // All four channels are listed even on a one-channel instrument, so a change to a channel it
  // lacks shows up too.
  for (int c = 1; c <= 4; ++c) {
    add("button font " + std::to_string(c), w.ChannelButtons[c]->font().toString());
    add("button down " + std::to_string(c), QString::number(w.ChannelButtons[c]->Down()));
    for (const std::string &u : w.Units[c]) add("unit " + std::to_string(c), QString::fromStdString(u));
  }
  for (int i = 0; i < kRowItems; ++i) add("item row " + std::to_string(i), QString::number(w.ItemRows[i]));
  for (int i = 0; i < viItemCount; ++i) add("item caption " + std::to_string(i), QString::fromStdString(w.ItemCaptions[i]));
  add("texts", QString::fromStdString(w.DisabledText + "|" + w.OverflowText + "|" + w.PhaseCaption));
  // A std::function, because the lambda calls itself by name for submenus.
  std::function<void(const QMenu *)> menu = [&](const QMenu *m) {
    add("menu", m->title());
    for (const QAction *a : m->actions()) {
      add("action", a->text() + (a->isChecked() ? " [x]" : " [ ]") + (a->isEnabled() ? "" : " off"));
      if (a->menu()) menu(a->menu());
    }
  };
  menu(w.DisplayPopupMenu);
  // The items keep a Checked field of their own beside the QAction's state, so both are recorded.
  for (const auto *item : {&w.CalculateValueMenuItem, &w.AutoCorrectPointsMenuItem, &w.AutoTrackingCursorMenuItem,
                           &w.ShowMeasurementNameMenuItem, &w.ShowMeasuredValueMenuItem, &w.ShowMeasurementUnitMenuItem})
    add("mark", QString::number(item->Checked));
  for (const auto &item : w.Items) add("item mark", QString::number(item.Checked));
  return lines;
}

}  // namespace

// A read replays the window's menu commands for every channel; it fills the
// language's captions once and lays the window out a few times, not after
// every command, and ends exactly where the same commands clicked one by one
// end: on a four-channel and a one-channel instrument, shown and hidden, from
// a file the program wrote and from one with every channel different.
TEST_F(ValuesSettingsTest, ReadEndsAsTheCommandsClickedOneByOneWithOneCaptionFillAndFewLayouts) {
  TRangeArray<TValuesChannelOptions, 1, 4> unusual{};
  for (int c = 1; c <= 4; ++c) {
    TValuesChannelOptions &o = unusual[c];
    // Columns: the name; none; name and unit; all three, in a font too
    // large for the names' set width.
    o.ShowName = c != 2;
    o.ShowValue = c == 4;
    o.ShowUnit = c >= 3;
    o.CalculateValues = c % 2 == 0;
    // The formula gives every channel another set of rows: items 0, 3, 6 and so on for channel 1;
    // 2, 6, 10 for channel 2; none for channel 3; 0, 6, 12 for channel 4.
    for (int i = 0; i < kRowItems; ++i) ItemFlag(o, i) = c != 3 && (i * 7 + c * 3) % (c + 2) == 0;
    // AnyMeasure is derived from the Measure flags and has to agree with them, because the options
    // are assigned here without the clicks that would keep it up to date.
    o.AnyMeasure = std::find(o.Measure.begin(), o.Measure.end(), true) != o.Measure.end();
    o.AutoCorrect = c == 2;
    o.AutoTrackingCursors = c == 3;
    // The impedances 10 to 40 and the font sizes 9, 12, 15 and 18 lie within the limits, so the
    // read must return them unchanged.
    o.Impedance = 10 * c;
    o.BackgroundColor = 0x102030 * c;
    o.Font = {"Arial", 0x40 * c, c == 1, c == 2, c == 3, c == 4, 6 + 3 * c};
  }

  for (const int channels : {4, 1})
    for (const bool shown : {true, false}) {
      const std::string what = std::to_string(channels) + (shown ? " shown" : " hidden");
      TValuesTestHost host(channels);
      // Each channel gets a flat signal at a level of its own, from 30900 to 33600, so values
      // taken from the wrong channel would show in the cells.
      for (int c = 1; c <= 4; ++c) host.samples[c] = std::vector<uint16_t>(1001, uint16_t(30000 + 900 * c));
      // The program's own file: a window set by clicks on its second channel.
      TVoltmeterValuesWindow source(&host);
      source.SectionPrefix = kPrefix;
      source.show();
      source.DisplayPopupMenuPopup();
      source.GlobalMeasurementMenuItemClick(viMeasure0 + 2);
      source.ShowMeasuredValueMenuItemClick();
      // This goes to the last channel, 4 or 1, and the calculation command below therefore applies
      // to that one.
      source.MeasureChButtonClick(channels);
      source.DisplayPopupMenuPopup();
      source.CalculateValueMenuItemClick();
      source.move(40, 30);
      ASSERT_EQ(source.WriteSettings(File("own.set")), 0);
      // This has to be a copy, as the source's options are replaced by the unusual ones before the
      // replay needs these.
      const auto own = source.ChannelOptions;
      const int ownActive = source.ActiveChannel;
      // The unusual file: every channel different, the last one active.
      source.ChannelOptions = unusual;
      source.ToggleFullWindow();
      source.move(70, 20);
      ASSERT_EQ(source.WriteSettings(File("unusual.set")), 0);

      // Both windows go through the two files in turn without being rebuilt, so the second read
      // also has to clear away what the first one left.
      TVoltmeterValuesWindow read(&host), clicked(&host);
      for (TVoltmeterValuesWindow *w : {&read, &clicked}) {
        w->SectionPrefix = kPrefix;
        if (shown) w->show();
      }
      const struct {
        const char *file;
        const TRangeArray<TValuesChannelOptions, 1, 4> &options;
        int active;
        bool full;
        QPoint place;
      } files[] = {{"own.set", own, ownActive, true, {40, 30}},
                   {"unusual.set", unusual, channels, false, {70, 20}}};
      for (const auto &f : files) {
        // The counters run on through the window's life, so only the difference across one read is
        // judged.
        const int fills = read.CaptionFills, resizes = read.Resizes;
        ASSERT_EQ(read.ReadSettings(File(f.file)), 0) << what << f.file;
        // The language's texts filled once, for the commands or for the
        // channel shown at the end (the replay filled up to 13 times); a few
        // layout passes: the last channel's, the switch's, the roll-up's and
        // the resizes they make (the replay made 10 to 63).
        EXPECT_EQ(read.CaptionFills - fills, 1) << what << f.file;
        EXPECT_LE(read.Resizes - resizes, 6) << what << f.file;
        ReplayByMenu(clicked, f.options, channels, f.active, f.full, f.place);
        EXPECT_EQ(StateLines(read), StateLines(clicked)) << what << f.file;
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(read.ChannelOptions[c], clicked.ChannelOptions[c]) << what << f.file << c;
      }
    }
}
