/*
 * Drives the switches, the progress bar and the voltage display through their setters and through
 * synthetic mouse and key events, then checks state, notifications and pixel layout. Handlers that
 * count calls show which actions notify and which stay silent. Painting is checked by rendering
 * into an image and reading single pixels. Widgets need a running QApplication, and the events are
 * sent synchronously, so their effect can be checked on the next line.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include "controls/BitmapProgressBar.h"
#include "controls/DipSwitch.h"
#include "controls/TwoStateSwitch.h"
#include "controls/VoltDisplay.h"

namespace {

TEST(DipSwitch, CountAndSettingText) {
  TDipSwitch d;
  // The width grows by 16 a switch: 166 for the initial 7, and 214 for 10.
  EXPECT_EQ(d.width(), 166);
  EXPECT_EQ(d.strSwitchSetting(), "1010101010");
  int changes = 0;
  d.OnChange = [&](QObject *) { ++changes; };
  d.SetSwitchSetting("1111111111");
  for (int k = 1; k <= 7; ++k) EXPECT_TRUE(d.SwitchOn(k)) << k;
  // The setting text has ten places whatever the count; a place beyond the seventh switch reads as
  // off.
  EXPECT_FALSE(d.SwitchOn(8));
  d.SetSwitchSetting("11");
  EXPECT_TRUE(d.SwitchOn(1));
  EXPECT_TRUE(d.SwitchOn(2));
  EXPECT_FALSE(d.SwitchOn(3));
  // Setting the same text again does not notify, so the count stays at two.
  d.SetSwitchSetting("11");
  EXPECT_EQ(changes, 2);
  d.SetNrOfSwitches(12);
  EXPECT_EQ(d.nNrOfSwitches(), 10);
  EXPECT_EQ(d.width(), 214);
  // The count is held between 4 and 10, so 2 becomes 4 just as 12 became 10.
  d.SetNrOfSwitches(2);
  EXPECT_EQ(d.nNrOfSwitches(), 4);
  EXPECT_EQ(d.strSwitchSetting(), "1100000000");
}

TEST(DipSwitch, ClicksFlipTheSwitchUnderThePointer) {
  TDipSwitch d;
  int changes = 0;
  d.OnChange = [&](QObject *) { ++changes; };
  // Switch k is hit at x = 16 * k + 15. The flip rebuilds the text from the seven switches, so the
  // '1' that stood in the ninth place becomes '0'.
  d.Click(16 * 2 + 15, 20);  // switch 2, off at creation
  EXPECT_TRUE(d.SwitchOn(2));
  EXPECT_EQ(d.strSwitchSetting(), "1110101000");
  d.Click(16 * 2 + 15, 40);  // on the numbers: nothing
  EXPECT_EQ(changes, 1);
  d.Click(16 * 2 + 22, 20);  // between two switches: no flip, still a change
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(d.strSwitchSetting(), "1110101000");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(16 + 15, 30), QPointF(16 + 15, 30), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&d, &press);
  EXPECT_FALSE(d.SwitchOn(1));
}

TEST(TwoStateSwitch, StatesAndEvents) {
  TTwoStateSwitch s;
  int on = 0, off = 0;
  s.OnOn = [&](QObject *) { ++on; };
  s.OnOff = [&](QObject *) { ++off; };
  // The switch starts off, and setting the state it already has fires neither event.
  s.SetOn(false);
  EXPECT_EQ(on + off, 0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The mouse press goes to the Picture child, while the space key below goes to the switch
  // itself; both toggle it.
  QApplication::sendEvent(s.Picture, &press);
  EXPECT_TRUE(s.pOn());
  EXPECT_EQ(on, 1);
  EXPECT_EQ(off, 0);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(&s, &space);
  EXPECT_FALSE(s.pOn());
  EXPECT_EQ(off, 1);
}

TEST(TwoStateSwitch, CaptionAmpersandsAndSize) {
  TTwoStateSwitch s;
  // A doubled ampersand shows as one and the first single one is dropped as the shortcut mark; a
  // later single one stays, so "A&B&C" gives "AB&C".
  const std::pair<const char *, const char *> cases[] = {{"Out&put", "Output"}, {"A&&B", "A&B"}, {"A&B&C", "AB&C"}};
  for (auto [in, shown] : cases) {
    s.SetCaption(in);
    EXPECT_EQ(s.ShownCaption().toStdString(), shown) << in;
    EXPECT_EQ(s.Label->text().toStdString(), shown) << in;
  }
  s.SetWidth(40);
  EXPECT_EQ(s.width(), 47);
  s.SetWidth(60);
  EXPECT_EQ(s.width(), 60);
}

TEST(TwoStateSwitch, DisabledLeverIsButtonFace) {
  TTwoStateSwitch s;
  s.SetOn(true);
  s.SetEnabled(false);
  QImage img(s.Picture->size(), QImage::Format_RGB32);
  // Black background: a lever that was not painted would not match the button colour.
  img.fill(Qt::black);
  QPainter p(&img);
  s.DrawPicture(p);
  p.end();
  EXPECT_EQ(QColor(img.pixel(10, 14)), QApplication::palette().color(QPalette::Button));
}

TEST(BitmapProgressBar, ValueClampsAndZeroBarEnds) {
  TBitmapProgressBar b;
  b.SetMaxValue(100);
  b.SetValue(150);
  EXPECT_EQ(b.Value(), 100);
  b.SetShowProgressText(Progress::ptPercentage);
  b.SetValue(37);
  EXPECT_EQ(b.ProgressText(), "37");
  b.SetFullRange(false);
  EXPECT_EQ(b.ShowProgressText(), Progress::ptNone);
  b.SetMinValue(-1);
  b.SetMaxValue(1);
  b.resize(100, 8);
  b.SetValue(-0.5L);
  // On -1 to 1 over 100 pixels, -0.5 lies at 25 and zero at 50, so the bar covers 25 to 49,
  // growing left from zero.
  EXPECT_EQ(b.BarEnds(), std::make_pair(25, 49));
  b.SetFillColor(b.NoFillColor());
  EXPECT_EQ(b.FillColor(), clBlue);
}

TEST(BitmapProgressBar, EmptyRangeFillsWholeBar) {
  QWidget parent;
  auto *b = new TBitmapProgressBar(&parent);
  b->SetShowProgressText(Progress::ptReal);
  parent.show();
  const QImage img = b->grab().toImage();
  // No range has been set, so minimum and maximum are equal; the bar is painted full and the text
  // stays empty even with ptReal.
  EXPECT_EQ(QColor(img.pixel(30, 10)), QColor(0, 0, 255));
  EXPECT_EQ(b->ProgressText(), "");
}

TEST(VoltDisplay, LargePresetAndUnitsRoom) {
  QWidget parent;
  auto *v = new TVoltDisplay(&parent);
  v->SetSize(sLarge);
  EXPECT_EQ(v->height(), 89);
  EXPECT_GE(v->width(), 300);
  // Measured with the label's own font, so the check holds whatever font the platform supplies.
  const int room = QFontMetrics(v->UnitsLabel->font()).horizontalAdvance("WWWWW");
  EXPECT_EQ(v->UnitsLabel->x(), v->Digits->x() + v->Digits->width() + 4);
  EXPECT_GE(v->width(), v->UnitsLabel->x() + room + 4);
  EXPECT_EQ(v->Digits->y(), v->CalculationLabel->y() + v->CalculationLabel->height() + 4);
  // The 8 is a margin of 4 above the digits and 4 below.
  EXPECT_EQ(v->Digits->height(), 89 - (v->CalculationLabel->y() + v->CalculationLabel->height()) - 8);
  const int w = v->width();
  v->SetUnitsCaption("a very long units caption");
  EXPECT_EQ(v->UnitsLabel->x(), v->Digits->x() + v->Digits->width() + 4);
  EXPECT_EQ(v->width(), w);  // widened only for the room of five W
}

TEST(VoltDisplay, ColourAndValue) {
  QWidget parent;
  auto *v = new TVoltDisplay(&parent);
  TDigitSettings *s = v->DigitSettings();
  // An unlit colour equal to the display's colour follows it to navy, keeping the segments hidden;
  // the distinct maroon set later survives the change to green.
  s->SetDisabledColor(clBlack);  // unlit segments invisible on black
  v->SetColor(clNavy);
  EXPECT_EQ(s->DisabledColor(), clNavy);
  EXPECT_EQ(s->BackgroundColor(), clNavy);
  s->SetDisabledColor(clMaroon);
  v->SetColor(clGreen);
  EXPECT_EQ(s->DisabledColor(), clMaroon);
  int changes = 0;
  v->Digits->OnChange = [&](QObject *) { ++changes; };
  v->SetDigitValue(1.5L);
  v->SetDigitValue(1.5L);
  EXPECT_EQ(changes, 1);
}

}  // namespace
