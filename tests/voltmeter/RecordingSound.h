// A sound backend that writes down what it is asked to play.
#pragma once

#include <string>
#include <vector>

#include "voltmeter/VoltTones.h"

class TRecordingSound : public ISoundBackend {
 public:
  // Every device is present by default; a test clears a flag to take one away.
  bool Speaker = true, Wave = true, Midi = true;
  // Calls to all devices land here in order, stops included. Nothing in the class empties it, so a
  // test clears it before checking later calls alone.
  std::vector<std::string> Log;
  bool SpeakerPresent() const override { return Speaker; }
  bool WavePresent() const override { return Wave; }
  bool MidiPresent() const override { return Midi; }
  void SpeakerOn(int f) override { Log.push_back("speaker " + std::to_string(f)); }
  void SpeakerOff() override { Log.push_back("speaker off"); }
  void PlayWaveLoop(const std::string &file) override { Log.push_back("wave " + file); }
  void StopWave() override { Log.push_back("wave off"); }
  // The bytes are written in decimal: 0x91 reads 145.
  void MidiShort(uint8_t s, uint8_t a, uint8_t b) override {
    Log.push_back("midi " + std::to_string(s) + " " + std::to_string(a) + " " + std::to_string(b));
  }
};
