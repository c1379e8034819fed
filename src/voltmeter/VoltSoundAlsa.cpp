/*
 * Sounds the limit tones on three devices: the PC speaker through events written to its input
 * device, a tone file looped into a PCM by a worker thread, and notes sent as sequencer events.
 * The constructor looks once for what is there, and starting a tone on a part that was not found
 * has no effect. The thread shares the stop flag and the problem fields with its caller, and it is
 * joined before the next file starts and before the members go. A failure while sounding is kept
 * as a pointer to a text and worded when Problem() is called.
 */
#include "voltmeter/VoltSoundAlsa.h"

#include <alsa/asoundlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/LangText.h"
#include "voltmeter/ToneWave.h"

namespace {

// The pcspkr driver's input device, opened for writing; -1 when none.
int OpenSpeaker() {
  DIR *dir = opendir("/dev/input");
  if (!dir) return -1;
  int found = -1;
  while (dirent *e = readdir(dir)) {
    if (std::strncmp(e->d_name, "event", 5) != 0) continue;
    const std::string path = std::string("/dev/input/") + e->d_name;
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    unsigned long bits = 0;
    // The node's sound bits must include SND_TONE; one without it is closed and the search goes
    // on.
    if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof bits), &bits) >= 0 && (bits & (1UL << SND_TONE))) {
      found = fd;
      break;
    }
    close(fd);
  }
  closedir(dir);
  return found;
}

// The library's own messages would go to stderr; a missing device is
// reported through Problem() instead.
void QuietAlsaErrors(const char *, int, const char *, int, const char *, ...) {}

// One unreadable file turns the whole wave part off. The name is appended directly, so dir must
// end in '/': 10000 gives dir plus 10khz.wav.
bool AllToneFiles(const std::string &dir) {
  for (int f : ToneFrequencies)
    if (access((dir + ToneFileName(f)).c_str(), R_OK) != 0) return false;
  return true;
}

}  // namespace

struct TAlsaSoundBackend::TImpl {
  std::string dir;
  int speaker = -1;
  bool wave = false;
  snd_seq_t *seq = nullptr;
  int port = -1;
  std::thread player;
  std::atomic<bool> stop{false};
  // What went wrong, worded by Problem() on the window's thread: the player's thread
  // never reads the language texts, which a language change rewrites.
  using TProblemText = ShortString<100> TOwnStrings::*;
  mutable std::mutex problemLock;
  TProblemText problem = nullptr;
  std::string problemFile;

  // Text and file change under one lock, so Problem() cannot pair one failure's text with
  // another's file; the default argument clears an earlier file name.
  void SetProblem(TProblemText p, const std::string &file = {}) {
    std::lock_guard<std::mutex> g(problemLock);
    problem = p;
    problemFile = file;
  }

  // Leaves seq either open, with its port subscribed to a destination, or null, which is what
  // MidiPresent() and MidiShort() test.
  void OpenMidi() {
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
      seq = nullptr;
      return;
    }
    snd_seq_set_client_name(seq, "travune voltmeter");
    snd_seq_client_info_t *ci;
    snd_seq_port_info_t *pi;
    snd_seq_client_info_alloca(&ci);
    snd_seq_port_info_alloca(&pi);
    const int self = snd_seq_client_id(seq);
    int destClient = -1, destPort = -1;
    // The query returns the client after the given number, so -1 starts with the first; the port
    // query below works alike.
    snd_seq_client_info_set_client(ci, -1);
    while (destClient < 0 && snd_seq_query_next_client(seq, ci) >= 0) {
      const int client = snd_seq_client_info_get_client(ci);
      if (client == self || client == SND_SEQ_CLIENT_SYSTEM) continue;
      snd_seq_port_info_set_client(pi, client);
      snd_seq_port_info_set_port(pi, -1);
      while (snd_seq_query_next_port(seq, pi) >= 0) {
        const unsigned caps = snd_seq_port_info_get_capability(pi);
        const unsigned type = snd_seq_port_info_get_type(pi);
        // Both bits are needed: the port has to take events and also accept the subscription that
        // snd_seq_connect_to makes.
        if ((caps & (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE)) !=
            (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE))
          continue;
        // Software, FM and wavetable synthesizers are passed over.
        if (type & (SND_SEQ_PORT_TYPE_SOFTWARE | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_DIRECT_SAMPLE |
                    SND_SEQ_PORT_TYPE_SAMPLE | SND_SEQ_PORT_TYPE_SYNTHESIZER))
          continue;
        destClient = client;
        destPort = snd_seq_port_info_get_port(pi);
        break;
      }
    }
    if (destClient < 0) {
      snd_seq_close(seq);
      seq = nullptr;
      return;
    }
    port = snd_seq_create_simple_port(seq, "tones", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0 || snd_seq_connect_to(seq, port, destClient, destPort) < 0) {
      snd_seq_close(seq);
      seq = nullptr;
    }
  }

  // Any earlier player must have been joined, since assigning to a joinable std::thread ends the
  // program. The file name is captured by value because the thread outlives this call.
  void Play(const std::string &file) {
    stop = false;
    player = std::thread([this, file] {
      const TToneWave wave = ReadToneWave(file);
      const std::vector<int16_t> &samples = wave.Samples;
      const unsigned rate = wave.Rate;
      if (samples.empty()) {
        SetProblem(&TOwnStrings::ToneFileUnreadable, file);
        return;
      }
      snd_pcm_t *pcm = nullptr;
      if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0 ||
          snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1, 100000) < 0) {
        if (pcm) snd_pcm_close(pcm);
        SetProblem(&TOwnStrings::NoToneOutput);
        return;
      }
      while (!stop) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data(), samples.size());
        if (n == -EAGAIN) {
          // The wait is limited to 50 ms so that the stop flag is looked at again even when the
          // device takes nothing; StopPlaying() is blocked until then.
          snd_pcm_wait(pcm, 50);
        } else if (n < 0 && snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) {
          SetProblem(&TOwnStrings::ToneOutputStopped);
          break;
        }
      }
      // Dropping discards the sound still queued; draining would let the tone go on after the
      // stop.
      snd_pcm_drop(pcm);
      snd_pcm_close(pcm);
    });
  }

  void StopPlaying() {
    stop = true;
    if (player.joinable()) player.join();
  }
};

