/*
 * Simulates an instrument: once InitInstrument has matched the port variable, StartMeasurements
 * runs a timer whose ticks fill the sample buffers with sines and call OnMeasurementReady. A
 * changed sensitivity reaches OnSettingsChanged through ReportSettings unless reports are muted.
 * Without a match StartMeasurements does nothing, so InitInstrument has to come first.
 */
#include "app/Hardware.h"

#ifdef TRAVUNE_PROVISIONAL_DRIVER

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
const Extended kRanges[11] = {0, 0.1L, 0.2L, 0.4L, 0.8L, 2, 4, 8, 20, 40, 80};
}

TKV520::TKV520(QObject *owner) : QObject(owner), poll_(new QTimer(this)) {
  poll_->setInterval(55);
  QObject::connect(poll_, &QTimer::timeout, this, [this] { Tick(); });
  for (int c = 1; c <= 4; ++c) {
    // Sized once here and not resized later, so the pointers in pSamples stay valid.
    buffers_[c].assign(132001, 0x8000);
    pSamples[c] = buffers_[c].data();
  }
}

TKV520::~TKV520() = default;

bool TKV520::InitInstrument() {
  const char *port = std::getenv("TRAVUNE_PORT");
  bInstrumentPresent = port && std::strcmp(port, "sim") == 0;
  sPortName = bInstrumentPresent ? "LPT1" : "";
  if (bInstrumentPresent) nSerialNumber = 20010;
  return bInstrumentPresent;
}

void TKV520::CloseInstrument() { poll_->stop(); }

void TKV520::StartMeasurements() {
  if (bInstrumentPresent) poll_->start();
}

void TKV520::StopMeasurements() { poll_->stop(); }

void TKV520::DisableSettingsEvents() { settingsMuted_ = 1; }

// One call undoes any number of disabling calls, and it reports even if nothing changed.
void TKV520::EnableSettingsEvents() {
  settingsMuted_ = 0;
  ReportSettings();
}

void TKV520::ReportSettings() {
  if (settingsMuted_ == 0 && OnSettingsChanged) OnSettingsChanged(this);
}

Extended TKV520::GetSensitivityRange(int index) const {
  return index >= 1 && index <= 10 ? kRanges[index] : 0;
}

Extended TKV520::GetFixedSampleFrequency(int index) const {
  static const Extended f[4] = {0, 50e6, 25e6, 10e6};
  return index >= 1 && index <= 3 ? f[index] : 0;
}

void TKV520::SetSampleFreq(Extended v) {
  if (v > 0 && v <= rMaxSampleFreq) sampleFreq_ = v;
}

// Snaps v to the nearest range: 0.5 lies 0.1 from 0.4 and 0.3 from 0.8, so 0.4 is taken.
void TKV520::SetChannelSensitivity(int ch, Extended v) {
  Extended best = kRanges[10];
  for (int i = 1; i <= 10; ++i)
    if (std::fabs(kRanges[i] - v) < std::fabs(best - v)) best = kRanges[i];
  if (best != sens_[ch]) {
    sens_[ch] = best;
    ReportSettings();
  }
}

void TKV520::SetChannelCoupling(int, uint8_t) {}
void TKV520::SetChannelDCLevel(int ch, Extended v) { dc_[ch] = v; }
void TKV520::SetChannelAutoRanging(int, bool) {}
void TKV520::SetTriggerLevel(int, int32_t) {}
void TKV520::SetTriggerHysteresis(int, int32_t) {}
void TKV520::SetTriggerKind(int, TTrigKind) {}

void TKV520::Tick() {
  phase_ += 7;
  // Fills recordLength_ + 1 samples, at most 132001, with values between about 16767 and 48767.
  for (int c = 1; c <= nChannels; ++c)
    for (int i = 0; i <= recordLength_ && i < 132001; ++i)
      buffers_[c][i] = static_cast<uint16_t>(32767 + 16000 * std::sin((i + phase_) * 0.05 * c));
  if (OnMeasurementReady) OnMeasurementReady(this);
  // Tested after the callback, so a mode set there already counts for this tick.
  if (acqMode_ == amOneShot) poll_->stop();
}

#endif
