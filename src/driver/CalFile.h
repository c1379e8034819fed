// Calibration files (extension CAL): the gain and offset numbers of one
// instrument type per calibration row and range, in INI form, and the one
// copy routine that moves file values into the driver's working tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/FileFault.h"
#include "driver/KV520.h"
#include "shared/KeyTable.h"
#include "shared/Rtl.h"

// CalValues[row 1..17][range 1..21][value 1..20]: gain k at value k, offset k
// at value 10 + k. Index 0 of every level is unused.
using TCalValues = std::array<std::array<std::array<int32_t, 21>, 22>, 18>;

// Every key of a calibration file and what each value may hold on an
// instrument of the EEPROM layout: what the driver can use of gain or offset
// k of a row, the layout's general limits for all else.
TKeyTable CalibrationFileKeys(bool smallEeprom);
// The same for a file of no instrument: every value within the small
// layout's general limits.
TKeyTable CalibrationFileGeneralKeys();
// The limits a table gives gain or offset k of a row.
TCalLimits CalKeyLimits(TKeyTable table, int row, bool gain, int k);

// What shapes a file: the instrument at the time of reading or writing.
struct TCalShape {
  uint8_t TypeCode = 0;
  std::string InstrumentName;
  int Gains = 2, Offsets = 2, Ranges = 10, Rows = 2;
  // Ranges every file holds; those above it came later and may be missing.
  int RequiredRanges = 10;
  // What the values read are held to.
  TKeyTable Keys = CalibrationFileGeneralKeys();
};

bool InCalModelSets(uint8_t typeCode);
// Rows of the file and of Apply: 15 in the model sets, else the channels
// (plus the mixed-mode row).
int CalFileRows(uint8_t typeCode, int nChannels, bool mixed);
// Rows the dialog shows (and OK takes): 15 in the model sets, else the
// channels; the mixed-mode row comes on top in both cases.
int CalShownRows(uint8_t typeCode, int nChannels, bool mixed);
TCalShape CalShapeOf(const TKV520 &hw, bool mixed);
// A file can be saved or loaded only for an instrument that was identified.
bool CalInstrumentIdentified(const TKV520 &hw);

// The fixed name of a range index as stored in section names (not its full
// scale): 0.2 .. 80, 0, 400, 800 for the KV520 family, 0 for unknown types.
Extended CalRangeLabel(uint8_t typeCode, int rangeIndex);
std::string CalSectionName(int row, uint8_t typeCode, int rangeIndex);  // "Ch1 0.200"
std::string CalGainKey(int gains, int g);      // "Calibration gain" / "Calibration gain 2"
std::string CalOffsetKey(int offsets, int o);  // "Calibration offset" / "... offset 1"

enum class TCalReadResult { Ok, NotFound, WrongFile, ReadError };

// Reads the file into a staging table and copies it into values only when
// the whole file was read: a file of another type, one that lacks any of the
// required sections (a missing later range keeps its values), or one that cannot be read leaves values unchanged.
// Missing or non-numeric keys read as 0; values are held to their entry in
// shape.Keys. Only a regular file of a few MiB is read; why then holds the
// cause of a ReadError (not a regular file, too large, the system's error).
TCalReadResult ReadCalibrationFile(const std::string &name, const TCalShape &shape, TCalValues &values,
                                   TFileFault *why = nullptr);

// Merges the values into the file (keeping what else it holds) and replaces
// it atomically; throws std::runtime_error naming the cause, the old file
// then intact.
void WriteCalibrationFile(const std::string &name, const TCalShape &shape, const TCalValues &values);

// "Instrument type" of section "Common"; throws std::runtime_error when the
// file cannot be read.
std::string ReadCalFileInstrumentType(const std::string &name);

// Driver tables <-> CalValues for rows 1..rows and the driver's ranges.
void DriverToCalValues(const TKV520 &hw, TCalValues &values, int rows);
void CalValuesToDriver(const TCalValues &values, TKV520 &hw, int rows);
// The copy of values read from a file into the driver, shared by the
// start-up and the settings dialog's OK: the file's rows, then applied.
void ApplyCalFileValues(const TCalValues &values, TKV520 &hw, bool mixed);
