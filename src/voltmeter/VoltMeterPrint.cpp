// The voltmeter's log to the printer: the logging settings, then one line
// of values per logging step, a print job per full page.
#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/ShownFaults.h"
#include "controls/OwnSpeedButton.h"
#include "files/print/LogPrintJob.h"
#include "menus/MenuContext.h"
#include "platform/Clock.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltLog.h"
#include "voltmeter/VoltMeter.h"

namespace {
// Prints the voltmeter's settings and then its running log, all within one click handler that
// stays in a modal dialog until the log is stopped. The handler sets up the printer, asks for a
// title, prints the settings and column heads, and starts the timer; while the dialog is open,
// each logging step adds one line of readings. The steps share the print job and nPrintY, the
// height at which the next row goes, so whatever prints a row must also move nPrintY on. Column
// heads and log lines rely on the same column positions and the same order of displays.
QString Fixed(Extended v, int decimals) { return QString::number(double(v), 'f', decimals); }
}  // namespace

// A title "Test" gives "Test, ", the page word and the number; without a title the page word comes
// first and is capitalised. The inner check is needed because an empty text has no first character
// to change.
QString TVoltMeter::PrintPageTitle(int page) const {
  QString word = LangText::AppQ(28927);
  if (sPrintTitle.empty()) {
    if (!word.isEmpty()) word[0] = word[0].toUpper();
    return word + QLatin1Char(' ') + QString::number(page);
  }
  return LangText::Decode(sPrintTitle) + QStringLiteral(", ") + word + QLatin1Char(' ') + QString::number(page);
}

// Date and time stand at 0 and 14, the displays from 28 in steps of 14, so a third display is at
// 56. PrintLogLine repeats these numbers, so change both together. nPrintY is left to the caller.
void TVoltMeter::PrintColumnHeads(int y) {
  TLogPrintJob &j = *PrintJob;
  j.Text(0, y, LangText::AppQ(29815), 12);
  j.Text(14, y, LangText::AppQ(29926), 12);
  int col = 28;
  for (auto [ch, d] : ShownDisplays()) {
    j.Text(col, y, LangText::Decode(VoltLogName(LangText::App(30037), d, ch)), 12);
    col += 14;
  }
}

void TVoltMeter::PrintSettingsPageHeader() {
  TLogPrintJob &j = *PrintJob;
  const QString title = PrintPageTitle(nSettingsPage);
  j.Text(0, nPrintY, title);
  const int y0 = nPrintY + 2 * j.lh + j.lh / 2;
  nPrintY = y0;
  const TApplicationSettings &as = *main_->asApplicationSetting;
  const std::string t1 = as.strDefText1(), t2 = as.strDefText2(), t3 = as.strDefText3();
  // With no default text there are no rules either, and the rows start two and a half line heights
  // below the title.
  if (t1.empty() && t2.empty() && t3.empty()) return;
  const int slot = j.lh + j.q;
  j.Rule(y0 - j.q);
  int m = 1;
  j.Text(0, y0, LangText::Decode(t1));
  // An empty second text still takes its slot when there is a third, so the third stays in place.
  if (!t2.empty() || !t3.empty()) {
    j.Text(0, y0 + slot, LangText::Decode(t2));
    m = 2;
  }
  if (!t3.empty()) {
    j.Text(0, y0 + 2 * slot, LangText::Decode(t3));
    m = 3;
  }
  // One, two or three texts put the closing rule 2, 3 or 3 slots below y0, and the next row 2, 3
  // or 4 slots below it.
  const int ruleSlot = m == 3 ? 4 : m + 2;
  j.Rule(y0 + (ruleSlot - 1) * slot);
  nPrintY = y0 + (m + 1) * slot;
}

void TVoltMeter::CheckSettingsPageBreak() {
  TLogPrintJob &j = *PrintJob;
  // On a page 2000 high, a row may still start at 1900 but not at 1901. The page number is raised
  // and nPrintY cleared before the header is printed, because the header uses both.
  if (nPrintY > int(std::lround(0.95 * j.PageHeight()))) {
    j.NewPage();
    ++nSettingsPage;
    nPrintY = 0;
    PrintSettingsPageHeader();
  }
}

