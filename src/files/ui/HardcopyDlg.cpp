/*
 * Shows the selected printer and starts, previews or cancels a hard copy. Showing the dialog runs
 * OnActivate and then ShowPrinter, which turns the setup and the queue's Details into label text
 * and stores the queue's resolution in the setup. The Print button reads the printer label back to
 * find the port, tests the page width and ends the dialog through done(). The setup belongs to the
 * caller and is reached by pointer, so a resolution changed here is changed for the caller too.
 */
#include "files/ui/HardcopyDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "files/print/PrinterInfo.h"
#include "shared/Global.h"

// Rounding down keeps the product within the limit: 2400 dpi on 11.69 inches would be about 28,056
// pixels, so the result is floor(20000 / 11.69) = 1710 dpi, about 19,990 pixels. A width of zero
// or less returns dpi unchanged, which also avoids the division by zero, and a huge page still
// gets at least 1 dpi.
int FittingPdfResolution(int dpi, double widthInches) {
  if (widthInches <= 0 || dpi * widthInches <= kMaxHardcopyPagePixels) return dpi;
  return std::max(1, int(std::floor(kMaxHardcopyPagePixels / widthInches)));
}

THardcopyDlg::THardcopyDlg(TPrintSetup *setup, QWidget *parent) : QDialog(parent), setup_(setup) {
  setObjectName(QStringLiteral("HardcopyDlg"));
  setProperty(HelpTopicProperty, "PrintTag");
  resize(457, 214);
  auto *v = new QVBoxLayout(this);
  PrinterLabel = new QLabel(this);
  ResolutionLabel = new QLabel(this);
  NoteLabel = new QLabel(this);
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  NoteLabel->setWordWrap(true);
  NoteLabel->hide();
  ColorCheckBox = new QCheckBox(this);
  MarkersCheckBox = new QCheckBox(this);
  v->addWidget(PrinterLabel);
  v->addWidget(ResolutionLabel);
  v->addWidget(NoteLabel);
  v->addWidget(ColorCheckBox);
  v->addWidget(MarkersCheckBox);
  v->addStretch();
  auto *row = new QHBoxLayout;
  SetupPrnBtn = new QPushButton(this);
  PreviewBtn = new QPushButton(this);
  PrintBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  for (auto *b : {SetupPrnBtn, PreviewBtn, PrintBtn, CancelBtn}) row->addWidget(b);
  v->addLayout(row);
  PrintBtn->setDefault(true);
  // clicked comes only from the user, not from setChecked, so code that changes a box must call
  // the hook itself, as ShowPrinter does.
  connect(ColorCheckBox, &QCheckBox::clicked, this, [this](bool on) { if (OnColorChange) OnColorChange(on); });
  connect(MarkersCheckBox, &QCheckBox::clicked, this, [this](bool on) { if (OnMarkersChange) OnMarkersChange(on); });
  connect(SetupPrnBtn, &QPushButton::clicked, this, [this] {
    if (RunSetup) RunSetup();
    ShowPrinter();
  });
  connect(PreviewBtn, &QPushButton::clicked, this, [this] { if (OnPreview) OnPreview(); });
  connect(PrintBtn, &QPushButton::clicked, this, &THardcopyDlg::PrintButtonClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void THardcopyDlg::showEvent(QShowEvent *e) {
  ColorCheckBox->setVisible(!TextOnly);
  MarkersCheckBox->setVisible(!TextOnly);
  PreviewBtn->setEnabled(!TextOnly);
  if (Kind == 1 || Kind == 3) MarkersCheckBox->setVisible(true);
  else MarkersCheckBox->setVisible(false);
  // The hook goes first because ShowPrinter depends on what it may set: OnWord, the note's text
  // and the colour box, which a black-and-white printer then unticks.
  if (OnActivate) OnActivate();
  ShowPrinter();
  QDialog::showEvent(e);
}

// Accepting, rejecting and closing a visible dialog all arrive here, so OnDone needs no other
// call. It runs while the dialog is still up.
void THardcopyDlg::done(int r) {
  if (OnDone) OnDone();
  QDialog::done(r);
}

void THardcopyDlg::closeEvent(QCloseEvent *e) {
  PreviewBtn->setVisible(true);
  QDialog::closeEvent(e);
}

void THardcopyDlg::ShowPrinter() {
  if (!setup_) {
    PrinterLabel->clear();
    ResolutionLabel->clear();
    return;
  }
  const std::string name = setup_->Queue;
  // Details of another queue than the selected one say nothing about it.
  const TPrinterDetails d = !setup_->ToFile() && Details.Name == name ? Details : QueueNamed(name);
  if (setup_->ToFile()) {
    // Printing to a file: the file stands where a printer would (the line
    // was blank).
    const std::string file = setup_->Target().toStdString();
    PrinterLabel->setText(QString::fromStdString(PrinterListEntry(file, "file:" + file, OnWord.toStdString())));
  } else {
    PrinterLabel->setText(name.empty() ? QString() : QString::fromStdString(PrinterListEntry(name, d.DeviceUri, OnWord.toStdString())));
    // The page is drawn at the queue's own resolution, which the line shows
    // (a queue of 600 dpi read "1200dpi x 1200dpi").
    if (d.Resolution > 0) setup_->Resolution = d.Resolution;
  }
  if (!d.Color) {
    // A black-and-white printer: no colour print-out.
    ColorCheckBox->setChecked(false);
    if (OnColorChange) OnColorChange(false);
  }
  ColorCheckBox->setEnabled(d.Color);
  NoteLabel->setVisible(!NoteLabel->text().isEmpty());
  const int dpi = setup_->Resolution;
  ResolutionLabel->setText(QStringLiteral("%1dpi x %2dpi").arg(dpi).arg(dpi));
}

// Needs the label as ShowPrinter left it; without a hook the port is -1.
int THardcopyDlg::DeterminePrinterPort() const {
  return PortOfEntry ? PortOfEntry(PrinterLabel->text()) : -1;
}

bool THardcopyDlg::PageFits() {
  if (!setup_) return false;
  TPrintSetup &s = *setup_;
  // The page is drawn landscape whatever the setup's orientation.
  QPageLayout landscape = s.Layout;
  landscape.setOrientation(QPageLayout::Landscape);
  const bool pdf = IsPdfPrinter ? IsPdfPrinter()
                                : s.ToFile() || (Details.Name == s.Queue &&
                                                 QString::fromStdString(Details.DeviceUri).startsWith(QLatin1String("cups-pdf:")));
  // The lowered resolution is written into the setup, not just used for the test below.
  if (pdf) s.Resolution = FittingPdfResolution(s.Resolution, landscape.fullRect(QPageLayout::Inch).width());
  return landscape.fullRectPixels(s.Resolution).width() <= kMaxHardcopyPagePixels;
}

// Declining to replace a file leaves the dialog open; each later refusal closes it as rejected.
// The shared-port question comes only after the page has passed, and without an OnSharedPort hook
// a shared port counts as refused.
void THardcopyDlg::PrintButtonClick() {
  if (ConfirmReplace && !ConfirmReplace()) return;
  bool ok = true;
  const int port = DeterminePrinterPort();
  if (!TextOnly && !PageFits()) {
    if (OnPageTooLarge) OnPageTooLarge();
    ok = false;
  }
  if (ok && InstrumentPort && port == InstrumentPort()) ok = OnSharedPort ? OnSharedPort() : false;
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}
