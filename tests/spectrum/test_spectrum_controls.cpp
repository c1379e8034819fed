// Every entry of the spectrum window's menus, popups and tool buttons, with
// the measurement held and with a DFT shown: after each, the window's table
// (.FFT) and the traces on screen are the spectrum of the saved samples under
// the saved settings, computed afresh by an engine of their own.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestLocale.h"
#include "TestSupport.h"
#include "SpectrumWindowFixture.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "spectrum/SpectrumView.h"
#include "spectrum/ui/FFTWindowDlg.h"

namespace {

// One control to try: its name and what a user's click does.
struct TEntry {
  std::string Name;
  std::function<void()> Run;
};

// The saved set read back: samples of channels 1..4 and references 1..4.
struct TSavedSet {
  TSettings Measured, References;
  std::array<std::vector<uint16_t>, 9> Samples;
};

// The table's rows: line number, frequency, one value per signal column.
struct TTableRow {
  int Line = 0;
  double Frequency = 0;
  std::vector<double> Values;
};

std::vector<TTableRow> ParseTable(const std::string &text, std::vector<std::string> &columns) {
  std::vector<TTableRow> rows;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (++n == 2) {
      // ";   | Frequency: Hz |     Ch1: V |    Ch2: dB |"
      std::stringstream cells(line);
      std::string cell;
      int k = 0;
      while (std::getline(cells, cell, '|'))
        if (++k >= 3) {
          const size_t a = cell.find_first_not_of(' ');
          if (a != std::string::npos) columns.push_back(cell.substr(a));
        }
    }
    if (line.empty() || line[0] == ';') continue;
    TTableRow r;
    std::stringstream cells(line);
    std::string cell;
    int k = 0;
    while (std::getline(cells, cell, ',')) {
      if (cell.find_first_not_of(' ') == std::string::npos) continue;
      const double v = CNumber(cell);
      if (k == 0)
        r.Line = static_cast<int>(v);
      else if (k == 1)
        r.Frequency = v;
      else
        r.Values.push_back(v);
      ++k;
    }
    rows.push_back(r);
  }
  return rows;
}

void ReadSet(const std::string &dat, TSavedSet &set) {
  EXPECT_TRUE(set.Measured.LoadFromFile(dat.substr(0, dat.size() - 3) + "GEG", 15));
  EXPECT_TRUE(set.References.LoadFromFile(dat.substr(0, dat.size() - 3) + "REF", 15));
  const std::string bytes = ReadWholeFile(dat);
  const size_t n = static_cast<size_t>(set.Measured.lRecordLength());
  for (auto &s : set.Samples) s.assign(132001, 0x8000);
  if (bytes.size() != 12 + 16 * n) {
    ADD_FAILURE() << dat << " holds " << bytes.size() << " bytes for " << n << " samples";
    return;
  }
  const auto word = [&](size_t w) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * w]) |
                                 static_cast<unsigned char>(bytes[2 * w + 1]) << 8);
  };
  // Behind the tag, per sample: channels 1..4, then references 1..4.
  for (size_t i = 0; i < n; ++i)
    for (int k = 1; k <= 8; ++k) set.Samples[static_cast<size_t>(k)][i] = word(6 + 8 * i + static_cast<size_t>(k - 1));
}

// The display rules, from their definitions: what a signal shows at each of
// L positions, given its lines in display form (dB or linear) and the lines
// it has (own), on the axis type, with or without the harmonics isolated.
struct TDisplayRule {
  int32_t Lines = 0;
  double Spacing = 0;   // Hz between lines
  double Fs = 0;        // the record's sample frequency
  int32_t Floor = 0;    // dB display of nothing
  TSpectrumAxisType Axis = atLinear;
  bool Isolate = false;
};

// Value of position p (0-based) of a line array in display form; lines past
// the signal's own count hold nothing.
int32_t At(const std::vector<int32_t> &v, int32_t p, int32_t own, bool db, int32_t floor) {
  if (p < 0) p = 0;
  if (p > own) return db ? floor : 0;
  return v[static_cast<size_t>(p)];
}

