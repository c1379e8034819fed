/*
 * Shows the hard-copy page on a white sheet in a grey window, with Print and Close buttons above
 * it. Each resize places the sheet anew through PaintBoxRect, and the paint box then calls OnPaint
 * to draw the page on it.
 */
#include "files/ui/PreviewForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "shared/Rtl.h"
#include "shared/Global.h"

void TPreviewPaintBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  // A one-pixel pen draws the right and bottom edges at x + w and y + h, so one less keeps them
  // inside the widget.
  p.drawRect(0, 0, width() - 1, height() - 1);
  if (OnPaint) OnPaint(p, size());
}

TPreviewForm::TPreviewForm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("PreviewForm"));
  setProperty(HelpTopicProperty, "PrintTag");
  setMinimumSize(282, 230);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));  // the application workspace colour
  setPalette(pal);
  Panel1 = new QWidget(this);
  Panel1->setAutoFillBackground(true);
  Panel1->setPalette(QWidget::palette());
  auto *row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 2, 4, 2);
  PrintButton = new QPushButton(Panel1);
  CancelButton = new QPushButton(Panel1);
  row->addWidget(PrintButton);
  row->addWidget(CancelButton);
  row->addStretch();
  PaintBox1 = new TPreviewPaintBox(this);
  connect(PrintButton, &QPushButton::clicked, this, [this] {
    // This window stays on top, so it is closed before the hook runs and does not cover what
    // follows.
    close();
    if (OnPrint) OnPrint();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
  resize(800, 600);
}

QRect TPreviewForm::PaintBoxRect(int w, int h) {
  w = std::max(w, 282);
  h = std::max(h, 230);
  const double r2 = std::sqrt(2.0);
  // The tighter side decides. At 800 x 600, 760 is less than 540 * 1.414 = 763.7, so the sheet is
  // 760 x 537; at 1000 x 600 the height rules and it is 764 x 540.
  if (w - 40 < (h - 60) * r2) return {20, 40, w - 40, int(Round((w - 40) / r2))};
  return {20, 40, int(Round((h - 60) * r2)), h - 60};
}

void TPreviewForm::resizeEvent(QResizeEvent *e) {
  Panel1->setGeometry(0, 0, width(), 34);
  PaintBox1->setGeometry(PaintBoxRect(width(), height()));
  PaintBox1->update();
  QWidget::resizeEvent(e);
}

// Escape is the Close button: left unhandled it reached the print dialog
// that owns the preview, which closed with it.
void TPreviewForm::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    CancelButton->click();
    return;
  }
  QWidget::keyPressEvent(e);
}
