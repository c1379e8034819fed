// The scope window seen by its widget-free logic: the driver's record, the
// main window's services and the window's own buttons and display parts.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "scope/ScopeAutoSetup.h"
#include "scope/ScopeHost.h"

class TScope;

class TScopeHostBridge : public IScopeHost {
 public:
  explicit TScopeHostBridge(TScope &scope);

  int nChannels() const override;
  int NumberOfChannels() const override;
  int32_t lMaxRecordLength() const override;
  uint16_t nProductVariant() const override;
  bool bHasDoubleRate() const override;
  Extended rMaxSampleFreq() const override;
  bool bInstrumentPresent() const override;
  uint16_t *Samples(int ch) override;
  uint16_t MaxSampleCode(int ch) const override;
  uint16_t MinSampleCode(int ch) const override;
  int32_t MeanSampleCode(int ch) const override;
  void ForceTrigger() override;
  void StartMeasurements() override;
  void StopMeasurements() override;

  const uint16_t *RefData(int r) override;
  TRecordFrame RefFrame(int r) override;
  std::span<const uint8_t> RefNotMeasured(int r) const override;
  TInterpolationType itScopeInterpolation() const override;
  std::string AppText(size_t offset) const override;
  int32_t FirstReadSample(int ch) const override;
  std::span<const uint8_t> NotMeasured(int ch) const override;
  Extended SignalPeriod(int ch) override;
  bool SignalShapeless(int ch) override;
  int PendingRangeStep(int ch) const override;
  void ShowAutoSetupHint(TAutoSetupHint hint) override;
  void ShowAutoSetupProgress(Extended rate) override;
  void SelectNextRange(int ch) override;
  void SelectPreviousRange(int ch) override;
  void ShowHelp(const std::string &keyword) override;
  Extended SampleFreqEntry(int i) const override;
  Extended RecordLengthEntry(int i) const override;
  int RecordLengthItemCount() const override;
  void CheckSampleFreqItem(int i, bool checked) override;
  void CheckRecordLengthItem(int i, bool checked) override;
  void RefillMenuTexts() override;
  Extended &RememberedTimeOut() override;

  bool FormVisible() const override;
  IScopePlot *Plot() override;
  bool &RefPresent(int r) override;
  void UpdateDisplay() override;
  void UpdateCursorValues() override;
  void KeyDown(uint16_t key) override;
  void CloseWindow() override;
  void ReleaseOneShotButtons() override;
  void SetAverageReadout(const std::string &text) override;
  void SetTrigSymbolLevel(int ch, Extended v) override;
  void SetTrigSymbolHysteresis(int ch, Extended v) override;
  void RepaintCursors() override;
  bool HasComments() const override;
  void RepaintComments() override;
  bool RefButtonDown(int r) const override;
  void SetRefButtonDown(int r, bool down) override;
  void RefButtonClick() override;
  bool OneShotButtonEnabled() const override;
  void OneShotButtonClick() override;
  void PrintButtonClick() override;
  void HoldRunButtonClick() override;
  void SetAutoSetupButtonDown(bool down) override;
  int TimebaseViewTag() const override;
  void SetTimebaseViewTag(int tag) override;
  Extended ScrollBarMaxGain() const override;
  TZoomResult ZoomResult() const override;
  void SetUndoZoomEnabled(bool enabled) override;
  void HideZoomBox() override;
  void CommentsToFront() override;
  void SetZoomButtonDown(bool down) override;
  void RepaintAll() override;

  // The spectrum window's one-shot button, released with the scope's.
  std::function<void()> ReleaseSpectrumOneShot;
  // Check marks of the sample-frequency and record-length submenus.
  std::function<void(int, bool)> CheckSampleFreq, CheckRecordLength;

 private:
  // The shown record's period and shape on the places it read.
  TRecordShape RecordShape(int ch) const;
  TScope &s_;
  std::vector<uint16_t> idle_;  // stands in for a channel the driver has no buffer for
  Extended rememberedFallback_ = 1;
  QString progress_;  // the auto setup's progress the hint bar shows, if any
};
