// The hard-copy page: layout by the numbers of the page grid, the page drawn
// into a 600-dpi PDF and read back, the print dialog's page-size check, the
// distortion print-out's paging.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPdfWriter>
#include <cmath>
#include <map>
#include <set>

#include "FilesTestUtil.h"
#include "HardcopyFixture.h"
#include "QtTestApp.h"
#include "controls/GdiDraw.h"
#include "files/print/HardcopyColumns.h"
#include "files/print/HardcopyPage.h"
#include "files/print/ThdPrintout.h"
#include "files/ui/HardcopyDlg.h"
#include "files/ui/PreviewForm.h"

TEST(HardcopyLayout, PrinterAndBoxGeometry) {
  // 3300 x 2550 landscape with equal resolutions: s = 5.1, W = trunc(3300 / 5.1).
  THardcopyLayout l = PrinterLayout(3300, 2550, 300, 300);
  EXPECT_DOUBLE_EQ(l.UnitScale, 5.1);
  EXPECT_EQ(l.Right, 647);
  EXPECT_EQ(l.Top, 50);
  EXPECT_EQ(l.Height, 450);
  EXPECT_EQ(PrinterLayout(3300, 2550, 600, 300).Right, 323);
  // A paint box taller than wide: 500 units across, the top a tenth of the height.
  l = BoxLayout(400, 800);
  EXPECT_EQ(l.Right, 500);
  EXPECT_EQ(l.Top, 100);
  EXPECT_EQ(l.Bottom, 1000);
}

TEST(HardcopyLayout, GraticulePlacementByChannels) {
  struct Case {
    uint8_t kind;
    TMeasureMode mode;
    double left, right;
    std::array<double, 5> cols;
  };
  const Case cases[] = {
      {1, mCh1, 0.070, 0.797, {0, 0.003, 0, 0, 0}},
      {1, mCh12, 0.070, 0.750, {0, 0.003, 0.766, 0, 0}},
      {1, mCh123, 0.137, 0.750, {0, 0.003, 0.070, 0.766, 0}},
      {1, mCh1234, 0.137, 0.683, {0, 0.003, 0.070, 0.699, 0.766}},
      {1, mCh24, 0.070, 0.750, {0, 0, 0.003, 0, 0.766}},
      {3, mCh1, 0.057, 0.797, {0, 0.003, 0, 0, 0}},
      {4, mCh12, 0.057, 0.763, {0, 0.003, 0.766, 0, 0}},
      {3, mCh123, 0.111, 0.763, {0, 0.003, 0.057, 0.766, 0}},
      {4, mCh1234, 0.111, 0.709, {0, 0.003, 0.057, 0.712, 0.766}},
  };
  for (const Case &c : cases) {
    THardcopyLayout l;
    l.Kind = c.kind;
    PlaceGraticule(l, c.mode);
    EXPECT_NEAR(l.GraphLeftFraction, c.left, 1e-9) << int(c.kind) << " " << int(c.mode);
    EXPECT_NEAR(l.GraphRightFraction, c.right, 1e-9) << int(c.kind) << " " << int(c.mode);
    for (int n = 1; n <= 4; ++n) EXPECT_NEAR(l.AxisColumnFraction[size_t(n)], c.cols[size_t(n)], 1e-9);
  }
  // Trigger marks: left columns 0.054 right of the column, right ones 0.013 left of it.
  THardcopyLayout l;
  PlaceGraticule(l, mCh1234);
  const double marks[] = {0, 0.057, 0.124, 0.686, 0.753};
  for (int n = 1; n <= 4; ++n) EXPECT_NEAR(l.TrigMarkFraction[size_t(n)], marks[n], 1e-9);
}

// A reference printed keeps the time of its own record, as on screen: one
// taken at twice the rate steps down after its 1000th sample, half way
// across a record of 1000 samples; the scope's and the recorder's alike.
TEST(HardcopyColumns, AReferenceKeepsTheTimeOfItsOwnRecord) {
  for (const uint8_t kind : {uint8_t(1), uint8_t(3)}) {
    THardcopyFixture f;
    THardcopyView v = f.View(kind, 1, 32768, 0);
    f.measurement.SetSampleFrequency(1000);
    f.measurement.SetTransSampleTime(0.001L);
    f.measurement.SetPostSamples(1000);
    std::vector<uint16_t> ref(132001, 32768 - 8000);
    std::fill_n(ref.begin(), 1000, uint16_t(32768 + 8000));
    v.RefData[1] = ref.data();
    v.RefFrames[1] = {2000, 0, 2000, 0.0005L};
    THardcopyLayout l;
    l.Kind = kind;
    l.GraphWidth = 1000;
    l.GraphHeight = 800;
    THardcopyColumns c;
    PrepareTraceColumns(l, v, 5, c);
    const int px = int(std::nearbyint(8000 * 800 / 65536.0));
    EXPECT_EQ(c.Lo(250), -px) << int(kind);
    EXPECT_EQ(c.Lo(750), px) << int(kind);
  }
}

// The scope's and the recorder's pages end a record at its own last
// sample, as the screen does: full scale past it, never measured, is reached
// by no column of a channel, a reference or the math trace, whatever the
// interpolation.
TEST(HardcopyColumns, TheScopesAndRecordersPagesReachNoSamplePastTheRecord) {
  for (const uint8_t kind : {1, 3})
    for (const int32_t length : {1, 4, 23, 1000})
      for (const TInterpolationType mode : {itStep, itLinear, itQuadratic}) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << ", " << length << " samples, interpolation " << int(mode));
        THardcopyFixture f;
        THardcopyView v = f.View(kind, 2, 65535, 0);
        f.measurement.SetRecordLength(length);
        v.Interpolation = mode;
        std::vector<uint16_t> ref(132001, 65535);
        for (int k = 0; k < length; ++k)
          for (std::vector<uint16_t> *b : {&f.samples[1], &f.samples[2], &ref}) (*b)[size_t(k)] = uint16_t(32000 + 10 * k);
        v.RefData[1] = ref.data();
        v.RefFrames[1] = {length, 0, 0, 0};
        THardcopyLayout l;
        l.Kind = kind;
        l.GraphWidth = 500;
        l.GraphHeight = 400;
        auto row = [](int code) { return int32_t(std::nearbyint((32767.0 - code) * 400 / 65536)); };
        const int32_t top = row(32000 + 10 * (length - 1)) - 1, bottom = row(32000) + 1;
        for (const int n : {1, 5, 9}) {
          THardcopyColumns c;
          PrepareTraceColumns(l, v, n, c);
          const int k = n == 9 ? 2 : 1;  // the sum of two channels
          for (int i = 1; i <= l.GraphWidth - 1; ++i) {
            EXPECT_GE(std::min(c.Lo(i), c.Hi(i)), k * top - (k - 1)) << "trace " << n << " column " << i;
            EXPECT_LE(std::max(c.Lo(i), c.Hi(i)), k * bottom + (k - 1)) << "trace " << n << " column " << i;
          }
        }
      }
}

