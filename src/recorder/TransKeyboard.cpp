/*
 * Turns one key press into calls on the host window or changes to the horizontal gain, offset,
 * coupling, invert state or record length in the settings. A gain g shows RL / g samples starting
 * at the offset, and the zoom and pan keys work out a pair that stays inside the record. During a
 * recording only the stop key acts. Otherwise each key, even an unassigned one, ends in
 * host.Refresh().
 */
#include "recorder/TransKeyboard.h"

#include <algorithm>

#include "recorder/TransView.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

namespace {

// The modifiers pick the channel of A, D, I, F5 and F6.
int ModifierChannel(TShiftState s) {
  // The whole modifier set has to match, so Shift together with Alt falls through to channel 1.
  switch (s) {
    case ssShift: return 2;
    case ssCtrl: return 3;
    case ssShift | ssCtrl: return 4;
    default: return 1;
  }
}

// The gain down, never showing past the end of the record.
Extended GainDownKeepingEnd(const TSettings &s) {
  // The view ends at off + RL / g, which stays within RL as long as g is at least RL / (RL - off).
  // With RL 1000 and offset 600 the gain stops at 2.5, showing the last 400 samples. The test also
  // avoids a division by zero.
  const int32_t RL = s.lRecordLength(), off = s.lHorOffset();
  Extended g = TransGainDown(s.rHorGain());
  if (RL - off > 0) g = std::max(g, Extended(RL) / Extended(RL - off));
  return g;
}

// Moves one entry through the list, which runs longest first, so a shorter length has the higher
// index. The check mark moves along with the setting.
void RecordLengthKey(ITransKeyHost &host, TSettings &s, bool shorter) {
  const std::vector<Extended> L = host.RecordLengths();
  const int n = int(L.size());
  if (n == 0) return;
  const int32_t RL = s.lRecordLength();
  int i = -1;
  for (int k = 0; k < n; ++k)
    if (L[k] == RL) {
      i = k;
      break;
    }
  int target;
  if (i >= 0) {
    target = shorter ? i + 1 : i - 1;
  } else if (shorter) {
    // A length of none of the entries steps to its neighbours: the longest
    // entry below it, or the shortest above it.
    target = n;
    // With the longest first, the first entry below RL is the nearest one; the loop for longer
    // lengths scans from the end for the same reason.
    for (int k = 0; k < n; ++k)
      if (L[k] < RL) {
        target = k;
        break;
      }
  } else {
    target = -1;
    for (int k = n - 1; k >= 0; --k)
      if (L[k] > RL) {
        target = k;
        break;
      }
  }
  // The start values n and -1 survive when no entry fits, so at either end of the list the key
  // changes nothing.
  if (target < 0 || target >= n) return;
  s.SetRecordLength(int32_t(Round(L[target])));
  host.CheckRecordLengthItem(target);
}

}  // namespace

