// The arithmetic of the measure-speed dialog, free of widgets: which two of
// samples, interval and total time the user types, the derived third, the
// corrections when an edit is left, and the check of the answer on OK.
#pragma once

#include <cstdint>

#include "shared/GlobalTypes.h"

inline constexpr Extended TransMinInterval = 0.01L, TransMaxInterval = 500.0L;

struct TTransFreqCalc {
  // 0: samples and total time given; 1: samples and interval; 2: interval
  // and total time.
  uint8_t Mode = 1;
  Extended SampleTime = 0.1L;
  Extended TotalTime = 100;
  // Kept wider than the setting: interval and total time may ask for more
  // samples than an Integer holds while the user types.
  int64_t RecordLength = 1000;
  int32_t MaxRecordLength = 65520;

  // Ranges and values of the two edits in the current mode.
  struct TEdit {
    bool Whole = false;
    Extended Min = 0, Max = 0, Value = 0;
  };
  TEdit Edit1() const;
  TEdit Edit2() const;

  // Live calculation from the two edits; true when the result is valid.
  bool Change(Extended e1, Extended e2);
  bool Valid() const;
  // An edit left: the pair made consistent; the other edit's new value.
  Extended Edit1Exit(Extended e1, Extended e2);
  Extended Edit2Exit(Extended e1, Extended e2);
  // OK: both corrections on the edits as they stand (clamped into their
  // ranges first, as leaving them would), then the check. False refuses.
  bool Accept(Extended e1, Extended e2);
};
