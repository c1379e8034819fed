// The input-range popup of the scope's auto buttons: one entry per range of
// the instrument and a last one for autoranging, acting on the channel of
// the button it opened on. The voltmeter's popup is used when that window
// offers one; otherwise the scope keeps this one of its own.
#pragma once

#include <QMenu>
#include <span>

#include "shared/GlobalTypes.h"

class TSettings;

// The entry to check for a channel: the last one with autoranging, else
// the first range within 1e-6 of the channel's range, else -1.
int CheckedRangeEntry(bool autoRanging, Extended range, std::span<const Extended> ranges);

// A choice of entry `entry` for channel ch: the last entry switches
// autoranging on, any other sets that fixed range with autoranging off.
void ApplyRangeEntry(TSettings &s, int ch, int entry, std::span<const Extended> ranges);

class TScopeRangePopup : public QMenu {
 public:
  // ranges: the instrument's ranges, captions: one per range (shown as
  // given, '&' marks the key) and the autoranging caption last.
  TScopeRangePopup(TSettings &s, std::vector<Extended> ranges, const QStringList &captions,
                   QWidget *parent = nullptr);
  // Channel n of the auto button the popup opens on.
  std::function<int(QObject *opener)> ChannelOf;
  int Channel() const { return channel_; }

 private:
  void Prepare();
  TSettings &s_;
  std::vector<Extended> ranges_;
  int channel_ = 1;
};