// A held log's places nothing was measured at are left undrawn on the
// page, as on screen: a column of such places alone gets no stroke, and no
// stroke (envelope or interpolated) reaches toward their codes, whatever
// those hold; the columns of measured places are as without marks. Marks at
// the start, in the middle and at the end, on the scope's and the
// recorder's page, for the channel and the math trace it enters.
TEST(HardcopyColumns, PlacesNotMeasuredAreLeftUndrawn) {
  constexpr uint16_t kNever = 2000;  // what a marked place holds: far off the ramp
  const struct {
    const char *where;
    double from, to;  // the marked places, as fractions of the record
  } spans[] = {{"start", 0, 0.1}, {"middle", 0.4, 0.5}, {"end", 0.9, 1}};
  for (const uint8_t kind : {uint8_t(1), uint8_t(3)})
    for (const int32_t length : {1000, 100})  // two places a column, five columns a place
      for (const TInterpolationType mode : {itStep, itLinear, itQuadratic})
        for (const auto &sp : spans) {
          SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << ", " << length << " samples, interpolation "
                                            << int(mode) << ", marks at the " << sp.where);
          THardcopyFixture f;
          THardcopyView v = f.View(kind, 2, 32768, 0);
          f.measurement.SetRecordLength(length);
          v.Interpolation = mode;
          const int32_t a = int32_t(sp.from * length), b = int32_t(sp.to * length);
          for (int k = 0; k < length; ++k) f.samples[1][size_t(k)] = uint16_t(30000 + 10000 * k / length);
          THardcopyLayout l;
          l.Kind = kind;
          l.GraphWidth = 500;
          l.GraphHeight = 400;
          auto row = [](int code) { return int32_t(std::nearbyint((32767.0 - code) * 400 / 65536)); };
          // Channel 1, reference 1 holding the same samples, and math.
          v.RefData[1] = f.samples[1].data();
          for (const int n : {1, 5, 9}) {
            std::vector<uint8_t> &marks = n == 5 ? v.RefNotMeasured[1] : v.NotMeasured[1];
            THardcopyColumns plain, marked;
            marks.clear();
            PrepareTraceColumns(l, v, n, plain);
            for (int k = a; k < b; ++k) f.samples[1][size_t(k)] = kNever;
            marks.assign(size_t(length), 0);
            std::fill(marks.begin() + a, marks.begin() + b, uint8_t(1));
            PrepareTraceColumns(l, v, n, marked);
            marks.clear();
            for (int k = a; k < b; ++k) f.samples[1][size_t(k)] = uint16_t(30000 + 10000 * k / length);
            const double d = double(length) / (l.GraphWidth - 2);
            const int top = row(40000) - 1, bottom = row(30000) + 1, flat = n == 9 ? row(32768) : 0;
            // The columns that break the rule, each with why.
            std::string wrong;
            for (int i = 1; i <= l.GraphWidth - 1 && wrong.size() < 200; ++i) {
              const double t = (i - 0.5) * d;  // the place the column stands at
              const std::string at = " " + std::to_string(i);
              if (t > a + 2 && t < b - 2 && marked.Drawn(i)) wrong += at + " drawn";
              if ((t < a - 3 || t > b + 3) &&
                  (!marked.Drawn(i) || marked.Lo(i) != plain.Lo(i) || marked.Hi(i) != plain.Hi(i)))
                wrong += at + " changed";
              if (marked.Drawn(i) && (std::min(marked.Lo(i), marked.Hi(i)) < top + flat ||
                                      std::max(marked.Lo(i), marked.Hi(i)) > bottom + flat))
                wrong += at + " reaches toward a place not measured";
            }
            EXPECT_EQ(wrong, "") << "trace " << n;
          }
        }
}

// References 2 to 4 taken at the box's doubled rate hold no samples of
// their own and stay off the page; a reference of its own record below that
// rate is drawn whatever rate reference 1 was copied at since.
TEST(HardcopyPage, AReferenceIsLeftOffByTheRateOfItsOwnRecord) {
  EnsureQApp();
  const struct {
    const char *Name;
    Extended Own;
    bool Drawn;
  } cases[] = {{"taken at 1 kS/s", 1000, true}, {"taken at the doubled rate", 100e6L, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    THardcopyFixture f;
    THardcopyView v = f.View(1, 1, 32768, 0);
    v.ColorHardcopy = true;
    v.TraceColors[6] = 0x0080FF;  // 0x00BBGGRR: orange
    v.MaxSampleFreq = 50e6L;
    f.reference.SetSampleFrequency(100e6L);  // reference 1 copied last, at the doubled rate
    f.setting.TraceActive[6] = true;
    std::vector<uint16_t> ref(132001, 32768);
    for (int32_t i = 0; i < 1000; ++i) ref[size_t(i)] = uint16_t(i % 100 < 50 ? 40000 : 25000);
    v.RefData[2] = ref.data();
    v.RefFrames[2] = {1000, 0, c.Own, 0.001L};
    QImage img(kHardcopyImageWidth[2], kHardcopyImageHeight[2], QImage::Format_RGB32);
    img.fill(Qt::white);
    DrawHardcopyOnImage(img, v, 2);
    int orange = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) orange += img.pixel(x, y) == qRgb(255, 128, 0);
    EXPECT_EQ(orange > 100, c.Drawn) << orange;
  }
}

