/*
 * Stores the reference traces whose frame (length, trigger position, rates) differs from the one
 * they share, and reads them back. The shared frame is derived from the reference description and
 * the record length n; writer and reader both compute it with SharedReferenceFrame, so only
 * differences need keys and a missing key means the shared value. Samples beyond n go into the
 * same section as hexadecimal text, split over several keys. OlderFormRows and the form argument
 * serve the older section names.
 */
#include "files/ReferenceFrames.h"

#include <algorithm>
#include <string>

#include "shared/IniFile.h"
#include "shared/KeyTable.h"

namespace {

std::string Section(int r, TReferenceForm form) {
  return (form == TReferenceForm::Geg ? "Reference " : "Ref") + std::to_string(r);
}

// Codes a "Samples" key holds: lines of some 4 KiB.
constexpr int32_t kSamplesPerKey = 1024;

// The number is the index of the key's first sample within the trace, not a running count of keys.
std::string SamplesKey(int32_t first) { return "Samples " + std::to_string(first); }

// Bounds of the keys: a trigger position within a million records of the
// longest, rates those a settings file or a recorder's timer can have. A
// value out of bounds is the shared one, which the reader gives as default.
constexpr int32_t kMaxPreSamples = 1 << 30;
// The Ref# sections have no sample keys, as ReadReferenceSamplesPast looks only in the Geg form.
constexpr TKeyEntry kReferenceFrameKeys[] = {
    {"Reference #", "RecordLength", TKeyKind::Integer, 0, kMaxFileRecordLength},
    {"Reference #", "PreSamples", TKeyKind::Integer, -kMaxPreSamples, kMaxPreSamples},
    {"Reference #", "SampleFrequency", TKeyKind::Float, kMinFileSampleFrequency, kMaxFileSampleFrequency},
    {"Reference #", "Sampling time", TKeyKind::Float, 1e-12L, 1e9L},
    {"Reference #", "Samples *", TKeyKind::Text},
    {"Ref#", "RecordLength", TKeyKind::Integer, 0, kMaxFileRecordLength},
    {"Ref#", "PreSamples", TKeyKind::Integer, -kMaxPreSamples, kMaxPreSamples},
    {"Ref#", "SampleFrequency", TKeyKind::Float, kMinFileSampleFrequency, kMaxFileSampleFrequency},
    {"Ref#", "Sampling time", TKeyKind::Float, 1e-12L, 1e9L},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TKeyTable ReferenceFrameKeys() { return kReferenceFrameKeys; }

TRecordFrame SharedReferenceFrame(const TDataSetDescription &ref, int32_t n) {
  // As the settings scale the trigger position to a new length.
  const Extended f = ref.lRecordLength == 0 ? 1.0L : static_cast<Extended>(n) / ref.lRecordLength;
  const Extended pre = ref.lRecordLength == n ? ref.lPreSamples : Round(ref.lPreSamples * f);
  // Clamped while still floating point, because a large scale could exceed int32_t before the
  // cast.
  return {n, static_cast<int32_t>(std::clamp<Extended>(pre, -kMaxPreSamples, kMaxPreSamples)), ref.rSampleFrequency,
          ref.rTransSampleTime};
}

void WriteReferenceFrames(TIniFile &geg, const TDataSetDescription &ref, const TDataSetDescription &record,
                          const TRecordFrames &frames, std::span<const std::span<const uint16_t>> buffers,
                          int nChannels) {
  const int32_t n = record.lRecordLength;
  const TRecordFrame shared = SharedReferenceFrame(ref, n);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int r = 1; r <= std::min(nChannels, 4); ++r) {
    const TRecordFrame &f = frames[r];
    // No section is written for an inactive trace, an empty one or one that matches the shared
    // frame; the reader then gives it the shared frame. References 1 to 4 are found at TraceActive
    // 5 to 8.
    if (!record.TraceActive[static_cast<std::size_t>(r + 4)] || f.RecordLength <= 0 || f == shared) continue;
    const std::string sec = Section(r, TReferenceForm::Geg);
    if (f.RecordLength != shared.RecordLength) geg.WriteInteger(sec, "RecordLength", f.RecordLength);
    if (f.PreSamples != shared.PreSamples) geg.WriteInteger(sec, "PreSamples", f.PreSamples);
    if (f.SampleFrequency != shared.SampleFrequency) geg.WriteFloat(sec, "SampleFrequency", f.SampleFrequency);
    if (f.TransSampleTime != shared.TransSampleTime) geg.WriteFloat(sec, "Sampling time", f.TransSampleTime);
    // A trace without a buffer gets an empty span: its frame is still written, but no samples.
    const std::span<const uint16_t> b =
        static_cast<std::size_t>(r - 1) < buffers.size() ? buffers[static_cast<std::size_t>(r - 1)] : std::span<const uint16_t>{};
    const int32_t length = std::min<int32_t>(f.RecordLength, static_cast<int32_t>(b.size()));
    // Only samples past the record's length are kept here. With n = 1000 and length 3000, "Samples
    // 1000" holds 1024 codes and "Samples 2024" the remaining 976. ReadReferenceSamplesPast must
    // step in the same way to find the keys.
    for (int32_t first = std::max(n, 0); first < length; first += kSamplesPerKey) {
      std::string codes;
      const int32_t last = std::min(length, first + kSamplesPerKey);
      codes.reserve(static_cast<std::size_t>(4 * (last - first)));
      for (int32_t i = first; i < last; ++i) {
        const uint16_t c = b[static_cast<std::size_t>(i)];
        // Four digits per code, highest first: 0x1A2F becomes "1A2F".
        for (int shift = 12; shift >= 0; shift -= 4) codes += kHex[(c >> shift) & 0xF];
      }
      geg.WriteString(sec, SamplesKey(first), codes);
    }
  }
}

bool HasReferenceFrames(const TIniFile &geg) {
  for (int r = 1; r <= 4; ++r)
    if (geg.SectionExists(Section(r, TReferenceForm::Geg))) return true;
  return false;
}

// Fills entries 1 to 4 and leaves entry 0 at its initial value.
TRecordFrames ReadReferenceFrames(const TIniFile &ini, const TDataSetDescription &ref, int32_t n, int32_t maxLength,
                                  TReferenceForm form) {
  const TRecordFrame shared = SharedReferenceFrame(ref, n);
  const TKeyReader in(ini, ReferenceFrameKeys());
  TRecordFrames frames{};
  for (int r = 1; r <= 4; ++r) {
    const std::string sec = Section(r, form);
    TRecordFrame &f = frames[r];
    const int32_t length = in.Integer(sec, "RecordLength", shared.RecordLength);
    // A length above the caller's maximum is replaced by the shared one, though the section's
    // other values are still used.
    f.RecordLength = length <= maxLength ? length : shared.RecordLength;
    f.PreSamples = in.Integer(sec, "PreSamples", shared.PreSamples);
    f.SampleFrequency = in.Float(sec, "SampleFrequency", shared.SampleFrequency);
    f.TransSampleTime = in.Float(sec, "Sampling time", shared.TransSampleTime);
  }
  return frames;
}

int32_t OlderFormRows(const TIniFile &ref, int32_t n, int32_t maxLength) {
  // The older writer wrote a length only where it differed from the record's.
  const TKeyReader in(ref, ReferenceFrameKeys());
  // The result is the longest acceptable length, never below n or zero: with n = 1000, lengths
  // 3000 and 9000 and a maximum of 4000 it is 3000.
  int32_t rows = std::max(n, 0);
  for (int r = 1; r <= 4; ++r) {
    const int32_t length = in.Integer(Section(r, TReferenceForm::OlderRef), "RecordLength", n);
    if (length <= maxLength) rows = std::max(rows, length);
  }
  return rows;
}

// Returns the codes from sample n on, so element 0 belongs to index n. Damaged or missing text
// ends the reading, and the caller gets the intact codes before it; a result shorter than length -
// n shows that.
std::vector<uint16_t> ReadReferenceSamplesPast(const TIniFile &geg, int r, int32_t n, int32_t length) {
  const TKeyReader in(geg, ReferenceFrameKeys());
  const std::string sec = Section(r, TReferenceForm::Geg);
  std::vector<uint16_t> codes;
  for (int32_t first = std::max(n, 0); first < length; first += kSamplesPerKey) {
    const std::string text = in.Text(sec, SamplesKey(first));
    const auto want = static_cast<std::size_t>(std::min(length, first + kSamplesPerKey) - first);
    for (std::size_t k = 0; k < want; ++k) {
      // Fewer than four digits left make no code; an absent key, read as empty text, stops here at
      // k = 0.
      if (4 * k + 4 > text.size()) return codes;
      int code = 0;
      for (std::size_t d = 4 * k; d < 4 * k + 4; ++d) {
        const int v = HexDigit(text[d]);
        if (v < 0) return codes;
        code = code * 16 + v;
      }
      codes.push_back(static_cast<uint16_t>(code));
    }
    // Surplus characters also end the reading: this key's codes are kept, but later keys are not
    // trusted to line up.
    if (text.size() != 4 * want) return codes;
  }
  return codes;
}
