/*
 * Turns key presses into changes of the settings, button clicks, and zoom or pan steps. The full
 * ScopeKeyDown masks the shift state, derives a channel from it and switches on the virtual key
 * code; the short overload forwards to it with the pointers kept in g_target. F3, F4, F11 and F12
 * go through StepTable, which asks FindTableStep where to move and then sets the value and its
 * check mark. SampleFreqStepTarget uses the same search without changing anything, so its forecast
 * agrees with what the key then does.
 */
#include "scope/ScopeKeyboard.h"

#include <algorithm>

#include "scope/ScopeAutoSetup.h"
#include "scope/ScopeZoom.h"

namespace {

// Plain pointers without ownership: whoever registers them must keep the objects alive, or pass
// nulls to SetScopeKeyTarget before they go.
struct TKeyTarget {
  TScopeState *state = nullptr;
  TSettings *setting = nullptr;
  IScopeHost *host = nullptr;
} g_target;

// Mouse buttons and the double click count as modifiers too, so a key pressed while a mouse button
// is held is not a plain key.
constexpr TShiftState kModifierBits = ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle | ssDouble;

// Matches the whole combination: Ctrl gives channel 3, but Ctrl with Alt or with a mouse button
// falls to the default, channel 1.
int KeyChannel(TShiftState shift) {
  switch (shift & kModifierBits) {
    case 0: return 1;
    case ssShift: return 2;
    case ssCtrl: return 3;
    case ssShift | ssCtrl: return 4;
    default: return 1;
  }
}

void ToggleRef(IScopeHost &host, int r) { host.SetRefButtonDown(r, !host.RefButtonDown(r)); }

// Where one step through the sample-frequency or record-length table goes
// from the present value: the submenu item it starts at and the one it ends
// at (the same when no step is made).
struct TTableStep {
  int from = 0, to = 0;
};
TTableStep FindTableStep(const TSettings &s, const IScopeHost &host, bool frequencies, bool next,
                         bool doubleRateStop) {
  const int tableSize = frequencies ? 26 : 16;
  const int n = frequencies ? 26 : host.RecordLengthItemCount();
  auto entry = [&](int i) -> Extended {
    // The item count comes from the host, so an index can lie beyond the table; it then reads as
    // 0, which a forward step takes as the end.
    if (i < 0 || i >= tableSize) return 0;
    return frequencies ? host.SampleFreqEntry(i) : host.RecordLengthEntry(i);
  };
  TTableStep step;
  if (n < 2) return step;
  const Extended v = frequencies ? s.rSampleFrequency() : static_cast<Extended>(s.lRecordLength());
  int i = 0;
  while (i < n - 1 && entry(i) != v) ++i;
  // Item n - 1 is never compared, so arriving there means that the value is not among the earlier
  // entries. The search then runs backwards from n - 3 for the first entry above the value, or
  // ends at 0. With entries 100, 50, 20, 10, 5 and a value of 30 it stops at 50, and a forward
  // step leads to 20.
  if (i == n - 1) {
    i = n - 2;
    while (i > 0) {
      --i;
      if (entry(i) > v) break;
    }
  }
  step = {i, i};
  if (next) {
    // The furthest target is n - 2, index 24 of the 26 frequencies, or earlier where the next
    // entry is 0.
    if (i < n - 2 && entry(i + 1) != 0) step.to = i + 1;
  } else if (i > 0) {
    // With the stop active, entry 0 can be reached only while channel 1 alone is measured.
    // Otherwise the step from entry 1 stays at 1, and StepTable sets entry 1 again.
    if (!(doubleRateStop && i == 1 && s.mMeasureMode() != mCh1)) step.to = i - 1;
  }
  return step;
}

// One step through the sample-frequency or record-length table, moving the
// check mark of its submenu along.
void StepTable(TSettings &s, IScopeHost &host, bool frequencies, bool next, bool doubleRateStop) {
  const int n = frequencies ? 26 : host.RecordLengthItemCount();
  auto check = [&](int i, bool on) {
    if (i < 0 || i >= n) return;
    if (frequencies)
      host.CheckSampleFreqItem(i, on);
    else
      host.CheckRecordLengthItem(i, on);
  };
  if (n >= 2) {
    const TTableStep step = FindTableStep(s, host, frequencies, next, doubleRateStop);
    // Clears the whole submenu, because for a value outside the table step.from is only a
    // neighbour and need not be the marked item.
    for (int k = 0; k < n; ++k) check(k, false);
    // A step made, or F4 on the table's first entries: the entry is set and checked.
    if (step.to != step.from || (!next && step.from > 0)) {
      check(step.from, false);
      if (frequencies)
        s.SetSampleFrequency(host.SampleFreqEntry(step.to));
      else
        s.SetRecordLength(static_cast<int32_t>(Round(host.RecordLengthEntry(step.to))));
      check(step.to, true);
    }
  }
  host.RefillMenuTexts();
}

// Switches between a special time-out and the one used before. From 0.5, key 0 remembers 0.5 and
// sets 0; W then sets -1 but leaves the remembered 0.5 alone; W again brings 0.5 back. Overwriting
// the memory in the middle case would lose the user's value.
void ToggleTimeOut(TSettings &s, IScopeHost &host, Extended target, Extended other) {
  const Extended t = s.rTrigTimeOut();
  if (t == target) {
    s.SetTrigTimeOut(host.RememberedTimeOut());
  } else if (t == other) {
    s.SetTrigTimeOut(target);
  } else {
    host.RememberedTimeOut() = t;
    s.SetTrigTimeOut(target);
  }
}

}  // namespace

