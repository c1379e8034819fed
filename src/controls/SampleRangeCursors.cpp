/*
 * Ties two range cursors to sample numbers and converts between samples and pixel columns through
 * gain, offset, record length and widget width. Moving a cursor by column or mouse derives the
 * sample from the column. Changing zoom, scroll, size or display mode goes the other way and
 * leaves the sample numbers alone. Beside the samples shown, a second pair holds the places asked
 * for, which every move of a single cursor overwrites through PlaceAsShown.
 */
#include "controls/SampleRangeCursors.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/ControlMessages.h"
#include "shared/Settings.h"

TSampleRangeCursors::TSampleRangeCursors(QWidget *parent) : TRangeCursors(parent) {
  gainFactor_ = 1;
  samplesOffset_ = 0;
  samplesTotal_ = 1000;
  leftSample_ = PixelToSample(10);
  rightSample_ = PixelToSample(20);
  PlaceAsShown();
}

TSampleRangeCursors::~TSampleRangeCursors() = default;

int TSampleRangeCursors::SampleToPixel(int32_t n) const {
  if (samplesTotal_ <= 0) return 0;
  // With width 102, 1000 samples, gain 2 and offset 100, sample 150 lands on column 50 * 2 * 100 /
  // 1000 = 10.
  return static_cast<int>(
      Round(static_cast<Extended>(n - samplesOffset_) * gainFactor_ * (width() - 2) / samplesTotal_));
}

int32_t TSampleRangeCursors::PixelToSample(int x) const {
  // Guards the division below, as width() - 2 is the number of columns the record is spread over.
  if (width() <= 2) return 0;
  const Extended product = static_cast<double>(x) * static_cast<double>(samplesTotal_);
  // The inverse of SampleToPixel: with the numbers there, column 10 gives 10000 / 100 / 2 + 100 =
  // 150. The result is then held to 0 .. samplesTotal_ - 1.
  int64_t n = Round(product / (width() - 2) / gainFactor_ + samplesOffset_);
  if (n > samplesTotal_ - 1) n = samplesTotal_ - 1;
  if (n < 0) n = 0;
  return static_cast<int32_t>(n);
}

void TSampleRangeCursors::SetLeftCursorPos(int v) {
  if (v == leftPos_) return;
  TRangeCursors::SetLeftCursorPos(v);
  leftSample_ = PixelToSample(v);
  // The left cursor stays at least one sample before the right one, even when both columns round
  // to the same sample.
  if (leftSample_ >= rightSample_) leftSample_ = rightSample_ - 1;
  PlaceAsShown();
  DoChange();
}

void TSampleRangeCursors::SetRightCursorPos(int v) {
  if (v == rightPos_) return;
  TRangeCursors::SetRightCursorPos(v);
  rightSample_ = PixelToSample(v);
  if (rightSample_ <= leftSample_) rightSample_ = leftSample_ + 1;
  PlaceAsShown();
  DoChange();
}

void TSampleRangeCursors::SetLeftCursorSampleNr(int32_t n) {
  if (n == leftSample_ || n < 0 || n > samplesTotal_) return;
  leftSample_ = n;
  TRangeCursors::SetLeftCursorPos(SampleToPixel(n));
  // The number is read back from the column, so it may differ from n: at width 102, gain 1, offset
  // 0 and 1000 samples, 104 goes to column 10, which reads as 100.
  leftSample_ = PixelToSample(leftPos_);
  PlaceAsShown();
  DoChange();
}

void TSampleRangeCursors::SetCursorSampleNrs(int32_t left, int32_t right) {
  if (left < 0 || right < 0) return;
  // A pair given in the wrong order is the same pair: left is the earlier.
  if (left > right) std::swap(left, right);
  const bool notify = onChangeEnabled_;
  const int32_t was[4] = {leftSample_, rightSample_, leftPlace_, rightPlace_};
  // The three calls below would each report a change; they are silenced so that the caller hears
  // of one at most.
  onChangeEnabled_ = false;
  const TCursorSamples shown = CursorSamplesWithin(left, right, samplesTotal_);
  SetLeftCursorSampleNr(shown.Left);
  SetRightCursorSampleNr(shown.Right);
  SetLeftCursorSampleNr(shown.Left);
  // Set after the calls above, because each of them may overwrite the places with the samples
  // shown.
  leftPlace_ = left;
  rightPlace_ = right;
  onChangeEnabled_ = notify;
  const int32_t now[4] = {leftSample_, rightSample_, leftPlace_, rightPlace_};
  // The places count as well: a pair beyond the record's end can differ from the last one and
  // still be drawn at the same columns.
  if (!std::equal(was, was + 4, now)) DoChange();
}

