// Limit tones of the voltmeter: which display owns the one tone of the PC
// speaker or the WAV device, the MIDI note each display holds, and the
// restart of tones after the window was shown again. The sound itself goes
// through ISoundBackend, so tests record it and the program plays it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "voltmeter/VoltTypes.h"

enum TVoltSoundDevice : uint8_t { sdPcSpeaker = 0, sdWaveDevice = 1, sdMidiDevice = 2 };

class ISoundBackend {
 public:
  virtual ~ISoundBackend() = default;
  // What exists on this computer.
  virtual bool SpeakerPresent() const = 0;
  virtual bool WavePresent() const = 0;
  virtual bool MidiPresent() const = 0;
  virtual void SpeakerOn(int frequency) = 0;
  virtual void SpeakerOff() = 0;
  // Plays the file in a loop until StopWave or the next PlayWaveLoop.
  virtual void PlayWaveLoop(const std::string &file) = 0;
  virtual void StopWave() = 0;
  virtual void MidiShort(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // The last failure of a device as a sentence for the user; empty when none.
  virtual std::string Problem() const { return {}; }
};

// The WAV file of a tone: "100hz.wav" below 1000 Hz, "1khz.wav" from there.
std::string ToneFileName(int frequency);
// The MIDI note of a tone frequency; 0 for none.
uint8_t MidiNoteOf(int frequency);
// The seven frequencies that have tone files.
inline constexpr int ToneFrequencies[7] = {100, 200, 500, 1000, 2000, 5000, 10000};

class TVoltTones {
 public:
  ISoundBackend *Backend = nullptr;
  std::string ProgramDir;  // with a trailing '/'
  uint8_t Device = sdPcSpeaker;
  int OwnerChannel = 0, OwnerDisplay = 0;
  bool bSpeakerPrepared = false;
  TVoltGrid<uint8_t> MidiNotes{};

  void StartTone(int channel, int display, int frequency);
  void StopTone(int channel, int display);
  bool IsOwner(int channel, int display) const {
    return OwnerChannel == channel && OwnerDisplay == display;
  }
  // A limit result of display (ch, d): the ownership rules, then the tone.
  void LimitResult(int channel, int display, bool textChanged, bool displayVisible, int frequency);
  // Owner and tones again from the displays' limit texts; toneOf gives a
  // display's frequency (-1: the text is no limit text).
  void RestoreTones(const std::function<int(int ch, int d)> &toneOf);
  // Window hidden: the owner goes and every display falls silent.
  void SilenceAll();

 private:
  bool RestartDisplayTone(int ch, int d, const std::function<int(int, int)> &toneOf);
};
