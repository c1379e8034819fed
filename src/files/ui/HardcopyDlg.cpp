#include "files/ui/HardcopyDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "files/print/PrinterInfo.h"
#include "shared/Global.h"

int FittingPdfResolution(int dpi, double widthInches) {
  if (widthInches <= 0 || dpi * widthInches <= kMaxHardcopyPagePixels) return dpi;
  return std::max(1, int(std::floor(kMaxHardcopyPagePixels / widthInches)));
}

THardcopyDlg::THardcopyDlg(QPrinter *printer, QWidget *parent) : QDialog(parent), printer_(printer) {
  setObjectName(QStringLiteral("HardcopyDlg"));
  setProperty(HelpTopicProperty, "PrintTag");
  resize(457, 214);
  auto *v = new QVBoxLayout(this);
  PrinterLabel = new QLabel(this);
  ResolutionLabel = new QLabel(this);
  ColorCheckBox = new QCheckBox(this);
  MarkersCheckBox = new QCheckBox(this);
  v->addWidget(PrinterLabel);
  v->addWidget(ResolutionLabel);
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
  connect(ColorCheckBox, &QCheckBox::clicked, this, [this](bool on) { if (OnColorChange) OnColorChange(on); });
  connect(MarkersCheckBox, &QCheckBox::clicked, this, [this](bool on) { if (OnMarkersChange) OnMarkersChange(on); });
  connect(SetupPrnBtn, &QPushButton::clicked, this, [this] {
    if (!printer_ || (BeforeSetup && !BeforeSetup())) return;
    QPrintDialog dlg(printer_, this);
    dlg.exec();
    if (AfterSetup) AfterSetup();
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
  if (OnActivate) OnActivate();
  ShowPrinter();
  QDialog::showEvent(e);
}

void THardcopyDlg::done(int r) {
  if (OnDone) OnDone();
  QDialog::done(r);
}

void THardcopyDlg::closeEvent(QCloseEvent *e) {
  PreviewBtn->setVisible(true);
  QDialog::closeEvent(e);
}

void THardcopyDlg::ShowPrinter() {
  if (!printer_) {
    PrinterLabel->clear();
    ResolutionLabel->clear();
    return;
  }
  const std::string name = printer_->printerName().toStdString();
  // Details of another queue than the selected one say nothing about it.
  const TPrinterDetails d = Details.Name == name ? Details : TPrinterDetails{name, {}, true, 0};
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
    // Printing to a file: the file stands where a printer would (the line
    // was blank).
    const std::string file = printer_->outputFileName().toStdString();
    PrinterLabel->setText(QString::fromStdString(PrinterListEntry(file, "file:" + file)));
  } else {
    PrinterLabel->setText(name.empty() ? QString() : QString::fromStdString(PrinterListEntry(name, d.DeviceUri)));
    // The page is drawn at the queue's own resolution, which the line shows
    // (a queue of 600 dpi read "1200dpi x 1200dpi").
    if (d.Resolution > 0 && d.Resolution != printer_->resolution()) printer_->setResolution(d.Resolution);
  }
  if (!d.Color) {
    // A black-and-white printer: no colour print-out.
    ColorCheckBox->setChecked(false);
    if (OnColorChange) OnColorChange(false);
  }
  ColorCheckBox->setEnabled(d.Color);
  const int dpi = printer_->resolution();
  ResolutionLabel->setText(QStringLiteral("%1dpi x %2dpi").arg(dpi).arg(dpi));
}

int THardcopyDlg::DeterminePrinterPort() const {
  return PortOfEntry ? PortOfEntry(PrinterLabel->text()) : -1;
}

bool THardcopyDlg::PageFits() {
  if (!printer_) return false;
  QPrinter &pr = *printer_;
  const auto orientation = pr.pageLayout().orientation();
  pr.setPageOrientation(QPageLayout::Landscape);
  const bool pdf = IsPdfPrinter ? IsPdfPrinter()
                                : pr.outputFormat() == QPrinter::PdfFormat ||
                                      (Details.Name == pr.printerName().toStdString() &&
                                       QString::fromStdString(Details.DeviceUri).startsWith(QLatin1String("cups-pdf:")));
  if (pdf) {
    const double inches = pr.pageLayout().fullRect(QPageLayout::Inch).width();
    pr.setResolution(FittingPdfResolution(pr.resolution(), inches));
  }
  const bool fits = pr.pageLayout().fullRectPixels(pr.resolution()).width() <= kMaxHardcopyPagePixels;
  pr.setPageOrientation(orientation);
  return fits;
}

void THardcopyDlg::PrintButtonClick() {
  bool ok = true;
  const int port = DeterminePrinterPort();
  if (!TextOnly && !PageFits()) {
    if (OnPageTooLarge) OnPageTooLarge();
    ok = false;
  }
  if (ok && InstrumentPort && port == InstrumentPort()) ok = OnSharedPort ? OnSharedPort() : false;
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}
