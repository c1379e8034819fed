#include "files/ReferenceFrames.h"

#include <algorithm>
#include <string>

#include "shared/IniFile.h"
#include "shared/KeyTable.h"

namespace {

std::string Section(int r) { return "Ref" + std::to_string(r); }

// Bounds of the keys: a trigger position within a million records of the
// longest, rates those a settings file or a recorder's timer can have. A
// value out of bounds is the shared one, which the reader gives as default.
constexpr int32_t kMaxPreSamples = 1 << 30;
constexpr TKeyEntry kReferenceFrameKeys[] = {
    {"Ref#", "RecordLength", TKeyKind::Integer, 0, kMaxFileRecordLength},
    {"Ref#", "PreSamples", TKeyKind::Integer, -kMaxPreSamples, kMaxPreSamples},
    {"Ref#", "SampleFrequency", TKeyKind::Float, kMinFileSampleFrequency, kMaxFileSampleFrequency},
    {"Ref#", "Sampling time", TKeyKind::Float, 1e-12L, 1e9L},
};

}  // namespace

TKeyTable ReferenceFrameKeys() { return kReferenceFrameKeys; }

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
  const TKeyReader in(ini, ReferenceFrameKeys());
  TRecordFrames frames{};
  for (int r = 1; r <= 4; ++r) {
    const std::string sec = Section(r);
    TRecordFrame &f = frames[r];
    const int32_t length = in.Integer(sec, "RecordLength", shared.RecordLength);
    f.RecordLength = length <= maxLength ? length : shared.RecordLength;
    f.PreSamples = in.Integer(sec, "PreSamples", shared.PreSamples);
    f.SampleFrequency = in.Float(sec, "SampleFrequency", shared.SampleFrequency);
    f.TransSampleTime = in.Float(sec, "Sampling time", shared.TransSampleTime);
  }
  return frames;
}