Extended SampleFreqStepTarget(const TSettings &s, const IScopeHost &host, bool slower) {
  const TTableStep step = FindTableStep(s, host, true, slower, !slower && host.bHasDoubleRate());
  return step.to == step.from ? s.rSampleFrequency() : host.SampleFreqEntry(step.to);
}

void SetScopeKeyTarget(TScopeState *state, TSettings *setting, IScopeHost *host) {
  g_target = {state, setting, host};
}

void ScopeKeyDown(uint16_t &Key, TShiftState Shift) {
  if (g_target.state && g_target.setting && g_target.host)
    ScopeKeyDown(*g_target.state, *g_target.setting, *g_target.host, Key, Shift);
}

void ScopeKeyDown(TScopeState &st, TSettings &s, IScopeHost &host, uint16_t &Key, TShiftState Shift) {
  const TShiftState mods = Shift & kModifierBits;
  const bool none = mods == 0;
  const bool noAlt = (mods & ssAlt) == 0;
  const int nch = host.nChannels();
  const int keyCh = KeyChannel(Shift);
  switch (Key) {
    case VK_ESCAPE:
      // A true result means the key was spent on cancelling the automatic setup, so the window
      // stays open.
      if (CancelScopeAutoSetup(st, s, host)) break;
      if (host.nProductVariant() == 1) host.CloseWindow();
      break;
    case VK_SPACE:
      host.ForceTrigger();
      break;
    case VK_UP:
      if (none) ZoomInHorizontal(s, host);
      break;
    case VK_DOWN:
      if (none) ZoomOutHorizontal(s);
      break;
    case VK_LEFT:
      if (none) PanLeft(s);
      else if (mods == ssAlt) ZoomInHorizontal(s, host);
      else if (mods == ssCtrl) ZoomOutKeepRight(s);
      break;
    case VK_RIGHT:
      if (none) PanRight(s);
      else if (mods == ssAlt) ZoomOutHorizontal(s);
      else if (mods == ssCtrl) ZoomInKeepRight(s, host);
      break;
    case VK_0:
      ToggleTimeOut(s, host, 0, -1);
      break;
    case VK_W:
      ToggleTimeOut(s, host, -1, 0);
      break;
    case VK_1: case VK_2: case VK_3: case VK_4: {
      const int r = Key - VK_0;
      // Button 1 is accepted for any channel count, the others only when that channel exists.
      // Shift and Ctrl make no difference here.
      if (noAlt && (r == 1 || nch >= r)) {
        ToggleRef(host, r);
        host.RefButtonClick();
      }
      break;
    }
    case VK_R:
      if (noAlt) {
        if (mods == 0) ToggleRef(host, 1);
        else if (mods == ssShift && nch >= 2) ToggleRef(host, 2);
        else if (mods == ssCtrl && nch >= 3) ToggleRef(host, 3);
        else if (mods == (ssShift | ssCtrl) && nch >= 4) ToggleRef(host, 4);
        host.RefButtonClick();
      }
      break;
    case VK_A:
      s.SetCoupling(keyCh, 0);
      break;
    case VK_D:
      s.SetCoupling(keyCh, 1);
      break;
    case VK_E:
      s.SetEnvelopeMode(!s.bEnvelopeMode());
      break;
    case VK_I:
      s.SetInvert(keyCh, s.GetInvert(keyCh) == itInvertOn ? itInvertOff : itInvertOn);
      break;
    case VK_O:
      if (host.OneShotButtonEnabled()) host.OneShotButtonClick();
      break;
    case VK_P:
      if (mods == ssCtrl) host.PrintButtonClick();
      break;
    case VK_S:
      if (host.nProductVariant() == 1 && s.tsTriggerSource() == tsExternal && s.rTrigTimeOut() == -1) {
        // The last index is inclusive, hence the + 1 in the fill. A limit of -1 gives an empty
        // range, and the clamp to kSampleBufferLast keeps the fill inside the buffer.
        const int32_t last = std::clamp<int32_t>(host.lMaxRecordLength(), -1, IScopeHost::kSampleBufferLast);
        for (int ch = 1; ch <= std::clamp(nch, 0, 4); ++ch) {
          uint16_t *b = host.Samples(ch);
          if (b) std::fill(b, b + last + 1, static_cast<uint16_t>(0x8000));
        }
        host.UpdateDisplay();
        host.OneShotButtonClick();
      } else {
        host.HoldRunButtonClick();
      }
      break;
    case VK_T:
      // Offset and gain change together between hold and release; the display is updated only
      // after both are set.
      s.HoldNotification();
      s.SetHorOffset(0);
      s.SetHorGain(1);
      s.ReleaseNotification();
      host.UpdateDisplay();
      break;
    case VK_X:
      if (nch >= 2) s.SetMeasureMode(mXY);
      break;
    case VK_Y:
      if (s.mMeasureMode() == mXY) s.SetMeasureMode(mCh12);
      break;
    case VK_F1:
      host.ShowHelp("OscilloscopeTag");
      break;
    case VK_F3:
      if (none) StepTable(s, host, true, true, false);
      break;
    case VK_F4:
      if (none) StepTable(s, host, true, false, host.bHasDoubleRate());
      break;
    case VK_F11:
      if (none) StepTable(s, host, false, true, false);
      break;
    case VK_F12:
      if (none) StepTable(s, host, false, false, false);
      break;
    case VK_F5:
    case VK_F6: {
      int ch = 0;
      // With more than two channels the modifiers choose the channel. With one or two, only the
      // plain key works and means channel 1, while F7 and F8 serve channel 2.
      if (nch > 2) ch = keyCh;
      else if (none) ch = 1;
      if (ch != 0) {
        if (Key == VK_F5) host.SelectPreviousRange(ch);
        else host.SelectNextRange(ch);
      }
      break;
    }
    case VK_F7:
      if (none && nch <= 2) host.SelectPreviousRange(2);
      break;
    case VK_F8:
      if (none && nch <= 2) host.SelectNextRange(2);
      break;
    default:
      break;
  }
}
