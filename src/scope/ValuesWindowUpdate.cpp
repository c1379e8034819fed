// The readout of the cursor-values window: every measurement selected for
// the active channel between the two time cursors and the two volt cursors.
#include <QTableWidget>
#include <cmath>
#include <numbers>

#include "scope/CursorMeasurements.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindow.h"
#include "scope/ValuesWindowHost.h"
#include "shared/ChannelScale.h"
#include "shared/Global.h"
#include "shared/Settings.h"


namespace {
// An empty MicroSign text falls back to the single byte B5, the micro sign in Latin-1, so a scaled
// unit never loses its prefix character.
std::string Micro() {
  const std::string m = MicroSign.str();
  return m.empty() ? std::string("\xB5") : m;
}
constexpr char kDegreeSign[] = "\xB0";  // code 176 of the single-byte code pages
constexpr long double kPi = std::numbers::pi_v<long double>;
}  // namespace

// The ShowName test sits here so that callers need not repeat it. The cell is compared first, so a
// name that already stands there is not written again on each update; values and units are written
// without that comparison.
void TVoltmeterValuesWindow::PutName(int row, const std::string &name) {
  if (Active().ShowName && Cell(0, row) != name) SetCell(0, row, name);
}
// The three phase rows share PhaseCaption with its ampersands stripped, and the cosine row wraps
// it as "cos( ... )". Every other item uses its own caption unchanged.
std::string TVoltmeterValuesWindow::RowName(int item) const {
  switch (item) {
    case viPhaseCos: return "cos( " + StripAmpersands(PhaseCaption) + " )";
    case viPhaseRadians:
    case viPhaseDegrees: return StripAmpersands(PhaseCaption);
    default: return ItemCaption(item);
  }
}
// Does nothing while values are hidden, so callers may pass a value without testing ShowValue.
// UpdateMeasureRows makes that test itself and calls SetCell directly.
void TVoltmeterValuesWindow::PutValue(int row, const std::string &value) {
  if (Active().ShowValue) SetCell(ValueColumn(), row, value);
}
// An empty unit is still written when units are shown, which clears whatever unit the cell held
// before.
void TVoltmeterValuesWindow::PutUnit(int row, const std::string &unit) {
  if (Active().ShowUnit) SetCell(UnitColumn(), row, unit);
}

// Refreshes the whole readout for the active channel. The order matters: units are filled first,
// then the statistics are calculated, which may move the cursor samples, and only then are the
// rows written, since they read Statistics and the final LeftSampleNr and RightSampleNr.
void TVoltmeterValuesWindow::UpdateValues() {
  // A hidden window returns before anything is touched: cells, cursor samples and Statistics all
  // keep their last state until an update runs while it is visible.
  if (!isVisible() || !host_) return;
  TValuesChannelOptions &o = Active();
  if (!o.CalculateValues) {
    // Cells are compared with the decoded text because SetCell is given the undecoded one. With
    // calculation off, every cell including the header row gets this text, and cells that already
    // show it are left alone.
    const std::string disabled = host_->Texts().Decode(DisabledText).toStdString();
    for (int r = 0; r < RowCount(); ++r)
      for (int c = 0; c < ColCount(); ++c)
        if (Cell(c, r) != disabled) SetCell(c, r, DisabledText);
    return;
  }
  const TSettings &s = host_->Setting();
  // The units of the record these numbers are of: a unit chosen while
  // running names the next record's, and shows with its numbers.
  FillUnits(s);
  const int ch = ActiveChannel;
  // Crossed or coinciding cursors are replaced by nearly the whole record: with 1000 samples the
  // span becomes 1 to 999. This writes the members, so the later rows use the new span too.
  if (LeftSampleNr >= RightSampleNr) {
    LeftSampleNr = 1;
    RightSampleNr = s.lRecordLength() - 1;
  }
  // Statistics over the cursor span; with auto correct the span moves to
  // whole periods, which the owner copies back into its cursors.
  TStatisticsRecord rec;
  rec.Samples = TSampleView(host_->Samples(ch));
  rec.ChannelMax = host_->MaxSampleCode(ch);
  rec.ChannelMin = host_->MinSampleCode(ch);
  rec.RecordLength = s.lRecordLength();
  rec.SampleFrequency = s.rSampleFrequency();
  rec.DCLevel = s.GetDCLevel(ch);
  rec.MeasureMode = s.mMeasureMode();
  rec.NormalDutyCycle = host_->NormalDutyCycle();
  rec.OnPeriodLed = [this](int c, bool lit) { host_->SetVoltmeterPeriodLed(c, lit); };
  // The results land in Statistics, which UpdateMeasureRows reads. This call must precede all row
  // updates, because with auto correct the two sample numbers can differ afterwards.
  CalculateChannelStatistics(rec, nullptr, ch, o.Measure[8] || o.Measure[9], o.AutoCorrect, false,
                             false, s.GetSensitivity(ch), LeftSampleNr, RightSampleNr, Statistics);
  if (o.AnyMeasure) UpdateMeasureRows();
  UpdateEdgeRows();
  UpdateTimeRows();
  // Must run before UpdateVoltageRows, which turns LeftVoltValue and RightVoltValue into the
  // displayed levels. Without tracking, both keep the values they already had.
  if (o.AutoTrackingCursors) {
    // The volt cursors stand at the samples, in volts off the level.
    const TSampleView v(host_->Samples(ch));
    const TChannelUnits u = ChannelUnits(s, ch);
    LeftVoltValue = u.Volts(v[LeftSampleNr]);
    RightVoltValue = u.Volts(v[RightSampleNr]);
  }
  UpdateVoltageRows();
  UpdatePhaseRows();
  UpdatePulseRow();
}

