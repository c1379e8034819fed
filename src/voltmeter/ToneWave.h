// The voltmeter's tone files read for playing: 16-bit mono PCM in a RIFF
// file, as the build writes them. Used by the sound backend's player thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TToneWave {
  unsigned Rate = 0;             // samples per second
  std::vector<int16_t> Samples;  // empty when the file was refused
};

// A file that is not 16-bit mono PCM, or whose data chunk claims more bytes
// than the file holds, gives no samples: a length in a header never sizes a
// buffer by itself.
TToneWave ParseToneWave(std::string_view bytes);
// The file read whole (refused beyond MaxToneFileBytes) and parsed.
TToneWave ReadToneWave(const std::string &name);

// The tone files hold 0.1 s; anything near this size is not one of them.
inline constexpr std::size_t MaxToneFileBytes = 16u << 20;
