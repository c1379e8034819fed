/*
 * Shows and edits two sets of eight flags, one pair per trigger line, on a hand-drawn schematic. A
 * press on the drawing surface goes to PaintBox1MouseDown, which toggles a flag and requests a
 * repaint, and the surface then calls back into FormPaint to draw the new state. Hit test and
 * drawing use the same box pixels and the same DrawOffset, so a position changed in one must
 * change in the other. Settings see the flags as bit masks.
 */
#include "scope/ExtTriggerDialog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"
#include "shared/Settings.h"

namespace {

// The drawing surface: paints through the dialog and reports presses.
class TSchematicBox : public QWidget {
 public:
  // The dialog is also the Qt parent and so deletes this box; dlg_ is a plain back pointer that
  // owns nothing.
  explicit TSchematicBox(TPxiExtTrigDlg *dlg) : QWidget(dlg), dlg_(dlg) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    dlg_->FormPaint(p);
  }
  void mousePressEvent(QMouseEvent *e) override {
    // Event positions are relative to this box, the same origin FormPaint draws from.
    dlg_->PaintBox1MouseDown(static_cast<int>(e->position().x()),
                             static_cast<int>(e->position().y()));
  }

 private:
  TPxiExtTrigDlg *dlg_;
};

QColor C(TColor c) { return ColorToQColor(c); }

void HLine(QPainter &p, int x1, int x2, int y) { GdiLine(p, x1, y, x2, y); }

// Elliptic arc of the box, counter-clockwise from the radial through
// (x3, y3) to the radial through (x4, y4).
void GdiArc(QPainter &p, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  // Dividing by the radii gives the ellipse's own parameter angle, which is what Qt expects, and y
  // is negated because screen y grows downwards.
  auto angle = [&](int x, int y) {
    return std::atan2(-(y - cy) / ry, (x - cx) / rx) * 180 / M_PI;
  };
  double a0 = angle(x3, y3), a1 = angle(x4, y4);
  double span = a1 - a0;
  // Keeps the sweep counter-clockwise: from 90 to -90 degrees the difference is -180, which
  // becomes 180. Qt takes both angles in sixteenths of a degree.
  if (span <= 0) span += 360;
  p.drawArc(QRectF(l, t, r - l - 1, b - t - 1), static_cast<int>(std::lround(a0 * 16)),
            static_cast<int>(std::lround(span * 16)));
}

// Columns where each line turns towards the gate, and where it meets the gate's curved back. The
// outer lines turn furthest right and the inner ones furthest left; with that stagger the eight
// paths do not cross.
constexpr int kXb[8] = {200, 190, 180, 170, 170, 180, 190, 200};
constexpr int kXg[8] = {228, 229, 230, 230, 230, 230, 229, 228};

}  // namespace

int TPxiExtTrigDlg::DrawOffsetFor(int ppi) {
  // Extra width for the label column, which is 70 pixels at 96 dpi and grows with the density: 96
  // gives 0 and 144 gives 105 - 70 = 35.
  return static_cast<int>(std::nearbyint(70.0 * ppi / 96 - 70));
}

TPxiExtTrigDlg::TPxiExtTrigDlg(QWidget *parent) : QDialog(parent) {
  setObjectName("PxiExtTrigDlg");
  setWindowTitle("PxiExtTrigDlg");
  const QScreen *screen = this->screen();
  // Must be set before the sizes below, since the dialog width includes it. Without a screen, 96
  // dpi gives an offset of 0.
  DrawOffset = DrawOffsetFor(screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96);
  const int w = 360 + DrawOffset, h = 351;
  setFixedSize(w, h);
  Label1 = new QLabel("PXI trigger inputs", this);
  QFont lf("Arial");
  lf.setPixelSize(19);
  Label1->setFont(lf);
  Label1->setGeometry(8, 8, w - 16, 26);
  OKBtn = new QPushButton(tr("OK"), this);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  OKBtn->setGeometry(w - 8 - 110, h - 8 - 25, 110, 25);
  CancelBtn->setGeometry(OKBtn->x() - 8 - 110, OKBtn->y(), 110, 25);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  PaintBox1 = new TSchematicBox(this);
  PaintBox1->setGeometry(8, 39, w - 16, h - 80);
  // Until LoadFromSettings runs, all eight lines take part and trigger on the rising edge.
  SetSwitches(255);
  SetSlopes(255);
}

