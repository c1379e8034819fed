/*
 * Turns limit results into tones on the selected device. The PC speaker and the wave device have
 * one tone, which belongs to the owner display until its text changes or the tones are restored or
 * silenced; with MIDI each display holds its own note in MidiNotes. LimitResult and RestoreTones
 * decide who may sound, and StartTone and StopTone carry it out through Backend, doing nothing
 * without one.
 */
#include "voltmeter/VoltTones.h"

std::string ToneFileName(int frequency) {
  if (frequency < 1000) return std::to_string(frequency) + "hz.wav";
  return std::to_string(frequency / 1000) + "khz.wav";
}

// Each note is the tempered one nearest to the frequency: 1000 Hz gives 83, about 988 Hz. 10000 Hz
// has a tone file but no note here, so it is silent on MIDI.
uint8_t MidiNoteOf(int frequency) {
  switch (frequency) {
    case 100: return 43;
    case 200: return 55;
    case 500: return 71;
    case 1000: return 83;
    case 2000: return 95;
    case 5000: return 111;
    default: return 0;
  }
}

namespace {
// MIDI channel of a display: one per display, 1..12.
uint8_t MidiChannel(int ch, int d) { return static_cast<uint8_t>(3 * (ch - 1) + d); }
}  // namespace

void TVoltTones::StartTone(int ch, int d, int frequency) {
  if (!Backend) return;
  bSpeakerPrepared = true;
  switch (Device) {
    case sdPcSpeaker:
      if (Backend->SpeakerPresent() && frequency > 0) Backend->SpeakerOn(frequency);
      break;
    case sdWaveDevice:
      if (Backend->WavePresent()) Backend->PlayWaveLoop(ProgramDir + ToneFileName(frequency));
      break;
    case sdMidiDevice: {
      const uint8_t note = MidiNoteOf(frequency);
      // A repeated result with the same note lets it sound on instead of striking it again.
      if (MidiNotes[ch][d] == note) return;
      // Has to come before the new note is stored, since it reads the old one from MidiNotes to
      // end it.
      StopTone(ch, d);
      MidiNotes[ch][d] = note;
      if (note > 0 && Backend->MidiPresent()) {
        const uint8_t m = MidiChannel(ch, d);
        Backend->MidiShort(static_cast<uint8_t>(0xC0 + m), 80, 0);
        Backend->MidiShort(static_cast<uint8_t>(0x90 + m), note, 127);
      }
      break;
    }
    default: break;
  }
}

void TVoltTones::StopTone(int ch, int d) {
  if (!Backend) return;
  switch (Device) {
    case sdPcSpeaker:
      if (Backend->SpeakerPresent()) Backend->SpeakerOff();
      break;
    case sdWaveDevice:
      Backend->StopWave();
      break;
    case sdMidiDevice:
      // A note on with velocity 0 ends the note; for channel 2, display 1 the status is 0x94.
      if (MidiNotes[ch][d] != 0) {
        if (Backend->MidiPresent())
          Backend->MidiShort(static_cast<uint8_t>(0x90 + MidiChannel(ch, d)), MidiNotes[ch][d], 0);
        MidiNotes[ch][d] = 0;
      }
      break;
    default: break;
  }
  bSpeakerPrepared = false;
}

void TVoltTones::LimitResult(int ch, int d, bool textChanged, bool displayVisible, int frequency) {
  if (textChanged && IsOwner(ch, d)) OwnerChannel = OwnerDisplay = 0;
  if ((OwnerDisplay != 0 && Device != sdMidiDevice) || !displayVisible) return;
  // Only a sounding result takes the one tone: a silent one leaves it free
  // for the next display that has something to sound.
  if (frequency != 0) {
    OwnerChannel = ch;
    OwnerDisplay = d;
    StartTone(ch, d, frequency);
  } else if (textChanged || Device == sdMidiDevice) {
    StopTone(ch, d);
  }
}

// Returns true when the display has a tone to sound. A negative frequency leaves the device as it
// is, while 0 stops the tone.
bool TVoltTones::RestartDisplayTone(int ch, int d, const std::function<int(int, int)> &toneOf) {
  const int f = toneOf(ch, d);
  if (f < 0) return false;
  if (f != 0) {
    StartTone(ch, d, f);
    return true;
  }
  StopTone(ch, d);
  return false;
}

// The former owner has the first claim. If it has nothing to sound, the first display that does,
// counted from channel 1, display 1, becomes owner; with MIDI all twelve are gone through.
void TVoltTones::RestoreTones(const std::function<int(int, int)> &toneOf) {
  if (Device != sdMidiDevice && OwnerDisplay != 0) {
    if (RestartDisplayTone(OwnerChannel, OwnerDisplay, toneOf)) return;
    OwnerChannel = OwnerDisplay = 0;
  }
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d)
      if (RestartDisplayTone(ch, d, toneOf) && Device != sdMidiDevice) {
        OwnerChannel = ch;
        OwnerDisplay = d;
        return;
      }
}

void TVoltTones::SilenceAll() {
  if (OwnerDisplay == 0) return;
  OwnerChannel = OwnerDisplay = 0;
  // StopTone goes by the device and the held notes, not by the owner cleared above.
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) StopTone(ch, d);
}
