// Calibration: image parsing, import into the working tables and back.
#include "driver/KV520.h"

#include "driver/CalFile.h"

namespace {
// Narrowing for apply: working values outside the destination's range are
// limited instead of wrapping around.
int16_t S16(int32_t v) { return static_cast<int16_t>(TKV520::ClampInt(v, -32768, 32767)); }
// The working tables hold plain integers, so a value of 70000 leaves here as 65535 and a negative
// one as 0.
uint16_t U16(int32_t v) { return static_cast<uint16_t>(TKV520::ClampInt(v, 0, 65535)); }
// Used for the large layout's channel gains, which ParseChannelRecords reads as single bytes. A
// working gain of 300 is applied as 255.
uint8_t U8(int32_t v) { return static_cast<uint8_t>(TKV520::ClampInt(v, 0, 255)); }
}  // namespace

// Fills one channel's tables for the layout chosen by bSmallEeprom, which must be settled first. A
// small record is 4 bytes, so channel 2 starts at 20 + 12 * 4 = 68. A large record is 12 bytes and
// the area has room for 13, so channel 2 starts at 20 + 13 * 12 = 176, although 12 are read.
void TKV520::ParseChannelRecords(int Channel) {
  const int ch = Channel;
  if (bSmallEeprom) {
    const int start = ch == 1 ? 20 : 68;
    for (int r = 1; r <= 12; ++r) {
      const int at = start + (r - 1) * 4;
      SmallGain[ch][r] = static_cast<int16_t>(ImageWord(at));
      SmallOffsetA[ch][r] = ImageByte(at + 2);
      SmallOffsetB[ch][r] = ImageByte(at + 3);
      // The zero point does not come from the image. ProgramFrontEnd adds it to the scaled DC
      // level, so a level of 0 gives code 2048.
      SmallOffsetZero[ch][r] = 2048;
    }
  } else {
    const int start = ch == 1 ? 20 : 176;
    for (int r = 1; r <= 12; ++r) {
      const int at = start + (r - 1) * 12;
      LargeGain[ch][r] = ImageByte(at);
      LargeCrossGain[ch][r] = ImageByte(at + 1);
      LargeDcScale[ch][r] = ImageWord(at + 2);
      LargeOffset[ch][r] = ImageWord(at + 4);
      LargeCrossOffset[ch][r] = ImageWord(at + 6);
      LargeCoarseStep[ch][r] = ImageWord(at + 8);
      LargeFineScale[ch][r] = ImageWord(at + 10);
    }
  }
}

// Reads the generator values, whose shape differs by layout: three 6-byte band records on the
// small one, two 7 by 15 word tables followed by band words on the large one.
void TKV520::ParseGeneratorRecords() {
  if (bSmallEeprom) {
    for (int b = 1; b <= 3; ++b) {
      const int at = 266 + 6 * (b - 1);
      GenBand[b].AmplitudeScale = ImageWord(at);
      GenBand[b].OffsetScale = ImageWord(at + 2);
      GenBand[b].OffsetZero = ImageSignedWord(at + 4);
    }
  } else {
    for (int w = 0; w <= 14; ++w)
      for (int i = 1; i <= 7; ++i) {
        // Tables are 1-based and the image is 0-based, hence w + 1. Table 2, entry 4 (i = 2, w =
        // 3) is read from 332 + 30 + 6 = 368. The gain tables follow directly, at 332 + 7 * 30 =
        // 542.
        GenOffsetTables[i][w + 1] = ImageWord(332 + 30 * (i - 1) + 2 * w);
        GenGainTables[i][w + 1] = ImageWord(542 + 30 * (i - 1) + 2 * w);
      }
    for (int b = 1; b <= 3; ++b) {
      // The image stores the band offsets first, at 752, and the amplitudes behind them, at 758.
      // Keep the two bases apart when editing.
      GenBandAmplitude[b] = ImageWord(758 + 2 * (b - 1));
      GenBandOffset[b] = ImageWord(752 + 2 * (b - 1));
    }
    GenReference = ImageSignedWord(764);
  }
}

