/*
 * Arranges a digit readout and four text labels inside one sunken frame and keeps them fitted to
 * each other. Changes of font, size and digit settings end in Layout, which measures the digits
 * and labels, resizes the frame to fit and then places the children. That resize can lead back
 * into Layout through resizeEvent, so a guard flag drops the nested run. SettingsChanged copies
 * the colours of the digits to the frame and the labels, while SetColor sets digits and frame
 * together.
 */
#include "controls/VoltDisplay.h"

#include <QLabel>
#include <QMouseEvent>

#include "controls/ColorResolve.h"

namespace {
// The parent owns the label. It is sized to its text at once because Layout reads label heights
// and widths without measuring the text again.
QLabel *MakeLabel(QWidget *parent, const QString &font, int points, bool bold, QPoint at, const QString &text) {
  auto *l = new QLabel(text, parent);
  QFont f(font);
  f.setPointSize(points);
  f.setBold(bold);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, ColorToQColor(clRed));
  l->setPalette(pal);
  l->move(at);
  l->adjustSize();
  return l;
}
}  // namespace

TVoltDisplay::TVoltDisplay(QWidget *parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(FColor));
  setPalette(pal);
  CalculationLabel = MakeLabel(this, FFontName, 9, false, {8, 4}, QStringLiteral("x Channel #"));
  MeasurementLabel = MakeLabel(this, FFontName, 9, false, {265, 40}, QStringLiteral("x Ch1"));
  UnitsLabel = MakeLabel(this, FFontName, 10, true, {232, 64}, QStringLiteral("x V"));
  RelMeasLabel = MakeLabel(this, FFontName, 9, false, {232, 34}, QStringLiteral("R"));
  Digits = new TDigitFloat(this);
  Digits->move(4, 24);
  Digits->SetHeight(40);
  Digits->SetTotalNumberOfDigits(5);
  Digits->SetDigitWidth(15);
  // A press on the digits arrives in their own coordinates; adding their position gives the
  // listener the same frame coordinates that mousePressEvent reports.
  Digits->OnMouseDown = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, b, s, x + Digits->x(), y + Digits->y());
  };
  FSettings = new TDigitSettings(Digits);
  FSettings->OnChange = [this](TDigitSettings *) { SettingsChanged(); };
  resize(300, 89);
  FSize = sCustom;
  Layout();
}

// Runs before the base destructor deletes the child widgets, so the settings object goes while the
// Digits it was built on still exists.
TVoltDisplay::~TVoltDisplay() { delete FSettings; }

void TVoltDisplay::SettingsChanged() {
  FColor = Digits->BackgroundColor();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(FColor));
  setPalette(pal);
  for (QLabel *l : {CalculationLabel, MeasurementLabel, UnitsLabel, RelMeasLabel}) {
    QPalette lp = l->palette();
    lp.setColor(QPalette::WindowText, ColorToQColor(Digits->EnabledColor()));
    l->setPalette(lp);
  }
  QFont f = UnitsLabel->font();
  f.setPointSize(10);
  UnitsLabel->setFont(f);
  UnitsLabel->adjustSize();
  Layout();
}

void TVoltDisplay::SetColor(TColor c) {
  // The comparison has to come before the background changes: afterwards the old background is
  // gone, and unlit segments that matched it would stay in the old colour.
  if (Digits->DisabledColor() == Digits->BackgroundColor()) {
    // Unlit segments stay invisible on the new colour.
    Digits->SetDisabledColor(c);
  }
  Digits->SetBackgroundColor(c);
  FColor = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(c));
  setPalette(pal);
}

void TVoltDisplay::SetEnabled(bool b) {
  Digits->SetEnabled(b);
  setEnabled(b);
}

QString TVoltDisplay::CalculationCaption() const { return CalculationLabel->text(); }
QString TVoltDisplay::MeasurementCaption() const { return MeasurementLabel->text(); }
QString TVoltDisplay::UnitsCaption() const { return UnitsLabel->text(); }
QString TVoltDisplay::RelMeasCaption() const { return RelMeasLabel->text(); }

// An unchanged text skips the layout pass. Otherwise the label is resized first, since Layout
// right-aligns the channel caption by its width.
void TVoltDisplay::SetCaption(QLabel *l, const QString &s) {
  if (l->text() == s) return;
  l->setText(s);
  l->adjustSize();
  Layout();
}

