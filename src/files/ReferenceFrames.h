// The record each reference of a data file set was taken from, in its REF
// companion. The REF's shared sections describe the references as a reader
// of old takes them (the DAT's length, the REF's trigger position scaled to
// it, its rates); a section "Ref1".."Ref4" holds, for its reference, the keys
// of what differs from that: "RecordLength", "PreSamples", "SampleFrequency"
// and "Sampling time". A REF without them reads as before.
#pragma once

#include <cstdint>

#include "files/FileSettings.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"

class TIniFile;

// The REF's keys of each reference and what each may hold.
TKeyTable ReferenceFrameKeys();
// What a reference without keys of its own is: the shared sections' frame
// fitted to the n samples of the DAT.
TRecordFrame SharedReferenceFrame(const TDataSetDescription &ref, int32_t n);
// Adds to the REF the keys of every shown reference (flags 5..8 of the
// record's settings) whose frame differs from that.
void WriteReferenceFrames(TIniFile &ini, const TDataSetDescription &ref, const TDataSetDescription &record,
                          const TRecordFrames &frames);
// The frames of references 1..4 from a REF; a key out of bounds is the
// shared value. maxLength bounds the lengths.
TRecordFrames ReadReferenceFrames(const TIniFile &ini, const TDataSetDescription &ref, int32_t n, int32_t maxLength);