// A signal's own lines (own of them, spacing apart) on the L lines on
// screen (shown apart): each screen line takes the largest of the lines
// whose frequency lies nearest to it; a screen line none lies nearest to,
// below the signal's last line, the straight line between the two lines
// around it; beyond it nothing.
std::vector<int32_t> Placed(const std::vector<int32_t> &v, int32_t own, double spacing, int32_t L, double shown, bool db,
                            int32_t floor) {
  std::vector<int32_t> out(static_cast<size_t>(L) + 1, db ? floor : 0);
  if (spacing == shown && own >= L) {
    std::copy_n(v.begin(), L, out.begin());
  } else if (own >= 1 && spacing > 0) {
    std::vector<bool> taken(static_cast<size_t>(L), false);
    for (int32_t j = 0; j < own; ++j) {
      const double at = std::nearbyint(j * spacing / shown);
      if (at >= L) continue;
      const auto i = static_cast<size_t>(at);
      out[i] = taken[i] ? std::max(out[i], v[static_cast<size_t>(j)]) : v[static_cast<size_t>(j)];
      taken[i] = true;
    }
    for (int32_t i = 0; i < L; ++i) {
      const double f = i * shown;
      if (taken[static_cast<size_t>(i)] || f > (own - 1) * spacing) continue;
      const auto j = static_cast<int32_t>(f / spacing);
      const double a = v[static_cast<size_t>(j)], b = v[static_cast<size_t>(j + 1)];
      out[static_cast<size_t>(i)] = static_cast<int32_t>(std::nearbyint(a + (f / spacing - j) * (b - a)));
    }
  }
  out[static_cast<size_t>(L)] = out[static_cast<size_t>(L - 1)];
  return out;
}

// Fundamental and harmonics found on the linear lines, each shown at its own
// line with the largest display value within two lines of its place.
std::vector<int32_t> Isolated(const std::vector<int32_t> &lin, const std::vector<int32_t> &shown, int32_t L,
                              int32_t own, bool db, int32_t floor) {
  std::vector<int32_t> out(static_cast<size_t>(L) + 1, db ? floor : 0);
  const auto linAt = [&](int32_t pos) { return At(lin, pos - 1, own, false, 0); };
  int32_t best = 2, value = linAt(1);
  for (int32_t n = 3; n <= L; ++n)
    if (linAt(n) > value) {
      best = n;
      value = linAt(n);
    }
  std::vector<int32_t> positions{best};
  const int32_t centre = 9 * (best - 1);
  int32_t p9 = centre + 1;
  if (std::max(centre - 4, 1) <= std::min(centre + 4, L)) {
    p9 = std::max(centre - 4, 1);
    for (int32_t p = p9 + 1; p <= std::min(centre + 4, L); ++p)
      if (linAt(p) > linAt(p9)) p9 = p;
  }
  const double s = (p9 - best) / 8.0;
  std::vector<std::pair<int32_t, bool>> list{{best, false}};
  if (value != 0 && best >= 5) {
    double w = best + s;
    int n = 2;
    do {
      list.push_back({static_cast<int32_t>(std::nearbyint(w)), true});
      ++n;
      w += s;
    } while (!(std::nearbyint(w) > L || n > 100));
  }
  for (auto [q, window] : list) {
    if (q < 2 || q > L) continue;
    int32_t v = window ? (db ? floor : 0) : At(shown, q - 1, own, db, floor);
    if (window)
      for (int32_t p = std::max(q - 2, 1); p <= std::min(q + 2, L); ++p) v = std::max(v, At(shown, p - 1, own, db, floor));
    out[static_cast<size_t>(q - 1)] = v;
  }
  return out;
}

