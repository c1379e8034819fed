// A hard-copy page with known settings and samples, for the print tests.
#pragma once

#include <QImage>
#include <QProcess>
#include <QSizeF>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "files/print/HardcopyView.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

// Builds a print view over settings, samples and spectrum lines that the fixture owns, and reads a
// finished PDF back through the command-line tools pdftoppm and pdfinfo. View fills the fixture's
// buffers and hands out pointers to them, so the fixture must outlive the view, and a second View
// call on one fixture changes what the first view shows. The PDF helpers use none of this state
// and need just the file's path.
struct THardcopyFixture {
  TSettings setting, measurement, reference;
  TApplicationSettings app;
  std::array<std::vector<uint16_t>, 5> samples;
  std::array<std::vector<int32_t>, 9> spectrum;

  // kind 1, 3 or 4; channels 1..4 measured; channel 1 (and 2) flat at `code`,
  // spectrum lines flat at `line`.
  THardcopyView View(uint8_t kind, int channels, uint16_t code, int32_t line) {
    // Indexed directly by `channels`, which must be 0 to 4: 2 picks mCh12.
    static const TMeasureMode modes[] = {mNone, mCh1, mCh12, mCh123, mCh1234};
    for (TSettings *s : {&setting, &measurement, &reference}) {
      s->SetMeasureMode(modes[channels]);
      s->SetRecordLength(1000);
      s->SetHorGain(1);
      s->SetHorOffset(0);
      for (int c = 1; c <= 4; ++c) {
        s->SetSensitivity(c, 1);
        s->SetGain(c, 1);
        s->SetOffset(c, 0);
      }
      s->SetScopeCursorType(ctNoCursors);
      s->SetTransCursorType(ctNoCursors);
      s->SetSpectrumCursorType(ctNoCursors);
    }
    for (int c = 1; c <= 8; ++c) setting.TraceActive[c] = c <= channels;
    THardcopyView v;
    v.Kind = kind;
    v.Setting = &setting;
    v.Measurement = &measurement;
    v.Reference = &reference;
    v.App = &app;
    v.FFTLineCount = 1000;
    for (int c = 1; c <= 4; ++c) {
      // Arrays count channels from 1, so slot 0 stays empty. Channels 1 to 4 get data whatever
      // `channels` says; that decides the measure mode, active traces and visible axes.
      samples[size_t(c)].assign(132001, code);
      v.Samples[size_t(c)] = samples[size_t(c)].data();
      spectrum[size_t(c)].assign(131073, line);
      // The three spectrum forms share one buffer, so `line` is the value read in whichever is
      // drawn.
      v.SpectrumLinear[size_t(c)] = v.SpectrumDB[size_t(c)] = v.SpectrumLogAxis[size_t(c)] = spectrum[size_t(c)].data();
      v.VerticalAxes[size_t(c)].Visible = c <= channels;
    }
    v.Texts.Footer = QStringLiteral("Footer line");
    v.Texts.Date = QStringLiteral("Measurement performed at: today");
    return v;
  }
};

// Renders page 1 of a PDF into a grey image at dpi, with pdftoppm.
inline QImage RenderPdf(const QString &pdf, int dpi, int page = 1) {
  const QString base = pdf + QStringLiteral(".render");
  // With -singlefile the output name carries no page number, so it is exactly base plus ".pgm".
  // The exit code is not looked at; an unreadable file gives a null image.
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-q"), QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-singlefile"),
                                                 pdf, base});
  return QImage(base + QStringLiteral(".pgm"));
}

inline int PdfPages(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  WaitForEnd(p);
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  // No "Pages:" line, as when pdfinfo could not run.
  return -1;
}

// Page 1's size in points as pdfinfo reads it ("Page size: 612 x 792 pts"),
// turned by its rotation; empty when it says none.
inline QSizeF PdfPageSize(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  WaitForEnd(p);
  QSizeF size;
  int rotation = 0;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    // Runs of blanks collapse first, so the width is word 2 and the height word 4.
    const QStringList w = line.simplified().split(QLatin1Char(' '));
    if (line.startsWith(QLatin1String("Page size:")) && w.size() >= 6) size = QSizeF(w[2].toDouble(), w[4].toDouble());
    if (line.startsWith(QLatin1String("Page rot:")) && w.size() >= 3) rotation = w[2].toInt();
  }
  // 90 and 270 swap the sides, 612 x 792 becoming 792 x 612; 0 and 180 keep them.
  return rotation % 180 ? size.transposed() : size;
}
