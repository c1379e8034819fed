/*
 * Builds two fixed-size dialogs by placing each widget by hand. The message dialog is laid out
 * afresh each time it is shown, so its owner sets texts and hides unwanted labels and buttons
 * first; a flag shared by its handlers tells a button or key from the close box. The hysteresis
 * dialog is laid out once, in its constructor, from the channel count, and later only has fields
 * switched on or off.
 */
#include "voltmeter/VoltDialogs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "controls/NumberEdit.h"

TMessageDialog::TMessageDialog(QWidget *owner) : QDialog(owner) {
  setObjectName("MessageDialog");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setFont(QFont("Arial", 9));
  MessageLine1 = new QLabel(this);
  MessageLine2 = new QLabel(this);
  MessageLine3 = new QLabel(this);
  OKButton = new QPushButton("OK", this);
  CancelButton = new QPushButton("Cancel", this);
  HelpButton = new QPushButton("Help", this);
  for (QPushButton *b : {OKButton, CancelButton, HelpButton}) b->resize(110, 27);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    bClosedByButton = true;
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    bClosedByButton = true;
    reject();
  });
  connect(HelpButton, &QPushButton::clicked, this, [] {});
  resize(300, 100);
}

void TMessageDialog::Arrange() {
  // Cleared at each layout, so a dialog shown again refuses the close box even after an earlier
  // button press.
  bClosedByButton = false;
  int w = 300;
  for (QLabel *l : {MessageLine1, MessageLine2, MessageLine3}) {
    l->adjustSize();
    // isHidden reports an explicit hide, so it is right even while the dialog itself isn't on
    // screen yet; isVisible would be false for each label then.
    if (!l->isHidden()) w = std::max(w, l->width() + 16);
  }
  const int bh = OKButton->height();
  MessageLine1->move((w - MessageLine1->width()) / 2, 4);
  int h = MessageLine1->y() + MessageLine1->height() + bh + 8;
  int last = MessageLine1->y() + MessageLine1->height();
  for (QLabel *l : {MessageLine2, MessageLine3}) {
    if (l->isHidden()) continue;
    l->move((w - l->width()) / 2, last + 4);
    last = l->y() + l->height();
    h = last + bh + 8;
  }
  std::vector<QPushButton *> row;
  // With OK hidden, Cancel is shown whatever its state, so the box has at least one button to
  // close it.
  if (OKButton->isHidden()) {
    CancelButton->setHidden(false);
    row = {CancelButton};
  } else if (!CancelButton->isHidden()) {
    row = {OKButton, CancelButton};
  } else {
    row = {OKButton};
  }
  if (!HelpButton->isHidden()) row.push_back(HelpButton);
  // Starts at -4 to cancel the gap after the last button: two 110-wide buttons give 224, so in a
  // 300-wide box the row starts at x 38.
  int total = -4;
  for (QPushButton *b : row) total += b->width() + 4;
  w = std::max(w, total + 16);
  int x = (w - total) / 2;
  for (QPushButton *b : row) {
    b->move(x, h - bh - 4);
    x += b->width() + 4;
  }
  setFixedSize(w, h);
}

void TMessageDialog::showEvent(QShowEvent *e) {
  Arrange();
  QDialog::showEvent(e);
}

void TMessageDialog::closeEvent(QCloseEvent *e) {
  if (!bClosedByButton) e->ignore();
  else QDialog::closeEvent(e);
}

void TMessageDialog::reject() {
  // Escape is the Cancel button's key; the close box goes through closeEvent.
  bClosedByButton = true;
  QDialog::reject();
}

void TMessageDialog::accept() {
  bClosedByButton = true;
  QDialog::accept();
}

THysteresisDialog::THysteresisDialog(int nChannels, QWidget *owner) : QDialog(owner), n_(std::clamp(nChannels, 1, 4)) {
  setObjectName("HysteresisDialog");
  setFont(QFont("Arial", 9));
  BorderBevel = new QFrame(this);
  BorderBevel->setFrameShape(QFrame::Box);
  BorderBevel->setGeometry(8, 24, 201, 145);
  HysteresisRangeLabel = new QLabel(this);
  HysteresisRangeLabel->move(8, 4);
  OKButton = new QPushButton("OK", this);
  CancelButton = new QPushButton("Cancel", this);
  HelpButton = new QPushButton("Help", this);
  for (QPushButton *b : {OKButton, CancelButton, HelpButton}) b->resize(110, 27);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (!TNumberEdit::RefuseEntriesIn(this)) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  for (int i = 1; i <= n_; ++i)
    for (int j = 1; j <= 3; ++j) {
      auto *l = new QLabel(this);
      // Columns step by 128, a 120-wide field and a gap of 8; rows by 42, which holds the 14-high
      // label, 2, the 20-high edit and 6 spare.
      l->move(BorderBevel->x() + 128 * (i - 1) + 8, BorderBevel->y() + 42 * (j - 1) + 8);
      l->resize(120, 14);
      auto *e = new TNumberEdit(this);
      e->setGeometry(l->x(), l->y() + l->height() + 2, 120, 20);
      HysteresisLabels[i][j] = l;
      HysteresisEdits[i][j] = e;
    }
  // The last channel's third edit is the grid's bottom right corner, so the frame is sized from
  // it: 136 wide for one channel, 520 for four.
  const TNumberEdit *E = HysteresisEdits[n_][3];
  BorderBevel->resize(E->x() + E->width() + 8 - BorderBevel->x(), E->y() + E->height() + 8 - BorderBevel->y());
  const int left = BorderBevel->x() + BorderBevel->width() + 8;
  OKButton->move(left, 24);
  CancelButton->move(left, 56);
  HelpButton->move(left, 88);
  setFixedSize(OKButton->x() + OKButton->width() + BorderBevel->x(),
               std::max(HelpButton->y() + HelpButton->height(), BorderBevel->y() + BorderBevel->height()) +
                   BorderBevel->x());
}

void THysteresisDialog::EnableFor(TMeasureMode mode) {
  // Stops at n_, because the entries of further channels stay null.
  for (int i = 1; i <= n_; ++i)
    for (int j = 1; j <= 3; ++j)
      HysteresisEdits[i][j]->setEnabled(!((mode == mCh1 && i == 2) || (mode == mCh2 && i == 1)));
}