// Small images hold one offset word per range from 284. Large ones interleave gain and offset, so
// the stride is 4 and range 2 has its gain at 1014 and its offset at 1016. TrigLevelGain is left
// untouched for the small layout.
void TKV520::ParseTriggerRecords() {
  for (int r = 1; r <= 12; ++r) {
    if (bSmallEeprom) {
      TrigLevelOffset[r] = ImageSignedWord(284 + 2 * (r - 1));
    } else {
      TrigLevelGain[r] = ImageSignedWord(1010 + 4 * (r - 1));
      TrigLevelOffset[r] = ImageSignedWord(1012 + 4 * (r - 1));
    }
  }
}

// Small layout only: the two words directly behind the trigger offsets, which end at 284 + 24 =
// 308.
void TKV520::ParseDcLevelScales() {
  DcLevelScale[1] = static_cast<int16_t>(ImageWord(308));
  DcLevelScale[2] = static_cast<int16_t>(ImageWord(310));
}

// Small layout only: four signed words, two gains and then two offsets. The offsets go into a
// 0-based array, unlike most tables here, so index 0 belongs to working range 1.
void TKV520::ParseInterleaveRecords() {
  nInterleaveGain = ImageSignedWord(312);
  nInterleaveGain2 = ImageSignedWord(314);
  InterleaveOffset[0] = ImageSignedWord(316);
  InterleaveOffset[1] = ImageSignedWord(318);
}

