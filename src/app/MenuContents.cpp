/*
 * Turns one source of instrument limits, settings and language texts into the value and caption
 * tables of the menus. A single call of FillTables works through the tables in turn, mostly values
 * first and then the captions formatted from them. The captions embed the record length, rate,
 * mode and language of that moment, so a change in any of these shows only after another call.
 */
#include "app/MenuContents.h"

#include <cmath>

#include "shared/Global.h"

namespace {

std::string IntText(Extended v) { return std::to_string(static_cast<long long>(Round(v))); }

}  // namespace

std::string SIText(Extended value) {
  int32_t exponent = 0;
  return FormatWithSIPrefix(value, 2, exponent);
}

int TMenuContents::FillTables(const TMenuContentSource &s) {
  // Without a text callback the unit texts are empty and the captions keep their numbers.
  auto app = [&](size_t o) { return s.AppText ? s.AppText(o) : std::string(); };
  auto menu = [&](size_t o) { return s.MenuText ? s.MenuText(o) : std::string(); };

  // Sample frequencies: the fixed top frequencies, then decade by decade
  // down to 25 Hz.
  const int n = s.nFixedSampleFreqs;
  for (int i = 0; i < n && i < 25; ++i) SampleFreqContents[i].Value = s.GetFixedSampleFrequency(i + 1);
  // Starts at 3 or later because each entry is a tenth of the one three places before: 50, 25 and
  // 10 MHz continue as 5, 2.5 and 1 MHz.
  for (int i = n < 3 ? 3 : n; i <= 24; ++i) {
    Extended v = SampleFreqContents[i - 3].Value / 10;
    if (v >= 25) SampleFreqContents[i].Value = v;
  }
  int freqCount = -1;
  for (int i = 0; i <= 24; ++i) {
    TMenuItemContent &e = SampleFreqContents[i];
    if (e.Value != 0) {
      // Simple mode shows the time of one of ten divisions: 10000 samples at 1 MHz last 10 ms, so
      // 1 ms per division.
      if (s.bSimpleMode)
        e.Caption = SIText(s.lRecordLength / e.Value / 10) + app(6517) + "/div";
      else
        e.Caption = SIText(e.Value) + app(6982) + "\t" + "max " + SIText(s.lRecordLength / e.Value) + app(6517);
    }
    // Ends as the position of the last entry above 500, or -1 if there is none; slower rates are
    // filled in but not counted.
    if (e.Value > 500) freqCount = i + 1;
  }

  // Record lengths: the maximum, then the 1-2-5 steps below it.
  {
    // Splits the maximum into leading digit and power of ten: 32768 gives 3 and 10000, so 20000,
    // 10000 and 5000 follow it, then their tenths down to 50.
    Extended d = s.lMaxRecordLength;
    Extended m = 1;
    while (d >= 10) {
      d /= 10;
      m *= 10;
    }
    const int k = static_cast<int>(Trunc(d));
    Extended f[3];
    if (k <= 1) {
      f[0] = 1; f[1] = 0.5L; f[2] = 0.2L;
    } else if (k <= 4) {
      f[0] = 2; f[1] = 1; f[2] = 0.5L;
    } else {
      f[0] = 5; f[1] = 2; f[2] = 1;
    }
    RecordLengthContents[0].Value = s.lMaxRecordLength;
    for (int i = 1; i <= 3; ++i) RecordLengthContents[i].Value = Round(m * f[i - 1]);
    for (int i = 4; i <= 15; ++i) {
      Extended v = RecordLengthContents[i - 3].Value / 10;
      if (v >= 50) RecordLengthContents[i].Value = v;
    }
    for (int i = 0; i <= 15; ++i) RecordLengthContents[i].Caption = IntText(RecordLengthContents[i].Value) + app(7013);
  }
  TransRecordLengthContents = RecordLengthContents;

  // Spectrum lengths: powers of two from the nearest one to the maximum
  // down to 64.
  {
    // The zero test keeps Log2 away from 0; the loop then stops at once and the whole table
    // becomes zero.
    Extended v = s.lMaxRecordLength > 0 ? Power2(static_cast<double>(Round(Log2(s.lMaxRecordLength)))) : 0;
    int i = 0;
    for (; i <= 15; ++i) {
      SpectrumLengthContents[i].Value = v;
      if (v <= 64) break;
      v /= 2;
    }
    // Steps past the entry that ended the halving, so 64 stays and longer lists from an earlier
    // call are cleared.
    for (++i; i <= 15; ++i) SpectrumLengthContents[i].Value = 0;
    for (i = 0; i <= 15; ++i)
      SpectrumLengthContents[i].Caption = IntText(SpectrumLengthContents[i].Value / 2) + app(7106);
  }

  // Input ranges, most sensitive first.
  for (int i = 1; i <= s.nRanges && i <= 16; ++i) SensitivityContents[i - 1].Value = s.GetSensitivityRange(i);
  for (int i = 0; i <= 14; ++i) SensitivityContents[i].Caption = SIText(SensitivityContents[i].Value) + menu(2915);

  // Pre-trigger positions by the kind in use.
  static const Extended quarters[5] = {0, 0.25L, 0.5L, 0.75L, 1};
  // For 10000 samples at 1 MHz the second entry is 2.5 ms, 25 percent or 2500 samples.
  switch (s.ptPreTrigKind) {
    case ptTime:
      for (int i = 0; i < 5; ++i)
        PreTrigContents[i].Value = s.rSampleFrequency != 0 ? s.lRecordLength / s.rSampleFrequency * quarters[i] : 0;
      for (auto &e : PreTrigContents) e.Caption = SIText(e.Value) + app(6517);
      break;
    case ptPercentage:
      for (int i = 0; i < 5; ++i) PreTrigContents[i].Value = 100 * quarters[i];
      for (auto &e : PreTrigContents) e.Caption = FormatFixed(e.Value, 0) + app(5237);
      break;
    default:
      for (int i = 0; i < 5; ++i) PreTrigContents[i].Value = s.lRecordLength * quarters[i];
      for (auto &e : PreTrigContents) e.Caption = FormatFixed(e.Value, 0) + app(7013);
      break;
  }

  // Units.
  for (int i = 0; i <= 11; ++i) {
    // Symbols lie 4 apart and captions 36 apart in their records, so entry 2 reads 6477 and 2987.
    UnitsContents[i].UnitSymbol.assign(app(6469 + 4 * i));
    UnitsContents[i].Caption = menu(2915 + 36 * i);
  }
  UnitsContents[12].UnitSymbol.assign("");
  UnitsContents[12].Caption = app(11389);

  // Mouse steps per division.
  static const int sens[6] = {4, 8, 16, 32, 64, 100};
  for (int i = 0; i < 6; ++i) {
    // The value stays in steps while the caption shows a quarter of it: 4 reads 1, 100 reads 25.
    MouseSensContents[i].Value = sens[i];
    MouseSensContents[i].Caption = IntText(Extended(sens[i]) / 4) + menu(3470);
  }

  // Envelope counts.
  for (int i = 0; i < 8; ++i) {
    EnvelopeNumberContents[i].Value = 2 << i;
    EnvelopeNumberContents[i].Caption = std::to_string(2 << i);
  }
  EnvelopeNumberContents[8] = {-1, menu(662)};
  EnvelopeNumberContents[9] = {0, menu(698)};
  EnvelopeNumberContents[10] = {0, ""};
  return freqCount;
}