void TVoltMeter::PrintLogSettings() {
  TLogPrintJob &j = *PrintJob;
  // Every row goes through this step, so the page check always comes before the next row is
  // placed.
  auto next = [&] {
    nPrintY += j.lh + j.q;
    CheckSettingsPageBreak();
  };
  auto row = [&](const QString &label, const QString &value, const QString &extra = QString()) {
    j.Text(0, nPrintY, label);
    j.Text(36, nPrintY, QStringLiteral(" : ") + value);
    if (!extra.isEmpty()) j.Text(66, nPrintY, extra);
    next();
  };
  row(LangText::AppQ(29038) + QLatin1Char(' '), Fixed(Meter.rMeasureTime, 2) + QStringLiteral("s"));
  // Taken once, so every group of rows lists the same displays in the same order.
  const auto shown = ShownDisplays();
  auto name = [](size_t offset, int d, int ch) { return LangText::Decode(VoltLogName(LangText::App(offset), d, ch)); };
  for (auto [ch, d] : shown) row(name(31702, d, ch), Fixed(Meter.Displays[ch][d].rHysteresis, 2) + QStringLiteral("%"));
  for (auto [ch, d] : shown) {
    const TVoltDisplayRec &r = Meter.Displays[ch][d];
    std::string units = Meter.Views[ch][d].UnitsCaption;
    // A caption in kilohertz is printed as plain hertz; other units stay as they are.
    if (units == "k" + Meter.Texts.Hz) units = Meter.Texts.Hz;
    // The texts lie 21 apart, so measurement 2 is read at 8395. The limit of 10 keeps a larger
    // byte within the eleven measurement texts.
    row(name(29149, d, ch), LangText::Decode(LangText::Menu(8353 + 21 * size_t(std::min<int>(r.byMeasurement, 10)))),
        QStringLiteral("(") + LangText::Decode(units) + QStringLiteral(")"));
  }
  for (auto [ch, d] : shown) {
    const TVoltDisplayRec &r = Meter.Displays[ch][d];
    row(name(29260, d, ch), LangText::Decode(LangText::Menu(8584 + 21 * size_t(std::min<int>(r.byDisplayMeasureValue, 17)))),
        r.bRelativeMeasuring ? LangText::AppQ(29371) + QLatin1Char(' ') + Fixed(r.rRelativeValue, 4) : QString());
  }
  for (auto [ch, d] : shown) row(name(29482, d, ch), Fixed(Meter.Displays[ch][d].rImpedance, 4));
  for (auto [ch, d] : shown) row(name(29593, d, ch), Fixed(Meter.Displays[ch][d].rLowValue, 4));
  for (auto [ch, d] : shown) row(name(29704, d, ch), Fixed(Meter.Displays[ch][d].rHighValue, 4));
  PrintColumnHeads(nPrintY);
  next();
}

void TVoltMeter::PrintLogLine() {
  if (!PrintJob || !PrintJob->Active()) return;
  TLogPrintJob &j = *PrintJob;
  // With a page height of 2000 and a line height of 20, a line at 1980 still fits and one at 1981
  // starts a new page.
  if (j.PageHeight() < nPrintY + j.lh && main_->Hardcopy && main_->Hardcopy->Setup()) {
    // A full page leaves the printer as a job of its own.
    j.End();
    ++wLogPage;
    // If the next page cannot be started, this line is dropped and LastLoggedValues keeps the
    // earlier readings.
    if (!j.Begin(PrintPageTitle(wLogPage), QString::fromStdString(GetLanguageFixedFontName(main_->asApplicationSetting->lAppLanguage()))))
      return;
    nPrintY = 0;
    j.Text(0, 0, PrintPageTitle(wLogPage));
    nPrintY = 2 * j.lh + j.lh / 2;
    PrintColumnHeads(nPrintY);
    nPrintY += j.lh + j.q;
  }
  const TDateTime now = Now();
  // The high byte picks the date format and the low byte the time format: 0x0201 means date 2 and
  // time 1. Larger values fall back to the last format.
  const uint16_t f = main_->asApplicationSetting->wDateTimeFormatIndex();
  j.Text(0, nPrintY, LangText::Decode(FormatDateTime(DateFormats[std::min<int>(f >> 8, 12)], now)), 12);
  j.Text(14, nPrintY, LangText::Decode(FormatDateTime(TimeFormats[std::min<int>(f & 0xFF, 3)], now)), 12);
  int col = 28;
  for (auto [ch, d] : ShownDisplays()) {
    const TVoltDisplayView &v = Meter.Views[ch][d];
    j.Text(col, nPrintY, LangText::Decode(VoltLogValueText({v.DigitText, Meter.DisplayReadings[ch][d].rValue, v.Decimals})), 12);
    Meter.LastLoggedValues[ch][d] = Meter.DisplayReadings[ch][d].rValue;
    col += 14;
  }
  nPrintY += j.lh + j.q;
}

