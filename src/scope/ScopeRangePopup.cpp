/*
 * Turns a pick in the popup into settings changes and, whenever the popup is about to show, moves
 * the check mark to match the settings. Entry i stands for ranges[i], and the index equal to the
 * number of ranges stands for autoranging; reading and writing both rely on that numbering.
 */
#include "scope/ScopeRangePopup.h"

#include <QAction>
#include <cmath>

#include "shared/Settings.h"

int CheckedRangeEntry(bool autoRanging, Extended range, std::span<const Extended> ranges) {
  if (autoRanging) return int(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i)
    if (ranges[i] - 1e-6L <= range && range <= ranges[i] + 1e-6L) return int(i);
  return -1;
}

void ApplyRangeEntry(TSettings &s, int ch, int entry, std::span<const Extended> ranges) {
  if (ch < 1 || ch > 4 || entry < 0 || entry > int(ranges.size())) return;
  if (entry == int(ranges.size())) {
    s.SetAutoRanging(ch, true);
    return;
  }
  // The hold needs its release on the way out, so put no early return between them.
  s.HoldNotification();
  s.SetAutoRanging(ch, false);
  s.SetSensitivity(ch, ranges[size_t(entry)]);
  s.ReleaseNotification();
}

TScopeRangePopup::TScopeRangePopup(TSettings &s, std::vector<Extended> ranges, const QStringList &captions,
                                   QWidget *parent)
    : QMenu(parent), s_(s), ranges_(std::move(ranges)) {
  for (int i = 0; i <= int(ranges_.size()); ++i) {
    QAction *a = addAction(i < captions.size() ? captions[i] : QString());
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, i] { ApplyRangeEntry(s_, channel_, i, ranges_); });
  }
  connect(this, &QMenu::aboutToShow, this, [this] { Prepare(); });
}

void TScopeRangePopup::Prepare() {
  QObject *opener = property("PopupComponent").value<QObject *>();
  if (ChannelOf && opener) {
    const int c = ChannelOf(opener);
    // Any other answer keeps the channel of the previous opening, initially 1.
    if (c >= 1 && c <= 4) channel_ = c;
  }
  const int on = CheckedRangeEntry(s_.GetAutoRanging(channel_), s_.GetSensitivity(channel_), ranges_);
  const QList<QAction *> items = actions();
  // With -1 no index matches and every mark is cleared.
  for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == on);
}
