// The program's sound backend of the voltmeter tones: tone files through an
// ALSA PCM on a worker thread, MIDI through the ALSA sequencer (the first
// output port that is not a synthesizer of its own), and the PC speaker
// through the pcspkr input device. Opening never blocks the caller; a
// missing device leaves its part silent and says why in Problem().
#pragma once

#include <memory>
#include <string>

#include "voltmeter/VoltTones.h"

class TAlsaSoundBackend : public ISoundBackend {
 public:
  // programDir holds the tone files (with a trailing '/').
  explicit TAlsaSoundBackend(const std::string &programDir);
  ~TAlsaSoundBackend() override;

  bool SpeakerPresent() const override;
  bool WavePresent() const override;
  bool MidiPresent() const override;
  void SpeakerOn(int frequency) override;
  void SpeakerOff() override;
  void PlayWaveLoop(const std::string &file) override;
  void StopWave() override;
  void MidiShort(uint8_t status, uint8_t data1, uint8_t data2) override;
  std::string Problem() const override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> d;
};