// An XY page draws a reference over the shown record's points, as the
// screen does: a circle of 4096 reference samples shows a sixteenth of
// itself next to a record of 256 samples, and whole next to one of 4096.
// It is drawn in the reference's colour, as on screen and in its legend
// entry, not in channel 1's (which only the live record's dot and legend
// entry take).
TEST(HardcopyPage, AnXYReferenceIsDrawnOverTheShownRecordsPoints) {
  EnsureQApp();
  std::vector<uint16_t> x(132001, 32767), y(132001, 32767);
  for (int i = 0; i <= 4096; ++i) {
    x[size_t(i)] = uint16_t(32767 + std::lround(20000 * std::cos(2 * M_PI * i / 4096)));
    y[size_t(i)] = uint16_t(32767 + std::lround(20000 * std::sin(2 * M_PI * i / 4096)));
  }
  std::map<int32_t, int> orange, blue;
  for (const int32_t shown : {256, 4096}) {
    THardcopyFixture f;
    THardcopyView v = f.View(1, 2, 32767, 0);
    for (TSettings *s : {&f.setting, &f.measurement, &f.reference}) s->SetMeasureMode(mXY);
    f.setting.SetReferenceMode(rmRef1);
    f.setting.TraceActive[5] = true;
    f.reference.SetRecordLength(4096);
    f.measurement.SetRecordLength(shown);
    v.ColorHardcopy = true;
    v.TraceColors[1] = 0xFF0000;  // 0x00BBGGRR: blue (the live record a dot)
    v.TraceColors[5] = 0x0080FF;  // orange
    v.RefData[1] = x.data();
    v.RefData[2] = y.data();
    QImage img(kHardcopyImageWidth[2], kHardcopyImageHeight[2], QImage::Format_RGB32);
    img.fill(Qt::white);
    DrawHardcopyOnImage(img, v, 2);
    for (int r = 0; r < img.height(); ++r)
      for (int c = 0; c < img.width(); ++c) {
        orange[shown] += img.pixel(c, r) == qRgb(255, 128, 0);
        blue[shown] += img.pixel(c, r) == qRgb(0, 0, 255);
      }
  }
  ASSERT_GT(orange[256], 10);
  EXPECT_GT(orange[4096], 8 * orange[256]) << orange[4096] << " and " << orange[256] << " pixels";
  EXPECT_EQ(blue[4096], blue[256]);
}

// A circle of n samples, 3000 codes round the middle, as an XY record on the
// page: live (blue), or references 1 and 2 (orange) taken with a record of
// their own length (0: the record's). Past the record the samples hold full
// scale.
struct TXYCircle {
  std::vector<uint16_t> x = std::vector<uint16_t>(132001, 65535), y = std::vector<uint16_t>(132001, 65535);
  TXYCircle(THardcopyFixture &f, THardcopyView &v, int32_t n, bool reference, int32_t own) {
    for (int32_t i = 0; i < n; ++i) {
      x[size_t(i)] = uint16_t(32767 + std::lround(3000 * std::cos(2 * M_PI * i / n)));
      y[size_t(i)] = uint16_t(32767 + std::lround(3000 * std::sin(2 * M_PI * i / n)));
    }
    for (TSettings *s : {&f.setting, &f.measurement, &f.reference}) {
      s->SetMeasureMode(mXY);
      s->SetRecordLength(n);
    }
    v.ColorHardcopy = true;
    v.TraceColors[1] = 0xFF0000;  // 0x00BBGGRR: blue
    v.TraceColors[5] = 0x0080FF;  // orange
    if (reference) {
      f.setting.SetReferenceMode(rmRef12);
      f.setting.TraceActive[5] = f.setting.TraceActive[6] = true;
      v.RefData[1] = x.data();
      v.RefData[2] = y.data();
      v.RefFrames[1] = v.RefFrames[2] = {own, 0, 0, 0};
      v.Samples[1] = v.Samples[2] = nullptr;
    } else {
      v.Samples[1] = x.data();
      v.Samples[2] = y.data();
    }
  }
};

// An XY curve on the page, live or of references 1 and 2, leaves out the
// points a held log did not measure on either axis, and draws no line to or
// from them: a circle of 800 samples whose places 100..366 (a third of it)
// are marked on channel or reference 1 or 2, and hold full scale, draws
// nothing outside the circle's square, no chord across the gap and no arc
// within it; the rest of the circle is drawn.
TEST(HardcopyPage, AnXYCurveLeavesPlacesNotMeasuredOut) {
  EnsureQApp();
  constexpr int32_t n = 800, from = 100, to = 367;
  for (const bool reference : {false, true})
    for (const int axis : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << (reference ? "reference " : "channel ") << axis << " marked");
      THardcopyFixture f;
      THardcopyView v = f.View(1, 2, 65535, 0);
      TXYCircle circle(f, v, n, reference, n);
      std::vector<uint8_t> marks(size_t(n), 0);
      for (int32_t i = from; i < to; ++i) {
        marks[size_t(i)] = 1;
        (axis == 1 ? circle.x : circle.y)[size_t(i)] = 65535;  // what a held log's place holds is no value
      }
      (reference ? v.RefNotMeasured : v.NotMeasured)[size_t(axis)] = marks;
      QImage img(kHardcopyImageWidth[2], kHardcopyImageHeight[2], QImage::Format_RGB32);
      img.fill(Qt::white);
      const THardcopyLayout l = DrawHardcopyOnImage(img, v, 2);
      const double cx = l.GraphLeft + l.GraphWidth / 2, cy = l.GraphTop + l.GraphHeight / 2;
      const double rx = 3000.0 * (l.GraphWidth + 2) / 65536, ry = 3000.0 * (l.GraphHeight - 2) / 65536;
      const QRgb colour = reference ? qRgb(255, 128, 0) : qRgb(0, 0, 255);
      // The gap's angles on the page (rows grow downward), ten degrees in from its ends.
      const double a0 = 2 * M_PI * from / n + 0.17, a1 = 2 * M_PI * to / n - 0.17;
      int drawn = 0, outside = 0, chord = 0, arc = 0;
      for (int r = l.GraphTop + 1; r < l.GraphTop + l.GraphHeight; ++r)
        for (int c = l.GraphLeft + 1; c < l.GraphLeft + l.GraphWidth; ++c) {
          if (img.pixel(c, r) != colour) continue;
          const double u = (c - cx) / rx, w = (cy - r) / ry, radius = std::hypot(u, w);
          double angle = std::atan2(w, u);
          if (angle < 0) angle += 2 * M_PI;
          ++drawn;
          if (std::abs(u) > 1 + 2 / rx || std::abs(w) > 1 + 2 / ry) ++outside;
          else if (radius < 0.7) ++chord;
          else if (angle > a0 && angle < a1) ++arc;
        }
      EXPECT_GT(drawn, 50);
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(chord, 0);
      EXPECT_EQ(arc, 0);
    }
}