void TSampleRangeCursors::SetRightCursorSampleNr(int32_t n) {
  if (n == rightSample_ || n < 0 || n > samplesTotal_) return;
  rightSample_ = n;
  TRangeCursors::SetRightCursorPos(SampleToPixel(n));
  rightSample_ = PixelToSample(rightPos_);
  PlaceAsShown();
  DoChange();
}

void TSampleRangeCursors::Reposition() {
  // Only the columns are written, never the sample numbers, so zooming out and in again does not
  // make a cursor drift.
  TRangeCursors::SetLeftCursorPos(SampleToPixel(leftSample_));
  TRangeCursors::SetRightCursorPos(SampleToPixel(rightSample_));
  TRangeCursors::SetLeftCursorPos(SampleToPixel(leftSample_));
}

void TSampleRangeCursors::SetGainFactor(Extended g) {
  if (g < 1 || g == gainFactor_) return;
  gainFactor_ = g;
  Reposition();
}

void TSampleRangeCursors::SetSamplesOffset(int32_t n) {
  if (n == samplesOffset_) return;
  samplesOffset_ = n;
  Reposition();
}

// A record of another length: the cursors come back to their places, drawn
// at its end when they lie beyond it.
void TSampleRangeCursors::SetSamplesTotal(int32_t t) {
  if (t == samplesTotal_) return;
  // Starts from the places, not from the samples shown, which a shorter record may already have
  // pulled in.
  const TCursorSamples shown = CursorSamplesWithin(leftPlace_, rightPlace_, t);
  leftSample_ = shown.Left;
  rightSample_ = shown.Right;
  samplesTotal_ = t;
  Reposition();
}

void TSampleRangeCursors::UpdatePositions() {
  TRangeCursors::SetLeftCursorPos(SampleToPixel(leftSample_));
  TRangeCursors::SetRightCursorPos(SampleToPixel(rightSample_));
  TRangeCursors::SetLeftCursorPos(SampleToPixel(leftSample_));
  TRangeCursors::SetRightCursorPos(SampleToPixel(rightSample_));
}

void TSampleRangeCursors::SetDisplayMode(TDisplayMode m) {
  if (m == displayMode_) return;
  displayMode_ = m;
  UpdatePositions();
}

void TSampleRangeCursors::ScopeResized(int width, int height) {
  resize(width, height);
  UpdatePositions();
  Refresh();
}

bool TSampleRangeCursors::event(QEvent *e) {
  if (e->type() == WM_SCOPERESIZED()) {
    auto *m = static_cast<TControlMessage *>(e);
    ScopeResized(static_cast<int>(m->WParam), static_cast<int>(m->LParam));
  }
  // The base class gets the resize message as well, after the cursors have been placed for the new
  // size.
  return TRangeCursors::event(e);
}

void TSampleRangeCursors::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  TRangeCursors::MouseMove(shift, x, y);
  if (drag_ != dsNone) {
    // Both numbers are read from the columns, also for the cursor that is not being dragged, and
    // kept places beyond the record are given up.
    leftSample_ = PixelToSample(leftPos_);
    rightSample_ = PixelToSample(rightPos_);
    PlaceAsShown();
  }
}

void TSampleRangeCursors::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  // Tested before the base class handles the release, so that drag_ still has the value the drag
  // left in it.
  if (drag_ != dsNone) {
    leftSample_ = PixelToSample(leftPos_);
    rightSample_ = PixelToSample(rightPos_);
    PlaceAsShown();
  }
  TRangeCursors::MouseUp(button, shift, x, y);
}
