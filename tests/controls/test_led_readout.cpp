/*
 * Exercises the lamp, the latching speed button and the readout bar without a running event loop:
 * properties are set, then geometry, colours and state are read back at once. The lamp and button
 * cases place their widgets in a parent where grouping, resizing or a menu needs one. The bar
 * cases set a display width and compare the fields' positions with each other. The glyph case
 * paints into an image and looks at single pixels.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "controls/Led.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"

namespace {

TEST(Led, DefaultsAndShapes) {
  QWidget parent;
  auto *led = new TLed(&parent);
  EXPECT_EQ(led->width(), 20);
  EXPECT_EQ(led->height(), 20);
  EXPECT_TRUE(led->bLedOn());
  EXPECT_EQ(led->BodyColor(), clYellow);
  EXPECT_EQ(led->BodyRect(), QRect(5, 5, 9, 9));
  EXPECT_EQ(led->SpotRect(), QRect(7, 7, 2, 2));
  // On this 20-pixel lamp a ring width of 9 reads back as -1, while 8 is accepted and leaves a
  // body 3 pixels wide.
  led->SetRingWidth(9);
  EXPECT_EQ(led->RingWidth(), -1);
  led->SetRingWidth(8);
  EXPECT_EQ(led->BodyRect().width(), 3);
}

TEST(Led, StaysSquare) {
  QWidget parent;
  auto *led = new TLed(&parent);
  // Qt holds back resize events while a widget is hidden, so the parent is shown before the lamp
  // is resized.
  parent.show();
  // The smaller side decides, so 30 x 12 becomes 12 x 12; 5 x 5 is raised to the minimum of 8.
  led->resize(30, 12);
  EXPECT_EQ(led->size(), QSize(12, 12));
  led->resize(5, 5);
  EXPECT_EQ(led->size(), QSize(8, 8));
}

TEST(Led, ColoursFollowTheState) {
  TLed led;
  led.SetDisabledColor(clRed);
  EXPECT_EQ(led.BodyColor(), clYellow);
  led.SetLedOn(false);
  EXPECT_EQ(led.BodyColor(), clRed);
  led.SetEnabledColor(clLime);
  EXPECT_EQ(led.BodyColor(), clRed);
  led.SetLedOn(true);
  EXPECT_EQ(led.BodyColor(), clLime);
  led.SetBorderShadowColor(clBlue);
  EXPECT_EQ(led.LedBlinkColor(), clBlue);
}

// Buttons with the same parent and group index exclude each other: clicking b releases a.
// Disabling and enabling b again must lose neither its down state nor its checked state.
TEST(OwnSpeedButton, GroupLatchingAndReEnabling) {
  QWidget parent;
  auto *a = new TOwnSpeedButton(&parent);
  auto *b = new TOwnSpeedButton(&parent);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  a->SetDown(true);
  b->click();
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  b->click();  // all-up not allowed: stays down
  EXPECT_TRUE(b->Down());
  b->SetEnabled(false);
  b->SetEnabled(true);
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(b->isChecked());
  EXPECT_FALSE(b->AllowAllUp());
  auto *c = new TOwnSpeedButton(&parent);
  c->SetDown(true);  // no group: never latches
  EXPECT_FALSE(c->Down());
}

TEST(OwnSpeedButton, RightPressOpensItsMenu) {
  QWidget parent;
  auto *a = new TOwnSpeedButton(&parent);
  a->SetGroupIndex(1);
  QMenu menu;
  menu.addAction("x");
  a->SetPopupMenu(&menu);
  parent.show();
  // sendEvent returns after delivery, so the menu has to open without blocking; a modal menu would
  // keep the checks below from being reached.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), a->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(a, &press);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(menu.property("PopupComponent").value<QObject *>(), a);
  menu.hide();
}

TEST(ReadoutBar, FramesShareTheSpareWidth) {
  // The extra width equals (display - 395) / 3 in whole numbers: 397 gives 2 / 3 = 0, 401 gives 6
  // / 3 = 2. Frames 1 to 3 each grow by it, and frame 0 stays at 30.
  struct Case { int display; int extra; } cases[] = {{395, 0}, {398, 1}, {397, 0}, {401, 2}};
  for (auto c : cases) {
    TScopeReadoutBar bar;
    bar.SetDisplayWidth(c.display);
    EXPECT_EQ(bar.Frames[0]->width(), 30);
    EXPECT_EQ(bar.Frames[1]->width(), 117 + c.extra) << c.display;
    EXPECT_EQ(bar.Frames[2]->width(), 126 + c.extra) << c.display;
    EXPECT_EQ(bar.Frames[3]->width(), 117 + c.extra) << c.display;
    EXPECT_EQ(bar.Frames[1]->x(), bar.Frames[0]->x() + 31);
    EXPECT_EQ(bar.Frames[3]->x(), bar.Frames[2]->x() + bar.Frames[2]->width() + 1);
    EXPECT_EQ(bar.TopLine->x(), bar.Frames[2]->x());
  }
}

TEST(ReadoutBar, PositionsFollowTheDisplayWidth) {
  TScopeReadoutBar bar;
  // The size comes before the display width, since a later resize of the bar alone does not move
  // the fields.
  bar.resize(777, 33);
  bar.SetDisplayWidth(236);
  bar.SetDisplayWidth(235);
  EXPECT_EQ(bar.Frames[0]->x(), 273);
  EXPECT_EQ(bar.TriggeredLed->x(), 276);
  EXPECT_EQ(bar.Labels[1]->x(), bar.Frames[1]->x() + 3);
  EXPECT_EQ(bar.Labels[0]->x(), bar.Frames[1]->x() + 3);
  EXPECT_EQ(bar.Labels[0]->y(), bar.Labels[1]->y() + bar.Labels[1]->height() + 1);
  EXPECT_EQ(bar.TriggerKindGlyph->x(), bar.Frames[2]->x() + 3);
  EXPECT_EQ(bar.Labels[3]->x(), bar.TriggerKindGlyph->x() + 8 + 3);
  EXPECT_EQ(bar.Labels[5]->x(), bar.Frames[3]->x() + 3);
  bar.resize(500, 33);  // the bar's own resize leaves the fields alone
  EXPECT_EQ(bar.Frames[0]->x(), 273);
}

TEST(ReadoutBar, TextsAndLamp) {
  TScopeReadoutBar bar;
  bar.SetReadoutText(0, "10.00kS/sec");
  EXPECT_EQ(bar.GetReadoutText(0), "10.00kS/sec");
  EXPECT_EQ(bar.GetReadoutText(6), "");
  EXPECT_EQ(bar.GetReadoutText(-1), "");
  bar.SetTriggered(true);
  EXPECT_TRUE(bar.TriggeredLed->bLedOn());
  EXPECT_EQ(bar.TriggeredLed->size(), QSize(24, 24));
  EXPECT_EQ(bar.TriggeredLed->DisabledColor(), clGreen);
}

TEST(ReadoutBar, GlyphShapes) {
  TTrigKindGlyph g;
  // A white background makes unpainted pixels recognisable. The pixel positions below match widget
  // coordinates at a device pixel ratio of 1.
  g.BackColor = clWhite;
  auto render = [&](TTrigKind k) {
    g.Kind = k;
    return g.grab().toImage();
  };
  const QImage rising = render(tkRising);
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_NE(rising.pixel(4, 5), white);  // the vertical step
  EXPECT_NE(rising.pixel(5, 0), white);  // top line to the right
  EXPECT_EQ(rising.pixel(7, 0), white);  // its end point is left out
  EXPECT_NE(rising.pixel(3, 2), white);  // arrowhead
  const QImage tv = render(tkTVLine);
  // For this kind the 8 x 11 area stays blank.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(tv.pixel(x, y), white);
}

}  // namespace