TAlsaSoundBackend::TAlsaSoundBackend(const std::string &programDir) : d(std::make_unique<TImpl>()) {
  d->dir = programDir;
  // Set before the card query and OpenMidi(), whose failures would otherwise already print.
  snd_lib_error_set_handler(QuietAlsaErrors);
  d->speaker = OpenSpeaker();
  int card = -1;
  // The card number stays -1 when the computer has no sound card.
  d->wave = AllToneFiles(programDir) && snd_card_next(&card) >= 0 && card >= 0;
  d->OpenMidi();
}

// The player works on the members, so it is joined first; the speaker has to be silenced while its
// descriptor is still open.
TAlsaSoundBackend::~TAlsaSoundBackend() {
  d->StopPlaying();
  SpeakerOff();
  if (d->speaker >= 0) close(d->speaker);
  if (d->seq) snd_seq_close(d->seq);
}

bool TAlsaSoundBackend::SpeakerPresent() const { return d->speaker >= 0; }
bool TAlsaSoundBackend::WavePresent() const { return d->wave; }
bool TAlsaSoundBackend::MidiPresent() const { return d->seq != nullptr; }

void TAlsaSoundBackend::SpeakerOn(int frequency) {
  if (d->speaker < 0) return;
  input_event e{};
  e.type = EV_SND;
  e.code = SND_TONE;
  // The value is the pitch in Hz, and 0 ends the tone, which is how SpeakerOff() works.
  e.value = frequency;
  if (write(d->speaker, &e, sizeof e) != static_cast<ssize_t>(sizeof e))
    d->SetProblem(&TOwnStrings::SpeakerUnwritable);
}

void TAlsaSoundBackend::SpeakerOff() { SpeakerOn(0); }

void TAlsaSoundBackend::PlayWaveLoop(const std::string &file) {
  d->StopPlaying();
  if (d->wave) d->Play(file);
}

void TAlsaSoundBackend::StopWave() { d->StopPlaying(); }

// The status byte is split into kind and channel: 0x94 is a note on for channel 4. Kinds other
// than program change and note on are dropped. The event goes to the port's subscribers at once,
// without a queue.
void TAlsaSoundBackend::MidiShort(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!d->seq) return;
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  snd_seq_ev_set_source(&ev, d->port);
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  const uint8_t channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0xC0: snd_seq_ev_set_pgmchange(&ev, channel, data1); break;
    case 0x90: snd_seq_ev_set_noteon(&ev, channel, data1, data2); break;
    default: return;
  }
  snd_seq_event_output_direct(d->seq, &ev);
}

std::string TAlsaSoundBackend::Problem() const {
  std::lock_guard<std::mutex> g(d->problemLock);
  if (!d->problem) return {};
  const QString text = LangText::OwnQ(d->problem);
  return (d->problemFile.empty() ? text : text.arg(QString::fromStdString(d->problemFile))).toStdString();
}
