// One hard-copy page of 2 channels and 4 references at 132,001 samples:
// into a 600-dpi A4 PDF file and into the large export bitmap.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "files/HardcopyFixture.h"
#include "files/print/HardcopyPage.h"
#include "files/print/PrintDocument.h"

namespace {

// Draws the same page by two routes: through a print document that ends in a file, and onto an
// image in memory. TBenchPage fills the fixture's samples with sines and its own vectors with
// cosines, and hands the view raw pointers to the latter, so the page must outlive the drawing and
// those vectors must not be resized afterwards. Each benchmark builds the page before its loop,
// which keeps the filling out of the time.
struct TBenchPage {
  THardcopyFixture f;
  std::array<std::vector<uint16_t>, 5> refs;
  THardcopyView v;
  TBenchPage() {
    v = f.View(1, 2, 32768, 0);
    // A record length of 132000 goes with 132001 samples, since index 0 and index 132000 are both
    // filled.
    for (TSettings *s : {&f.setting, &f.measurement, &f.reference}) s->SetRecordLength(132000);
    for (int c = 1; c <= 2; ++c)
      for (int k = 0; k <= 132000; ++k)
        f.samples[size_t(c)][size_t(k)] = uint16_t(32768 + 20000 * std::sin(k * 0.001 * c));
    // References count from 1, so slot 0 stays empty. Their traces follow the four channel traces:
    // reference 1 is trace 5 and reference 4 is trace 8.
    for (int r = 1; r <= 4; ++r) {
      refs[size_t(r)].resize(132001);
      for (int k = 0; k <= 132000; ++k) refs[size_t(r)][size_t(k)] = uint16_t(32768 + 15000 * std::cos(k * 0.0007 * r));
      v.RefData[size_t(r)] = refs[size_t(r)].data();
      f.setting.TraceActive[4 + r] = true;
    }
    v.MaxRecordLength = 132000;
  }
};

void BM_HardcopyPdfA4At600dpi(benchmark::State &state) {
  TBenchPage page;
  const QString file = QDir::tempPath() + QStringLiteral("/travune-bench-page.pdf");
  const QByteArray fileBytes = QFile::encodeName(file);
  for (auto _ : state) {
    // As a print into a file: painted in memory, then written through the file gate.
    TPrintSetup setup;
    setup.File = fileBytes.toStdString();
    setup.Resolution = 600;
    setup.Layout.setPageSize(QPageSize(QPageSize::A4));
    setup.Layout.setOrientation(QPageLayout::Landscape);
    TPrintDocument doc(setup, QStringLiteral("bench"));
    QPainter p(&doc.Device());
    const QRect r = doc.PaintRect();
    // The 600 dpi on both axes must match the resolution given to the setup, or the layout would
    // be scaled for another device.
    THardcopyLayout l = PrinterLayout(r.width(), r.height(), 600, 600);
    DrawHardcopy(p, l, page.v);
    // The painter must end before the document is finished, as it is still active on the
    // document's device until then.
    p.end();
    doc.FinishFile();
  }
  QFile::remove(file);
}
BENCHMARK(BM_HardcopyPdfA4At600dpi)->Unit(benchmark::kMillisecond);

void BM_HardcopyLargeBitmap(benchmark::State &state) {
  TBenchPage page;
  QImage img(1900, 1447, QImage::Format_RGB32);
  for (auto _ : state) {
    // The image is reused, so without the fill each page would be drawn over the one before.
    img.fill(Qt::white);
    DrawHardcopyOnImage(img, page.v, 3);
  }
}
BENCHMARK(BM_HardcopyLargeBitmap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // Must be set before QApplication is constructed, which picks the platform plugin. Any value
  // from the caller is replaced.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
