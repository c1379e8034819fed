// The record each reference of a data file set was taken from. The REF holds
// the settings component's sections only and the DAT one row per sample of
// the record, so that any reader of the set takes the references as the
// REF's scaling of those rows. What differs from that is in the GEG, in a
// section "Reference 1".."Reference 4" per shown reference: the keys of its
// frame that differ from the shared one ("RecordLength", "PreSamples",
// "SampleFrequency", "Sampling time") and, for a reference longer than the
// record, its samples past the record ("Samples <first index>", codes of
// four hexadecimal digits each). Sets of an older form kept the frame keys in
// sections "Ref1".."Ref4" of the REF and wrote the DAT as long as the longest
// shown reference; they read as before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/FileSettings.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"

class TIniFile;

// Where a set keeps its references' frames: its GEG, or the REF of the
// older form.
enum class TReferenceForm : uint8_t { Geg, OlderRef };

// The keys of each reference in both forms and what each may hold.
TKeyTable ReferenceFrameKeys();
// What a reference without keys of its own is: the shared sections' frame
// fitted to the n samples of the DAT.
TRecordFrame SharedReferenceFrame(const TDataSetDescription &ref, int32_t n);
// Adds to a GEG being built the section of every shown reference (flags
// 5..8 of the record's settings, references up to the channel count) whose
// frame differs from the shared one: those keys, and its samples past the
// record from its buffer.
void WriteReferenceFrames(TIniFile &geg, const TDataSetDescription &ref, const TDataSetDescription &record,
                          const TRecordFrames &frames, std::span<const std::span<const uint16_t>> buffers,
                          int nChannels);
// Whether a GEG keeps its references' frames (the current form).
bool HasReferenceFrames(const TIniFile &geg);
// The frames of references 1..4 from the file of the form; a key out of
// bounds is the shared value. maxLength bounds the lengths.
TRecordFrames ReadReferenceFrames(const TIniFile &ini, const TDataSetDescription &ref, int32_t n, int32_t maxLength,
                                  TReferenceForm form = TReferenceForm::Geg);
// The rows the DAT of a set of the older form holds: the record's, or the
// longest reference's its REF names.
int32_t OlderFormRows(const TIniFile &ref, int32_t n, int32_t maxLength);
// The samples of reference r past the n of the record, up to its length: as
// many as the GEG holds whole from the first on.
std::vector<uint16_t> ReadReferenceSamplesPast(const TIniFile &geg, int r, int32_t n, int32_t length);
