// Range cursors that stand on sample numbers: the columns follow zoom,
// scroll and the plot's size (from the plot's resize broadcast).
#pragma once

#include "controls/RangeCursors.h"
#include "shared/GlobalTypes.h"

class TSampleRangeCursors : public TRangeCursors {
  Q_OBJECT
 public:
  explicit TSampleRangeCursors(QWidget *parent = nullptr);
  ~TSampleRangeCursors() override;

  // Writing a column also updates its sample number.
  int LeftCursorPos() const { return leftPos_; }
  void SetLeftCursorPos(int v);
  int RightCursorPos() const { return rightPos_; }
  void SetRightCursorPos(int v);
  int32_t LeftCursorSampleNr() const { return leftSample_; }
  void SetLeftCursorSampleNr(int32_t n);
  int32_t RightCursorSampleNr() const { return rightSample_; }
  void SetRightCursorSampleNr(int32_t n);
  // The cursors placed where the window keeps them (its stored places):
  // left, right, left again, since a left cursor placed beyond the old right
  // one is held to the left of it at first. Places beyond the record shown
  // are drawn and measured at its end (the sample numbers above) and kept as
  // given (the places below) until the user moves a cursor.
  void SetCursorSampleNrs(int32_t left, int32_t right);
  // Where the cursors stand for the window to store: the places it gave, or
  // the sample numbers the user moved them to.
  int32_t LeftCursorPlace() const { return leftPlace_; }
  int32_t RightCursorPlace() const { return rightPlace_; }
  Extended GainFactor() const { return gainFactor_; }
  void SetGainFactor(Extended g);  // below 1 refused
  int32_t SamplesOffset() const { return samplesOffset_; }
  void SetSamplesOffset(int32_t n);
  int32_t SamplesTotal() const { return samplesTotal_; }
  void SetSamplesTotal(int32_t t);
  TDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TDisplayMode m);

  int SampleToPixel(int32_t n) const;
  int32_t PixelToSample(int x) const;

  // Places the cursors from their sample numbers.
  virtual void UpdatePositions();

 protected:
  bool event(QEvent *e) override;
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  virtual void ScopeResized(int width, int height);
  void Reposition();
  // A move on the record shown: the cursors stand where they are shown.
  void PlaceAsShown() {
    leftPlace_ = leftSample_;
    rightPlace_ = rightSample_;
  }

  int32_t leftSample_ = 0, rightSample_ = 0;
  int32_t leftPlace_ = 0, rightPlace_ = 0;
  Extended gainFactor_ = 1;
  int32_t samplesOffset_ = 0;
  int32_t samplesTotal_ = 1000;
  TDisplayMode displayMode_ = dmYt;
};
