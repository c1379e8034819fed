// The voltmeter's log file: the header and data lines as text, and the file
// they go into, written line by line straight to the system and checked after
// each line, so that a full disk stops the log with every earlier line
// readable and no line cut short.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shared/FileFault.h"
#include "shared/Rtl.h"

// What the header says of one shown display.
struct TVoltLogDisplay {
  int Channel = 1, Display = 1;
  std::string MeasurementCaption, UnitsCaption, CalculationCaption;
  Extended Hysteresis = 3;
  bool Relative = false;
  Extended RelativeValue = 0, Impedance = 600, LowValue = -10, HighValue = 10;
};

// The language texts of the file.
struct TVoltLogTexts {
  std::string TimeBetween = "Time between measurements", Hysteresis = "Hysteresis",
              Measuring = "Measuring display", DisplayMeasurement = "Display measurement display",
              RelOn = "(REL. ON!)", Impedance = "Impendance display", Low = "Low value display",
              High = "High value display", Date = "Date", Time = "Time", Display = "Display", Hz = "Hz";
  std::string DefText1, DefText2, DefText3;
};

// One value of a data line: the text the readout shows, or the number.
struct TVoltLogValue {
  std::string Text;
  Extended Value = 0;
  int Decimals = 2;
};

// text, blanks, " : " filling 36 characters (at least " : " after text).
std::string VoltLogLabel(std::string_view text);
// text and blanks to width, always at least one blank.
std::string VoltLogPad(std::string_view text, std::size_t width);
// "text d,ch".
std::string VoltLogName(std::string_view text, int display, int channel);
std::string VoltLogValueText(const TVoltLogValue &v);
// All header lines, each ended by a tab and CR LF.
std::string VoltLogHeader(const TVoltLogTexts &t, Extended measureTime, const std::vector<TVoltLogDisplay> &shown);
std::string VoltLogLine(const std::string &date, const std::string &time, const std::vector<TVoltLogValue> &values);
// Log names that a companion of the log would overwrite ("*.geg", "*.ref").
bool VoltLogNameRefused(const std::string &name);

class TVoltLogFile {
 public:
  virtual ~TVoltLogFile();
  // Puts a new empty file in name's place through the program's file gate;
  // false with the system's error code, or (error 0) why the gate refused
  // the name: a link, a FIFO or folder, a read-only file.
  virtual bool Create(const std::string &name, int &error, TFileFault *why = nullptr);
  // Writes the text whole or not at all: when the disk fills inside it, the
  // file is cut back to where it ended before, its last whole line.
  virtual bool Write(const std::string &text);
  virtual void Close();

 protected:
  // One write of the system: bytes written, or -1 with errno.
  virtual long RawWrite(const char *data, std::size_t size);
  int fd_ = -1;
  long long end_ = 0;  // length of the file after the last whole write
};

// Which message a log file that cannot be created gets, by the system's
// error code; the window words it in the user's language.
enum class TLogCreateFault : uint8_t { PathNotFound, AccessDenied, SharingViolation, Other };
TLogCreateFault VoltLogCreateFault(int error);