void TransKeyDown(ITransKeyHost &host, TSettings &s, uint16_t Key, TShiftState Shift) {
  if (host.Recording()) {
    if (Key == VK_S) host.StopButtonClick();
    return;
  }
  const int32_t RL = s.lRecordLength();
  const Extended gain = s.rHorGain();
  const bool alt = (Shift & ssAlt) != 0;
  // A view narrower than four samples would give a zero step.
  const int64_t step = std::max<int64_t>(1, Round(Extended(RL) / (gain * 4)));
  auto toggleRef = [&](int r) {
    host.SetRefButtonDown(r, !host.RefButtonDown(r));
  };
  switch (Key) {
    case VK_UP: s.SetHorGain(TransGainUp(gain)); break;
    case VK_DOWN: s.SetHorGain(GainDownKeepingEnd(s)); break;
    // Ctrl zooms out and keeps the right edge of the view in place, Alt zooms in, and other
    // combinations except Shift alone pan left.
    case VK_LEFT:
      if (Shift == ssShift) break;
      if (Shift == ssCtrl) {
        const Extended g = std::max<Extended>(1, TransGainDown(gain));
        const int64_t shown = Round(RL / gain);
        // d is the number of samples the wider view adds. With RL 1000 and a gain going from 4 to
        // 2, the view grows from 250 to 500 samples, so d is 250; offset 300 becomes 50 and the
        // end stays at 550.
        const int64_t d = Round(RL / g) - shown;
        // Offset and gain belong together; holding the notification keeps listeners from seeing
        // one without the other.
        s.HoldNotification();
        if (s.lHorOffset() >= d) {
          s.SetHorOffset(int32_t(s.lHorOffset() - d));
          s.SetHorGain(g);
        } else {
          // Too little room on the left: the view starts at 0 and the gain is chosen to keep the
          // end. Offset 100 with 250 shown gives 1000 / 350.
          const int32_t off = s.lHorOffset();
          s.SetHorOffset(0);
          s.SetHorGain(Extended(RL) / Extended(shown + off));
        }
        s.ReleaseNotification();
      } else if (Shift == ssAlt) {
        s.SetHorGain(TransGainUp(gain));
      } else {
        // Pans a quarter view, aligned to multiples of step: offset 300 with step 125 goes to 125,
        // and never below 0.
        const int64_t n = (s.lHorOffset() / step) * step - step;
        s.SetHorOffset(int32_t(n > 0 ? n : 0));
      }
      break;
    case VK_RIGHT:
      if (Shift == ssShift) break;
      if (Shift == ssCtrl) {
        const Extended g = TransGainUp(gain);
        // d is zero or negative when zooming in, so subtracting it moves the start right and keeps
        // the end: from gain 4 to 8 at RL 1000, offset 300 becomes 425.
        const int64_t d = Round(RL / g) - Round(RL / gain);
        if (g > host.ScrollBarMaxGain()) break;
        s.HoldNotification();
        s.SetHorOffset(int32_t(s.lHorOffset() - d));
        s.SetHorGain(g);
        s.ReleaseNotification();
      } else if (Shift == ssAlt) {
        s.SetHorGain(GainDownKeepingEnd(s));
      } else {
        const int64_t n = (s.lHorOffset() / step) * step + step;
        const int64_t w = Round(RL / gain);
        // The last possible offset is RL - w, where the view touches the end of the record.
        s.SetHorOffset(int32_t(n <= RL - w ? n : RL - w));
      }
      break;
    case VK_1: case VK_2: case VK_3: case VK_4: {
      const int r = Key - VK_0;
      if (!alt && (r == 1 || host.nChannels() >= r)) {
        toggleRef(r);
        host.RefButtonClick();
      }
      break;
    }
    case VK_R:
      if (alt) break;
      if (Shift == ssShift) {
        if (host.nChannels() >= 2) toggleRef(2);
      } else {
        toggleRef(1);
      }
      host.RefButtonClick();
      break;
    case VK_SPACE:
    case VK_S: host.StartButtonClick(); break;
    case VK_A: s.SetCoupling(ModifierChannel(Shift), 0); break;
    case VK_D: s.SetCoupling(ModifierChannel(Shift), 1); break;
    case VK_I: {
      const int c = ModifierChannel(Shift);
      s.SetInvert(c, s.GetInvert(c) == itInvertOn ? itInvertOff : itInvertOn);
      break;
    }
    case VK_P:
      if (Shift == ssCtrl) host.PrintButtonClick();
      break;
    case VK_T:
      s.HoldNotification();
      s.SetHorOffset(0);
      s.SetHorGain(1);
      s.ReleaseNotification();
      host.DrawChannels();
      break;
    case VK_ESCAPE:
      if (host.nProductVariant() == 1) host.CloseWindow();
      break;
    case VK_F1: host.ShowHelp(); break;
    case VK_F5:
    case VK_F6: {
      // With up to two channels F5 and F6 serve channel 1, whatever the modifiers, because F7 and
      // F8 serve channel 2.
      const int c = host.nChannels() <= 2 ? 1 : ModifierChannel(Shift);
      if (Key == VK_F5) host.SelectPreviousRange(c);
      else host.SelectNextRange(c);
      break;
    }
    case VK_F7:
    case VK_F8:
      if (Shift == 0 && host.nChannels() <= 2) {
        if (Key == VK_F7) host.SelectPreviousRange(2);
        else host.SelectNextRange(2);
      }
      break;
    case VK_F11:
      if (Shift == 0) RecordLengthKey(host, s, true);
      break;
    case VK_F12:
      if (Shift == 0) RecordLengthKey(host, s, false);
      break;
    default: break;
  }
  host.Refresh();
}