// An XY curve on the page, live or of references 1 and 2, reads only the
// samples of its records: a small circle of 800 samples, full scale past the
// record, draws nothing outside the circle's square whatever record the
// references were taken with; and the spectrum's columns read only its
// lines.
TEST(HardcopyPage, AnXYCurveAndASpectrumReachNoSamplePastTheirRecords) {
  EnsureQApp();
  constexpr int32_t n = 800;
  for (const bool reference : {false, true})
    for (const int32_t own : {0, n}) {
      if (!reference && own) continue;
      SCOPED_TRACE(::testing::Message() << (reference ? "references" : "live") << ", own length " << own);
      THardcopyFixture f;
      THardcopyView v = f.View(1, 2, 65535, 0);
      TXYCircle circle(f, v, n, reference, own);
      QImage img(kHardcopyImageWidth[2], kHardcopyImageHeight[2], QImage::Format_RGB32);
      img.fill(Qt::white);
      const THardcopyLayout l = DrawHardcopyOnImage(img, v, 2);
      // The circle's square: 3000 codes a side of the centre, across
      // (width + 2) / 65536 and up (height - 2) / 65536 pixels a code.
      const int cx = l.GraphLeft + l.GraphWidth / 2, cy = l.GraphTop + l.GraphHeight / 2;
      const int rx = int(std::ceil(3000.0 * (l.GraphWidth + 2) / 65536)) + 1;
      const int ry = int(std::ceil(3000.0 * (l.GraphHeight - 2) / 65536)) + 1;
      const QRgb colour = reference ? qRgb(255, 128, 0) : qRgb(0, 0, 255);
      int inside = 0, outside = 0;
      for (int r = l.GraphTop + 1; r < l.GraphTop + l.GraphHeight; ++r)
        for (int c = l.GraphLeft + 1; c < l.GraphLeft + l.GraphWidth; ++c)
          if (img.pixel(c, r) == colour) (std::abs(c - cx) <= rx && std::abs(r - cy) <= ry ? inside : outside)++;
      EXPECT_GT(inside, 50);
      EXPECT_EQ(outside, 0);
    }
  // The spectrum: lines past the last one at full height are reached by no
  // column of a channel or reference.
  THardcopyFixture f;
  THardcopyView v = f.View(4, 1, 32767, 1000);
  for (int32_t i = v.FFTLineCount + 1; i < 131073; ++i) f.spectrum[1][size_t(i)] = 131071;
  v.SpectrumLinear[5] = v.SpectrumDB[5] = v.SpectrumLogAxis[5] = f.spectrum[1].data();
  THardcopyLayout l;
  l.Kind = 4;
  l.GraphWidth = 700;
  l.GraphHeight = 500;
  for (const int t : {1, 5}) {
    THardcopyColumns c;
    PrepareSpectrumColumns(l, v, t, c);
    for (int i = 1; i <= l.GraphWidth; ++i) EXPECT_EQ(std::min(c.Lo(i), c.Hi(i)), c.Lo(1)) << "trace " << t << " column " << i;
  }
}

TEST(HardcopyColumns, EnvelopeInterpolationAndMath) {
  THardcopyFixture f;
  THardcopyView v = f.View(1, 2, 32768, 0);
  THardcopyLayout l;
  l.GraphWidth = 1000;
  l.GraphHeight = 800;
  // A ramp of one code step per sample over a 1000-sample record: d = 1000 / 998.
  for (int k = 0; k <= 132000; ++k) f.samples[1][size_t(k)] = uint16_t(32768 + (k % 2 ? 400 : -400));
  THardcopyColumns c;
  PrepareTraceColumns(l, v, 1, c);
  // Columns covering two samples show both: 400 codes = 400 x 800 / 65536 pixels.
  const int px = int(std::nearbyint(400 * 800 / 65536.0));
  EXPECT_EQ(c.Lo(10), px);
  EXPECT_EQ(c.Hi(10), -px);
  // Zoomed in 10 times with linear interpolation: a straight ramp between samples.
  f.setting.SetHorGain(10);
  for (int k = 0; k <= 132000; ++k) f.samples[1][size_t(k)] = uint16_t(32768 + 10 * k);
  f.app.SetScopeInterpolation(itLinear);
  v.Interpolation = itLinear;
  PrepareTraceColumns(l, v, 1, c);
  // d = 1000 / 998 / 10; trunc(1 / d) = 9 columns per sample.
  const double ky = 800 / 65536.0;
  EXPECT_EQ(c.Lo(1), int(std::nearbyint(0 * ky)));
  EXPECT_EQ(c.Lo(2), int(std::nearbyint(-std::nearbyint(10.0 / 9) * ky))) << c.Lo(1) << " " << c.Hi(1) << " " << c.Lo(3) << " " << c.Hi(2) << " " << c.Lo(20);
  // Math ch2 - ch1 of equal channels is flat at zero.
  for (int k = 0; k <= 132000; ++k) f.samples[2][size_t(k)] = f.samples[1][size_t(k)];
  f.setting.SetHorGain(1);
  f.setting.SetMathMode(mmCh2MinCh1);
  PrepareTraceColumns(l, v, 9, c);
  for (int i = 2; i < 990; i += 97) {
    EXPECT_EQ(c.Lo(i), 0);
    EXPECT_EQ(c.Hi(i), 0);
  }
  // Strokes never leave the graticule.
  f.setting.SetGain(1, 10);
  for (auto &s : f.samples[1]) s = 0;
  PrepareTraceColumns(l, v, 1, c);
  EXPECT_EQ(c.Lo(5), 400);
}