// Writes the selected measurements into consecutive rows from row 1, in index order. With
// measurements 0, 3 and 8 selected they occupy rows 1, 2 and 3, so the row depends on the
// selection and not on the index.
void TVoltmeterValuesWindow::UpdateMeasureRows() {
  TValuesChannelOptions &o = Active();
  const TSettings &s = host_->Setting();
  const int ch = ActiveChannel;
  // Each kind is that measurement of the values the trace shows, in the
  // units of the record read (not those chosen for the next): levels through
  // the channel's scale, the peak-peak through its gain, the RMS, dBm and
  // power as the voltmeter's table forms them with that gain, the crest (a
  // ratio) the signal's own.
  const TChannelUnits u = ChannelUnits(s, ch);
  TVoltChannelValuesArray shown{};
  // Only the active channel's entry is filled; the others stay zero, so `shown` may be read for
  // `ch` alone. Measurements 7, 8 and 9 bypass it and read Statistics, since the channel's gain
  // and offset do not apply to them.
  shown[ch] = ValuesInUnits(Statistics[ch], u.UnitsGain, u.UnitsOffset);
  int row = 1;
  for (int k = 0; k < 10; ++k) {
    if (!o.Measure[k]) continue;
    bool written = false;
    if (o.ShowName) {
      PutName(row, ItemCaption(viMeasure0 + k));
      written = true;
    }
    if (o.ShowValue) {
      written = true;
      const int vc = ValueColumn();
      if (host_->ChannelOverflow(ch)) {
        SetCell(vc, row, OverflowText);
        if (k == 8) SetCell(vc + 1, row, Units[ch][8]);
      } else if (k == 8) {
        // Works on a copy because scaling changes the unit text along with the number; Units keeps
        // the plain text for the next update. The unit is therefore written after the scaling.
        std::string unit = Units[ch][8];
        Extended f = GetMeasurementValue(ch, 8, 1.0L, o.Impedance, Statistics);
        f = ScaleWithPrefix(unit, f, SampleFrequency, Micro(), Decimals);
        SetCell(vc, row, FormatFixed(f, 3));
        if (o.ShowUnit) SetCell(vc + 1, row, unit);
      } else if (k == 9) {
        SetCell(vc, row, FormatFixed(GetMeasurementValue(ch, 9, 1.0L, o.Impedance, Statistics), 2));
      } else if (k == 7) {
        SetCell(vc, row, FormatFixed(GetMeasurementValue(ch, 7, 1.0L, o.Impedance, Statistics),
                                     host_->NrSignificantFigures(ch)));
      } else {
        SetCell(vc, row, FormatFixed(GetMeasurementValue(ch, k, 1.0L, o.Impedance, shown),
                                     host_->NrSignificantFigures(ch)));
      }
    }
    // Measurement 8 is left out because its unit carries a prefix and was written together with
    // its value above; the plain text from Units would overwrite it.
    if (k != 8 && o.ShowUnit && o.ShowValue) {
      if (Cell(ValueColumn() + 1, row) != host_->Texts().Decode(Units[ch][k]).toStdString())
        SetCell(ValueColumn() + 1, row, Units[ch][k]);
    }
    // The row advances only if a name or value was written. With both hidden nothing is written at
    // all, since a unit needs its value shown.
    if (written) ++row;
  }
}

