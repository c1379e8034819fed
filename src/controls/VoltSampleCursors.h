// Measurement cursors of a measurement screen: two time cursors on sample
// numbers and, with ctHorizontalVertical, two volt cursors on voltages, with
// a plus sign where a pair crosses. Lines or crossings are dragged; cursors
// outside the plot can be caught at its edge. Compact mode draws short marks
// around the crossings only.
#pragma once

#include "controls/SampleRangeCursors.h"

enum TCursorType : uint8_t { ctVertical, ctHorizontalVertical };

using TOnMouseCursorShapeChange = std::function<void(QObject *Sender, TCursor Cursor)>;

class TVoltSampleCursors : public TSampleRangeCursors {
  Q_OBJECT
 public:
  enum TCursorRegion : uint8_t {
    crgNone, crgFirstVolt, crgLeftTime, crgLeftCrossing, crgSecondVolt, crgRightTime, crgRightCrossing
  };

  explicit TVoltSampleCursors(QWidget *parent = nullptr);
  ~TVoltSampleCursors() override;

  int LeftCursorPosHor() const { return leftPos_; }
  void SetLeftCursorPosHor(int v) { TSampleRangeCursors::SetLeftCursorPos(v); }
  int RightCursorPosHor() const { return rightPos_; }
  void SetRightCursorPosHor(int v) { TSampleRangeCursors::SetRightCursorPos(v); }
  Extended GainFactorHor() const { return gainFactor_; }
  void SetGainFactorHor(Extended g) { SetGainFactor(g); }
  int32_t SamplesOffsetHor() const { return samplesOffset_; }
  void SetSamplesOffsetHor(int32_t n) { SetSamplesOffset(n); }
  int32_t SamplesTotalHor() const { return samplesTotal_; }
  void SetSamplesTotalHor(int32_t n) { SetSamplesTotal(n); }
  int LeftCursorPosVert() const { return leftRow_; }
  void SetLeftCursorPosVert(int row);
  int RightCursorPosVert() const { return rightRow_; }
  void SetRightCursorPosVert(int row);
  TCursorType CursorType() const { return cursorType_; }
  void SetCursorType(TCursorType t);
  Extended GainFactorVert() const { return gainVert_; }
  void SetGainFactorVert(Extended g);
  Extended VoltOffsetVert() const { return voltOffset_; }
  void SetVoltOffsetVert(Extended v);
  Extended Sensitivity() const { return sensitivity_; }
  void SetSensitivity(Extended v);
  Extended LeftCursorVoltValue() const { return leftVolt_; }
  void SetLeftCursorVoltValue(Extended v);
  Extended RightCursorVoltValue() const { return rightVolt_; }
  void SetRightCursorVoltValue(Extended v);
  bool DrawSmallCursors() const { return smallCursors_; }
  void SetDrawSmallCursors(bool b);
  void SetVisible(bool b);

  TOnMouseCursorShapeChange OnMouseCursorShapeChange;
  bool AutoTracking = false;

  Extended VoltToRow(Extended v) const;
  Extended RowToVolt(int y) const;

  void Paint() override;
  void CheckPositionsUnchanged(QObject *Sender) override;
  void UpdatePositions() override;

  // Read-only views for tests.
  TCursorRegion HoverRegion() const { return hover_region_; }
  TCursorRegion DragRegion() const { return dragRegion_; }
  int GrabDistance() const { return grabDistance_; }

 protected:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  void ScopeResized(int width, int height) override;

 private:
  void RowsFromVolts();
  void SetShape(TCursor c);
  bool CatchAtEdge(int x, int y);
  void HoverTest(int x, int y);
  void Drag(int x, int y);
  void DrawVoltLine(TGdiCanvas &cv, int row, int column);
  void DrawPlus(TGdiCanvas &cv, int x, int y);

  int leftRow_ = 10, rightRow_ = 20;
  int prevLeftRow_ = 10, prevRightRow_ = 20;
  int prevLeftCrossX_ = -1, prevRightCrossX_ = -1;
  bool reprocessing_ = false;
  int grabDistance_ = 8;
  TCursorRegion hover_region_ = crgNone;
  TCursorRegion dragRegion_ = crgNone;
  int saved_[4] = {0, 0, 0, 0};
  bool voltUnchanged_ = true;
  // The pen the level lines on the plot were drawn with: the XOR colour is
  // measured late, and lines drawn before must be erased with their own pen.
  TColor voltLinePen_ = 0;
  bool recompute_ = true;
  TCursorType cursorType_ = ctVertical;
  Extended gainVert_ = 1, voltOffset_ = 0, sensitivity_ = 8;
  Extended leftVolt_ = 4, rightVolt_ = -4;
  bool smallCursors_ = false;
};