void TVoltMeter::PrintAquisitionClick() {
  IHardcopy *hc = main_->Hardcopy;
  PrintAquisitionBtn->SetDown(false);
  // A print that cannot start says so rather than do nothing.
  auto cannotPrint = [this](const QString &printer) {
    const QString text = LangText::AppQ(3901) + (printer.isEmpty() ? QString() : QStringLiteral(": ") + printer);
    if (ShowMessage) ShowMessage(LangText::AppQ(37081).toStdString(), text.toStdString());
    else QMessageBox::warning(this, LangText::AppQ(37081), text);
  };
  if (!hc) {
    cannotPrint(QString());
    return;
  }
  auto runModal = [this](QDialog &d) { return RunModal ? RunModal(d) : d.exec(); };
  TMessageDialog dialog(this);
  // The dialog lives on this method's stack, so the pointer must be cleared before the method
  // returns.
  LogDialog = &dialog;
  wMeanCount = 0;
  Meter.bLogLineDue = false;
  // A return inside this block leaves only the block, so the clean-up after it also follows a
  // cancelled question.
  Bracket([&] {
    for (int ch = 1; ch <= 4; ++ch)
      for (int d = 1; d <= 3; ++d) Meter.LastLoggedValues[ch][d] = 1e8;
    const int n = int(ShownDisplays().size());
    if (n == 0) return 0;
    hc->DeviceKind = 2;
    hc->ReportMode = true;
    const bool ok = hc->Execute();
    hc->ReportMode = false;
    TPrintSetup *pr = ok ? hc->Setup() : nullptr;
    if (!pr) return 0;
    // One job per page, handed to the print service without waiting: the
    // pages after the first are ended by the log's timer.
    PrintJob = std::make_unique<TLogPrintJob>([hc](const QString &title) { return hc->NewDocument(title); },
                                              [hc](std::unique_ptr<TPrintDocument> d) { hc->SendDocument(std::move(d)); });
    const QString font = QString::fromStdString(GetLanguageFixedFontName(main_->asApplicationSetting->lAppLanguage()));
    // The character width of the print font, for the orientation question.
    const int cw = std::max(1, int(std::lround(pr->Resolution * 8 / 72.0 * 0.6)));
    // Three displays need 12 * 3 + 24 = 60 characters; at a resolution of 600 a character is 40
    // wide, so a page narrower than 2400 brings up the question. Declining it ends the print,
    // accepting it turns the page.
    if (pr->Layout.fullRectPixels(pr->Resolution).width() < (12 * n + 24) * cw && pr->Layout.orientation() != QPageLayout::Landscape) {
      TMessageDialog ask(this);
      ask.setWindowTitle(LangText::AppQ(37030));
      ask.MessageLine1->setText(LangText::AppQ(30148));
      ask.MessageLine2->hide();
      ask.MessageLine3->hide();
      ask.OKButton->setText(LangText::AppQ(6765));
      ask.CancelButton->setText(LangText::AppQ(6796));
      ask.HelpButton->hide();
      if (runModal(ask) != QDialog::Accepted) return 0;
      pr->Layout.setOrientation(QPageLayout::Landscape);
    }
    TStringInputRequest r;
    r.Prompt = LangText::App(31369);
    r.MaxLength = 40;
    r.Over = mwVolt;
    if (!ctx_ || !ctx_->Dialogs.StringInput(r)) return 0;
    // Stored before the job begins, because PrintPageTitle reads it for the job's name.
    sPrintTitle = r.Text.substr(0, 40);
    wLogPage = 1;
    if (!PrintJob->Begin(PrintPageTitle(1), font)) {
      // A file's name the gate refused (a link, a FIFO, a folder) says why.
      const TFileFault why = PrintJob->FileFault();
      // The fault has been copied out by now, since the job that reported it is destroyed here.
      PrintJob.reset();
      const QString target = pr->Target();
      cannotPrint(WithCauseQ(target, why ? ShownQ(why, target.toStdString()) : QString()));
      return 0;
    }
    nPrintY = 0;
    bLogWriteFailed = false;
    nSettingsPage = 1;
    PrintSettingsPageHeader();
    PrintLogSettings();
    // Set only once the settings and column heads are printed, because MeasurementReady handles
    // log lines as soon as this is not 0.
    Meter.byLogTarget = 1;
    StartLogLines();
    TKV520 &hw = *main_->Hardware;
    const Extended timeOut = hw.rTrigTimeOut();
    // The trigger time-out is 0 only while the log runs; the value saved above is put back after
    // the dialog closes.
    hw.SetTrigTimeOut(0);
    StartLogTimer();
    dialog.setWindowTitle(LangText::AppQ(37030));
    dialog.MessageLine1->setText(LangText::AppQ(30259));
    dialog.MessageLine2->hide();
    dialog.MessageLine3->hide();
    dialog.OKButton->hide();
    dialog.CancelButton->setText(LangText::AppQ(6951));
    dialog.HelpButton->hide();
    // Blocks until the dialog is closed; the log lines are printed meanwhile, from events handled
    // in its loop.
    runModal(dialog);
    show();
    // The timer stops before the job is ended and destroyed, so no later tick finds it half
    // closed. End then finishes the last page, even if it is not full.
    MeasurementTimer->stop();
    PrintJob->End();
    PrintJob.reset();
    hw.SetTrigTimeOut(timeOut);
    Meter.byLogTarget = 0;
    return 0;
  });
  PrintJob.reset();  // also after a question was cancelled
  LogDialog = nullptr;
  raise();
}