namespace {

// Dark pixel within +-1 of (x, y).
bool DarkNear(const QImage &img, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (img.rect().contains(x + dx, y + dy) && qGray(img.pixel(x + dx, y + dy)) < 128) return true;
  return false;
}

}  // namespace

TEST(HardcopyPdf, GraticuleAxesAndTraceLandWhereTheLayoutPutsThem) {
  EnsureQApp();
  TScratchDir dir;
  const int dpi = 600, render = 100;
  const double k = double(render) / dpi;
  for (uint8_t kind : {uint8_t(1), uint8_t(3), uint8_t(4)})
    for (int channels = 1; channels <= 4; ++channels) {
      THardcopyFixture f;
      // 3/16 of the graticule height off centre: below for time traces, above for the spectrum.
      THardcopyView v = f.View(kind, channels, 32768 - 12288, int32_t(std::lround(131071.0 * 11 / 16)));
      const QString pdf = QString::fromStdString(dir.Path() + "/page.pdf");
      QPdfWriter pr(pdf);
      pr.setResolution(dpi);
      // The whole sheet, without margins.
      pr.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
      QPainter p(&pr);
      const QRect page = pr.pageLayout().fullRectPixels(dpi);
      THardcopyLayout l = PrinterLayout(page.width(), page.height(), dpi, dpi);
      l.FontSize = 8;
      DrawHardcopy(p, l, v);
      p.end();
      const QImage img = RenderPdf(pdf, render);
      ASSERT_FALSE(img.isNull());
      // Independent geometry: s = height / 500, W = trunc(width / s), fractions of the table.
      const double s = page.height() / 500.0;
      const double W = std::trunc(page.width() / s);
      const double a = kind == 1 ? 0.067 : 0.054;
      const double left = channels <= 2 ? a + 0.003 : 2 * a + 0.003;
      const double right = channels == 1 ? 0.797 : channels == 4 ? 1 - (2 * a + 0.183) : 1 - (a + 0.183);
      const double top = (450 * 0.14 + 50) * s, bottom = (450 * 0.86 + 50) * s;
      const int yMid = int((top + bottom) / 2 * k);
      const int xl = int(std::lround(W * left * s * k)), xr = int(std::lround(W * right * s * k));
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " channels " << channels);
      EXPECT_TRUE(DarkNear(img, xl, yMid + 7)) << "left edge " << xl;
      EXPECT_TRUE(DarkNear(img, xr, yMid + 7)) << "right edge " << xr;
      EXPECT_TRUE(DarkNear(img, int((xl + xr) / 2), int(top * k))) << "top edge";
      // The trace, between two vertical grid lines (0.55 of the width).
      const int xt = int(xl + 0.55 * (xr - xl));
      const double gh = bottom - top;
      const int yTrace = int(((top + bottom) / 2 + (kind == 4 ? -3 : 3) * gh / 16) * k);
      EXPECT_TRUE(DarkNear(img, xt, yTrace)) << "trace at " << yTrace;
      EXPECT_FALSE(DarkNear(img, xt, yTrace + 6)) << "below the trace";
      EXPECT_FALSE(DarkNear(img, xt, yTrace - 6)) << "above the trace";
    }
}

TEST(HardcopyPdf, PageWiderThanTheColumnBufferIsRefused) {
  EnsureQApp();
  TPrintSetup pr;
  pr.Resolution = 1200;
  pr.Layout.setPageSize(QPageSize(QPageSize::A2));  // 23.4 inches across in landscape: 28,000 pixels
  THardcopyDlg dlg(&pr);
  int notices = 0;
  dlg.OnPageTooLarge = [&notices] { ++notices; return true; };
  dlg.IsPdfPrinter = [] { return false; };
  dlg.PrintButtonClick();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  // PDF output is brought to a resolution that fits instead.
  dlg.IsPdfPrinter = [] { return true; };
  dlg.PrintButtonClick();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  QPageLayout landscape = pr.Layout;
  landscape.setOrientation(QPageLayout::Landscape);
  EXPECT_LE(landscape.fullRectPixels(pr.Resolution).width(), kMaxHardcopyPagePixels);
  EXPECT_EQ(FittingPdfResolution(600, 11.69), 600);
  EXPECT_EQ(FittingPdfResolution(1200, 23.39), 855);
}

// Printing to a file names the file on the dialog's printer line (it was
// blank after "Print to File (PDF)").
TEST(HardcopyPdf, AFileTargetIsNamedOnThePrinterLine) {
  EnsureQApp();
  TScratchDir dir;
  TPrintSetup pr;
  const QString file = QString::fromStdString(dir.Path() + "/page.pdf");
  pr.File = file.toStdString();
  THardcopyDlg dlg(&pr);
  dlg.ShowPrinter();
  EXPECT_EQ(dlg.PrinterLabel->text(), file + " on file:");
  EXPECT_EQ(dlg.DeterminePrinterPort(), -1);
}

TEST(HardcopyPreview, PaintBoxKeepsTheSheetAspect) {
  const double r2 = std::sqrt(2.0);
  // Wide window: height decides; tall narrow one: width minus 40 decides.
  EXPECT_EQ(TPreviewForm::PaintBoxRect(1200, 660), QRect(20, 40, int(std::lround(600 * r2)), 600));
  EXPECT_EQ(TPreviewForm::PaintBoxRect(340, 900), QRect(20, 40, 300, int(std::lround(300 / r2))));
  // Never smaller than the form's least client area.
  EXPECT_EQ(TPreviewForm::PaintBoxRect(10, 10), TPreviewForm::PaintBoxRect(282, 230));
}

TEST(HardcopyPage, EmptyCommentLabelAndNoDataDrawWithoutFault) {
  EnsureQApp();
  THardcopyFixture f;
  THardcopyView v = f.View(1, 2, 32768, 0);
  v.Memos.push_back({});  // a label without text
  v.MemoBoxWidth = 500;
  v.MemoBoxHeight = 300;
  v.Samples = {};
  QImage img(kHardcopyImageWidth[1], kHardcopyImageHeight[1], QImage::Format_RGB32);
  img.fill(Qt::white);
  DrawHardcopyOnImage(img, v, 1);
  EXPECT_EQ(img.size(), QSize(634, 483));
}

