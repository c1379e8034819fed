// The calibration dialog and grid on the simulated box, and the I/O-address
// dialog's entry and switches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include "controls/FileChooserDialog.h"
#include <QImage>
#include <climits>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "DriverFixture.h"
#include "controls/Beep.h"
#include "controls/DipSwitch.h"
#include "driver/CalFile.h"
#include "driver/ui/CalibrationDialog.h"
#include "driver/ui/CalibrationGrid.h"
#include "driver/ui/SetupIOAddressDlg.h"

namespace fs = std::filesystem;

namespace {

void Type(QWidget *w, const QString &keys) {
  for (QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

class CalDialogTest : public DriverFixture {
 protected:
  int beeps = 0;
  std::function<void()> oldBeep;
  QStringList messages;
  std::unique_ptr<TCalibrationDialog> dlg;
  fs::path dir;

  void SetUp() override {
    DriverFixture::SetUp();
    oldBeep = SetBeepHook([this] { ++beeps; });
    dir = fs::temp_directory_path() / ("travune_caldlg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    dlg.reset();
    SetBeepHook(oldBeep);
    fs::remove_all(dir);
    DriverFixture::TearDown();
  }
  void MakeDialog() {
    dlg = std::make_unique<TCalibrationDialog>(*hw);
    dlg->ShowMessage = [this](const QString &m) { messages << m; };
    // The settings' hand-over: CalValues to the driver on Apply.
    dlg->OnApply = [this](QObject *) {
      CalValuesToDriver(dlg->CalValues, *hw, 17);
      hw->ApplyCalibrationTables();
    };
    DriverToCalValues(*hw, dlg->CalValues, 17);
    dlg->SetMixedMeasureMode(false);
  }
  double PeakToPeak() {
    EXPECT_TRUE(Acquire());
    EXPECT_TRUE(Acquire());
    const uint16_t *b = hw->pSamples[1];
    const auto [lo, hi] = std::minmax_element(b + 10, b + 1990);
    return double(*hi) - double(*lo);
  }
  int GainCell(int row) { return dlg->CalibrationGrid->Layout.GainCol(row, 1); }
};

// Typing into a cell: a digit that takes the value past the limits beeps
// and the cell keeps the last good text; a lone minus is refused likewise.
TEST_F(CalDialogTest, GridEditorRefusesEntriesOutsideLimits) {
  TCalibrationGrid grid;
  grid.Reshape();
  grid.show();
  const int row = TCalGridLayout::FixedRows;
  grid.setCurrentCell(row, 1);
  grid.editItem(grid.item(row, 1));
  auto *e = grid.findChild<QLineEdit *>();
  ASSERT_NE(e, nullptr);
  e->clear();
  Type(e, "30");
  EXPECT_EQ(beeps, 0);
  Type(e, "0");
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(e->text(), "30");
  // A lone minus in an empty cell is not an integer.
  grid.closePersistentEditor(grid.item(row, 1));
  grid.setCurrentCell(row + 1, 1);
  grid.editItem(grid.item(row + 1, 1));
  QLineEdit *e2 = nullptr;
  for (auto *x : grid.findChildren<QLineEdit *>())
    if (x->isVisible() && x != e) e2 = x;
  ASSERT_NE(e2, nullptr);
  Type(e2, "-");
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(e2->text(), "");
  EXPECT_EQ(grid.item(2, 1)->text(), "0..255");
  EXPECT_EQ(grid.item(2, 2)->text(), "0..4095");
}

// Edit one gain, Apply: the record's amplitude changes; Cancel afterwards
// puts the values of the opening back.
TEST_F(CalDialogTest, ApplyReachesTheBoxAndCancelRestores) {
  MakeFound(SineConfig(1000, 0.5));
  PushCh1({1, 100000, 2000, 1000, 0.05});
  MakeDialog();
  dlg->show();
  const double before = PeakToPeak();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  const int r = hw->RangeIndex[1] - (hw->bSmallEeprom ? 0 : 2);
  ASSERT_GE(r, 1);
  const int row = TCalGridLayout::RangeRow(r);
  const int old = g.CellText(GainCell(1), row).toInt();
  ASSERT_TRUE(g.EnterText(GainCell(1), row, QString::number(old + 30)));
  dlg->ApplyButton->click();
  const double after = PeakToPeak();
  EXPECT_GT(std::fabs(after / before - 1), 0.03) << before << " " << after;
  EXPECT_EQ(dlg->CalValues[1][size_t(r)][1], old + 30);

  dlg->CancelButton->click();
  EXPECT_EQ(dlg->CalValues[1][size_t(r)][1], old);
  dlg->OnApply(nullptr);  // the settings copy the restored values back
  EXPECT_NEAR(PeakToPeak(), before, before * 0.01);
}

// OK takes every row shown (rows past the channels included), not Apply's
// subset; the file of the dialog loads back into the grid; refusals leave
// CalValues and the grid alone with the Part's message.
TEST_F(CalDialogTest, OkTakesShownRowsAndFilesRoundTrip) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  dlg->show();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  const int row = TCalGridLayout::RangeRow(2);
  ASSERT_TRUE(g.EnterText(GainCell(5), row, "123"));
  dlg->accept();
  EXPECT_EQ(dlg->CalValues[5][2][1], 123);

  const fs::path f = dir / "x.cal";
  dlg->SaveCalibrationFile(f.string());
  EXPECT_TRUE(messages.isEmpty());
  dlg->show();
  ASSERT_TRUE(g.EnterText(GainCell(5), row, "7"));
  ASSERT_TRUE(dlg->LoadCalibrationFile(f.string()));
  EXPECT_EQ(g.CellText(GainCell(5), row), "123");

  std::ofstream(dir / "other.cal") << "[Common]\nInstrument type=VRK336\n";
  dlg->CalValues[5][2][1] = 99;
  EXPECT_FALSE(dlg->LoadCalibrationFile((dir / "other.cal").string()));
  EXPECT_FALSE(dlg->LoadCalibrationFile((dir / "none.cal").string()));
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], "Wrong calibration file, values are not valid for this instrument");
  EXPECT_EQ(messages[1], "File not found (" + QString::fromStdString((dir / "none.cal").string()) + ")");
  EXPECT_EQ(dlg->CalValues[5][2][1], 99);
  dlg->reject();
}

// Each column shows and accepts what the driver can use of its row: a
// channel's gain DAC a byte, its offset 16 bits, the trigger's values 16 bits
// with a sign.
TEST_F(CalDialogTest, ColumnsAcceptWhatTheDriverUses) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  dlg->show();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  const TCalGridLayout &l = g.Layout;
  EXPECT_EQ(g.item(2, l.GainCol(1, 1))->text().toStdString(), "0..255");
  EXPECT_EQ(g.item(2, l.OffsetCol(1, 1))->text().toStdString(), "0..65535");
  EXPECT_EQ(g.item(2, l.GainCol(4, 1))->text().toStdString(), "-32768..32767");
  const int row = TCalGridLayout::RangeRow(5);
  EXPECT_FALSE(g.EnterText(GainCell(1), row, "300"));
  EXPECT_FALSE(g.EnterText(GainCell(1), row, "-1"));
  EXPECT_TRUE(g.EnterText(GainCell(1), row, "255"));
  EXPECT_EQ(beeps, 2);
  dlg->reject();
}

