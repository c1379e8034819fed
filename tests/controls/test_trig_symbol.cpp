#include <gtest/gtest.h>

#include <QMenu>
#include <memory>

#include "ControlTestHelpers.h"
#include "controls/ControlMessages.h"
#include "controls/GdiDraw.h"
#include "controls/TrigSymbol.h"

namespace {

class TrigSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    sym = std::make_unique<TTrigSymbol>();
    sym->resize(9, 200);
    sym->show();
    sym->SetHoldRePaint(true);
    sym->DisableOnChange();
    sym->SetSensitivity(5);
    sym->SetGain(1);
    sym->SetOffset(0);
    sym->SetLevel(0);
    sym->SetHysteresis(1);
    sym->EnableOnChange();
    sym->SetHoldRePaint(false);
    sym->Repaint();
    sym->OnChange = [this](QObject *) { ++changes; };
  }
  TColor Px(int x, int y) { return RgbToColor(sym->Picture().pixel(x, y)); }
  std::unique_ptr<TTrigSymbol> sym;
  int changes = 0;
};

TEST_F(TrigSymbolTest, GeometryOfTheWorkedExample) {
  EXPECT_EQ(sym->TopLimit(), 1);
  EXPECT_EQ(sym->BottomLimit(), 199);
  EXPECT_EQ(sym->UpperY(), 100);  // level 0 V
  EXPECT_EQ(sym->LowerY(), 120);  // 1 V hysteresis is 20 rows
  sym->SetLevel(2.5L);
  EXPECT_EQ(sym->UpperY(), 50);
  sym->SetInvert(true);  // rising inverted is the downward shape: level on the lower line
  EXPECT_EQ(sym->LowerY(), 150);
  EXPECT_EQ(sym->UpperY(), 130);
}

TEST_F(TrigSymbolTest, RisingGlyphPixels) {
  const int cx = 4, U = sym->UpperY(), L = sym->LowerY();
  for (int x = cx; x <= 7; ++x) EXPECT_EQ(Px(x, U), clWhite) << x;   // right half of the level line
  EXPECT_EQ(Px(8, U), clBlack);                                       // end point left out
  for (int x = 2; x <= cx; ++x) EXPECT_EQ(Px(x, L), clWhite) << x;   // left half of the hysteresis line
  EXPECT_EQ(Px(1, L), clBlack);
  for (int y = U; y < L; ++y) EXPECT_EQ(Px(cx, y), clWhite) << y;
  EXPECT_EQ(Px(cx - 1, U + 2), clWhite);  // arrow head
  EXPECT_EQ(Px(cx + 1, U + 3), clWhite);
  EXPECT_EQ(Px(cx - 1, U + 4), clBlack);
  // Moving the level erases the old glyph.
  sym->SetLevel(1);
  EXPECT_EQ(Px(6, U), clBlack);
  EXPECT_EQ(Px(6, sym->UpperY()), clWhite);
}

TEST_F(TrigSymbolTest, TVGlyphFromItsPixelList) {
  sym->SetKind(tkTVFieldOdd);
  const int cx = 4, cy = 100;
  for (int dx = -2; dx <= 2; ++dx) EXPECT_EQ(Px(cx + dx, cy - 18), clWhite);  // T bar
  EXPECT_EQ(Px(cx, cy - 12), clWhite);
  EXPECT_EQ(Px(cx, cy - 4), clWhite);   // V point
  EXPECT_EQ(Px(cx - 2, cy - 9), clWhite);
  EXPECT_EQ(Px(cx + 2, cy + 1), clWhite);  // F top bar
  EXPECT_EQ(Px(cx - 2, cy + 16), clWhite);  // O side
  EXPECT_EQ(Px(cx, cy + 16), clBlack);      // O inside
}

TEST_F(TrigSymbolTest, KindRules) {
  sym->SetKind(tkNet);
  EXPECT_EQ(sym->Kind(), tkRising);
  EXPECT_EQ(changes, 1);
  sym->SetSensitivity(10);
  EXPECT_EQ(sym->rLevel(), 0);
  EXPECT_EQ(sym->rHysteresis(), 2);
  changes = 0;
  DoubleClick(sym.get(), {4, 50});
  EXPECT_EQ(sym->Kind(), tkFalling);
  EXPECT_EQ(changes, 2);
  Release(sym.get(), {4, 50});  // swallowed
  EXPECT_FALSE(sym->Dragging());
}

TEST_F(TrigSymbolTest, LimitsPinOnlyTheOuterLines) {
  sym->SetLevel(100);
  EXPECT_EQ(sym->UpperY(), sym->TopLimit());
  sym->SetLevel(-100);
  EXPECT_GT(sym->UpperY(), 200);
  EXPECT_EQ(sym->LowerY(), sym->BottomLimit());
}