void TPxiExtTrigDlg::SetSwitches(uint8_t m) {
  for (int i = 0; i < 8; ++i) Switches[i] = (m >> i) & 1;
}
void TPxiExtTrigDlg::SetSlopes(uint8_t m) {
  for (int i = 0; i < 8; ++i) Slopes[i] = (m >> i) & 1;
}
uint8_t TPxiExtTrigDlg::GetSwitches() const {
  uint8_t m = 0;
  // The inverse of SetSwitches: a mask set there comes back unchanged.
  for (int i = 0; i < 8; ++i) m |= Switches[i] ? (1u << i) : 0;
  return m;
}
uint8_t TPxiExtTrigDlg::GetSlopes() const {
  uint8_t m = 0;
  for (int i = 0; i < 8; ++i) m |= Slopes[i] ? (1u << i) : 0;
  return m;
}
void TPxiExtTrigDlg::ToggleSwitch(int line) {
  // Lines outside 0..7 are ignored, which keeps the array index in range.
  if (line < 0 || line > 7) return;
  Switches[line] = !Switches[line];
  update();
  PaintBox1->update();
}
void TPxiExtTrigDlg::ToggleSlope(int line) {
  if (line < 0 || line > 7) return;
  Slopes[line] = !Slopes[line];
  update();
  PaintBox1->update();
}

void TPxiExtTrigDlg::PaintBox1MouseDown(int X, int Y) {
  auto lineAt = [&](int y) {
    for (int i = 0; i < 8; ++i)
      if (20 + 30 * i < y && y < 45 + 30 * i) return i;
    return -1;
  };
  // The two column ranges match the switch box at 90 and the edge box at 130 in FormPaint, just
  // inside their borders.
  if (90 + DrawOffset < X && X < 115 + DrawOffset) {
    const int i = lineAt(Y);
    if (i >= 0) ToggleSwitch(i);
  } else if (130 + DrawOffset < X && X < 155 + DrawOffset) {
    const int i = lineAt(Y);
    if (i >= 0) ToggleSlope(i);
  }
}

