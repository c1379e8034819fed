#include "files/ReferenceFrames.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shared/IniFile.h"
#include "shared/IniValues.h"

namespace {

std::string Section(int r) { return "Ref" + std::to_string(r); }

// Bounds of the keys: a trigger position within a million records of the
// longest, rates those a sampling clock or a recorder's timer can have.
constexpr int32_t kMaxPreSamples = 1 << 30;
constexpr Extended kMinSampleFrequency = 1e-6L, kMaxSampleFrequency = 1e12L;
constexpr Extended kMinSamplingTime = 1e-12L, kMaxSamplingTime = 1e9L;

Extended ReadPositive(const TIniFile &ini, const std::string &section, const char *key, Extended def, Extended lo,
                      Extended hi) {
  const Extended v = ini.ReadFloat(section, key, def);
  return std::isfinite(v) && v >= lo && v <= hi ? v : def;
}

}  // namespace

TRecordFrame SharedReferenceFrame(const TDataSetDescription &ref, int32_t n) {
  // As the settings scale the trigger position to a new length.
  const Extended f = ref.lRecordLength == 0 ? 1.0L : static_cast<Extended>(n) / ref.lRecordLength;
  const Extended pre = ref.lRecordLength == n ? ref.lPreSamples : Round(ref.lPreSamples * f);
  return {n, static_cast<int32_t>(std::clamp<Extended>(pre, -kMaxPreSamples, kMaxPreSamples)), ref.rSampleFrequency,
          ref.rTransSampleTime};
}

void WriteReferenceFrames(TIniFile &ini, const TDataSetDescription &ref, const TDataSetDescription &record,
                          const TRecordFrames &frames) {
  const TRecordFrame shared = SharedReferenceFrame(ref, record.lRecordLength);
  for (int r = 1; r <= 4; ++r) {
    const TRecordFrame &f = frames[r];
    if (!record.TraceActive[static_cast<std::size_t>(r + 4)] || f.RecordLength <= 0 || f == shared) continue;
    const std::string sec = Section(r);
    if (f.RecordLength != shared.RecordLength) ini.WriteInteger(sec, "RecordLength", f.RecordLength);
    if (f.PreSamples != shared.PreSamples) ini.WriteInteger(sec, "PreSamples", f.PreSamples);
    if (f.SampleFrequency != shared.SampleFrequency) ini.WriteFloat(sec, "SampleFrequency", f.SampleFrequency);
    if (f.TransSampleTime != shared.TransSampleTime) ini.WriteFloat(sec, "Sampling time", f.TransSampleTime);
  }
}

TRecordFrames ReadReferenceFrames(const TIniFile &ini, const TDataSetDescription &ref, int32_t n, int32_t maxLength) {
  const TRecordFrame shared = SharedReferenceFrame(ref, n);
  TRecordFrames frames{};
  for (int r = 1; r <= 4; ++r) {
    const std::string sec = Section(r);
    TRecordFrame &f = frames[r];
    const int32_t length = ReadProfileInt(ini, sec, "RecordLength", shared.RecordLength);
    f.RecordLength = length >= 0 && length <= maxLength ? length : shared.RecordLength;
    const int32_t pre = ReadProfileInt(ini, sec, "PreSamples", shared.PreSamples);
    f.PreSamples = pre >= -kMaxPreSamples && pre <= kMaxPreSamples ? pre : shared.PreSamples;
    f.SampleFrequency =
        ReadPositive(ini, sec, "SampleFrequency", shared.SampleFrequency, kMinSampleFrequency, kMaxSampleFrequency);
    f.TransSampleTime =
        ReadPositive(ini, sec, "Sampling time", shared.TransSampleTime, kMinSamplingTime, kMaxSamplingTime);
  }
  return frames;
}