// A level far beyond the screen, or a deep zoom of a small range, pins the
// marker at its limit; no row overflows.
TEST_F(TrigSymbolTest, FarLevelsAndDeepZoomsPinTheMarkerAtItsLimit) {
  const struct {
    Extended sensitivity, gain, level;
  } cases[] = {{0.02L, 2560, 80}, {1e-3L, 2560, 1e6L}, {5, 1, 1e23L}, {5, 1e23L, 1}};
  for (const auto &c : cases) {
    for (const int side : {1, -1}) {
      SCOPED_TRACE(testing::Message() << c.sensitivity << " V, gain " << c.gain << ", level " << side * c.level);
      sym->SetSensitivity(c.sensitivity);
      sym->SetGain(c.gain);
      sym->SetLevel(side * c.level);
      if (side > 0) {
        EXPECT_EQ(sym->UpperY(), sym->TopLimit());
      } else {
        EXPECT_EQ(sym->LowerY(), sym->BottomLimit());
      }
    }
  }
}

TEST_F(TrigSymbolTest, WheelMovesLevelOrHysteresisTenRowsPerNotch) {
  Wheel(sym.get(), {4, 10}, 120);
  EXPECT_EQ(sym->UpperY(), 90);
  EXPECT_NEAR(static_cast<double>(sym->rLevel()), 0.5, 1e-12);
  sym->SetAutoLevel(true);  // the wheel does not look at automatic level
  Wheel(sym.get(), {4, 10}, 120, Qt::ShiftModifier);
  EXPECT_EQ(sym->LowerY(), 100);
  EXPECT_NEAR(static_cast<double>(sym->rHysteresis()), 0.5, 1e-12);
}

TEST_F(TrigSymbolTest, DragTheLevelLine) {
  QMenu menu;
  sym->SetPopupMenu(&menu);
  Move(sym.get(), {4, 105}, Qt::NoButton);
  EXPECT_EQ(sym->Region(), TTrigSymbol::hrLevel);
  Press(sym.get(), {4, 105});
  EXPECT_EQ(sym->PopupMenu(), nullptr);
  Move(sym.get(), {4, 95});
  EXPECT_EQ(sym->UpperY(), 90);
  EXPECT_NEAR(static_cast<double>(sym->rLevel()), 0.5, 1e-12);
  Release(sym.get(), {4, 95});
  EXPECT_EQ(sym->PopupMenu(), &menu);
  EXPECT_EQ(sym->Region(), TTrigSymbol::hrNone);
  // With automatic level the level line cannot be caught.
  sym->SetAutoLevel(true);
  Move(sym.get(), {4, 95}, Qt::NoButton);
  EXPECT_EQ(sym->Region(), TTrigSymbol::hrNone);
}

TEST_F(TrigSymbolTest, HeldNotificationFiresOnceAndResizeBroadcastRecomputes) {
  sym->DisableOnChange();
  sym->SetLevel(1);
  sym->SetHysteresis(0.5L);
  sym->SetResolution(12);
  EXPECT_EQ(changes, 0);
  sym->EnableOnChange();
  EXPECT_EQ(changes, 1);
  QWidget screen;
  auto *child = new TTrigSymbol(&screen);
  child->resize(9, 200);
  child->SetGain(1);
  child->SetOffset(0);
  child->resize(9, 100);
  SendTriggerResize(&screen, 0, 100);
  EXPECT_EQ(child->BottomLimit(), 99);
  EXPECT_EQ(child->TopLimit(), 1);
}

}  // namespace

// The automatic-level mark is an upright A, apex on top: above the level
// line of the rising shape, below the lower line of the falling one.
TEST_F(TrigSymbolTest, AutomaticLevelMarkIsAnUprightA) {
  // Rows of the letter from its apex down, as the columns cx-2..cx+2.
  const char *const glyph[6] = {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"};
  auto check = [&](int apex, const char *what) {
    const int cx = 4;
    for (int r = 0; r < 6; ++r)
      for (int dx = -2; dx <= 2; ++dx)
        EXPECT_EQ(Px(cx + dx, apex + r) == clWhite, glyph[r][dx + 2] == '#')
            << what << " row " << r << " dx " << dx;
  };
  sym->SetAutoLevel(true);
  sym->Repaint();
  check(sym->UpperY() - 8, "rising");
  sym->SetKind(tkFalling);
  sym->Repaint();
  check(sym->LowerY() + 3, "falling");
}
