/*
 * Turns log settings and readings into text and puts that text on disk. The header and line
 * builders share the padding helpers, so the last header line and the data lines below it use the
 * same column widths of 14, 14 and 12. A log file must be created successfully before it accepts
 * text, and one object can be used for several files in turn. The descriptor and the length after
 * the last whole write are its only state, and a failed write is undone from that length.
 */
#include "voltmeter/VoltLog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "shared/FileReplace.h"
#include "shared/Global.h"
#include "shared/Rtl.h"

std::string VoltLogLabel(std::string_view text) {
  std::string s(text);
  if (s.size() < 33) s.append(33 - s.size(), ' ');
  return s + " : ";
}

std::string VoltLogPad(std::string_view text, std::size_t width) {
  std::string s(text);
  // Text that fills or exceeds the width still gets one blank, so neighbouring columns never run
  // together: "Display 1,1" has 11 characters and gets one blank at width 12, and a 15-character
  // text gets one too.
  s.append(s.size() < width ? width - s.size() : 1, ' ');
  return s;
}

std::string VoltLogName(std::string_view text, int display, int channel) {
  return std::string(text) + " " + std::to_string(display) + "," + std::to_string(channel);
}

namespace {

// Right-aligned in a field of the width (no cut).
std::string RightAligned(std::string_view text, int width) {
  std::string s(text);
  if (width > static_cast<int>(s.size())) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// The general form with 5 significant digits and at least two exponent digits.
std::string General5(Extended v) {
  std::string s = FormatFloat(v, 'G', 5);
  const std::size_t e = s.find('E');
  if (e != std::string::npos) {
    // Mantissa without trailing zeros, exponent with its sign and two digits.
    std::string m = s.substr(0, e), x = s.substr(e + 1);
    // Zeros are stripped only behind a decimal point. In a mantissa without one they are part of
    // the number, and "10" would turn into "1".
    if (m.find('.') != std::string::npos) {
      while (!m.empty() && m.back() == '0') m.pop_back();
      if (!m.empty() && m.back() == '.') m.pop_back();
    }
    const char sign = x[0] == '-' ? '-' : '+';
    if (x[0] == '+' || x[0] == '-') x.erase(0, 1);
    while (x.size() > 2 && x[0] == '0') x.erase(0, 1);
    s = m + "E" + sign + x;
  }
  return s;
}

}  // namespace

std::string VoltLogValueText(const TVoltLogValue &v) {
  if (!v.Text.empty()) return v.Text;
  if (v.Value >= 100000) return General5(v.Value);
  int decimals = std::max(0, v.Decimals);
  // At most 12 significant digits.
  const Extended a = std::fabs(v.Value);
  // Counts the digits before the decimal point: 1234.5 has a logarithm of about 3.09, giving 3 + 1
  // = 4, so at most 12 - 4 = 8 decimals remain. Magnitudes below 1 count as one digit, which also
  // keeps zero away from the logarithm.
  const int whole = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 1;
  decimals = std::min(decimals, std::max(0, 12 - whole));
  return FormatFixed(v.Value, static_cast<uint8_t>(decimals));
}

std::string VoltLogHeader(const TVoltLogTexts &t, Extended measureTime, const std::vector<TVoltLogDisplay> &shown) {
  const std::string end = "\t\r\n";
  std::string h;
  // A text line is written when it or a later one has content, so the texts keep their places.
  // With only the second one set, the block is an empty line, the text and a closing empty line.
  if (!t.DefText1.empty() || !t.DefText2.empty() || !t.DefText3.empty()) {
    h += t.DefText1 + end;
    if (!t.DefText2.empty() || !t.DefText3.empty()) h += t.DefText2 + end;
    if (!t.DefText3.empty()) h += t.DefText3 + end;
    h += end;
  }
  h += VoltLogLabel(t.TimeBetween) + FormatFixed(measureTime, 2) + "s" + end;
  for (const TVoltLogDisplay &d : shown)
    h += VoltLogLabel(VoltLogName(t.Hysteresis, d.Display, d.Channel)) + FormatFixed(d.Hysteresis, 2) + "%" + end;
  for (const TVoltLogDisplay &d : shown) {
    const std::string unit = d.UnitsCaption == "k" + t.Hz ? t.Hz : d.UnitsCaption;
    // Caption and filler together take 36 characters, so the bracket stands in the same column for
    // each display. A 10-character caption leaves a field of 26; one longer than 34 simply pushes
    // the bracket to the right.
    h += VoltLogLabel(VoltLogName(t.Measuring, d.Display, d.Channel)) + d.MeasurementCaption +
         RightAligned(" (", 36 - static_cast<int>(d.MeasurementCaption.size())) + unit + ")" + end;
  }
  for (const TVoltLogDisplay &d : shown) {
    h += VoltLogLabel(VoltLogName(t.DisplayMeasurement, d.Display, d.Channel)) + d.CalculationCaption;
    if (d.Relative)
      h += RightAligned(" " + t.RelOn + " ", 36 - static_cast<int>(d.CalculationCaption.size())) +
           FormatFixed(d.RelativeValue, 4);
    h += end;
  }
  for (const TVoltLogDisplay &d : shown)
    h += VoltLogLabel(VoltLogName(t.Impedance, d.Display, d.Channel)) + RightAligned(FormatFixed(d.Impedance, 4), 5) + end;
  for (const TVoltLogDisplay &d : shown)
    h += VoltLogLabel(VoltLogName(t.Low, d.Display, d.Channel)) + RightAligned(FormatFixed(d.LowValue, 4), 5) + end;
  for (const TVoltLogDisplay &d : shown)
    h += VoltLogLabel(VoltLogName(t.High, d.Display, d.Channel)) + RightAligned(FormatFixed(d.HighValue, 4), 5) + end;
  h += VoltLogPad(t.Date, 14) + VoltLogPad(t.Time, 14);
  for (const TVoltLogDisplay &d : shown) h += VoltLogPad(VoltLogName(t.Display, d.Display, d.Channel), 12);
  h += end;
  return h;
}

std::string VoltLogLine(const std::string &date, const std::string &time, const std::vector<TVoltLogValue> &values) {
  std::string s = VoltLogPad(date, 14) + VoltLogPad(time, 14);
  for (const TVoltLogValue &v : values) s += VoltLogPad(VoltLogValueText(v), 12);
  return s + "\r\n";
}

bool VoltLogNameRefused(const std::string &name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a folder name and is no extension, so "a.ref/log" is
  // accepted.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = name.substr(dot + 1);
  return SameText(ext, "geg") || SameText(ext, "ref");
}

TVoltLogFile::~TVoltLogFile() { Close(); }

bool TVoltLogFile::Create(const std::string &name, int &error, TFileFault *why) {
  Close();
  end_ = 0;
  // A new file renamed into the name, written on there: an earlier file of
  // the name is replaced, never emptied, and nothing goes through a link.
  FileReplace::TNewFile file(name);
  // Commit runs only when opening the new file raised no fault. The check after it therefore
  // covers both stages.
  if (!file.Fault()) file.Commit(true);
  if (const TFileFault &f = file.Fault()) {
    error = f.Code == TFileFaultCode::System ? f.Errno : 0;
    if (why) *why = f;
    return false;
  }
  // From here on this object owns the descriptor, and Close must release it.
  fd_ = file.ReleaseDescriptor();
  error = 0;
  return true;
}

long TVoltLogFile::RawWrite(const char *data, std::size_t size) { return ::write(fd_, data, size); }

bool TVoltLogFile::Write(const std::string &text) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    // The system may take only part of the text, so the loop goes on from the first unwritten
    // byte. An interrupted call is repeated; a return of zero or another error ends the loop
    // instead of spinning.
    const long n = RawWrite(text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  // Only a complete write moves end_. If end_ is 500 and 30 of 80 bytes get out, the file is cut
  // to 500 and the position is set back as well, because truncating alone would leave it at 530
  // and the next write would leave a gap.
  if (done == text.size()) {
    end_ += static_cast<long long>(done);
    return true;
  }
  // Part of the text reached the disk before it filled: take it back, so the
  // log ends on its last whole line.
  if (done > 0 && ::ftruncate(fd_, static_cast<off_t>(end_)) == 0) ::lseek(fd_, static_cast<off_t>(end_), SEEK_SET);
  return false;
}

void TVoltLogFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The error 0 that Create reports for a refusal by the file gate ends up as Other here, so the
// caller has to look at the separate fault for the reason.
TLogCreateFault VoltLogCreateFault(int error) {
  switch (error) {
    case ENOENT: return TLogCreateFault::PathNotFound;
    case EACCES: case EPERM: case EROFS: return TLogCreateFault::AccessDenied;
    case ETXTBSY: return TLogCreateFault::SharingViolation;
    default: return TLogCreateFault::Other;
  }
}