// Measures the edge at each cursor once and takes both the rise time and the slew rate from that
// result. Rows come from ItemRows instead of being counted, so the order of the sides does not
// affect the layout.
void TVoltmeterValuesWindow::UpdateEdgeRows() {
  TValuesChannelOptions &o = Active();
  if (!(o.RiseTimeLeft || o.RiseTimeRight || o.SlewRateLeft || o.SlewRateRight)) return;
  const TSettings &s = host_->Setting();
  const int ch = ActiveChannel;
  const TSampleView v(host_->Samples(ch));
  const int32_t lo = host_->MinSampleCode(ch), hi = host_->MaxSampleCode(ch);
  const TEdgeResult left = MeasureEdge(v, lo, hi, LeftSampleNr, s.lRecordLength(),
                                       s.rSampleFrequency(), s.GetSensitivity(ch));
  const TEdgeResult right = MeasureEdge(v, lo, hi, RightSampleNr, s.lRecordLength(),
                                        s.rSampleFrequency(), s.GetSensitivity(ch));
  const bool overflow = host_->ChannelOverflow(ch);
  const std::string notMeasurable = host_->Texts().App(28816);
  const uint8_t figures = host_->NrSignificantFigures(ch);
  struct Side {
    bool slew, rise;
    int slewItem, riseItem;
    const TEdgeResult &r;
  } sides[] = {{o.SlewRateRight, o.RiseTimeRight, viSlewRateRight, viRiseTimeRight, right},
               {o.SlewRateLeft, o.RiseTimeLeft, viSlewRateLeft, viRiseTimeLeft, left}};
  for (const Side &side : sides) {
    if (side.slew) {
      const int row = ItemRows[side.slewItem];
      PutName(row, ItemCaption(side.slewItem));
      PutUnit(row, host_->Texts().App(35143));
      // A slew rate is a change of level, so only the units gain applies to it; an offset would
      // cancel out.
      PutValue(row, overflow ? notMeasurable
                             : FormatExponent(side.r.SlewRate * s.GetUnitsGain(ch), 2 * figures, 2));
    }
    if (side.rise) {
      const int row = ItemRows[side.riseItem];
      std::string text = host_->Texts().App(7044);
      const Extended t = ScaleWithPrefix(text, side.r.RiseTime, SampleFrequency, Micro(), Decimals);
      PutName(row, ItemCaption(side.riseItem));
      PutUnit(row, text);
      PutValue(row, overflow ? notMeasurable : FormatFixed(t, static_cast<uint8_t>(Decimals)));
    }
  }
}