// A signed column takes a typed minus: the entry may be incomplete while it
// is typed ("-" alone) and is checked when Return is pressed or the cell is
// left. "-5" became "05" with a beep.
TEST_F(CalDialogTest, ASignedColumnTakesATypedMinus) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  dlg->show();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  const int col = g.Layout.GainCol(4, 1), row = TCalGridLayout::RangeRow(2);
  ASSERT_EQ(g.item(2, col)->text().toStdString(), "-32768..32767");
  const QString before = g.CellText(col, row);
  auto type = [&](const QString &keys, int end) {
    auto editor = [&g]() -> QLineEdit * {
      for (auto *e : g.findChildren<QLineEdit *>())
        if (e->isVisible()) return e;
      return nullptr;
    };
    g.setCurrentCell(row, col);
    QApplication::processEvents();
    if (!editor()) g.editItem(g.item(row, col));
    QLineEdit *e = editor();
    if (!e) return QString("no editor");
    e->clear();
    Type(e, keys);
    const QString typed = e->text();
    QKeyEvent k(QEvent::KeyPress, end, Qt::NoModifier);
    QApplication::sendEvent(e, &k);
    QApplication::processEvents();  // Return commits from the event loop
    return typed;
  };
  struct Case {
    const char *keys;
    int end;  // Return, or Tab to leave the cell
    const char *typed, *cell;
    int beeps;
  } cases[] = {{"-5", Qt::Key_Return, "-5", "-5", 0},
               {"-32768", Qt::Key_Tab, "-32768", "-32768", 0},
               {"-", Qt::Key_Return, "-", "-32768", 1},  // incomplete: refused when taken, the cell kept
               {"-327689", Qt::Key_Return, "-32768", "-32768", 1}};  // no digit can make it fit
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    beeps = 0;
    EXPECT_EQ(type(QString::fromLatin1(c.keys), c.end), QString::fromLatin1(c.typed));
    EXPECT_EQ(g.CellText(col, row), QString::fromLatin1(c.cell));
    EXPECT_EQ(beeps, c.beeps);
  }
  EXPECT_NE(before, g.CellText(col, row));
  // A digit refused inside the entry leaves the caret where it was: the
  // next digit goes there.
  {
    g.setCurrentCell(row, col);
    QApplication::processEvents();
    g.editItem(g.item(row, col));
    QLineEdit *e = nullptr;
    for (auto *w : g.findChildren<QLineEdit *>())
      if (w->isVisible()) e = w;
    ASSERT_NE(e, nullptr);
    e->clear();
    Type(e, "-3276");
    e->setCursorPosition(1);
    beeps = 0;
    Type(e, "9");
    EXPECT_EQ(e->text().toStdString(), "-3276");
    EXPECT_EQ(e->cursorPosition(), 1);
    EXPECT_EQ(beeps, 1);
    Type(e, "1");
    EXPECT_EQ(e->text().toStdString(), "-13276");
  }
  dlg->reject();
}