// Positions of the log axis: position j shows the lines from the group's
// start to round(L^(j/L)) − 1; in dB form neighbouring groups share a line.
std::vector<int32_t> LogAxis(const std::vector<int32_t> &src, int32_t L, bool db, int32_t floor) {
  std::vector<int32_t> out(static_cast<size_t>(L) + 1, 0);
  int32_t prev = 1;
  for (int32_t j = 1; j <= L; ++j) {
    const int32_t b = static_cast<int32_t>(std::nearbyint(std::exp(static_cast<double>(j) / L * std::log(double(L)))));
    const int32_t last = b > prev ? b - 1 : b;
    int32_t v = db ? floor : 0;
    for (int32_t i = b > prev ? prev : b; i <= std::min(last, L); ++i) v = std::max(v, src[static_cast<size_t>(i)]);
    out[static_cast<size_t>(j - 1)] = v;
    prev = db ? last : b;
  }
  out[static_cast<size_t>(L)] = out[static_cast<size_t>(L - 1)];
  return out;
}

// Octave (10) or third-octave (31) bars: each band's largest line over a
// tenth (a 31st) of the axis; nothing when the record cannot give them.
std::vector<int32_t> Bands(const std::vector<int32_t> &src, const TDisplayRule &r, bool db) {
  const bool third = r.Axis == atThirdOctaves;
  const int count = third ? 31 : 10;
  std::vector<int32_t> out(static_cast<size_t>(r.Lines) + 1, db ? r.Floor : 0);
  const bool possible = r.Fs >= 35919 && r.Fs <= (third ? 58000 : 57018) && r.Lines >= (third ? 4096 : 1024);
  if (!possible) return out;
  const double edge = third ? std::pow(2.0, 1.0 / 6) : std::sqrt(2.0);
  for (int i = 1; i <= count; ++i) {
    const double centre = third ? 19.686266406 * std::pow(2.0, (i - 1) / 3.0) : 31.25 * std::pow(2.0, i - 1);
    const int32_t first = std::clamp<int32_t>(static_cast<int32_t>(std::nearbyint(centre / edge / r.Spacing + 0.5)), 1, r.Lines);
    const int32_t last = std::clamp<int32_t>(static_cast<int32_t>(std::nearbyint(centre * edge / r.Spacing + 0.5)), 1, r.Lines);
    int32_t v = db ? -65535 : 0;
    for (int32_t n = first; n <= last; ++n) v = std::max(v, src[static_cast<size_t>(n - 1)]);
    const auto from = static_cast<int32_t>(std::nearbyint(double(i - 1) * r.Lines / count));
    const auto to = static_cast<int32_t>(std::nearbyint(double(i) * r.Lines / count));
    for (int32_t p = std::max(from, 1); p <= to; ++p) out[static_cast<size_t>(p - 1)] = v;
  }
  out[static_cast<size_t>(r.Lines)] = out[static_cast<size_t>(r.Lines - 1)];
  return out;
}

double Frequency(const TDisplayRule &r, int i) {
  const double L = r.Lines;
  switch (r.Axis) {
    case atLogarithmic: return std::exp(std::log(L) * i / L) * r.Spacing;
    case atOctaves: return 31.25 / std::sqrt(2.0) * std::pow(2.0, 10.0 * (i - 1) / L);
    case atThirdOctaves: return 19.686266406 / std::pow(2.0, 1.0 / 6) * std::pow(2.0, 31.0 * (i - 1) / L / 3);
    default: return (i - 1) * r.Spacing;
  }
}

class SpectrumControlsTest : public SpectrumWindowTest {
 protected:
  TScratchDir dir;
  int saves = 0;
  bool saving = false;
  std::string saveName;
  QTimer closer;
  int windowChoice = 0;
  // The settings and engine of the recomputation.
  TSettings calc;
  std::unique_ptr<TFFTEngine> oracle = std::make_unique<TFFTEngine>(calc, calc);

  void SetUp() override {
    // A sine with little distortion on channel 1, a square with its odd
    // harmonics on channel 2: their whole periods differ.
    setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,noise=0.002", 1);
    setenv("TRAVUNE_SIM_CH2", "shape=square,freq=700,ampl=0.3,noise=0.002", 1);
    SpectrumWindowTest::SetUp();
  }
  void TearDown() override {
    closer.stop();
    SpectrumWindowTest::TearDown();
  }

  TSettings &S() { return *main->Setting; }

