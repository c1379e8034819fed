// What the scope's logic (display update, keys, zoom, auto setup) needs of
// the world around it: the driver's record and facts, the main window's
// services and tables, and the scope window's own buttons and display parts.
// The scope window implements it; tests implement it with plain members.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

// The plot as the display update fills and draws it.
// What the auto setup says when it ends without a period on screen.
// ahFewMeasured: the setup ended on a readable screen, but at the user's
// pre-trigger point a record measures fewer than two periods of it.
enum TAutoSetupHint : uint8_t { ahNone, ahTooFast, ahNotFound, ahFewMeasured };

class IScopePlot {
 public:
  static constexpr int kPointsPerTrace = 132000;
  virtual ~IScopePlot() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Point buffer of trace 1..9, kPointsPerTrace entries, 0-based.
  virtual int32_t *Points(int trace) = 0;
  virtual void SetTraceShown(int trace, bool shown) = 0;
  virtual bool TraceShown(int trace) const = 0;
  virtual void SetXYPointCount(int32_t n) = 0;
  virtual void DrawTrace(int trace) = 0;
  virtual void DrawXYCurve(int trace) = 0;
  virtual void UpdateTraceColors() = 0;
};

// The results of the last zoom rectangle.
struct TZoomResult {
  Extended ZoomHorStart = 0;  // seconds from the trigger point
  Extended ZoomHorGain = 1;
  TRangeArray<Extended, 1, 4> ZoomGains{};
  TRangeArray<Extended, 1, 4> ZoomOffsets{};
};

class IScopeHost {
 public:
  static constexpr int32_t kSampleBufferLast = 132000;  // index of the last sample
  virtual ~IScopeHost() = default;

  // ---- driver
  virtual int nChannels() const = 0;
  // The program's channel count (the global the main window copies from the
  // driver); the scope window answers with that global.
  virtual int NumberOfChannels() const { return nChannels(); }
  virtual int32_t lMaxRecordLength() const = 0;
  virtual uint16_t nProductVariant() const { return 2; }
  virtual bool bHasDoubleRate() const { return false; }
  virtual Extended rMaxSampleFreq() const = 0;
  virtual bool bInstrumentPresent() const { return true; }
  // Channel buffer 1..4 of the last record (kSampleBufferLast + 1 codes).
  virtual uint16_t *Samples(int ch) = 0;
  // The first place of buffer ch its record read (a short record left the
  // earlier ones unread); 0 for a whole record.
  virtual int32_t FirstReadSample(int /*ch*/) const { return 0; }
  // The places of buffer ch nothing was measured at (non-zero); empty: none.
  virtual std::span<const uint8_t> NotMeasured(int /*ch*/) const { return {}; }
  virtual uint16_t MaxSampleCode(int ch) const = 0;
  virtual uint16_t MinSampleCode(int ch) const = 0;
  virtual int32_t MeanSampleCode(int ch) const = 0;
  // The step the auto ranging takes on channel ch after the last record: -1
  // to a smaller range (the signal would fit it), +1 to a larger one, 0 none.
  virtual int PendingRangeStep(int /*ch*/) const { return 0; }
  virtual void ForceTrigger() {}
  virtual void StartMeasurements() {}
  virtual void StopMeasurements() {}

  // ---- main window
  // Reference buffer 1..4, nullptr when absent.
  virtual const uint16_t *RefData(int r) = 0;
  // The record reference 1..4 was taken from; a frame of no rate: the
  // record's own.
  virtual TRecordFrame RefFrame(int /*r*/) { return {}; }
  // The places of reference r nothing was measured at (non-zero); empty: none.
  virtual std::span<const uint8_t> RefNotMeasured(int /*r*/) const { return {}; }
  virtual TInterpolationType itScopeInterpolation() const = 0;
  virtual std::string AppText(size_t offset) const = 0;
  // Seconds of the period of the signal channel ch's last record shows on
  // the places it read (MeasureSignalPeriod); 0 when it shows none.
  virtual Extended SignalPeriod(int /*ch*/) { return 0; }
  // Whether that record shows no shape at all: flat, or noise
  // (MeasureRecordShape).
  virtual bool SignalShapeless(int /*ch*/) { return false; }
  virtual void SelectNextRange(int /*ch*/) {}
  virtual void SelectPreviousRange(int /*ch*/) {}
  virtual void ShowHelp(const std::string & /*keyword*/) {}
  // Entry i (0-based) of the sample-frequency table (26 entries) and of the
  // record-length table (16 entries); 0 for an empty entry.
  virtual Extended SampleFreqEntry(int i) const = 0;
  virtual Extended RecordLengthEntry(int i) const = 0;
  // Items of the record-length submenu (the listed lengths and "User defined").
  virtual int RecordLengthItemCount() const = 0;
  virtual void CheckSampleFreqItem(int /*i*/, bool /*checked*/) {}
  virtual void CheckRecordLengthItem(int /*i*/, bool /*checked*/) {}
  // Menu-content tables refilled and the scope's menu texts rebuilt.
  virtual void RefillMenuTexts() {}
  // The value the number-input dialog remembers for the trigger time-out.
  virtual Extended &RememberedTimeOut() = 0;

  // ---- the scope window
  virtual bool FormVisible() const { return true; }
  virtual IScopePlot *Plot() = 0;
  virtual bool &RefPresent(int r) = 0;  // 1..4
  virtual void UpdateDisplay() {}
  virtual void UpdateCursorValues() {}
  virtual void KeyDown(uint16_t key) = 0;  // through the scope's key handler
  virtual void CloseWindow() {}
  virtual void ReleaseOneShotButtons() {}
  virtual void SetAverageReadout(const std::string & /*text*/) {}
  // Through the trigger marker of the channel, whose change event stores the
  // value in the settings.
  virtual void SetTrigSymbolLevel(int ch, Extended v) = 0;
  virtual void SetTrigSymbolHysteresis(int ch, Extended v) = 0;
  virtual void RepaintCursors() {}
  virtual bool HasComments() const { return false; }
  virtual void RepaintComments() {}
  // Buttons
  virtual bool RefButtonDown(int r) const = 0;
  virtual void SetRefButtonDown(int r, bool down) = 0;
  virtual void RefButtonClick() = 0;
  virtual bool OneShotButtonEnabled() const { return true; }
  virtual void OneShotButtonClick() {}
  virtual void PrintButtonClick() {}
  virtual void HoldRunButtonClick() {}
  virtual void SetAutoSetupButtonDown(bool /*down*/) {}
  // The hint bar says what the auto setup ended with: the signal is too fast
  // for it, or it found no period of it; ahNone takes such a word away.
  virtual void ShowAutoSetupHint(TAutoSetupHint /*hint*/) {}
  // While the auto setup searches, the hint bar names the rate it tries and
  // that Esc cancels it; the next ShowAutoSetupHint takes that away.
  virtual void ShowAutoSetupProgress(Extended /*rate*/) {}
  virtual int TimebaseViewTag() const = 0;
  virtual void SetTimebaseViewTag(int tag) = 0;
  // Zoom
  virtual Extended ScrollBarMaxGain() const = 0;
  virtual TZoomResult ZoomResult() const = 0;
  virtual void SetUndoZoomEnabled(bool /*enabled*/) {}
  virtual void HideZoomBox() {}
  virtual void CommentsToFront() {}
  virtual void SetZoomButtonDown(bool /*down*/) {}
  virtual void RepaintAll() {}
};
