// Plain stand-ins for the scope window, plot and driver record.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "scope/ScopeHost.h"
#include "scope/ScopeKeys.h"

// Answers the scope code from plain fields in place of a real window and plot. A test fills the
// public fields, hands the host to the code under test and then reads the fields back: getters
// return what the test stored, setters keep what they were given, and many of the actions append a
// line to one shared log, so that their order can be checked as well. Some calls are only counted.
// The two classes meet only through the host's plot pointer, which the test sets.
class TFakePlot : public IScopePlot {
 public:
  TFakePlot(int w, int h) : w_(w), h_(h) {
    // Full-size buffers from the start keep the pointer that Points() hands out valid for as long
    // as a test doesn't resize the vectors.
    for (auto &p : points) p.assign(kPointsPerTrace, 0);
  }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  // Like the other lookups by at(), this throws std::out_of_range for a trace outside 0 to 9, so a
  // wrong index fails the test instead of touching other memory.
  int32_t *Points(int t) override { return points.at(t).data(); }
  void SetTraceShown(int t, bool s) override { shown.at(t) = s; }
  bool TraceShown(int t) const override { return shown.at(t); }
  void SetXYPointCount(int32_t n) override { xyCount = n; }
  // Keeps the order of the calls and their repeats: a trace drawn twice is listed twice. Curves
  // drawn as XY go to a list of their own.
  void DrawTrace(int t) override { drawn.push_back(t); }
  void DrawXYCurve(int t) override { drawnXY.push_back(t); }
  void UpdateTraceColors() override { ++colourUpdates; }

  std::array<std::vector<int32_t>, 10> points;
  std::array<bool, 10> shown{};
  int32_t xyCount = 0;
  std::vector<int> drawn, drawnXY;
  int colourUpdates = 0;

 private:
  int w_, h_;
};

class TFakeHost : public IScopeHost {
 public:
  // The count given here feeds nChannels() alone. NumberOfChannels() reads its own field, so
  // TFakeHost(4) still answers 2 there until the test sets numberOfChannels.
  explicit TFakeHost(int channels = 2) : channels_(channels) {
    // The extra place makes kSampleBufferLast itself a valid index. Every slot is filled, whatever
    // the channel count.
    for (auto &b : samples) b.assign(kSampleBufferLast + 1, 32767);
  }
  int nChannels() const override { return channels_; }
  int NumberOfChannels() const override { return numberOfChannels; }
  int32_t lMaxRecordLength() const override { return maxRecordLength; }
  uint16_t nProductVariant() const override { return productVariant; }
  bool bHasDoubleRate() const override { return doubleRate; }
  Extended rMaxSampleFreq() const override { return maxSampleFreq; }
  uint16_t *Samples(int ch) override { return samples.at(ch).data(); }
  int32_t FirstReadSample(int ch) const override { return firstRead.at(ch); }
  std::span<const uint8_t> NotMeasured(int ch) const override { return marks.at(ch); }
  // The highest, lowest and mean codes aren't worked out from samples: a test that writes a record
  // must set them too where the code under test reads them, or they stay 0.
  uint16_t MaxSampleCode(int ch) const override { return maxCode.at(ch); }
  uint16_t MinSampleCode(int ch) const override { return minCode.at(ch); }
  int32_t MeanSampleCode(int ch) const override { return meanCode.at(ch); }
  void ForceTrigger() override { log.push_back("ForceTrigger"); }
  void StartMeasurements() override { log.push_back("Start"); }
  void StopMeasurements() override { log.push_back("Stop"); }

  // An empty vector stands for a reference without data and gives null. Filling refs doesn't touch
  // refPresent, which is a separate flag for the test to set.
  const uint16_t *RefData(int r) override { return refs.at(r).empty() ? nullptr : refs.at(r).data(); }
  TRecordFrame RefFrame(int r) override { return refFrames.at(r); }
  std::span<const uint8_t> RefNotMeasured(int r) const override { return refMarks.at(r); }
  TInterpolationType itScopeInterpolation() const override { return interpolation; }
  std::string AppText(size_t offset) const override {
    // A text the test didn't list comes back empty instead of failing, so a missing entry shows up
    // only in the resulting string.
    auto it = texts.find(offset);
    return it == texts.end() ? std::string() : it->second;
  }
  // The same period for whichever channel is asked. Tests change the field between steps to play
  // successive records; 0 plays a record without a period.
  Extended SignalPeriod(int) override { return period; }
  void ShowAutoSetupHint(TAutoSetupHint h) override {
    // ahNone leaves no trace in the log, and any hint but ahTooFast is written as "NotFound".
    if (h != ahNone) log.push_back(h == ahTooFast ? "TooFast" : "NotFound");
  }
  void ShowAutoSetupProgress(Extended rate) override { progress.push_back(rate); }
  void SelectNextRange(int ch) override { log.push_back("NextRange" + std::to_string(ch)); }
  void SelectPreviousRange(int ch) override { log.push_back("PrevRange" + std::to_string(ch)); }
  void ShowHelp(const std::string &k) override { log.push_back("Help " + k); }
  Extended SampleFreqEntry(int i) const override { return sampleFreqs.at(i); }
  Extended RecordLengthEntry(int i) const override { return recordLengths.at(i); }
  int RecordLengthItemCount() const override { return recordLengthItems; }
  void CheckSampleFreqItem(int i, bool c) override { freqChecks.at(i) = c; }
  void CheckRecordLengthItem(int i, bool c) override { lengthChecks.at(i) = c; }
  void RefillMenuTexts() override { ++refills; }
  // Handed out by reference, so the code under test writes the field directly and no setter call
  // is seen. RefPresent() works the same way.
  Extended &RememberedTimeOut() override { return remembered; }

