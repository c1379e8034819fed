/*
 * Draws a row of 4 to 10 small switches and flips one when it is pressed. The state is held twice,
 * as flags counted from 1 for painting and as a string of '0' and '1' counted from 0 for the
 * owner, and each change updates both before it repaints and raises OnChange. The size follows
 * from the number of switches alone, so any other size given to the widget is undone.
 */
#include "controls/DipSwitch.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"

TDipSwitch::TDipSwitch(QWidget *parent) : QWidget(parent) {
  FSetting = std::string_view("1010101010");
  for (int k = 1; k <= 10; ++k) {
    FOn[size_t(k)] = k <= FCount && FSetting.data[k - 1] == '1';
    FLeft[size_t(k)] = 16 * k + 9;
    FRight[size_t(k)] = 16 * k + 21;
  }
  ForceSize();
}

// The flag keeps the resize made here from coming back through resizeEvent. Four switches give a
// width of 118.
void TDipSwitch::ForceSize() {
  FSizing = true;
  resize(16 * FCount + 54, 54);
  FSizing = false;
}

void TDipSwitch::resizeEvent(QResizeEvent *) {
  if (!FSizing && (width() != 16 * FCount + 54 || height() != 54)) ForceSize();
}

// Switches beyond the new count are cleared in both the flags and the string, so they come back
// off when the count is raised again.
void TDipSwitch::SetNrOfSwitches(int32_t v) {
  if (v == FCount) return;
  FCount = std::clamp(v, 4, 10);
  std::string s = FSetting.str();
  s.resize(10, '0');
  for (int k = FCount + 1; k <= 10; ++k) {
    FOn[size_t(k)] = false;
    s[size_t(k - 1)] = '0';
  }
  FSetting = s;
  ForceSize();
  update();
  if (OnChange) OnChange(this);
}

// Only the first 10 characters count. A switch is on for '1' alone; other characters, or a string
// too short to reach it, leave it off.
void TDipSwitch::SetSwitchSetting(std::string_view s) {
  if (s.size() > 10) s = s.substr(0, 10);
  if (s == FSetting.view()) return;
  FSetting = s;
  for (int k = 1; k <= 10; ++k) FOn[size_t(k)] = k <= FCount && k <= int(s.size()) && s[size_t(k - 1)] == '1';
  update();
  if (OnChange) OnChange(this);
}

// Each switch takes 13 columns with 3 between neighbours: x = 45 falls in switch 2 (41 to 53),
// while x = 39 flips none. A short string is first padded with '0' so that each switch has a
// character to write.
void TDipSwitch::Click(int x, int y) {
  if (y < 9 || y > 35 || x < FLeft[1] || x > FRight[size_t(FCount)]) return;
  std::string s = FSetting.str();
  s.resize(10, '0');
  for (int k = 1; k <= FCount; ++k) {
    if (x >= FLeft[size_t(k)] && x <= FRight[size_t(k)]) {
      FOn[size_t(k)] = !FOn[size_t(k)];
      s[size_t(k - 1)] = FOn[size_t(k)] ? '1' : '0';
    }
  }
  for (int k = FCount + 1; k <= 10; ++k) {
    FOn[size_t(k)] = false;
    s[size_t(k - 1)] = '0';
  }
  FSetting = s;
  update();
  if (OnChange) OnChange(this);
}

void TDipSwitch::mousePressEvent(QMouseEvent *e) { Click(int(e->position().x()), int(e->position().y())); }

void TDipSwitch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int n = FCount, W = width(), H = height();
  p.setPen(Qt::black);
  p.setBrush(ColorToQColor(clRed));
  GdiRectangle(p, 0, 0, W - 1, H - 1);
  GdiPolyline(p, {{0, 11}, {9, 11}, {9, 42}, {0, 42}});
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(8);
  p.setFont(f);
  p.setPen(Qt::white);
  const QFontMetrics fm(f);
  p.drawText(16 * n + 25, 9 + fm.ascent(), QStringLiteral("ON"));
  for (int k = 1; k <= n; ++k) p.drawText(16 * k + 13, 38 + fm.ascent(), QString::number(k));
  for (int k = 1; k <= n; ++k) {
    p.setPen(Qt::black);
    p.setBrush(ColorToQColor(clMaroon));
    GdiRectangle(p, 16 * k + 9, 11, 16 * k + 21, 36);
    FLeft[size_t(k)] = 16 * k + 9;
    FRight[size_t(k)] = 16 * k + 21;
    const bool on = FOn[size_t(k)];
    p.setBrush(ColorToQColor(clSilver));
    // The slider fills the upper half when on and the lower half when off.
    GdiRectangle(p, 16 * k + 9, on ? 11 : 24, 16 * k + 21, on ? 24 : 36);
    const int b = on ? 22 : 34, c = on ? 12 : 25;
    p.setPen(Qt::white);
    GdiPolyline(p, {{16 * k + 10, b}, {16 * k + 10, c}, {16 * k + 20, c}});
    p.setPen(ColorToQColor(clGray));
    GdiPolyline(p, {{16 * k + 19, c}, {16 * k + 19, b}, {16 * k + 10, b}});
  }
}
