// The scope's measurement cursors tied to its cursor-values window: cursor
// positions into the window and its corrections back, the cursors scaled
// for the channel the window shows, each channel's cursors kept in the
// settings while another is shown, and the cursors switched off when the
// window closes. The scope's five cursor methods call these.
#pragma once

#include <cstdint>
#include <functional>

#include "shared/Rtl.h"
#include "shared/Settings.h"

class TVoltmeterValuesWindow;

// What the routines use of the measurement cursors of the scope's screen.
class IScopeCursors {
 public:
  virtual ~IScopeCursors() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int LeftCursorPosHor() const = 0;
  virtual int RightCursorPosHor() const = 0;
  virtual int LeftCursorPosVert() const = 0;
  virtual int RightCursorPosVert() const = 0;
  virtual int32_t LeftCursorSampleNr() const = 0;
  virtual void SetLeftCursorSampleNr(int32_t n) = 0;
  virtual int32_t RightCursorSampleNr() const = 0;
  virtual void SetRightCursorSampleNr(int32_t n) = 0;
  // The stored places: shown within the record, kept as given (see
  // TSampleRangeCursors).
  virtual void SetCursorSampleNrs(int32_t left, int32_t right) {
    SetLeftCursorSampleNr(left);
    SetRightCursorSampleNr(right);
    SetLeftCursorSampleNr(left);
  }
  virtual int32_t LeftCursorPlace() const { return LeftCursorSampleNr(); }
  virtual int32_t RightCursorPlace() const { return RightCursorSampleNr(); }
  virtual Extended LeftCursorVoltValue() const = 0;
  virtual void SetLeftCursorVoltValue(Extended v) = 0;
  virtual Extended RightCursorVoltValue() const = 0;
  virtual void SetRightCursorVoltValue(Extended v) = 0;
  virtual void SetGainFactorHor(Extended g) = 0;
  virtual void SetSamplesOffsetHor(int32_t n) = 0;
  virtual void SetSamplesTotalHor(int32_t n) = 0;
  virtual void SetGainFactorVert(Extended g) = 0;
  virtual void SetVoltOffsetVert(Extended v) = 0;
  virtual Extended Sensitivity() const = 0;
  virtual void SetSensitivity(Extended v) = 0;
  virtual void DisableOnChange() = 0;
  virtual void EnableOnChange() = 0;  // fires the cursors' OnChange once
  virtual void SetAutoTracking(bool on) = 0;
  virtual void SetVisible(bool on) = 0;
};

// The scope's side: its settings, values window, cursors, cursor channel,
// the full scale of the driver's largest input range and the scroll-bar
// cursor marks (-1 hides a mark).
struct TScopeCursorLink {
  TSettings *Setting = nullptr;
  // The settings the samples shown are measured with (the held record's
  // length, rate and ranges); the live ones when not given.
  std::function<const TSettings &()> Record;
  // Whose cursors: the scope's, or the recorder's (which places defaults at
  // the record's quarters and follows its own cursor type).
  TCursorBlock Block = cbScope;
  TVoltmeterValuesWindow *Window = nullptr;
  IScopeCursors *Cursors = nullptr;
  uint16_t *nCursorChannel = nullptr;
  Extended LargestRange = 80;
  std::function<void(int Mark, int32_t SampleNr)> SetCursorMark;
  // Whether the window of the cursors is on screen: a hidden one places its
  // cursors for whatever record the settings name, and stores none of them
  // into the user's choices. Always when not given.
  std::function<bool()> Showing;
};

// A sample of the record shown as a place on the scroll bar, which spans the
// live record length; -1 (no mark) stays.
int32_t ScrollBarSample(int32_t sample, const TSettings &live, const TSettings &shown);

void UpdateScopeCursorValues(const TScopeCursorLink &L);
void SetScopeCursorScales(const TScopeCursorLink &L);
void ApplyScopeCursorTracking(const TScopeCursorLink &L);
void HideScopeCursors(const TScopeCursorLink &L);
void StoreScopeCursorValues(const TScopeCursorLink &L);