// Parses the image, then spreads the values over rows of three-element cells in which elements 1
// and 2 carry the data. ApplyCalibrationTables is the inverse, so any change to a cell's place
// must be made in both. VoltCal, OhmCal and AmpCal are not filled by the calls below and must
// already hold their values.
void TKV520::ImportCalibration() {
  auto &G = CalibrationGains;
  auto &O = CalibrationOffsets;
  ParseChannelRecords(1);
  ParseChannelRecords(2);
  ParseGeneratorRecords();
  ParseTriggerRecords();
  if (bSmallEeprom) {
    ParseDcLevelScales();
    ParseInterleaveRecords();
    for (int ch = 1; ch <= 2; ++ch)
      for (int r = 1; r <= 12; ++r) {
        G[ch][r] = {0, SmallGain[ch][r], 0};
        O[ch][r] = {0, SmallOffsetA[ch][r], SmallOffsetB[ch][r]};
      }
    // Row 3 holds per-channel values in its ranges 1 and 2 only.
    G[3][1] = {0, DcLevelScale[1], nInterleaveGain};
    O[3][1] = {0, InterleaveOffset[0], 0};
    G[3][2] = {0, DcLevelScale[2], nInterleaveGain2};
    O[3][2] = {0, InterleaveOffset[1], 0};
    // Rows 4 and 5 use all twelve ranges. Rows 6, 7 and 15 have fewer records, so their spare
    // cells are cleared and the record arrays are not read past their last entry.
    for (int r = 1; r <= 12; ++r) {
      G[4][r] = {};
      O[4][r] = {0, TrigLevelOffset[r], 0};
      G[5][r] = {0, VoltCal[r].Control1, VoltCal[r].Control2};
      O[5][r] = {0, VoltCal[r].Offset, 0};
      if (r <= 9) {
        G[6][r] = {0, OhmCal[r].Control1, OhmCal[r].Control2};
        O[6][r] = {0, OhmCal[r].Offset, 0};
      } else {
        G[6][r] = {}; O[6][r] = {};
      }
      if (r <= 3) {
        G[7][r] = {0, AmpCal[r].Control1, AmpCal[r].Control2};
        O[7][r] = {0, AmpCal[r].DcOffset, AmpCal[r].AcOffset};
        G[15][r] = {0, GenBand[r].AmplitudeScale, GenBand[r].OffsetScale};
        O[15][r] = {0, GenBand[r].OffsetZero, 0};
      } else {
        G[7][r] = {}; O[7][r] = {};
        G[15][r] = {}; O[15][r] = {};
      }
    }
  } else {
    // On this layout working range r stands for record r + 2: range 1 is record 3 and range 10 is
    // record 12. Records 1 and 2 stay out of the tables, so edits there cannot reach them.
    for (int ch = 1; ch <= 2; ++ch)
      for (int r = 1; r <= 10; ++r) {
        G[ch][r] = {0, LargeGain[ch][r + 2], LargeCrossGain[ch][r + 2]};
        O[ch][r] = {0, LargeOffset[ch][r + 2], LargeCrossOffset[ch][r + 2]};
      }
    for (int r = 1; r <= 10; ++r) {
      G[3][r] = {};
      O[3][r] = {0, LargeDcScale[1][r + 2], LargeDcScale[2][r + 2]};
      // The trigger values are not shifted by two like the channel and volt records; ranges 1 to
      // 10 map straight to entries 1 to 10.
      G[4][r] = {0, TrigLevelGain[r], 0};
      O[4][r] = {0, TrigLevelOffset[r], 0};
      G[5][r] = {0, VoltCal[r + 2].Control1, VoltCal[r + 2].Control2};
      O[5][r] = {0, VoltCal[r + 2].Offset, 0};
    }
    for (int r = 1; r <= 12; ++r) {
      if (r <= 9) {
        G[6][r] = {0, OhmCal[r].Control1, OhmCal[r].Control2};
        O[6][r][1] = OhmCal[r].Offset;
      } else {
        G[6][r] = {};
        O[6][r][1] = 0;  // offset 2 stays as it was on this layout
      }
      if (r <= 3) {
        G[7][r] = {0, AmpCal[r].Control1, AmpCal[r].Control2};
        O[7][r] = {0, AmpCal[r].DcOffset, AmpCal[r].AcOffset};
      } else {
        G[7][r] = {}; O[7][r] = {};
      }
    }
    for (int i = 1; i <= 7; ++i)
      for (int u = 1; u <= 15; ++u) {
        // Fifteen entries are folded into one row: entries up to nRanges use element 1, later ones
        // element 2 of the cell ten places lower. With nRanges at 10, entry 11 goes to cell 1 and
        // entry 15 to cell 5. Applying must use the same nRanges.
        if (u <= nRanges) {
          G[7 + i][u][1] = GenGainTables[i][u];
          O[7 + i][u][1] = GenOffsetTables[i][u];
        } else {
          G[7 + i][u - 10][2] = GenGainTables[i][u];
          O[7 + i][u - 10][2] = GenOffsetTables[i][u];
        }
      }
    for (int b = 1; b <= 3; ++b) {
      G[15][b] = {0, GenBandAmplitude[b], 0};
      O[15][b] = {0, GenBandOffset[b], 0};
    }
    // Must come after the band loop, which sets this element to 0 when it writes cell 1.
    G[15][1][2] = GenReference;
  }
  // Takes the snapshot that RestoreFactoryCalibration copies back, so it has to follow the last
  // table write.
  for (int row = 1; row <= 16; ++row) {
    FactoryGains[row] = G[row];
    FactoryOffsets[row] = O[row];
  }
}

