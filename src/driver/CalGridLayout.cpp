/*
 * Maps a flat grid column to a group and a gain or offset index, and judges cell text by that
 * column's limits. Column decides first: its group 0 marks a column without data, which gets empty
 * limits or a refusal. Counts are read at each call, so changing one changes what a column number
 * means.
 */
#include "driver/CalGridLayout.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <utility>

TCalGridLayout::TCalGridLayout() {
  for (auto &l : GainLimits) l = {0, 255};
  for (auto &l : OffsetLimits) l = {0, 4095};
}

void TCalGridLayout::SetGainsPerChannel(int v) {
  if (v > 0 && v <= MaxColumnsPerKind) gains_ = v;
}
void TCalGridLayout::SetOffsetsPerChannel(int v) {
  if (v > 0 && v <= MaxColumnsPerKind) offsets_ = v;
}
void TCalGridLayout::SetNumberOfChannels(int v) {
  if (v > 0 && v <= MaxGroups) channels_ = v;
}
void TCalGridLayout::SetNumberOfSensitivities(int v) {
  if (v > 0 && v <= 21) sensitivities_ = v;
}

int TCalGridLayout::Groups() const { return std::min(channels_ + (mixed_ ? 1 : 0), MaxGroups); }

TCalGridLayout::TColumn TCalGridLayout::Column(int col) const {
  if (col < FixedCols || col >= ColCount()) return {};
  const int w = gains_ + offsets_;
  // With 2 gains and 2 offsets, column 7 gives p = 6 % 4 = 2 and group 6 / 4 + 1 = 2, hence offset
  // 1 of group 2.
  const int p = (col - FixedCols) % w;
  TColumn c;
  c.Group = (col - FixedCols) / w + 1;
  c.Gain = p < gains_;
  c.Index = c.Gain ? p + 1 : p - gains_ + 1;
  return c;
}

TCalGridLayout::TLimits TCalGridLayout::LimitsOf(int col) const {
  const TColumn c = Column(col);
  if (c.Group == 0) return {};
  if (GroupLimits) return GroupLimits(c.Group, c.Gain, c.Index);
  return c.Gain ? GainLimits[c.Index] : OffsetLimits[c.Index];
}

std::string TCalGridLayout::LimitText(int col) const {
  if (Column(col).Group == 0) return {};
  const TLimits l = LimitsOf(col);
  return std::to_string(l.Min) + ".." + std::to_string(l.Max);
}

bool TCalGridLayout::Accepts(int col, const std::string &text) const {
  if (Column(col).Group == 0 || text.empty()) return false;
  long long v = 0;
  const char *b = text.data(), *e = b + text.size();
  // from_chars takes a minus sign but no plus.
  if (*b == '+') ++b;
  const auto [p, ec] = std::from_chars(b, e, v);
  // Text left after the number, as in "12a", is refused, as is overflow.
  if (ec != std::errc() || p != e) return false;
  const TLimits l = LimitsOf(col);
  return v >= l.Min && v <= l.Max;
}

bool TCalGridLayout::MayBecomeAccepted(int col, const std::string &text) const {
  if (Column(col).Group == 0) return false;
  const TLimits l = LimitsOf(col);
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (text.size() - i > 10 || (negative && l.Min >= 0)) return false;
  long long typed = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    typed = typed * 10 + (text[k] - '0');
  }
  // The values the typed digits and k more can reach: [typed * 10^k, (typed + 1) * 10^k - 1].
  const bool digits = text.size() > i;
  // For "1" with a least value of 100, the spans 1..1 and 10..19 miss, but 100..199 meets the
  // limits.
  for (long long scale = 1; scale <= 10000000000LL; scale *= 10) {
    long long lo = typed * scale, hi = (typed + 1) * scale - 1;
    if (!digits && scale == 1) continue;  // a lone sign needs a digit
    // Negating swaps the ends: 30..39 becomes -39..-30.
    if (negative) std::tie(lo, hi) = std::pair(-hi, -lo);
    if (hi >= l.Min && lo <= l.Max) return true;
  }
  return false;
}