void TVoltDisplay::SetCalculationCaption(const QString &s) { SetCaption(CalculationLabel, s); }
void TVoltDisplay::SetMeasurementCaption(const QString &s) { SetCaption(MeasurementLabel, s); }
void TVoltDisplay::SetUnitsCaption(const QString &s) { SetCaption(UnitsLabel, s); }

// No Layout here: the position of this label depends on the digits and the other labels, not on
// its own size.
void TVoltDisplay::SetRelMeasCaption(const QString &s) {
  RelMeasLabel->setText(s);
  RelMeasLabel->adjustSize();
}

void TVoltDisplay::SetDigitValue(Extended x) {
  if (x != Digits->Value()) Digits->SetValue(x);
}

void TVoltDisplay::SetFontName(const QString &n) {
  if (n == FFontName) return;
  FFontName = n;
  for (QLabel *l : {CalculationLabel, MeasurementLabel, UnitsLabel, RelMeasLabel}) {
    QFont f = l->font();
    f.setFamily(n);
    l->setFont(f);
    l->adjustSize();
  }
  Layout();
}

void TVoltDisplay::SetSize(TSizes s) {
  if (s == FSize) return;
  // Stored before the resizes, because a resize can run Layout at once, and Layout would force the
  // width of the old preset.
  FSize = s;
  switch (s) {
    case sSmall: FSettings->SetDigitWidth(15); if (height() != 49) resize(width(), 49); if (width() != 182) resize(182, height()); break;
    case sMedium: FSettings->SetDigitWidth(22); if (height() != 69) resize(width(), 69); if (width() != 237) resize(237, height()); break;
    case sLarge: FSettings->SetDigitWidth(30); if (height() != 89) resize(width(), 89); if (width() != 300) resize(300, height()); break;
    case sCustom: if (height() < 49) resize(width(), 49); break;
  }
  Layout();
}

void TVoltDisplay::Layout() {
  // The resize below can call resizeEvent synchronously; without this return the two would call
  // each other again.
  if (FLayoutGuard) return;
  FLayoutGuard = true;
  int W = width(), H = height();
  switch (FSize) {
    case sSmall: Digits->SetDigitWidth(15); W = 182; break;
    case sMedium: Digits->SetDigitWidth(22); W = 237; break;
    case sLarge: Digits->SetDigitWidth(30); W = 300; break;
    case sCustom: if (H < 54) H = 54; break;
  }
  CalculationLabel->move(4, 4);
  Digits->hide();
  const int calcBottom = CalculationLabel->y() + CalculationLabel->height();
  Digits->move(4, calcBottom + 4);
  // With H 89 and calcBottom 20 the digits start at 24, get height 61 and end at 85. H is later
  // rebuilt as 85 + 4 = 89, so a repeated layout keeps the height.
  Digits->SetHeight(H - calcBottom - 8);
  const int room = QFontMetrics(UnitsLabel->font()).horizontalAdvance(QStringLiteral("WWWWW"));
  MeasurementLabel->move(MeasurementLabel->x(), CalculationLabel->y());
  const int digitBottom = Digits->y() + Digits->height();
  UnitsLabel->move(Digits->x() + Digits->width() + 4, digitBottom - UnitsLabel->height());
  H = digitBottom + 4;
  // Digits 100 wide and room 60 need 4 + 100 + 4 + 60 + 4 = 172; a narrower frame is widened to
  // that, even in a preset size.
  if (W < UnitsLabel->x() + room + 4) W = UnitsLabel->x() + room + 4;
  resize(W, H);
  MeasurementLabel->move(W - MeasurementLabel->width() - 4, MeasurementLabel->y());
  // The digits were put at x 4 just to measure; now digits and units move to the right side. In a
  // 300 wide frame with the numbers above, the digits land at 132 and the units at 236.
  Digits->move(W - (Digits->width() + room) - 8, Digits->y());
  UnitsLabel->move(Digits->x() + Digits->width() + 4, UnitsLabel->y());
  RelMeasLabel->move(Digits->x() + Digits->width() + 4, (CalculationLabel->y() + UnitsLabel->y()) / 2);
  Digits->show();
  FLayoutGuard = false;
}

void TVoltDisplay::resizeEvent(QResizeEvent *) { Layout(); }

void TVoltDisplay::mousePressEvent(QMouseEvent *e) {
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}