void TPxiExtTrigDlg::FormPaint(QPainter &p) const {
  const int o = DrawOffset;
  // The background goes first because everything after it is painted on top.
  p.fillRect(QRect(0, 0, PaintBox1->width(), PaintBox1->height()), C(clBtnFace));
  QFont f("Arial");
  f.setPointSize(9);
  p.setFont(f);
  for (int i = 0; i < 8; ++i) {
    const int y0 = 30 * i;
    const bool on = Switches[i];
    // Label
    p.setPen(C(clBtnText));
    p.drawText(8, 24 + y0 + p.fontMetrics().ascent(), QString("PXI Trig %1").arg(i));
    // Input circle and lead
    p.setPen(C(clBtnText));
    p.setBrush(Qt::white);
    GdiEllipse(p, 70 + o, 29 + y0, 77 + o, 36 + y0);
    GdiLine(p, 77 + o, 32 + y0, 90 + o, 32 + y0);
    // Switch box
    const int sx = 90 + o, sy = 20 + y0;
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    GdiRectangle(p, sx, sy, sx + 26, sy + 24);
    HLine(p, sx + 3, sx + 9, sy + 20);
    GdiLine(p, sx + 19, sy + 13, sx + 19, sy + 21);
    GdiLine(p, sx + 20, sy + 13, sx + 20, sy + 21);
    HLine(p, sx + 21, sx + 24, sy + 19);
    HLine(p, sx + 21, sx + 24, sy + 20);
    // An open switch has its lever raised at a slant; a closed one has it lying almost flat,
    // reaching the contact on the right.
    if (!on) {
      HLine(p, sx + 3, sx + 9, sy + 19);
      GdiLine(p, sx + 9, sy + 19, sx + 20, sy + 8);
      GdiLine(p, sx + 9, sy + 18, sx + 20, sy + 7);
    } else {
      HLine(p, sx + 3, sx + 12, sy + 19);
      HLine(p, sx + 9, sx + 15, sy + 18);
      HLine(p, sx + 12, sx + 18, sy + 17);
      HLine(p, sx + 15, sx + 21, sy + 16);
      HLine(p, sx + 18, sx + 23, sy + 15);
      HLine(p, sx + 19, sx + 23, sy + 14);
    }
    // Connection to the gate
    const int yg = 119 + 5 * i;
    p.setPen(C(on ? clBtnText : clBtnShadow));
    p.setBrush(Qt::NoBrush);
    // Drawn before the edge box, whose filled rectangle then covers the stretch of line running
    // behind it.
    GdiPolyline(p, {QPoint(116 + o, 32 + y0), QPoint(kXb[i] + o, 32 + y0), QPoint(kXb[i] + o, yg),
                    QPoint(kXg[i] + o, yg)});
    // Edge box
    const int ex = 130 + o, ey = 20 + y0;
    p.setPen(C(on ? clBtnText : clBtnShadow));
    p.setBrush(on ? QColor(Qt::white) : C(clBtnFace));
    GdiRectangle(p, ex, ey, ex + 26, ey + 24);
    // A rising edge steps from low left to high right, a falling one the other way. The second
    // polyline, one pixel higher, thickens the stroke.
    if (Slopes[i]) {
      GdiPolyline(p, {QPoint(ex + 4, ey + 20), QPoint(ex + 13, ey + 20), QPoint(ex + 13, ey + 4),
                      QPoint(ex + 21, ey + 4)});
      GdiPolyline(p, {QPoint(ex + 4, ey + 19), QPoint(ex + 12, ey + 19), QPoint(ex + 12, ey + 3),
                      QPoint(ex + 21, ey + 3)});
    } else {
      GdiPolyline(p, {QPoint(ex + 4, ey + 4), QPoint(ex + 12, ey + 4), QPoint(ex + 12, ey + 20),
                      QPoint(ex + 21, ey + 20)});
      GdiPolyline(p, {QPoint(ex + 4, ey + 3), QPoint(ex + 13, ey + 3), QPoint(ex + 13, ey + 19),
                      QPoint(ex + 21, ey + 19)});
    }
  }
  // OR gate
  const int a = 223 + o, b = 107;
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // Three arcs form the gate: the curved back where the inputs end, then the upper and lower
  // sides. The sides meet near x = 309 + o, y = 137, where the output line starts.
  GdiArc(p, a - 93, b - 35, a + 7, b + 95, a + 57, b + 95, a + 57, b - 35);
  GdiArc(p, a - 113, b, a + 117, b + 190, a + 123, b, a - 1, b);
  GdiArc(p, a - 113, b - 130, a + 117, b + 61, a, b + 53, a + 87, b + 31);
  // Sunken frame
  const int w = PaintBox1->width(), h = PaintBox1->height();
  p.setPen(C(clBtnShadow));
  GdiLine(p, 0, h - 1, 0, 0);
  GdiLine(p, 0, 0, w - 1, 0);
  p.setPen(C(clBtnHighlight));
  GdiLine(p, w - 1, 0, w - 1, h - 1);
  GdiLine(p, w - 1, h - 1, -1, h - 1);
  // Output
  p.setPen(C(clBtnText));
  GdiLine(p, 309 + o, 137, 330 + o, 137);
  p.setBrush(Qt::white);
  GdiEllipse(p, 330 + o, 134, 337 + o, 141);
}

void TPxiExtTrigDlg::LoadFromSettings(const TSettings &Setting) {
  SetSwitches(Setting.byPxiExtTrigSwitches());
  SetSlopes(Setting.byPXIExtTrigSlopes());
}

void TPxiExtTrigDlg::StoreToSettings(TSettings &Setting) const {
  // Storing also selects the PXI lines as trigger source, even when no switch is on.
  Setting.SetTriggerSource(tsPxiExt);
  Setting.SetPxiExtTrigSwitches(GetSwitches());
  Setting.SetPXIExtTrigSlopes(GetSlopes());
}
