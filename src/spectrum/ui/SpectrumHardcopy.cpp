// What the hard copy and the distortion print-out read of the spectrum window.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/ReadoutBar.h"
#include "files/print/HardcopyView.h"
#include "files/print/ThdPrintout.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "spectrum/FFT.h"
#include "spectrum/SpectrumView.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/THDDlg.h"

// Feeds the two print paths with what the spectrum window holds. For the hard copy, the view
// receives addresses inside the engine's line arrays, not copies, so those arrays must stay in
// place while the view is in use; offsets, ratios and unit texts go in beside them. For the
// distortion print-out, a click in the dialog copies its labels and table into a record of its
// own, which is complete before measuring stops and printing begins. Signals count from 1,
// channels as 1 to 4 and their references as 5 to 8.
TCompleteDisplay *TSpectrum::HardcopyDisplay() { return Display; }

// A window without a readout bar answers with an empty text, so the caller needs no check of its
// own.
std::string TSpectrum::HardcopyReadout(int field) {
  return Readout ? Readout->GetReadoutText(field).toStdString() : std::string();
}

void TSpectrum::DescribeSpectrumForHardcopy(THardcopyView &v) {
  TFFTEngine &e = *engine_;
  v.FFTLineCount = e.FFTLineCount;
  for (int n = 1; n <= 8; ++n) {
    // Lines run from 0 up to and including FFTLineCount, so a count of 1024 needs at least 1025
    // entries. A shorter array, or one not filled yet, is passed on as null.
    auto data = [&](const std::vector<int32_t> &a) { return a.size() > size_t(e.FFTLineCount) ? a.data() : nullptr; };
    // Each signal on the lines on screen, as it is drawn.
    v.SpectrumLinear[size_t(n)] = data(e.ShownLines(n, false));
    v.SpectrumDB[size_t(n)] = data(e.ShownLines(n, true));
    v.SpectrumLogAxis[size_t(n)] = data(e.SpectrumLogAxis[n]);
    // A channel prints what the screen shows of it, whatever array that is.
    if (n <= 4 && e.ShowsStageArray(n))
      v.SpectrumLinear[size_t(n)] = v.SpectrumDB[size_t(n)] = v.SpectrumLogAxis[size_t(n)] = data(e.SpectrumLogAxis[n]);
    v.TraceOffsets[size_t(n)] = TraceOffsets[n];
    // Bit n - 1 belongs to signal n: signal 5, the first reference, tests the value 16.
    v.SpectrumNotMeasured[size_t(n)] = (e.NotMeasuredMask & (1 << (n - 1))) != 0;
    // Only references get a ratio here, worked out from their own sensitivity and gain against the
    // sensitivity shown for channel n - 4.
    if (n > 4) {
      const TSettings &ref = *main_->ReferenceSetting;
      v.TraceRatios[size_t(n)] = ReferenceTraceScale(e.ShownInDB(n) ? atLog : atLin, ref.GetSensitivity(n - 4),
                                                     ref.GetSpectrumGain(n - 4), Shown().GetSensitivity(n - 4),
                                                     main_->Setting->bScaleReferences())
                                     .Ratio;
    }
  }
  // The unit label without everything up to its first line break.
  for (int n = 1; n <= 4; ++n)
    if (UnitLabels[n]) {
      const QString t = UnitLabels[n]->text();
      // A text "A\nB" yields "B", and a text without a break is taken whole.
      const int br = t.indexOf(QLatin1Char('\n'));
      v.SpectrumUnits[size_t(n)] = br < 0 ? t : t.mid(br + 1);
    }
}

void TSpectrum::EnableThdPrint(TTHDDlg &dlg) {
  // The click handler uses Hardcopy without a test, so the button must stay disabled while there
  // is none.
  dlg.PrintBtn->setEnabled(main_->Hardcopy != nullptr);
  // The moment of the record the dialog shows, not of one measured while it is open.
  const TDateTime moment = main_->Setting->MeasureMoment;
  // The dialog is the context object, so the connection ends with it and the captured reference
  // cannot outlive it. Every call adds a connection; two calls for one dialog would print twice
  // per click.
  QObject::connect(dlg.PrintBtn, &QPushButton::clicked, &dlg, [this, &dlg, moment] {
    TMainWindow &m = *main_;
    if (!m.PrintMayStart()) return;
    const TApplicationSettings &app = *m.asApplicationSetting;
    TThdPrintout t;
    t.DefaultTexts = {LangText::Decode(app.strDefText1()), LangText::Decode(app.strDefText2()), LangText::Decode(app.strDefText3())};
    for (int i = 1; i <= 3; ++i)
      t.Comments[size_t(i - 1)] = LangText::DecodeShown(m.MeasurementSetting->Comments[TSettings::CommentIndex(cbSpectrum, i)]);
    t.Title = LangText::AppQ(18382);
    // The date format's quoted label, without its quotes.
    const QString format = LangText::AppQ(4688);
    // With the format "Date:" dd, quotes included, the quotes sit at 0 and 6, and five characters
    // from 1 give Date: as the label. Without a pair of quotes q2 stays -1 and the label is empty.
    const int q1 = format.indexOf(QLatin1Char('"')), q2 = q1 < 0 ? -1 : format.indexOf(QLatin1Char('"'), q1 + 1);
    t.MomentLabel = q2 > q1 ? format.mid(q1 + 1, q2 - q1 - 1) : QString();
    t.Moment = LangText::Decode(FormatDateTimeByIndex(app.wDateTimeFormatIndex(), moment));
    t.FreqItem = dlg.FreqItemLbl->text();
    t.DistItem = dlg.DistItemLbl->text();
    t.ChannelText = LangText::AppQ(7540);
    // A column of zero or less leaves the channel out of the print-out.
    for (int c = 1; c <= 4; ++c)
      if (dlg.Report.ChannelColumn[size_t(c)] > 0) t.Channels.emplace_back(c, dlg.Report.ChannelColumn[size_t(c)]);
    for (int k = 1; k <= 4; ++k) {
      t.FreqLabels[size_t(k)] = dlg.FreqLabels[size_t(k)]->text();
      t.DistLabels[size_t(k)] = dlg.DistLabels[size_t(k)]->text();
    }
    t.RmsNote = LangText::AppQ(18937);
    for (int r = 0; r < dlg.StringGrid1->rowCount(); ++r) {
      std::vector<QString> row;
      for (int c = 0; c < dlg.StringGrid1->columnCount(); ++c) {
        const QTableWidgetItem *it = dlg.StringGrid1->item(r, c);
        // A cell without an item becomes an empty text, so each row keeps the full number of
        // columns.
        row.push_back(it ? it->text() : QString());
      }
      t.Cells.push_back(row);
    }
    t.FontName = QString::fromStdString(GetLanguageFontName(app.lAppLanguage()));
    m.Hardware->StopMeasurements();
    m.Hardcopy->PrintThd(t, &dlg);
    m.Hardware->StartMeasurements();
  });
}
