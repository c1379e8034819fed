/*
 * Builds and paints a frameless splash window with rounded corners, a grey gradient and headings
 * with a drop shadow. The constructor creates the hidden labels and the logo panel, then calls
 * FormCreate to fix the size and cut the masks. FillTexts may run repeatedly: it positions the
 * widgets, shows them, sets their texts and then fits their sizes to those texts. Of the three
 * labels per heading it shows G as the shadow and C as the colour, and keeps W hidden.
 */
#include "app/IntroScreen.h"
#include "shared/MessageWaits.h"

#include <QGuiApplication>
#include <QScreen>

#include <QApplication>
#include <QBitmap>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace {

// An invalid colour leaves the palette alone, so the text keeps its inherited colour. The label
// starts hidden and without a background, which lets the gradient and a shadow label beneath it
// show through.
QLabel *MakeLabel(QWidget *parent, int pixelHeight, bool bold, const QColor &color) {
  auto *l = new QLabel(parent);
  QFont f("Liberation Sans");
  f.setPixelSize(pixelHeight);
  f.setBold(bold);
  l->setFont(f);
  if (color.isValid()) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
  }
  l->setAttribute(Qt::WA_TranslucentBackground);
  l->setAutoFillBackground(false);
  l->hide();
  return l;
}

// Only pixels set to color1 belong to the region, so the bitmap starts as color0 and the shape is
// painted in color1. The ellipse argument is a corner diameter: 35 gives a radius of 17.5.
QRegion RoundedRegion(int w, int h, int ellipse) {
  QBitmap mask(w, h);
  mask.fill(Qt::color0);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::color1);
  p.drawRoundedRect(QRect(0, 0, w, h), ellipse / 2.0, ellipse / 2.0);
  p.end();
  return QRegion(mask);
}

void Place(QWidget *w, int left, int top) {
  w->adjustSize();
  w->move(left, top);
}

}  // namespace

QImage QuorelLogo() {
  QImage rgb(120, 120, QImage::Format_RGB32);
  rgb.fill(QColor(255, 255, 255));
  QPainter p(&rgb);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(0, 0, 120, 120);
  g.setColorAt(0, QColor(200, 0, 0));
  g.setColorAt(1, QColor(110, 0, 0));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(10, 10, 100, 100));
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(QRectF(32, 32, 56, 56));
  p.setBrush(g);
  QPainterPath tail;
  tail.moveTo(66, 70);
  tail.lineTo(104, 108);
  tail.lineTo(90, 112);
  tail.lineTo(58, 80);
  tail.closeSubpath();
  p.drawPath(tail);
  p.end();
  // The conversion to a palette comes last because QPainter cannot paint on an Indexed8 image.
  return rgb.convertToFormat(QImage::Format_Indexed8);
}

TIntroScreen::TIntroScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setWindowTitle("IntroScreen");
  QFont f("Liberation Sans");
  f.setPixelSize(11);
  setFont(f);
  InstrumentLabelG = MakeLabel(this, 43, true, palette().color(QPalette::Dark));
  InstrumentLabelW = MakeLabel(this, 43, true, palette().color(QPalette::Light));
  InstrumentLabelC = MakeLabel(this, 43, true, QColor(0, 0, 255));
  QuorelLabelG = MakeLabel(this, 40, true, palette().color(QPalette::Dark));
  QuorelLabelW = MakeLabel(this, 40, true, palette().color(QPalette::Light));
  QuorelLabelC = MakeLabel(this, 40, true, QColor(255, 0, 0));
  EngineeringLabelG = MakeLabel(this, 32, true, palette().color(QPalette::Dark));
  EngineeringLabelW = MakeLabel(this, 32, true, palette().color(QPalette::Light));
  EngineeringLabelC = MakeLabel(this, 32, true, QColor());
  VersionLabel = MakeLabel(this, 19, false, QColor());
  NoticeLabel = MakeLabel(this, 11, false, QColor());
  CalFileLabel = MakeLabel(this, 11, false, QColor());
  // The colour layer lies over the shadow layer.
  InstrumentLabelC->raise();
  QuorelLabelC->raise();
  EngineeringLabelC->raise();
  Panel1 = new QWidget(this);
  Panel1->resize(120, 120);
  Panel1->hide();
  Logo = new QLabel(Panel1);
  Logo->move(0, 0);
  // Comes last because it reads the size of Panel1 for that panel's mask.
  FormCreate();
}

void TIntroScreen::FormCreate() {
  setFixedSize(530, 197);
  // In the middle of the screen.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  setMask(RoundedRegion(530, 197, 35));
  Panel1->setMask(RoundedRegion(Panel1->width(), Panel1->height(), 15));
  update();
}