// Copies the working tables back into the driver's own arrays, undoing ImportCalibration cell by
// cell. Limiting affects the destination only; the working tables keep the number that was
// entered.
void TKV520::ApplyCalibrationTables() {
  ++nCalibrationChanges;
  const auto &G = CalibrationGains;
  const auto &O = CalibrationOffsets;
  if (bSmallEeprom) {
    for (int ch = 1; ch <= 2; ++ch)
      for (int r = 1; r <= 12; ++r) {
        SmallGain[ch][r] = S16(G[ch][r][1]);
        SmallOffsetA[ch][r] = S16(O[ch][r][1]);
        SmallOffsetB[ch][r] = S16(O[ch][r][2]);
      }
    DcLevelScale[1] = S16(G[3][1][1]);
    nInterleaveGain = S16(G[3][1][2]);
    InterleaveOffset[0] = S16(O[3][1][1]);
    DcLevelScale[2] = S16(G[3][2][1]);
    nInterleaveGain2 = S16(G[3][2][2]);
    InterleaveOffset[1] = S16(O[3][2][1]);
    for (int r = 1; r <= 12; ++r) {
      TrigLevelOffset[r] = S16(O[4][r][1]);
      VoltCal[r] = {S16(G[5][r][1]), S16(G[5][r][2]), S16(O[5][r][1])};
    }
    for (int r = 1; r <= 9; ++r) OhmCal[r] = {S16(G[6][r][1]), S16(G[6][r][2]), S16(O[6][r][1])};
    for (int r = 1; r <= 3; ++r) {
      AmpCal[r] = {S16(G[7][r][1]), S16(G[7][r][2]), S16(O[7][r][1]), S16(O[7][r][2])};
      GenBand[r] = {U16(G[15][r][1]), U16(G[15][r][2]), S16(O[15][r][1])};
    }
  } else {
    for (int ch = 1; ch <= 2; ++ch)
      for (int r = 1; r <= 10; ++r) {
        // The same shift by two as on import, so working range 1 lands in record 3.
        LargeGain[ch][r + 2] = U8(G[ch][r][1]);
        LargeCrossGain[ch][r + 2] = U8(G[ch][r][2]);
        LargeOffset[ch][r + 2] = U16(O[ch][r][1]);
        LargeCrossOffset[ch][r + 2] = U16(O[ch][r][2]);
      }
    for (int r = 1; r <= 10; ++r) {
      LargeDcScale[1][r + 2] = U16(O[3][r][1]);
      LargeDcScale[2][r + 2] = U16(O[3][r][2]);
      TrigLevelGain[r] = S16(G[4][r][1]);
      TrigLevelOffset[r] = S16(O[4][r][1]);
      // Offsets are limited as unsigned here and as signed on the small layout. An offset of 40000
      // passes unchanged, where S16 would cut it to 32767.
      VoltCal[r + 2] = {S16(G[5][r][1]), S16(G[5][r][2]), U16(O[5][r][1])};
    }
    for (int r = 1; r <= 9; ++r) OhmCal[r] = {S16(G[6][r][1]), S16(G[6][r][2]), U16(O[6][r][1])};
    for (int r = 1; r <= 3; ++r)
      AmpCal[r] = {S16(G[7][r][1]), S16(G[7][r][2]), U16(O[7][r][1]), U16(O[7][r][2])};
    for (int i = 1; i <= 7; ++i)
      for (int u = 1; u <= 15; ++u) {
        // Unfolds the generator rows by the rule used on import: with nRanges at 10, entry 12
        // comes from element 2 of cell 2.
        if (u <= nRanges) {
          GenGainTables[i][u] = U16(G[7 + i][u][1]);
          GenOffsetTables[i][u] = U16(O[7 + i][u][1]);
        } else {
          GenGainTables[i][u] = U16(G[7 + i][u - 10][2]);
          GenOffsetTables[i][u] = U16(O[7 + i][u - 10][2]);
        }
      }
    for (int b = 1; b <= 3; ++b) {
      GenBandAmplitude[b] = U16(G[15][b][1]);
      GenBandOffset[b] = U16(O[15][b][1]);
    }
    GenReference = G[15][1][2];
  }
  FCalculations = 1;
  bReprogram = true;
  // A record armed before was programmed with the old values and its end
  // would clear bReprogram: arm afresh, so the next record uses these.
  bArmed = false;
}

// The permitted limits depend on the layout, because the key set is picked by bSmallEeprom before
// Row, Gain and Value are looked up.
TCalLimits TKV520::GetCalibrationLimits(int Row, bool Gain, int Value) const {
  return CalKeyLimits(CalibrationFileKeys(bSmallEeprom), Row, Gain, Value);
}

// Brings back the snapshot taken at the last import and applies it at once, so it counts as a
// calibration change and requests reprogramming as well.
void TKV520::RestoreFactoryCalibration() {
  for (int row = 1; row <= 16; ++row) {
    CalibrationGains[row] = FactoryGains[row];
    CalibrationOffsets[row] = FactoryOffsets[row];
  }
  ApplyCalibrationTables();
}