  // Two channels on fixed ranges, 16384 samples at the band axes' rate, held.
  void Prepare() {
    Start();
    main->ChooseFile = [this](const QString &, const std::string &, const QString &, const QString &, bool save) {
      return save && saving ? saveName : std::string();
    };
    // Dialogs a control opens are answered at once: the window dialog picks
    // the next window and continues, every other one is cancelled.
    QObject::connect(&closer, &QTimer::timeout, [this] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w) return;
      if (auto *d = qobject_cast<TFFTWindowDlg *>(w)) {
        windowChoice = (windowChoice + 3) % 8;
        const auto radios = d->findChildren<QRadioButton *>();
        if (windowChoice < radios.size()) radios[windowChoice]->click();
        d->accept();
      } else if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
      else
        w->close();
    });
    closer.start(5);
    main->asApplicationSetting->SetDataFileType(ftBinary);
    S().ftDataFileType = ftBinary;
    S().SetMeasureMode(mCh12);
    BaseAcquisition();
    ASSERT_GT(Pump(2), 0);
    S().SetAcquisitionMode(amHold);
    QCoreApplication::processEvents();
  }

  // The acquisition of every new record the test takes: one record alone
  // makes the spectrum (no averaging, no maximum hold over records).
  void BaseAcquisition() {
    S().SetFFTMaxValues(false);
    S().SetFFTAveragingNumber(0);
    spectrum->AveragingButton->SetDown(false);
    S().SetMeasureMode(S().TraceActive[1] || S().TraceActive[2] ? S().mMeasureMode() : mCh12);
    for (int c = 1; c <= 2; ++c) {
      S().SetAutoRanging(c, false);
      S().SetSensitivity(c, 0.8L);
    }
    S().SetSampleFrequency(45254);
    S().HoldNotification();
    S().SetRecordLength(16384);
    S().SetPostSamples(16384);
    S().ReleaseNotification();
  }

  // A held record (and a DFT shown) again when a control left it, or left
  // the DFT on where none is wanted, or a control before went wrong (its
  // fault is not carried on): a new record at the base acquisition.
  void Settle(bool dft, bool fresh = false) {
    if (!spectrum->isVisible()) {
      main->SpectrumButton->setChecked(true);
      main->SpectrumButtonClick();
      WaitFor([this] { return spectrum->isVisible(); });
    }
    if (fresh || S().amAcquisitionMode() != amHold || (!dft && S().bDFTMode)) {
      BaseAcquisition();
      S().SetAcquisitionMode(amContinuous);
      Pump(1);
      S().SetAcquisitionMode(amHold);
    }
    if (dft && !S().bDFTMode && spectrum->DFTButton->Enabled()) spectrum->DFTButtonClick();
    QCoreApplication::processEvents();
  }

  std::string Save() {
    // Binary sets, whatever a control chose for the next ones.
    main->asApplicationSetting->SetDataFileType(ftBinary);
    S().ftDataFileType = ftBinary;
    saveName = dir / ("set" + std::to_string(++saves) + ".DAT");
    saving = true;
    spectrum->SaveWavButtonClick();
    saving = false;
    QCoreApplication::processEvents();
    return saveName;
  }

  // Empty when the table and the traces are the spectrum of the saved set;
  // else the first difference.
  std::string Check(const std::string &dat, bool dft) {
    const std::string table = ReadWholeFile(dat.substr(0, dat.size() - 3) + "FFT");
    if (table.empty()) return "no table";
    TSavedSet set;
    ReadSet(dat, set);
    const TSettings &g = set.Measured;
    const TKV520 &hw = *main->Hardware;

    // The line spectra of the saved samples, from an engine of their own.
    g.CopyTo(calc);
    calc.SetAcquisitionMode(amHold);
    calc.SetSpectrumHorAxisType(atLinear);
    calc.SetIsolateHarmonics(false);
    calc.SetDFTMode(false);
    TFFTEngine &e = *oracle;
    for (int k = 1; k <= 8; ++k) e.Sources.Samples[k] = set.Samples[static_cast<size_t>(k)].data();
    e.Sources.nChannels = hw.nChannels;
    e.Sources.lMaxRecordLength = hw.lMaxRecordLength;
    e.Sources.nAdcResolution = hw.nAdcResolution;
    e.Sources.bRealisticLogRange = main->asApplicationSetting->bRealisticLogRange();
    // Each reference's own record, as its settings name it.
    const TSettings &refs = set.References;
    for (int ref = 1; ref <= 4; ++ref)
      e.Sources.References[ref] = {refs.lPreSamples(), refs.lRecordLength(), static_cast<double>(refs.rSampleFrequency())};
    const bool replace = ReplaceSpectrumValues;
    const int32_t count = FFTAverageCount;
    ReplaceSpectrumValues = true;
    FFTAverageCount = 0;
    e.RecalcFFTLength();
    int mask = 0;
    for (int k = 1; k <= 8; ++k)
      if (g.TraceActive[k] && (k <= 2 || (k >= 5 && k <= 6))) mask |= 1 << (k - 1);
    TDisplayRule r;
    r.Fs = static_cast<double>(g.rSampleFrequency());
    r.Floor = e.DBFloor();
    r.Axis = g.atSpectrumHorAxisType();
    // Not in the saved settings: as the window shows it.
    r.Isolate = S().bIsolateHarmonics();
    r.Lines = e.FFTLength / 2;
    r.Spacing = r.Fs / e.FFTLength;
    if (dft) {
      e.RunDFT(nullptr);
      // The lines on screen are those of the first channel with a whole
      // period (each channel over its own).
      for (int c = 2; c >= 1; --c)
        if ((mask & (1 << (c - 1))) && e.TransformLength[c] > 0) {
          r.Lines = e.TransformLength[c] / 2;
          r.Spacing = r.Fs / e.TransformLength[c];
        }
    } else {
      e.CalculateSpectra(mask);
    }
    ReplaceSpectrumValues = replace;
    FFTAverageCount = count;

    std::vector<std::string> columns;
    const std::vector<TTableRow> rows = ParseTable(table, columns);
    std::vector<int> listed;
    for (int k = 1; k <= 8; ++k)
      if (g.TraceActive[k]) listed.push_back(k);
    if (columns.size() != listed.size()) return "the table has " + std::to_string(columns.size()) + " signal columns";
    if (static_cast<int32_t>(rows.size()) != r.Lines)
      return "the table has " + std::to_string(rows.size()) + " lines for " + std::to_string(r.Lines);
    std::ostringstream why;
    for (size_t col = 0; col < listed.size(); ++col) {
      const int k = listed[col];
      const int c = k <= 4 ? k : k - 4;
      const bool db = g.GetAxisType(c) == atLog;
      const long double range = k <= 4 ? g.GetSensitivity(c) : set.References.GetSensitivity(c);
      const int32_t L = r.Lines, n = L;
      // The signal's own lines at their own frequencies on the lines on
      // screen, in display form, then the stage of the axis.
      const double spacing = e.TransformLength[k] > 0 ? e.LineRate[k] / e.TransformLength[k] : 0;
      const std::vector<int32_t> lin = Placed(e.SpectrumLinear[k], e.LineCount[k], spacing, L, r.Spacing, false, r.Floor);
      const std::vector<int32_t> shown =
          db ? Placed(e.SpectrumDB[k], e.LineCount[k], spacing, L, r.Spacing, true, r.Floor) : lin;
      const bool isolated = r.Isolate && (k <= 4 || r.Axis != atLinear);
      std::vector<int32_t> src = shown;
      if (isolated) {
        src = Isolated(lin, shown, L, n, db, r.Floor);
        src[static_cast<size_t>(L)] = src[static_cast<size_t>(L - 1)];
      }
      std::vector<int32_t> display = r.Axis == atLinear        ? src
                                     : r.Axis == atLogarithmic ? LogAxis(src, L, db, r.Floor)
                                                               : Bands(src, r, db);
      const bool dbForm = r.Axis != atLinear || isolated;
      for (int32_t i = 1; i <= L; ++i) {
        const TTableRow &row = rows[static_cast<size_t>(i - 1)];
        const double f = Frequency(r, i);
        if (col == 0 && (row.Line != i || std::fabs(row.Frequency - f) > 2e-6 + 1e-12 * f))
          return "line " + std::to_string(i) + " at " + std::to_string(row.Frequency) + " Hz, not " + std::to_string(f);
        // Volts, or dBV of the dB display value drawn; a line of no
        // amplitude at all is -1000 dBV on every axis (at the full range's
        // floor only no amplitude is drawn). A position of the logarithmic
        // axis stands for the lines since the one before it, a band's for
        // the line at its centre.
        const auto x = static_cast<size_t>(i - 1);
        const auto silent = [&] {
          if (!dbForm || r.Axis == atLinear) return lin[x] <= 0;
          const double to = Frequency(r, i) / r.Spacing;
          const double from = r.Axis == atLogarithmic && i > 1 ? Frequency(r, i - 1) / r.Spacing : to;
          for (int32_t j = std::max(0, int32_t(std::floor(from))); j <= std::min(L, int32_t(std::ceil(to))); ++j)
            if (lin[size_t(j)] > 0) return false;
          return true;
        };
        double v;
        if (!db)
          v = static_cast<double>(display[x] * range / 65535);
        else if (display[x] <= r.Floor && (dbForm && !e.Sources.bRealisticLogRange || silent()))
          v = -1000;
        else
          v = 20 * std::log10(static_cast<double>(range)) + (display[x] - 65536) * 10.0 / 16384;
        if (std::fabs(row.Values[col] - v) > 2e-6 + 1e-9 * std::fabs(v)) {
          why << columns[col] << " line " << i << ": " << row.Values[col] << " in the table, " << v
              << " from the samples";
          return why.str();
        }
      }
      // On screen: the channel's trace is this display array in volts of
      // the record, on the axis now set.
      if (k <= 4) {
        const std::string drawn = CheckTrace(k, display, range);
        if (!drawn.empty()) return columns[col] + " on screen: " + drawn;
      }
    }
    if (std::fabs(static_cast<double>(spectrum->LineSpacing()) - r.Spacing) > 1e-9 * r.Spacing)
      return "the axis has lines " + std::to_string(static_cast<double>(spectrum->LineSpacing())) + " Hz apart, not " +
             std::to_string(r.Spacing);
    return {};
  }

  // The trace's points are the columns of the display array on the vertical
  // axis of the record's range, with the live view carried over to it.
  std::string CheckTrace(int c, const std::vector<int32_t> &display, long double recordRange) {
    TGraphDisplay *plot = spectrum->Display->GraphDisplay;
    const TSettings &s = S();
    TSpectrumColumnMap map;
    map.Lines = static_cast<int32_t>(display.size()) - 1;
    map.Width = plot->Width();
    map.Height = plot->Height();
    map.HorGain = s.rSpectrumHorGain();
    map.HorOffset = s.lSpectrumHorOffset();
    map.Interpolate = main->asApplicationSetting->itSpectrumInterpolation() != itStep;
    const TSpectrumTraceScale scale = SpectrumTraceScale(map.Height, s.GetSpectrumGain(c), spectrum->TraceOffsets[c], recordRange);
    std::vector<int32_t> expect;
    FillSpectrumColumns(map, display, scale, expect);
    // The columns drawn: all but the last one stored.
    const auto &points = plot->TracePoints[c];
    const size_t drawn = 2 * static_cast<size_t>(std::max(map.Width - 3, 0));
    for (size_t i = 0; i < drawn && i < expect.size() && i < points.size(); ++i)
      if (std::abs(points[i] - expect[i]) > 1) {
        return "column " + std::to_string(i / 2 + 1) + " at row " + std::to_string(points[i]) + ", not " +
               std::to_string(expect[i]);
      }
    return {};
  }

  static QString Caption(const QAction *a) { return a->text().section('\t', 0, 0).remove('&'); }

  // The action at a path of captions below a menu, each menu opened on the
  // way (the menus are made again when they change: found afresh each time).
  static QAction *Find(QMenu *menu, const QStringList &path) {
    QAction *found = nullptr;
    for (const QString &step : path) {
      if (!menu) return nullptr;
      emit menu->aboutToShow();
      found = nullptr;
      for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible() && Caption(a) == step) found = a;
      if (!found) return nullptr;
      menu = found->menu();
    }
    return found;
  }

  // Every leaf of a menu, named by its path.
  void Leaves(const std::function<QMenu *()> &root, const std::string &name, QMenu *menu, const QStringList &path,
              std::vector<TEntry> &out) {
    if (!menu) return;
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QStringList here = path + QStringList{Caption(a)};
      if (QMenu *sub = a->menu()) {
        Leaves(root, name, sub, here, out);
        continue;
      }
      out.push_back({name + " > " + here.join(" > ").toStdString(), [root, here] {
                       QAction *act = Find(root(), here);
                       if (act && act->isEnabled()) act->trigger();
                     }});
    }
  }

  QMenu *BarMenu(const QString &title) const {
    for (QAction *top : spectrum->MainMenu->actions())
      if (top->menu() && Caption(top) == title) return top->menu();
    return nullptr;
  }

  std::vector<TEntry> Entries() {
    std::vector<TEntry> out;
    for (QAction *top : spectrum->MainMenu->actions())
      if (top->isVisible() && top->menu()) {
        const QString title = Caption(top);
        Leaves([this, title] { return BarMenu(title); }, title.toStdString(), top->menu(), {}, out);
      }
    const std::pair<const char *, std::function<QMenu *()>> popups[] = {
        {"W popup", [this] { return spectrum->WindowMenu; }},
        {"frequency axis popup", [this] { return spectrum->HorizontalPopup; }},
        {"vertical axis popup", [this] { return spectrum->VertPopup; }},
        {"THD popup", [this] { return spectrum->THDPopup; }},
        {"averaging popup", [this] { return spectrum->AveragePopup; }},
        {"Ch1 view popup", [this] { return spectrum->FullViewBtns[1]->PopupMenu(); }},
        {"Ch2 view popup", [this] { return spectrum->FullViewBtns[2]->PopupMenu(); }},
        {"zoom popup", [this] { return spectrum->ZoomButton->PopupMenu(); }},
        {"comment popup", [this] { return spectrum->CommentButton->PopupMenu(); }}};
    for (const auto &[name, root] : popups) Leaves(root, name, root(), {}, out);
    for (TOwnSpeedButton *b : spectrum->ButtonBar->findChildren<TOwnSpeedButton *>()) {
      if (b->isHidden()) continue;
      out.push_back({"button " + b->objectName().toStdString(), [b] {
                       if (b->isEnabled()) b->click();
                     }});
    }
    // Left out: what leaves the window or the program, prints or asks for
    // help; the file commands are answered with no file.
    std::erase_if(out, [](const TEntry &e) {
      for (const char *skip : {"Exit", "Print", "Help", "Contents", "About", "PrintButton", "Language", "Close"})
        if (e.Name.find(skip) != std::string::npos) return true;
      return false;
    });
    return out;
  }
};

TEST_F(SpectrumControlsTest, EveryControlHeldOrWithADFTShowsAndSavesTheSpectrumOfTheSamples) {
  Prepare();
  std::vector<std::string> failures;
  for (bool dft : {false, true}) {
    const std::vector<TEntry> entries = Entries();
    bool wrong = false;
    for (const TEntry &entry : entries) {
      Settle(dft, wrong);
      entry.Run();
      QCoreApplication::processEvents();
      Settle(dft);
      const std::string saved = Save();
      const std::string why = Check(saved, S().bDFTMode);
      for (const char *ext : {"DAT", "GEG", "REF", "FFT"}) std::filesystem::remove(saved.substr(0, saved.size() - 3) + ext);
      wrong = !why.empty();
      if (wrong) failures.push_back(std::string(dft ? "DFT: " : "held: ") + entry.Name + ": " + why);
    }
  }
  std::string all;
  for (const std::string &f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " controls:\n" << all;
}

}  // namespace