namespace {

TThdPrintout Thd(int rows, int cols) {
  TThdPrintout t;
  t.Title = QStringLiteral("Total Harmonic Distortion");
  t.MomentLabel = QStringLiteral("Measurement performed at: ");
  t.Channels = {{2, 1}};
  t.FreqLabels[1] = QStringLiteral("1.000 kHz");
  t.Cells.assign(size_t(rows) + 1, std::vector<QString>(size_t(cols)));
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c < cols; ++c) t.Cells[size_t(r)][size_t(c)] = QStringLiteral("r%1c%2").arg(r).arg(c);
  return t;
}

int PrintThd(const QString &pdf, QSizeF mm, const TThdPrintout &t) {
  QPdfWriter w(pdf);
  w.setPageSize(QPageSize(mm, QPageSize::Millimeter));
  w.setPageMargins(QMarginsF());
  QPainter p(&w);
  const int pages = DrawThdPrintout(w, p, t);
  p.end();
  return pages;
}

}  // namespace

TEST(ThdPrintout, PagesFoldingAndTinyPages) {
  EnsureQApp();
  TScratchDir dir;
  const QString pdf = QString::fromStdString(dir.Path() + "/thd.pdf");
  // A page too small for a row below the header: the table moves to a new
  // page and keeps at least one row per page instead of vanishing.
  EXPECT_GE(PrintThd(pdf, {100, 40}, Thd(5, 5)), 1);
  EXPECT_GE(PdfPages(pdf), 2);
  // A narrow table that does not fit is folded into two halves; a wide one is not.
  const int unfolded = PrintThd(pdf, {210, 297}, Thd(200, 5));
  const int folded = PrintThd(pdf, {210, 297}, Thd(200, 3));
  EXPECT_GT(unfolded, 1);
  EXPECT_EQ(folded, (unfolded + 1) / 2);
  EXPECT_EQ(PdfPages(pdf), folded);
  // Few rows: one page.
  EXPECT_EQ(PrintThd(pdf, {210, 297}, Thd(3, 5)), 1);
}

TEST(HardcopyPage, CjkTextKeepsToTheLinesTheLayoutGivesIt) {
  EnsureQApp();
  // On the smallest image, in a CJK font as in a Latin one: the cursor
  // panel's title stays above its rule, the legend above the footer.
  for (const char *font : {"Liberation Sans", "Noto Sans CJK JP"}) {
    THardcopyFixture f;
    THardcopyView v = f.View(1, 1, 32768, 0);
    f.setting.SetScopeCursorType(ctLargeCursors);
    v.SymbolsHardcopy = true;
    v.Texts.FontName = QString::fromLatin1(font);
    v.Texts.CursorTitle = QStringLiteral("カーソル値 チャンネル 1");
    v.CursorRows = {{QStringLiteral("時間 左"), QStringLiteral("1.000"), QStringLiteral("ms")}};
    v.Texts.Footer = QStringLiteral("クォレル エンジニアリング  KV520  バージョン 2.87");
    QImage img(kHardcopyImageWidth[1], kHardcopyImageHeight[1], QImage::Format_RGB32);
    img.fill(Qt::white);
    DrawHardcopyOnImage(img, v, 1);
    const THardcopyLayout l = BoxLayout(img.width(), img.height());
    const double s = l.UnitScale;
    auto R = [](double x) { return int(std::nearbyint(x)); };
    const int x0 = R(0.82 * l.Right * s), right = R(l.Right * s) - 3;
    const int yB = R(0.166 * l.Bottom * s + l.Top * s);
    const int yFooter = R((0.98 * l.Height + l.Top) * s);
    auto darkIn = [&](int y, int from, int to) {
      int n = 0;
      for (int x = from; x < to; ++x) n += qGray(img.pixel(x, y)) < 128;
      return n;
    };
    EXPECT_EQ(darkIn(yB + 1, x0 + 2, right), 0) << font << ": title below its rule";
    EXPECT_EQ(darkIn(yFooter - 1, 3, x0 - 2), 0) << font << ": legend into the footer";
    // Both texts are there.
    int title = 0, footer = 0;
    for (int y = yB - 8; y < yB; ++y) title += darkIn(y, x0 + 2, right);
    for (int y = yFooter; y < img.height() - 2; ++y) footer += darkIn(y, 3, x0 - 2);
    EXPECT_GT(title, 10) << font;
    EXPECT_GT(footer, 10) << font;
  }
}

// The cursor panel's rules end on the page frame, not at the image's edge,
// at every image size.
TEST(HardcopyPage, TheCursorPanelEndsAtThePageFrame) {
  EnsureQApp();
  for (int size = 1; size <= 3; ++size) {
    THardcopyFixture f;
    THardcopyView v = f.View(1, 1, 32768, 0);
    f.setting.SetScopeCursorType(ctLargeCursors);
    QImage img(kHardcopyImageWidth[size], kHardcopyImageHeight[size], QImage::Format_RGB32);
    img.fill(Qt::white);
    DrawHardcopyOnImage(img, v, size);
    const THardcopyLayout l = BoxLayout(img.width(), img.height());
    const double s = l.UnitScale;
    const int yA = int(std::nearbyint(0.14 * l.Bottom * s + l.Top * s)), frame = int(std::nearbyint(l.Right * s)) - 2;
    const int inside = int(std::nearbyint(0.9 * l.Right * s));
    EXPECT_LT(qGray(img.pixel(inside, yA)), 128) << size << ": the rule";
    EXPECT_LT(qGray(img.pixel(frame, yA)), 128) << size << ": the frame";
    EXPECT_EQ(qGray(img.pixel(frame + 1, yA)), 255) << size << ": past the frame";
  }
}