void TVoltmeterValuesWindow::UpdateTimeRows() {
  TValuesChannelOptions &o = Active();
  const TSettings &s = host_->Setting();
  const int ch = ActiveChannel;
  const std::string sec = host_->Texts().App(7044);
  if (o.CursorFrequency) {
    const int row = ItemRows[viCursorFrequency];
    PutName(row, ItemCaption(viCursorFrequency));
    std::string text = Units[ch][8];
    // The plain unit stands when values are hidden. When they are shown, it is replaced below by
    // the prefixed unit that belongs to the scaled number.
    PutUnit(row, text);
    if (o.ShowValue) {
      // The frequency whose period equals the cursor distance: 50 samples apart at 1000 samples
      // per second gives 20. Equal cursors give 0 instead of a division by zero.
      Extended f = RightSampleNr == LeftSampleNr
                       ? 0
                       : SampleFrequency / (RightSampleNr - LeftSampleNr);
      f = ScaleWithPrefix(text, f, SampleFrequency, Micro(), Decimals);
      PutValue(row, FormatFixed(f, 3));
      PutUnit(row, text);
    }
  }
  // A time of D samples: exponent form without a sample rate, days and
  // hours with a start time (or `absolute` date and time), else scaled.
  auto timeRow = [&](int item, int64_t D, bool absolute) {
    const int row = ItemRows[item];
    PutName(row, ItemCaption(item));
    PutUnit(row, sec);
    if (!o.ShowValue) return;
    // A rate this close to zero counts as none. It is caught before the branches that divide by
    // it, and the row then shows zero whatever D is.
    if (std::fabs(SampleFrequency) < 1e-20L) {
      std::string text = sec;
      const Extended v = ScaleWithPrefix(text, 0, SampleFrequency, Micro(), Decimals);
      PutValue(row, FormatExponent(v, 18, Decimals));
      PutUnit(row, text);
    } else if (StartTime > 0) {
      // TDateTime counts days, hence the division by 86400: 172800 samples at 2 per second are
      // 86400 seconds, which adds one day to StartTime.
      PutValue(row, absolute ? FormatDateTimeByIndex(host_->DateTimeFormatIndex(),
                                                     static_cast<TDateTime>(D / SampleFrequency / 86400) + StartTime)
                             : FormatElapsedTime(D, SampleFrequency));
      // The formatted date or elapsed time needs no unit, so the seconds written at the top of the
      // lambda are cleared again.
      PutUnit(row, "");
    } else {
      std::string text = sec;
      const Extended v = ScaleWithPrefix(text, D / SampleFrequency, SampleFrequency, Micro(), Decimals);
      PutUnit(row, text);
      PutValue(row, FormatFixed(v, static_cast<uint8_t>(Decimals)));
    }
  };
  // Widening the first operand makes the subtraction 64-bit. The difference is passed as not
  // absolute, so with a start time it shows as a duration and not as a date.
  if (o.SampleTimeDifference)
    timeRow(viSampleTimeDifference, int64_t{RightSampleNr} - LeftSampleNr, false);
  // Time zero lies at sample lPreSamples: with 100 of them, a cursor at sample 40 gives D = -60, a
  // negative time.
  if (o.SampleTimeRight) timeRow(viSampleTimeRight, int64_t{RightSampleNr} - s.lPreSamples(), true);
  if (o.SampleTimeLeft) timeRow(viSampleTimeLeft, int64_t{LeftSampleNr} - s.lPreSamples(), true);
}