  bool FormVisible() const override { return visible; }
  IScopePlot *Plot() override { return plot; }
  bool &RefPresent(int r) override { return refPresent.at(r); }
  void UpdateDisplay() override { log.push_back("UpdateDisplay"); }
  void UpdateCursorValues() override { ++cursorUpdates; }
  // Keys are recorded here, not acted on.
  void KeyDown(uint16_t key) override { keys.push_back(key); }
  void CloseWindow() override { log.push_back("Close"); }
  void ReleaseOneShotButtons() override { oneShotDown = false; }
  void SetAverageReadout(const std::string &t) override { readout = t; }
  void SetTrigSymbolLevel(int ch, Extended v) override { symbolLevel[ch] = v; }
  void SetTrigSymbolHysteresis(int ch, Extended v) override { symbolHyst[ch] = v; }
  bool RefButtonDown(int r) const override { return refDown.at(r); }
  void SetRefButtonDown(int r, bool d) override { refDown.at(r) = d; }
  void RefButtonClick() override { log.push_back("RefButtonClick"); }
  bool OneShotButtonEnabled() const override { return oneShotEnabled; }
  void OneShotButtonClick() override { log.push_back("OneShot"); }
  void PrintButtonClick() override { log.push_back("Print"); }
  void HoldRunButtonClick() override { log.push_back("HoldRun"); }
  void SetAutoSetupButtonDown(bool d) override { autoSetupDown = d; }
  int TimebaseViewTag() const override { return viewTag; }
  void SetTimebaseViewTag(int t) override { viewTag = t; }
  Extended ScrollBarMaxGain() const override { return maxGain; }
  TZoomResult ZoomResult() const override { return zoom; }
  void SetUndoZoomEnabled(bool e) override { undoEnabled = e; }
  void HideZoomBox() override { log.push_back("HideZoomBox"); }
  void SetZoomButtonDown(bool d) override { zoomDown = d; }
  void RepaintAll() override { log.push_back("RepaintAll"); }

  // Five slots let channels and references 1 to 4 index directly, without subtracting one.
  std::array<std::vector<uint16_t>, 5> samples;
  std::array<int32_t, 5> firstRead{};
  std::array<std::vector<uint16_t>, 5> refs;
  std::array<TRecordFrame, 5> refFrames{};
  std::array<std::vector<uint8_t>, 5> refMarks;
  std::array<std::vector<uint8_t>, 5> marks;  // channels' places not measured
  std::array<uint16_t, 5> maxCode{}, minCode{};
  std::array<int32_t, 5> meanCode{};
  int numberOfChannels = 2;
  // Only reported to the caller: changing it doesn't resize the sample buffers.
  int32_t maxRecordLength = 132000;
  uint16_t productVariant = 2;
  bool doubleRate = false;
  Extended maxSampleFreq = 50e6L;
  TInterpolationType interpolation = itStep;
  std::map<size_t, std::string> texts{{31591, "Measurement"}, {17494, " of "}};
  int periods = 0;
  Extended period = 0;  // seconds
  // These menu tables start as zeros, so a test that needs real rates or lengths fills them first.
  std::array<Extended, 26> sampleFreqs{};
  std::array<Extended, 16> recordLengths{};
  int recordLengthItems = 0;
  std::array<bool, 26> freqChecks{};
  std::array<bool, 16> lengthChecks{};
  int refills = 0;
  Extended remembered = 0;
  bool visible = true;
  // Not owned: the test keeps the plot alive while the host is in use, and it stays null for tests
  // that draw nothing.
  IScopePlot *plot = nullptr;
  std::array<bool, 5> refPresent{};
  int cursorUpdates = 0;
  std::vector<uint16_t> keys;
  std::vector<std::string> log;
  // Starts down so that a release shows as a change to false; zoomDown starts true likewise.
  bool oneShotDown = true;
  std::string readout;
  // A channel has an entry only once its symbol was set, so a missing key tells "not called" from
  // "set to 0".
  std::map<int, Extended> symbolLevel, symbolHyst;
  std::array<bool, 5> refDown{};
  bool oneShotEnabled = true;
  bool autoSetupDown = false;
  std::vector<Extended> progress;  // rates the auto setup said it tries
  int viewTag = 0;
  Extended maxGain = 1000;
  TZoomResult zoom;
  bool undoEnabled = false;
  bool zoomDown = true;

 private:
  int channels_;
};