namespace {

// The smallest image of a page whose first default text line is `text` in
// `font`, with where that line starts.
QImage SmallPageWithFirstLine(const char *font, const QString &text, int &x0, int &y0) {
  THardcopyFixture f;
  THardcopyView v = f.View(1, 1, 32768, 0);
  v.Texts.FontName = QString::fromLatin1(font);
  v.Texts.DefaultTexts = {text, QString(), QString()};
  QImage img(kHardcopyImageWidth[1], kHardcopyImageHeight[1], QImage::Format_RGB32);
  img.fill(Qt::white);
  DrawHardcopyOnImage(img, v, 1);
  const THardcopyLayout l = BoxLayout(img.width(), img.height());
  x0 = int(std::nearbyint(0.01 * l.Right * l.UnitScale));
  y0 = int(std::nearbyint((0.01 * l.Height + l.Top) * l.UnitScale));
  return img;
}

}  // namespace

// On the smallest image a text carries as much ink as the screen's own
// smoothed rendering of it in the same face and size, within a third: thin
// strokes are not cut away (the "t" of "town" lost its bar) and dense CJK
// signs are not filled up into blocks.
TEST(HardcopyPage, SmallImageTextInksAsTheScreenDoes) {
  EnsureQApp();
  struct Case {
    const char *font;
    QString text;
  };
  const Case cases[] = {{"Liberation Sans", QStringLiteral("Company town")},
                        {"Liberation Sans", QStringLiteral("Частота Качание")},
                        {"Noto Sans CJK SC", QStringLiteral("测量 采样频率")},
                        {"Noto Sans CJK JP", QStringLiteral("測定 サンプル")}};
  // Ink of an image: the darkness of its pixels, summed.
  auto ink = [](const QImage &img, QRect r) {
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) sum += 255 - qGray(img.pixel(x, y));
    return sum;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.font) + " \"" + c.text.toStdString() + "\"");
    int x0 = 0, y0 = 0;
    const QImage page = SmallPageWithFirstLine(c.font, c.text, x0, y0);
    const double printed = ink(page, QRect(x0 - 2, y0 - 1, 200, 12));
    // The screen's rendering: the face at the page's 8 pixels, smoothed.
    QImage screen(220, 20, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
      QPainter p(&screen);
      QFont font(QString::fromLatin1(c.font));
      font.setPixelSize(8);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(4, 12, c.text);
    }
    const double shown = ink(screen, screen.rect());
    ASSERT_GT(shown, 0);
    EXPECT_NEAR(printed / shown, 1.0, 1.0 / 3) << "page " << printed << ", screen " << shown;
  }
}

// On the smallest image a line keeps the font's own advances: each space
// leaves a gap, no gap as wide opens inside a word, and a row of equal
// letters does not drift from where the advances put it. The page's first
// line of text is measured, in a Latin font and in the Japanese one.
TEST(HardcopyPage, SmallImageKeepsWordsAndSpaces) {
  EnsureQApp();
  struct Case {
    const char *font;
    QString text;
  };
  const Case cases[] = {{"Liberation Sans", QStringLiteral("Measurement 1 of 1")},
                        {"Liberation Sans", QStringLiteral("Sampling frequency 100.00kS/sec")},
                        {"Noto Sans CJK JP", QStringLiteral("測定 1 / 1")},
                        {"Noto Sans CJK JP", QStringLiteral("Company name")},
                        {"Noto Sans CJK JP", QStringLiteral("telephone number")},
                        {"Liberation Sans", QStringLiteral("nnnnnnnnnnnnnnnnnnnn")}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.font) + " \"" + c.text.toStdString() + "\"");
    int x0 = 0, y0 = 0;
    const QImage img = SmallPageWithFirstLine(c.font, c.text, x0, y0);
    // The advances the font's designer gave, at the page's 8 pixels.
    QFont font(QString::fromLatin1(c.font));
    font.setPixelSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF fm(font);
    auto at = [&](int chars) { return x0 + fm.horizontalAdvance(c.text.left(chars)); };
    // Ink per column in the line's band (a pixel half covered or more), and
    // the blank runs between inked columns.
    std::vector<bool> ink;
    for (int x = x0 - 2; x < x0 + 260; ++x) {
      bool any = false;
      for (int y = y0; y < y0 + 11; ++y) any |= qGray(img.pixel(x, y)) < 160;
      ink.push_back(any);
    }
    struct Run {
      int from, to;  // blank columns [from, to)
    };
    std::vector<Run> blanks;
    for (int i = 1; i < int(ink.size()); ++i) {
      if (!ink[size_t(i)] && ink[size_t(i - 1)]) blanks.push_back({x0 - 2 + i, x0 - 2 + i});
      if (!ink[size_t(i)] && !blanks.empty() && blanks.back().to == x0 - 2 + i) blanks.back().to = x0 - 2 + i + 1;
    }
    if (!blanks.empty() && !ink.back()) blanks.pop_back();  // after the last letter
    for (int i = 0; i < c.text.size(); ++i) {
      if (c.text[i] != QLatin1Char(' ')) continue;
      // The space's own advance holds a gap of at least one column.
      const double mid = (at(i) + at(i + 1)) / 2;
      bool gap = false;
      for (const Run &r : blanks) gap |= r.from <= mid + 1 && r.to >= mid;
      EXPECT_TRUE(gap) << "no gap at the space after \"" << c.text.left(i).toStdString() << "\"";
    }
    // Inside a word no gap is as wide as two columns.
    for (const Run &r : blanks) {
      if (r.to - r.from < 2) continue;
      bool atSpace = false;
      for (int i = 0; i < c.text.size(); ++i)
        if (c.text[i] == QLatin1Char(' ')) atSpace |= r.from <= at(i + 1) + 1 && r.to >= at(i) - 1;
      EXPECT_TRUE(atSpace) << "a gap of " << r.to - r.from << " columns inside a word at x " << r.from;
    }
    if (!c.text.contains(QLatin1Char(' '))) {
      // Twenty equal letters reach as far as twenty advances take them, give
      // or take a column: no drift from rounding each one.
      int first = -1, last = -1;
      for (int i = 0; i < int(ink.size()); ++i)
        if (ink[size_t(i)]) last = i, first = first < 0 ? i : first;
      const QRectF n = fm.boundingRect(QStringLiteral("n"));
      EXPECT_NEAR(last - first + 1, at(c.text.size() - 1) - at(0) + n.width(), 1.5);
    }
  }
}