// Fills its rows from the bottom up, unlike the other row updates, which look rows up or count
// down from the top.
void TVoltmeterValuesWindow::UpdateVoltageRows() {
  TValuesChannelOptions &o = Active();
  const TSettings &s = host_->Setting();
  const int ch = ActiveChannel;
  const TXYScale xs = XYChannelScale(s, 1), ys = XYChannelScale(s, 2);
  const Extended xLeft = xs.At(XLeftDivisions), xRight = xs.At(XRightDivisions);
  const Extended yUpper = ys.At(YUpperDivisions), yLower = ys.At(YLowerDivisions);
  // Levels through the channel's scale, their difference through its gain.
  const TChannelUnits u = ChannelUnits(s, ch);
  const Extended vLeft = u.VoltsValue(LeftVoltValue);
  const Extended vRight = u.VoltsValue(RightVoltValue);
  const Extended vDiff = (LeftVoltValue - RightVoltValue) * u.UnitsGain;

  // Starts at the last row and steps over each selected row that lies below the voltages. With 12
  // rows and both PulseCount and PhaseDegrees on, 11 becomes 9. Another kind of row placed below
  // the voltages must be added to this list, or the voltages land on the wrong rows.
  int row = RowCount() - 1;
  for (bool below : {o.PulseCount, o.PhaseCos, o.PhaseRadians, o.PhaseDegrees, o.SlewRateRight,
                     o.SlewRateLeft})
    if (below) --row;
  const uint8_t figures = host_->NrSignificantFigures(ch);
  struct Item {
    bool on;
    int item;
    Extended value;
    const std::string &unit;
  } items[] = {
      {o.YVoltageDifference, viYVoltageDifference, yUpper - yLower, Units[2][0]},
      {o.YVoltageLower, viYVoltageLower, yLower, Units[2][0]},
      {o.YVoltageUpper, viYVoltageUpper, yUpper, Units[2][0]},
      {o.XVoltageDifference, viXVoltageDifference, xRight - xLeft, Units[1][0]},
      {o.XVoltageLeft, viXVoltageLeft, xLeft, Units[1][0]},
      {o.XVoltageRight, viXVoltageRight, xRight, Units[1][0]},
      {o.VoltageDifference, viVoltageDifference, vDiff, Units[ch][0]},
      {o.VoltageRight, viVoltageRight, vRight, Units[ch][0]},
      {o.VoltageLeft, viVoltageLeft, vLeft, Units[ch][0]},
  };
  // The items are listed from the lowest row to the highest, and an unselected one takes no row.
  // Starting at 9 with the three channel voltages on, the difference goes to 9, the right level to
  // 8 and the left to 7.
  for (const Item &it : items) {
    if (!it.on) continue;
    if (row < 1) break;  // never over the header row
    PutName(row, ItemCaption(it.item));
    PutUnit(row, it.unit);
    PutValue(row, FormatFixed(it.value, figures));
    --row;
  }
}

// Compares channels 1 and 2 whichever channel is active, and passes no cursor samples, so moving
// the cursors does not change the phase.
void TVoltmeterValuesWindow::UpdatePhaseRows() {
  TValuesChannelOptions &o = Active();
  if (!(o.PhaseDegrees || o.PhaseRadians || o.PhaseCos)) return;
  const TSettings &s = host_->Setting();
  // Needs a starting value because the rows format deg before `value` decides whether that text is
  // used or replaced by a message.
  Extended deg = 0;
  const uint8_t code = MeasurePhase(TSampleView(host_->Samples(1)), TSampleView(host_->Samples(2)),
                                    s.lPreSamples(), s.lRecordLength(), deg);
  auto value = [&](const std::string &measured) {
    return code == phMeasured ? measured : code == phNoPeriod ? host_->Texts().App(28816)
                                                              : std::string("f1 <> f2");
  };
  if (o.PhaseCos) {
    const int row = ItemRows[viPhaseCos];
    PutName(row, RowName(viPhaseCos));
    PutUnit(row, "");
    // std::cos takes radians, hence the conversion: 60 degrees shows as 0.500 here, 1.047 in the
    // radians row and 60.0 in the degrees row.
    PutValue(row, value(FormatFixed(std::cos(deg * kPi / 180), 3)));
  }
  if (o.PhaseRadians) {
    const int row = ItemRows[viPhaseRadians];
    PutName(row, RowName(viPhaseRadians));
    PutUnit(row, "rad");
    PutValue(row, value(FormatFixed(deg * kPi / 180, 3)));
  }
  if (o.PhaseDegrees) {
    const int row = ItemRows[viPhaseDegrees];
    PutName(row, RowName(viPhaseDegrees));
    PutUnit(row, kDegreeSign);
    PutValue(row, value(FormatFixed(deg, 1)));
  }
}

// Counts between the two cursor samples as the statistics step left them, so with auto correct the
// count covers the corrected span.
void TVoltmeterValuesWindow::UpdatePulseRow() {
  TValuesChannelOptions &o = Active();
  if (!o.PulseCount) return;
  const int ch = ActiveChannel;
  const int row = ItemRows[viPulseCount];
  PutName(row, RowName(viPulseCount));
  PutUnit(row, "");
  PutValue(row, std::to_string(CountPulses(TSampleView(host_->Samples(ch)),
                                           host_->MaxSampleCode(ch), host_->MinSampleCode(ch),
                                           LeftSampleNr, RightSampleNr)));
}