TEST_F(CalDialogTest, NoSaveOrLoadWithoutAnIdentifiedInstrument) {
  Make(SineConfig());
  hw->bInstrumentPresent = false;
  MakeDialog();
  dlg->show();
  EXPECT_FALSE(dlg->SaveButton->isEnabled());
  EXPECT_FALSE(dlg->OpenButton->isEnabled());
  dlg->reject();
}

// Typed address and switches follow each other; Cancel or an invalid entry
// leaves the caller's address alone.
TEST(IoAddressDialog, EntryAndSwitchesFollowEachOther) {
  TSetupIOAddressDlg dlg("KV520", 7);
  dlg.Edit1->setText("378");
  dlg.Edit1Exit();
  EXPECT_EQ(dlg.Address(), 0x378);
  EXPECT_EQ(dlg.DipSwitch1->strSwitchSetting(), "1111011");
  EXPECT_TRUE(dlg.OKBtn->isEnabled());
  dlg.DipSwitch1->SetSwitchSetting("0000011");
  EXPECT_EQ(dlg.Address(), 0x300);
  EXPECT_EQ(dlg.Edit1->text(), "300");
  dlg.Edit1->setText("3B0");
  dlg.Edit1Exit();
  EXPECT_FALSE(dlg.OKBtn->isEnabled());
  dlg.Edit1->setText("3g8");
  dlg.Edit1Exit();
  EXPECT_EQ(dlg.Edit1->text(), "38");
  EXPECT_EQ(dlg.Address(), 0x38);
  EXPECT_EQ(dlg.Edit1->maxLength(), 3);
}

}  // namespace

// The three header rows and the range column stay in place while the grid
// scrolls to channel 2; the group captions show whole.
TEST_F(CalDialogTest, HeaderRowsAndRangeColumnStayWhenScrolled) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  dlg->show();
  QApplication::processEvents();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
  g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
  QApplication::processEvents();
  ASSERT_GT(g.horizontalScrollBar()->maximum(), 0);
  EXPECT_LT(g.columnViewportPosition(0), 0);  // the grid itself moved
  QTableView *rows = g.FrozenRows(), *column = g.FrozenColumn();
  EXPECT_TRUE(rows->isVisible());
  EXPECT_TRUE(column->isVisible());
  EXPECT_EQ(column->geometry().topLeft(), g.viewport()->geometry().topLeft());
  EXPECT_EQ(column->columnViewportPosition(0), 0);
  EXPECT_EQ(rows->rowViewportPosition(0), 0);
  // The column's rows follow the grid: the last range sits where the grid has it.
  const int last = g.rowCount() - 1;
  EXPECT_EQ(column->rowViewportPosition(last), g.rowViewportPosition(last));
  EXPECT_EQ(rows->columnViewportPosition(g.columnCount() - 1), g.columnViewportPosition(g.columnCount() - 1));
  // Group captions fit the columns they span.
  const int w = g.Layout.GainsPerChannel() + g.Layout.OffsetsPerChannel();
  for (int c = TCalGridLayout::FixedCols; c < g.columnCount(); c += w) {
    int span = 0;
    for (int k = 0; k < w; ++k) span += g.columnWidth(c + k);
    EXPECT_LE(g.fontMetrics().horizontalAdvance(g.CellText(c, 0)), span - 4) << g.CellText(c, 0).toStdString();
  }
}

