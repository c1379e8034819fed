/*
 * Loads a RIFF/WAVE file into memory and walks its chunks until it reaches the sample data. The
 * format chunk must come before the data chunk, since its rate and its checks decide whether the
 * samples are taken. Each refusal returns the still empty result, so callers test Samples for
 * empty.
 */
#include "voltmeter/ToneWave.h"

#include "shared/RegularFile.h"

#include <cstring>
#include <fstream>

namespace {

uint32_t U32(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, std::size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

}  // namespace

TToneWave ParseToneWave(std::string_view bytes) {
  TToneWave w;
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return w;
  bool format = false;
  unsigned rate = 0;
  // Chunks one after another, each padded to an even length.
  for (std::size_t at = 12; bytes.size() - at >= 8;) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = U32(bytes, at + 4), body = at + 8, left = bytes.size() - body;
    if (size > left) return w;
    if (id == "fmt ") {
      if (size < 16) return w;
      const uint16_t tag = U16(bytes, body), channels = U16(bytes, body + 2), bits = U16(bytes, body + 14);
      rate = U32(bytes, body + 4);
      if (tag != 1 || channels != 1 || bits != 16 || rate == 0 || rate > 384000) return w;
      format = true;
    } else if (id == "data") {
      if (!format || size < 2) return w;
      // Whole samples only: a data size of 5 gives 2 samples and drops the last byte.
      w.Samples.resize(size / 2);
      std::memcpy(w.Samples.data(), bytes.data() + body, w.Samples.size() * 2);
      w.Rate = rate;
      return w;
    }
    at = body + size + (size & 1);
    // Keeps at within the bytes, or the unsigned subtraction in the loop condition would wrap. A
    // final odd chunk without its pad byte ends here.
    if (at > bytes.size()) return w;
  }
  return w;
}

TToneWave ReadToneWave(const std::string &name) {
  // A FIFO in a tone file's place would hang the player: regular files only.
  std::string bytes;
  if (RegularFile::Read(name, MaxToneFileBytes, bytes) != RegularFile::rfOk || bytes.empty()) return {};
  return ParseToneWave(bytes);
}