// Colours run from the edge grey to the middle grey and back. Height 197 gives 98 bands down to
// the middle and 99 after it, the last one at 196 being 160 again. A height of 0 or 1 yields no
// bands, which also avoids a division by zero.
std::vector<TIntroScreen::TBand> TIntroScreen::GradientBands(int width, int height) {
  (void)width;
  const uint16_t h = static_cast<uint16_t>(height);
  const int half = h / 2;
  const int steps = h / 2;
  std::vector<TBand> bands;
  if (steps <= 0) return bands;
  // As half equals steps, this comes to 1 and every band is one pixel high: for height 197, (98 +
  // 98 - 1) / 98 = 1.
  const int band = (half + steps - 1) / steps;
  auto run = [&](int from, int to, QColor start, QColor end) {
    // The sums stay in double and are rounded only for the colour, so that steps such as 64 / 98,
    // about 0.65, do not gather rounding errors.
    double r = start.red(), g = start.green(), b = start.blue();
    const double dr = (end.red() - start.red()) / double(steps);
    const double dg = (end.green() - start.green()) / double(steps);
    const double db = (end.blue() - start.blue()) / double(steps);
    QColor c = start;
    for (int y = from; y < to; y += band) {
      bands.push_back({y, band, c});
      r += dr;
      g += dg;
      b += db;
      c = QColor(int(std::nearbyint(r)), int(std::nearbyint(g)), int(std::nearbyint(b)));
    }
  };
  const QColor edge(160, 160, 160), middle(224, 224, 224);
  run(0, half, edge, middle);
  run(half, h, middle, edge);
  return bands;
}

void TIntroScreen::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(Qt::NoPen);
  for (const TBand &b : GradientBands(width(), height())) p.fillRect(0, b.Top, width(), b.Height, b.Color);
}

QString TIntroScreen::NoticeText(const QString &notice) {
  // The suffix has 28 characters, so a notice of more than 48 loses part or all of it.
  return (notice + QStringLiteral(", Rotterdam, The Netherlands")).left(76);
}

void TIntroScreen::FillTexts(const TIntroTexts &t) {
  // Shadow labels sit 2 pixels to the right of and below their coloured twins: 148, 15 against
  // 146, 13.
  Place(InstrumentLabelW, 146, 13);
  Place(InstrumentLabelC, 146, 13);
  Place(InstrumentLabelG, 148, 15);
  Place(VersionLabel, 148, 66);
  Place(QuorelLabelW, 148, 94);
  Place(QuorelLabelC, 148, 94);
  Place(QuorelLabelG, 150, 96);
  Place(EngineeringLabelW, 273, 101);
  Place(EngineeringLabelC, 273, 101);
  Place(EngineeringLabelG, 275, 103);
  Place(NoticeLabel, 128, 146);
  Place(CalFileLabel, 16, 170);
  Panel1->move(16, 13);
  MessageWaits::Process();

  for (QLabel *l : {InstrumentLabelG, InstrumentLabelC, QuorelLabelG, QuorelLabelC, EngineeringLabelG,
                    EngineeringLabelC})
    l->show();
  for (QLabel *l : {InstrumentLabelW, QuorelLabelW, EngineeringLabelW}) l->hide();
  NoticeLabel->show();
  Panel1->show();

  QPixmap logo = QPixmap::fromImage(QuorelLogo());
  Logo->setPixmap(logo);
  Logo->resize(logo.size());

  for (QLabel *l : {QuorelLabelG, QuorelLabelW, QuorelLabelC}) l->setText("Quorel");
  for (QLabel *l : {EngineeringLabelG, EngineeringLabelW, EngineeringLabelC}) l->setText("engineering");
  NoticeLabel->setText(NoticeText(t.Notice));
  const QString model = QString::fromStdString(t.InstrumentName);
  for (QLabel *l : {InstrumentLabelG, InstrumentLabelW, InstrumentLabelC}) l->setText(model);
  QFont vf = VersionLabel->font();
  // Changing a copy of the label's font keeps the pixel size; an empty name keeps the family
  // already set.
  if (!t.FontName.isEmpty()) vf.setFamily(t.FontName);
  VersionLabel->setFont(vf);
  VersionLabel->setText(t.Version);
  InstrumentLabelG->show();
  InstrumentLabelC->show();
  InstrumentLabelW->hide();
  VersionLabel->show();
  // Place fitted the labels to their former texts; without a second fit a longer model name would
  // be cut off.
  for (QLabel *l : {InstrumentLabelG, InstrumentLabelW, InstrumentLabelC, QuorelLabelG, QuorelLabelW,
                    QuorelLabelC, EngineeringLabelG, EngineeringLabelW, EngineeringLabelC, VersionLabel,
                    NoticeLabel})
    l->adjustSize();

  if (t.UseCalFile) {
    CalFileLabel->setText(t.CalFileLine);
    // The width must fit the new text before the left position is derived from it; the top stays
    // where Place put it.
    CalFileLabel->adjustSize();
    CalFileLabel->move((t.MainClientWidth - CalFileLabel->width()) / 2, CalFileLabel->y());
    CalFileLabel->show();
  } else {
    CalFileLabel->hide();
  }
  // Draws at once, where update would wait for the event loop.
  repaint();
}
