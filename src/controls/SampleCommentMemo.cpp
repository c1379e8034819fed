/*
 * Keeps real-valued twins of the base memo's position and line extent. A precise setter stores the
 * number as given and passes the rounded one to the base class. An integer setter goes the other
 * way and resets the twin to a whole number. Copying and loading fill the integers first, then
 * take the twins from them.
 */
#include "controls/SampleCommentMemo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Pixels kept well inside the integer range; a value that is no number at
// all leaves the memo where it is.
bool ToPixel(Extended x, int &out) {
  // Infinities are refused here too, not clamped to the limit below.
  if (!std::isfinite(x)) return false;
  constexpr Extended lim = 1e9L;
  // The clamp comes before the conversion because an int cannot hold every real number: 2e12 gives
  // 1000000000.
  out = int(Round(std::clamp(x, -lim, lim)));
  return true;
}
}  // namespace

void TSampleCommentMemo::SetPreciseShapeLeft(Extended x) {
  int n;
  if (!ToPixel(x, n)) return;
  FPreciseLeft = x;
  // The qualified call passes by this class's own override, which would replace a stored 10.4 with
  // 10.
  TCommentMemo::SetShapeLeft(n);
  DoPosChanged();
}

void TSampleCommentMemo::SetPreciseShapeTop(Extended x) {
  int n;
  if (!ToPixel(x, n)) return;
  FPreciseTop = x;
  TCommentMemo::SetShapeTop(n);
  DoPosChanged();
}

void TSampleCommentMemo::SetPreciseLineWidth(Extended x) {
  int n;
  if (!ToPixel(x, n)) return;
  FPreciseLineWidth = x;
  TCommentMemo::SetLineWidth(n);
}

void TSampleCommentMemo::SetPreciseLineHeight(Extended x) {
  int n;
  if (!ToPixel(x, n)) return;
  FPreciseLineHeight = x;
  TCommentMemo::SetLineHeight(n);
}

void TSampleCommentMemo::SetShapeLeft(int v) {
  // Writing the column the memo already has must not cost the fraction: with 10.4 stored at column
  // 10, a write of 10 leaves 10.4.
  if (v == ShapeLeft()) return;
  TCommentMemo::SetShapeLeft(v);
  FPreciseLeft = v;
}

void TSampleCommentMemo::SetShapeTop(int v) {
  if (v == ShapeTop()) return;
  TCommentMemo::SetShapeTop(v);
  FPreciseTop = v;
}

void TSampleCommentMemo::SetLineWidth(int v) {
  if (v == LineWidth()) return;
  TCommentMemo::SetLineWidth(v);
  FPreciseLineWidth = v;
}

void TSampleCommentMemo::SetLineHeight(int v) {
  if (v == LineHeight()) return;
  TCommentMemo::SetLineHeight(v);
  FPreciseLineHeight = v;
}

void TSampleCommentMemo::PreciseFromIntegers() {
  FPreciseLeft = ShapeLeft();
  FPreciseTop = ShapeTop();
  FPreciseLineWidth = LineWidth();
  FPreciseLineHeight = LineHeight();
}

void TSampleCommentMemo::CopyFrom(const TCommentMemo &source) {
  TCommentMemo::CopyFrom(source);
  PreciseFromIntegers();
  DoPosChanged();
}

bool TSampleCommentMemo::ReadCompactFromIni(const TIniFile &ini, const std::string &section) {
  const bool found = TCommentMemo::ReadCompactFromIni(ini, section);
  // Done whether or not the section was found, so the twins match the integers either way.
  PreciseFromIntegers();
  DoPosChanged();
  return found;
}
