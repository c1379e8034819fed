/*
 * Keeps a recording's sample interval, sample count and total time consistent: two are entered and
 * Mode picks which third one is derived. Change takes raw entries without limiting them, while the
 * exit methods pull values into range and return the opposite field's new value. Accept settles
 * both entries before judging them.
 */
#include "recorder/TransFreqCalc.h"

#include <algorithm>
#include <cmath>

#include "shared/Rtl.h"

namespace {
// A derived interval may miss a bound by rounding only.
constexpr Extended kSlack = 1e-9L;

// The negated comparison sends NaN, like a huge value, to the cap instead of to Round.
int64_t RoundCount(Extended v) {
  if (!(v < 1e15L)) return int64_t(1e15);
  return v > 0 ? Round(v) : 0;
}
}  // namespace

TTransFreqCalc::TEdit TTransFreqCalc::Edit1() const {
  if (Mode == 0) return {false, TransMinInterval, Extended(MaxRecordLength) * TransMaxInterval, TotalTime};
  return {false, TransMinInterval, TransMaxInterval, SampleTime};
}

TTransFreqCalc::TEdit TTransFreqCalc::Edit2() const {
  if (Mode == 2)
    return {false, TransMinInterval, Extended(MaxRecordLength) * TransMaxInterval, Extended(RecordLength) * SampleTime};
  return {true, 1, Extended(MaxRecordLength), Extended(RecordLength)};
}

bool TTransFreqCalc::Valid() const {
  return RecordLength >= 1 && RecordLength <= MaxRecordLength && SampleTime >= TransMinInterval - kSlack &&
         SampleTime <= TransMaxInterval + kSlack;
}

bool TTransFreqCalc::Change(Extended e1, Extended e2) {
  switch (Mode) {
    case 0:
      TotalTime = e1;
      RecordLength = RoundCount(e2);
      // A count of 0 skips the division; Valid then rejects it by its record length.
      SampleTime = RecordLength > 0 ? TotalTime / Extended(RecordLength) : 0;
      break;
    case 1:
      SampleTime = e1;
      RecordLength = RoundCount(e2);
      TotalTime = Extended(RecordLength) * SampleTime;
      break;
    default:
      SampleTime = e1;
      TotalTime = e2;
      RecordLength = SampleTime > 0 ? RoundCount(TotalTime / SampleTime) : 0;
      break;
  }
  return Valid();
}

Extended TTransFreqCalc::Edit1Exit(Extended e1, Extended e2) {
  if (Mode == 0) {
    TotalTime = e1;
    RecordLength = std::max<int64_t>(1, RoundCount(e2));
    SampleTime = std::clamp(TotalTime / Extended(RecordLength), TransMinInterval, TransMaxInterval);
    // The clamp may have moved the interval, so the count is refitted to stay near the entered
    // total.
    RecordLength = std::clamp<int64_t>(RoundCount(TotalTime / SampleTime), 1, MaxRecordLength);
    return Extended(RecordLength);
  }
  if (Mode == 2) {
    SampleTime = std::clamp(e1, TransMinInterval, TransMaxInterval);
    TotalTime = e2;
    RecordLength = std::clamp<int64_t>(RoundCount(TotalTime / SampleTime), 1, MaxRecordLength);
    TotalTime = Extended(RecordLength) * SampleTime;
    return TotalTime;
  }
  return e2;
}

Extended TTransFreqCalc::Edit2Exit(Extended e1, Extended e2) {
  if (Mode == 0) {
    TotalTime = e1;
    RecordLength = std::clamp<int64_t>(RoundCount(e2), 1, MaxRecordLength);
    SampleTime = std::clamp(TotalTime / Extended(RecordLength), TransMinInterval, TransMaxInterval);
    TotalTime = Extended(RecordLength) * SampleTime;
    return TotalTime;
  }
  if (Mode == 2) {
    SampleTime = std::clamp(e1, TransMinInterval, TransMaxInterval);
    TotalTime = e2;
    RecordLength = std::clamp<int64_t>(RoundCount(TotalTime / SampleTime), 1, MaxRecordLength);
    // The total is kept and the interval absorbs the rounding: within bounds, total 10 at interval
    // 3 gives 3 samples of 3.333, where Edit1Exit would keep 3 and return total 9.
    SampleTime = TotalTime / Extended(RecordLength);
    return SampleTime;
  }
  return e1;
}

bool TTransFreqCalc::Accept(Extended e1, Extended e2) {
  const TEdit a = Edit1(), b = Edit2();
  e1 = std::clamp(e1, a.Min, a.Max);
  e2 = std::clamp(e2, b.Min, b.Max);
  if (b.Whole) e2 = Extended(Round(e2));
  if (Mode == 1) {
    Change(e1, e2);
  } else {
    // The second call needs the first one's result: in mode 2, total 10 at interval 3 becomes 9
    // here, which then gives back interval 3.
    e2 = Edit1Exit(e1, e2);
    e1 = Edit2Exit(e1, e2);
  }
  if (!Valid()) return false;
  // Valid tolerates kSlack beyond the bounds; this trims it off the stored interval.
  SampleTime = std::clamp(SampleTime, TransMinInterval, TransMaxInterval);
  return true;
}