TEST_F(CalDialogTest, SavedNameWithoutExtensionGetsCal) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  QTimer::singleShot(0, [this] {
    auto *fd = dynamic_cast<TFileChooserDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(fd, nullptr);
    fd->SetDirectory(dir.string());
    fd->SelectFile("mycal");
    fd->accept();
  });
  const std::string name = dlg->ChooseFile(true, std::string());
  EXPECT_EQ(name, (dir / "mycal.cal").string());
}

// Left and Right leave the cell for its neighbour when the caret is at the
// text's start or end or the whole text is selected (or no editor is open),
// and move the caret otherwise; the typed text goes with the move.
TEST_F(CalDialogTest, ArrowKeysMoveAcrossCells) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  dlg->show();
  QApplication::processEvents();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  const int row = TCalGridLayout::FixedRows, first = TCalGridLayout::FixedCols, last = g.columnCount() - 1;
  auto editor = [&g]() -> QLineEdit * {
    for (auto *e : g.findChildren<QLineEdit *>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  auto press = [](QWidget *w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
  };
  struct Case {
    int col, key;
    const char *text;
    int caret;  // -1: the whole text selected
    int expectCol;
  };
  const Case cases[] = {
      {first, Qt::Key_Right, "123", 3, first + 1},      // caret at the end
      {first + 1, Qt::Key_Left, "123", 0, first},       // caret at the start
      {first + 1, Qt::Key_Right, "123", 1, first + 1},  // caret inside: it moves, the cell stays
      {first + 1, Qt::Key_Left, "123", 2, first + 1},
      {first + 2, Qt::Key_Left, "123", -1, first + 1},  // whole text selected
      {first, Qt::Key_Left, "123", 0, first},           // the range column is no cell to edit
      {last, Qt::Key_Right, "123", 3, last},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << " " << c.key << " " << c.caret);
    g.setCurrentCell(row, c.col);
    QApplication::processEvents();
    QLineEdit *e = editor();
    ASSERT_NE(e, nullptr);
    e->setText(c.text);
    if (c.caret < 0)
      e->selectAll();
    else
      e->setCursorPosition(c.caret);
    press(e, c.key);
    QApplication::processEvents();
    EXPECT_EQ(g.currentColumn(), c.expectCol);
    if (c.expectCol != c.col) {
      EXPECT_EQ(g.CellText(c.col, row), c.text);  // taken, not lost
    }
  }
  // Without an editor the arrows move as well.
  g.setCurrentCell(row, first + 1);
  QApplication::processEvents();
  ASSERT_NE(editor(), nullptr);
  press(editor(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(editor(), nullptr);
  press(&g, Qt::Key_Right);
  EXPECT_EQ(g.currentColumn(), first + 2);
}

// A group caption scrolled partly out of view is drawn whole over the part
// still in view: the dark pixels in its header are as wide as its text.
TEST_F(CalDialogTest, GroupCaptionsPartlyInViewShowWhole) {
  MakeFound(SineConfig(1000, 0.5));
  MakeDialog();
  dlg->show();
  QApplication::processEvents();
  TCalibrationGrid &g = *dlg->CalibrationGrid;
  QTableView *rows = g.FrozenRows();
  const int w = g.Layout.GainsPerChannel() + g.Layout.OffsetsPerChannel();
  const int fixed = g.columnWidth(0), vw = rows->viewport()->width();
  int checked = 0;
  for (int scroll : {40, 130, 250, 330, 450, 560, 700}) {
    g.horizontalScrollBar()->setValue(scroll);
    QApplication::processEvents();
    const QImage img = g.grab().toImage();
    const QPoint origin = rows->viewport()->mapTo(&g, QPoint(0, 0));
    for (int c = TCalGridLayout::FixedCols; c < g.columnCount(); c += w) {
      const QString caption = g.CellText(c, 0);
      const int left = rows->columnViewportPosition(c), right = rows->columnViewportPosition(c + w - 1) +
                                                               rows->columnWidth(c + w - 1);
      const int from = std::max(left, fixed) + 2, to = std::min(right, vw) - 2;
      const int textWidth = g.fontMetrics().horizontalAdvance(caption);
      if (caption.isEmpty() || to - from < textWidth + 4) continue;
      int inkLeft = INT_MAX, inkRight = INT_MIN;
      for (int y = 2; y < g.rowHeight(0) - 2; ++y)
        for (int x = from; x < to; ++x)
          if (qGray(img.pixel(origin + QPoint(x, y))) < 90) {
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
          }
      SCOPED_TRACE(caption.toStdString() + " at " + std::to_string(scroll));
      ASSERT_NE(inkLeft, INT_MAX);
      EXPECT_GE(inkRight - inkLeft + 1, textWidth - 3);
      ++checked;
    }
  }
  EXPECT_GT(checked, 6);
}