namespace {

// Runs a tool to its end; false when it did not start or failed.
bool RunTool(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  return WaitForEnd(p) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool SameInk(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Pixels of `colour` in `shown` (inside `area`) that `printed` lacks within
// two pixels.
int MissingOnPaper(const QImage &shown, const QImage &printed, QRgb colour, QRect area, int *count = nullptr) {
  int missing = 0, n = 0;
  area &= shown.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!SameInk(shown.pixel(x, y), colour)) continue;
      ++n;
      bool found = false;
      for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx)
          found = printed.rect().contains(x + dx, y + dy) && SameInk(printed.pixel(x + dx, y + dy), colour);
      missing += !found;
    }
  if (count) *count = n;
  return missing;
}

}  // namespace

// The page as a PostScript queue prints it (its PDF turned into PostScript,
// then rendered, as a queue's filters do) shows every mark the preview shows:
// the nine traces' markers on the graticule and in the legend, the trigger
// mark and a comment label's slanting pointer line. Drawn as points of a thin
// pen, they were lost on the way.
TEST(HardcopyPdf, APostScriptQueuePrintsEveryMarkThePreviewShows) {
  EnsureQApp();
  TScratchDir dir;
  const int dpi = 150;
  THardcopyFixture f;
  THardcopyView v = f.View(1, 4, 32768, 0);
  // Each trace flat at a height of its own; the math trace is channels 1 and 2 added.
  const int level[9] = {3000, 9000, 18000, 26000, -6000, -12000, -18000, -26000};
  std::array<std::vector<uint16_t>, 5> refs;
  for (int c = 1; c <= 4; ++c) {
    f.samples[size_t(c)].assign(132001, uint16_t(32768 + level[c - 1]));
    refs[size_t(c)].assign(132001, uint16_t(32768 + level[c + 3]));
    v.RefData[size_t(c)] = refs[size_t(c)].data();
    f.setting.TraceActive[c + 4] = true;
  }
  f.setting.SetMathMode(mmCh1plusCh2);
  f.setting.SetTriggerKind(tkRising);
  v.TrigSymbols[1] = {true, 180, 200};
  v.GraphDisplayHeight = 400;
  // A comment label whose pointer line runs aslant.
  THardcopyMemo memo;
  memo.Lines = {QStringLiteral("note")};
  memo.ShapeLeft = 100;
  memo.ShapeTop = 40;
  memo.ShapeWidth = 40;
  memo.ShapeHeight = 20;
  memo.StartPoint = 3;
  memo.LineWidth = 90;
  memo.LineHeight = 70;
  memo.Pen = QColor(0x40, 0x40, 0xc0);
  v.Memos.push_back(memo);
  v.MemoBoxWidth = 500;
  v.MemoBoxHeight = 300;
  v.ColorHardcopy = v.SymbolsHardcopy = true;
  const QRgb colours[10] = {0, 0xff0000, 0x00a000, 0x0000ff, 0xa0a000, 0xff00ff, 0x00a0a0, 0x800000, 0x000080, 0xff8000};
  for (int n = 1; n <= 9; ++n) v.TraceColors[size_t(n)] = RgbToColor(colours[n]);

  // The page into the PDF the print service is given, and into the preview's image.
  const QString pdf = QString::fromStdString(dir / "page.pdf"), ps = QString::fromStdString(dir / "page.ps"),
                png = QString::fromStdString(dir / "page.png");
  QPdfWriter w(pdf);
  w.setResolution(dpi);
  w.setPageSize(QPageSize(QPageSize::A4));
  w.setPageOrientation(QPageLayout::Landscape);
  w.setPageMargins(QMarginsF());
  const QSize size = w.pageLayout().fullRectPixels(dpi).size();
  THardcopyLayout printed = PrinterLayout(size.width(), size.height(), dpi, dpi);
  printed.FontSize = 8;
  {
    QPainter p(&w);
    DrawHardcopy(p, printed, v);
  }
  QImage shown(size, QImage::Format_RGB32);
  shown.fill(Qt::white);
  shown.setDotsPerMeterX(std::lround(dpi / 0.0254));
  shown.setDotsPerMeterY(std::lround(dpi / 0.0254));
  THardcopyLayout preview = PrinterLayout(size.width(), size.height(), dpi, dpi);
  preview.FontSize = 8;
  {
    QPainter p(&shown);
    DrawHardcopy(p, preview, v);
  }
  ASSERT_TRUE(RunTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                             QStringLiteral("-sDEVICE=ps2write"), QStringLiteral("-o"), ps, pdf}))
      << "ghostscript (scripts/install-deps.sh installs it) did not turn the page into PostScript";
  ASSERT_TRUE(RunTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                             QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r") + QString::number(dpi), QStringLiteral("-o"), png, ps}));
  const QImage paper = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(paper.size(), size);

  // Every trace with its markers, on the graticule and in the legend.
  const QRect page(QPoint(0, 0), size);
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("trace " + std::to_string(n));
    int pixels = 0;
    EXPECT_EQ(MissingOnPaper(shown, paper, colours[n], page, &pixels), 0);
    // A flat trace is one row across the graticule; its markers are more.
    EXPECT_GT(pixels, preview.GraphWidth + 30 * 4);
  }
  int pointer = 0;
  EXPECT_EQ(MissingOnPaper(shown, paper, memo.Pen.rgb(), page, &pointer), 0) << "the comment label's pointer line";
  EXPECT_GT(pointer, 90) << "no pointer line in the preview";
  // The trigger mark, between channel 1's axis column and the graticule.
  const double s = preview.UnitScale;
  const QRect strip(QPoint(int(std::lround(preview.Right * (preview.TrigMarkFraction[1] - 0.002) * s)), preview.GraphTop + 2),
                    QPoint(int(std::lround(preview.Right * (preview.TrigMarkFraction[1] + 0.012) * s)), preview.GraphTop + preview.GraphHeight - 2));
  int black = 0;
  EXPECT_EQ(MissingOnPaper(shown, paper, qRgb(0, 0, 0), strip, &black), 0) << "the trigger mark";
  EXPECT_GT(black, 10) << "no trigger mark in the preview";
}
