// The recorder's keyboard, free of widgets: a key and its modifiers become a
// start or stop, a zoom or pan step, a reference, coupling or invert switch,
// a range or record-length step. The window (and its values window) pass
// every key here; the host is the window.
#pragma once

#include <cstdint>
#include <vector>

#include "scope/ScopeKeys.h"
#include "shared/GlobalTypes.h"

class TSettings;

class ITransKeyHost {
 public:
  virtual ~ITransKeyHost() = default;
  virtual bool Recording() const = 0;
  virtual void StartButtonClick() = 0;
  virtual void StopButtonClick() = 0;
  virtual int nChannels() const = 0;
  virtual uint16_t nProductVariant() const { return 2; }
  virtual bool RefButtonDown(int r) const = 0;
  virtual void SetRefButtonDown(int r, bool down) = 0;
  virtual void RefButtonClick() = 0;
  virtual void PrintButtonClick() {}
  virtual void DrawChannels() {}
  virtual void CloseWindow() {}
  virtual void ShowHelp() {}
  virtual void SelectPreviousRange(int /*ch*/) {}
  virtual void SelectNextRange(int /*ch*/) {}
  // The oscilloscope's scroll bar bounds the zoom.
  virtual Extended ScrollBarMaxGain() const = 0;
  // The record lengths of the list, longest first (the entries before the
  // "User defined" item), and the list's check marks in both menus.
  virtual std::vector<Extended> RecordLengths() const = 0;
  virtual int CheckedRecordLengthItem() const { return -1; }
  virtual void CheckRecordLengthItem(int /*i*/) {}
  // After every key outside a recording.
  virtual void Refresh() {}
};

void TransKeyDown(ITransKeyHost &host, TSettings &setting, uint16_t Key, TShiftState Shift);
