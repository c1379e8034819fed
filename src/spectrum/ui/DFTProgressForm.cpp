/*
 * Shows how far a DFT over several signals has come, with one bar for the total, one for the
 * current signal and an estimate of the seconds left. Begin has to run before the first
 * UpdateProgress, since it sets the total work and the start time the estimate uses. The Abort
 * button only raises a flag in the engine.
 */
#include "spectrum/ui/DFTProgressForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "controls/BitmapProgressBar.h"
#include "shared/Colors.h"
#include "shared/MessageWaits.h"

TDFTProgressForm::TDFTProgressForm(TFFTEngine &engine, std::function<QString(int)> signalName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      engine_(engine),
      signalName_(std::move(signalName)) {
  setObjectName("DFTProgressForm");
  setWindowTitle("DFTProgressForm");
  setFixedSize(416, 138);
  Label2 = new QLabel("Totaal:", this);
  Label2->move(8, 14);
  BitmapProgressBar1 = new TBitmapProgressBar(this);
  BitmapProgressBar1->setGeometry(110, 8, 300, 25);
  Label1 = new QLabel(this);
  Label1->setGeometry(8, 46, 100, 17);
  BitmapProgressBar2 = new TBitmapProgressBar(this);
  BitmapProgressBar2->setGeometry(111, 40, 300, 25);
  ETA = new QLabel(this);
  ETA->setGeometry(8, 81, 150, 17);
  // Both bars run from 0 to 100, so UpdateProgress passes percentages.
  for (TBitmapProgressBar *b : {BitmapProgressBar1, BitmapProgressBar2}) {
    b->SetMinValue(0);
    b->SetMaxValue(100);
    b->SetFillColor(clHighlight);
  }
  BitBtn1 = new QPushButton("Abort", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(168, 98, 89, 33);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TDFTProgressForm::Begin(int signalCount, int64_t totalWork) {
  signals_ = signalCount;
  totalWork_ = totalWork;
  start_ = std::chrono::steady_clock::now();
}

void TDFTProgressForm::SignalStarted(int signal) {
  // Without a name function the label keeps its text.
  if (signalName_) Label1->setText(signalName_(signal));
}

// doneBefore is the work of earlier signals, bin the progress in this one. With 100, 50,
// signalWork 100 and a total of 400, the bars show 50 and 37.5.
void TDFTProgressForm::UpdateProgress(int64_t doneBefore, int64_t bin, int64_t signalWork) {
  // A one-sample record gives no work at all: the bars stay where they are.
  if (signalWork > 0) BitmapProgressBar2->SetValue(100.0L * bin / signalWork);
  const int64_t done = doneBefore + bin;
  if (totalWork_ > 0) BitmapProgressBar1->SetValue(std::min<Extended>(100.0L * done / totalWork_, 100));
  // Guards the division by done and keeps the remaining time from going negative; otherwise the
  // old estimate stays.
  if (done > 0 && totalWork_ >= done) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    // Assumes the average pace so far: 3000 ms for 150 of 400 leaves 5 seconds, shown as 6. The
    // added second keeps the text from reading 0.
    const double remaining = ms / done * (totalWork_ - done) / 1000 + 1;
    ETA->setText(QString::number(std::trunc(remaining), 'f', 0) + " sec");
  }
  MessageWaits::Process();
}

// The form stays open and no work is stopped here.
void TDFTProgressForm::BitBtn1Click() { engine_.DFTAborted = true; }
