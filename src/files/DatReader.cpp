/*
 * Reads the two forms of a DAT file, binary words and text lines, into a TDatStaging that is
 * returned only when the whole file has passed; a fault throws EDataFileError instead. Both
 * parsers check the request, tell a tagged file from an untagged one, prepare the staging and pass
 * each kept row to StoreSample as eight codes. The text form also converts volts to codes and
 * fills places without a measured value once all rows are read. Rows beyond the kept ones count
 * towards the expected length but are not stored.
 */
#include "files/DatReader.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "files/DateTimeParts.h"
#include "files/FileNames.h"
#include "shared/Rtl.h"

using namespace tfiles;

namespace {

// The rows the file must hold: lFileRows counts when it is larger than the record length.
int32_t FileRows(const TDatReadRequest &req) { return std::max(req.lFileRecordLength, req.lFileRows); }

int32_t ReferenceKept(const TDatReadRequest &req, int c) {
  const int32_t own = req.ReferenceLengths[static_cast<std::size_t>(c - 1)];
  // A negative own length means the reference is as long as the record. Otherwise it is cut to the
  // file's rows, so no more is asked for than the file can give.
  return own < 0 ? req.lRecordLength : std::min(own, FileRows(req));
}

// Rows whose samples are kept: the record's and the longest reference's.
int32_t KeptRows(const TDatReadRequest &req) {
  int32_t rows = req.lRecordLength;
  for (int c = 1; c <= req.nChannels && c <= 4; ++c)
    if (ReferenceSelected(req.ReferenceMask, c)) rows = std::max(rows, ReferenceKept(req, c));
  return rows;
}

void PrepareStaging(TDatStaging &st, const TDatReadRequest &req, int resetChannels) {
  const auto n = static_cast<std::size_t>(req.lRecordLength);
  for (int c = 1; c <= req.nChannels && c <= 4; ++c) {
    // Only selected channels and references get a size. The others stay empty, and StoreSample
    // passes over them by its index test alone.
    if (ChannelSelected(req.ChannelMask, c)) st.Channels[static_cast<std::size_t>(c - 1)].assign(n, EmptySampleCode);
    if (ReferenceSelected(req.ReferenceMask, c))
      st.References[static_cast<std::size_t>(c - 1)].assign(static_cast<std::size_t>(ReferenceKept(req, c)), EmptySampleCode);
  }
  for (int c = 1; c <= resetChannels; ++c) {
    st.SampleMax[static_cast<std::size_t>(c)] = 0;
    // The extremes start crossed, minimum at the top and maximum at 0, so the first stored code
    // replaces both unless it equals the limit.
    st.SampleMin[static_cast<std::size_t>(c)] = 0xFFFF;
    st.ExtremesReset[static_cast<std::size_t>(c)] = true;
  }
}

// Codes of one sample: [0..3] Ch1..Ch4, [4..7] Ref1..Ref4.
void StoreSample(TDatStaging &st, const TDatReadRequest &req, std::size_t i, const uint16_t *codes) {
  for (int c = 1; c <= req.nChannels && c <= 4; ++c) {
    const auto k = static_cast<std::size_t>(c - 1);
    // This test covers both a channel that was not selected, with size 0, and a row past the
    // record's end that is read only for a longer reference.
    if (i < st.Channels[k].size()) {
      const uint16_t code = codes[k];
      st.Channels[k][i] = code;
      const auto e = static_cast<std::size_t>(c);
      // Both checks for every code: the first one is the minimum and the maximum.
      if (code < st.SampleMin[e]) st.SampleMin[e] = code;
      if (code > st.SampleMax[e]) st.SampleMax[e] = code;
    }
    if (i < st.References[k].size()) st.References[k][i] = codes[4 + k];
  }
}

// Places without a value repeat the nearest measured code before them (else
// after them); measured(code) sees each measured code.
template <class F>
void HoldOver(std::vector<uint16_t> &codes, const std::vector<uint8_t> &marks, F measured) {
  const auto first = std::find(marks.begin(), marks.end(), 0);
  // Gaps at the start take the first measured code, and a column without one becomes
  // ZeroSampleCode throughout. With codes 200 and 300 measured in the second and fourth of four
  // places, the result is 200, 200, 200, 300.
  uint16_t held = first != marks.end() ? codes[static_cast<std::size_t>(first - marks.begin())] : ZeroSampleCode;
  for (std::size_t i = 0; i < codes.size() && i < marks.size(); ++i) {
    if (marks[i] != 0) {
      codes[i] = held;
      continue;
    }
    held = codes[i];
    measured(held);
  }
}

// Channels' and references' places without a value hold over; a channel's
// extremes are those of its measured places.
void HoldOverNotMeasured(TDatStaging &st) {
  for (std::size_t k = 0; k < 4; ++k) {
    // No marks means no gaps: the extremes gathered by StoreSample are right as they are.
    if (st.NotMeasured[k].empty()) continue;
    const std::size_t e = k + 1;
    if (st.ExtremesReset[e]) {
      st.SampleMax[e] = 0;
      st.SampleMin[e] = 0xFFFF;
    }
    HoldOver(st.Channels[k], st.NotMeasured[k], [&](uint16_t code) {
      st.SampleMin[e] = std::min(st.SampleMin[e], code);
      st.SampleMax[e] = std::max(st.SampleMax[e], code);
    });
  }
  for (std::size_t k = 0; k < 4; ++k)
    if (!st.RefNotMeasured[k].empty()) HoldOver(st.References[k], st.RefNotMeasured[k], [](uint16_t) {});
}

void CheckRequest(const TDatReadRequest &req) {
  // The record may not be longer than the file's record, and the file may have at most
  // SampleBufferLength rows beyond it. The parsers rely on these limits when they size and index
  // the staging.
  if (req.lFileRecordLength < 0 || req.lRecordLength < 0 || req.lRecordLength > req.lFileRecordLength ||
      req.lFileRows > std::max(req.lFileRecordLength, 0) + SampleBufferLength)
    throw EDataFileError(TDataFault::BadRecordLength, {std::to_string(req.lFileRecordLength)});
}

uint16_t Word(std::string_view b, std::size_t index) {
  // Low byte first: the bytes 34 and 12 in hexadecimal give 1234. The index counts words, and the
  // caller must have checked that both bytes exist.
  return static_cast<uint16_t>(static_cast<unsigned char>(b[2 * index]) |
                               (static_cast<unsigned char>(b[2 * index + 1]) << 8));
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Lines of a text, CR LF or LF.
class TLineReader {
 public:
  explicit TLineReader(std::string_view t) : text_(t) {}
  bool Next(std::string_view &line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Steps over the line feed. A text that ends with one therefore gives no extra empty line, and
    // a last line without one is still returned.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  int Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// Powers of ten an Extended holds exactly: 5^27 < 2^64.
constexpr int ExactPowersOfTen = 27;
constexpr auto PowersOfTen = [] {
  std::array<Extended, ExactPowersOfTen + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= ExactPowersOfTen; ++i) p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i) - 1] * 10;
  return p;
}();

// The common sample text, [-]digits[.digits][e[+-]digits] with at most 19
// significant digits and a power of ten an Extended holds exactly: the
// mantissa and the power are both exact, so one multiplication or division
// rounds once, to the value a full decimal conversion gives. False for any
// other text, which then takes the full conversion.
bool ShortDecimal(std::string_view t, Extended &value) {
  const char *p = t.data();
  const char *const end = p + t.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  uint64_t mantissa = 0;
  int digits = 0, scale = 0, seen = 0;
  const auto digit = [&](char c, bool fraction) {
    ++seen;
    // Leading zeros use up none of the 19 digits, but behind the point they still shift the scale:
    // 0.00125 becomes mantissa 125 with scale -5.
    if (digits == 0 && c == '0') {
      if (fraction) --scale;
      return true;
    }
    // Nineteen digits stay below 2^64, so the mantissa cannot overflow.
    if (++digits > 19) return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    if (fraction) --scale;
    return true;
  };
  for (; p != end && *p >= '0' && *p <= '9'; ++p)
    if (!digit(*p, false)) return false;
  if (seen == 0) return false;
  if (p != end && *p == '.') {
    ++p;
    const int before = seen;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
      if (!digit(*p, true)) return false;
    // A point needs digits on both sides here; "5." and ".5" are left to the full conversion.
    if (seen == before) return false;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool minus = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    int exponent = 0, exponentDigits = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
      // Four digits keep the exponent far from integer overflow.
      if (++exponentDigits > 4) return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (exponentDigits == 0) return false;
    // Adds to the shift of the fraction: 1.25e-3 has -2 from the point and -3 from the exponent,
    // so 125 is divided by 10^5.
    scale += minus ? -exponent : exponent;
  }
  if (p != end) return false;
  Extended v = static_cast<Extended>(mantissa);
  // For a zero mantissa the scale does not matter, so 0e999 is simply 0.
  if (mantissa != 0) {
    if (scale > ExactPowersOfTen || scale < -ExactPowersOfTen) return false;
    if (scale > 0) v *= PowersOfTen[static_cast<std::size_t>(scale)];
    if (scale < 0) v /= PowersOfTen[static_cast<std::size_t>(-scale)];
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool TextToExtended(std::string_view text, Extended &value) {
  text = Trim(text);
  // std::from_chars takes no leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  if (ShortDecimal(text, value)) return true;
  // Plain decimal numbers only: "inf" and "nan" are no sample values.
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "1.5e" stops before the e and is refused.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Finds the milliseconds that the start moment lacks. The first line's time is the start plus rel
// samples, so the difference between the written time and the one computed from the whole second
// is the missing part. With a start of 10:00:00, an offset of 0.5 s and 10:00:00.734 written, that
// is 234 ms. A time that cannot be read or matched gives no moment.
std::optional<double> MomentOfFirstLine(double wholeSecond, int64_t rel, Extended sampleTime, std::string_view time) {
  // "... hh:mm:ss.zzz" at the field's end.
  time = Trim(time);
  if (time.size() < 12) return std::nullopt;
  const std::string_view t = time.substr(time.size() - 12);
  int parts[4] = {};
  const int at[4] = {0, 3, 6, 9}, width[4] = {2, 2, 2, 3};
  for (int k = 0; k < 4; ++k)
    for (int d = 0; d < width[k]; ++d) {
      const char c = t[static_cast<std::size_t>(at[k] + d)];
      if (c < '0' || c > '9') return std::nullopt;
      parts[k] = parts[k] * 10 + (c - '0');
    }
  if (t[2] != ':' || t[5] != ':' || t[8] != '.' || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  const int64_t written = ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000LL + parts[3];
  constexpr int64_t day = 86400000;
  const Extended offset = static_cast<Extended>(rel) * sampleTime / 86400.0L;
  auto msOfDay = [](long double moment) {
    const tfiles::TDateTimeParts p = tfiles::DecodeDateTimeParts(moment);
    return ((p.Hour * 60 + p.Minute) * 60 + p.Second) * 1000LL + p.MilliSecond;
  };
  int year = 0, month = 0, dayOfMonth = 0, hour = 0, minute = 0, second = 0, ms = 0;
  try {
    DecodeDate(wholeSecond, year, month, dayOfMonth);
    DecodeTime(wholeSecond, hour, minute, second, ms);
    // What the clock gives, encoded as the clock's moments are.
    const int64_t guess = ((written - msOfDay(wholeSecond + offset)) % day + day) % day;
    // Rounding to milliseconds can put the guess off by one, so its neighbours are tried too. A
    // candidate counts only if it reproduces the written time exactly.
    for (int64_t f : {guess, guess - 1, guess + 1}) {
      if (f < 0 || f > 999) continue;
      const double m = EncodeDate(year, month, dayOfMonth) + EncodeTime(hour, minute, second, static_cast<int>(f));
      if (msOfDay(static_cast<long double>(m) + offset) == written) return m;
    }
  } catch (const std::exception &) {
  }
  return std::nullopt;
}

bool ReadProgressPercent(int32_t i, int32_t n, int &percent) {
  if (i == 0 || n <= 0) return false;
  if (n < 100) {
    percent = static_cast<int>(Round(100.0L / n * i));
    return true;
  }
  // From 100 rows on, only about every hundredth part is reported: with 1000 rows the step is 10,
  // and row 250 gives 25. Below 100 the step would be 0 and the remainder undefined, hence the
  // branch above.
  if (i % (n / 100) != 0) return false;
  percent = static_cast<int>(Round(static_cast<Extended>(i) / n * 100));
  return true;
}

TDatStaging ParseBinaryDat(std::string_view bytes, const TDatReadRequest &req) {
  CheckRequest(req);
  TDatStaging st;
  // The length is tested first, because Word does not check its range.
  st.Tagged = bytes.size() >= 12;
  for (std::size_t k = 0; st.Tagged && k < BinaryDatTag.size(); ++k) st.Tagged = Word(bytes, k) == BinaryDatTag[k];
  const uint64_t n = static_cast<uint64_t>(FileRows(req));
  const uint64_t wordsPerSample = st.Tagged ? 8 : 4;
  // A tagged file has 12 bytes of header and 16 per row, an untagged one 8 per row: 1000 rows take
  // 16012 or 8000 bytes. Only an exact match passes, which keeps the reads below within the data.
  const uint64_t expected = (st.Tagged ? 12 : 0) + 2 * wordsPerSample * n;
  if (bytes.size() != expected) {
    const uint64_t header = st.Tagged ? 12 : 0;
    // Counts the complete rows present; a file shorter than its header holds none.
    const uint64_t held = bytes.size() >= header ? (bytes.size() - header) / (2 * wordsPerSample) : 0;
    if (bytes.size() < expected)
      throw EDataFileError(TDataFault::TooShort, {std::to_string(held), std::to_string(n)});
    throw EDataFileError(TDataFault::TooLong, {std::to_string(n), std::to_string(bytes.size())});
  }
  PrepareStaging(st, req, st.Tagged ? 4 : 2);
  const std::size_t base = st.Tagged ? 6 : 0;
  uint16_t codes[8];
  const int32_t kept = st.Tagged ? KeptRows(req) : req.lRecordLength;
  for (int32_t i = 0; i < kept; ++i) {
    const std::size_t w = base + static_cast<std::size_t>(i) * wordsPerSample;
    if (st.Tagged) {
      for (std::size_t k = 0; k < 8; ++k) codes[k] = Word(bytes, w + k);
    } else {
      codes[0] = Word(bytes, w);
      codes[1] = Word(bytes, w + 1);
      // An untagged row holds Ch1, Ch2, Ref1 and Ref2 only, so the other places get the zero code.
      codes[2] = codes[3] = ZeroSampleCode;
      codes[4] = Word(bytes, w + 2);
      codes[5] = Word(bytes, w + 3);
      codes[6] = codes[7] = ZeroSampleCode;
    }
    StoreSample(st, req, static_cast<std::size_t>(i), codes);
    if (req.Progress) req.Progress(i);
  }
  return st;
}

TDatStaging ParseAsciiDat(std::string_view text, const TDatReadRequest &req, const TFileTexts &texts) {
  CheckRequest(req);
  TDatStaging st;
  TLineReader lines(text);
  std::string_view line;
  bool found = false;
  while (lines.Next(line)) {
    // Comment lines are skipped only before the header; the first other line must be the tag or
    // the section.
    if (!line.empty() && line.front() == ';') continue;
    found = true;
    break;
  }
  if (found && line.find("<V200>") != std::string_view::npos) {
    st.Tagged = true;
    // The section name stands on the line after the tag. If the text ends here, found turns false
    // and the file is refused below.
    found = lines.Next(line);
  } else {
    st.Tagged = false;
  }
  // Any of the three section names is accepted, whatever window opens the file.
  auto hasSection = [&](const std::string &s) { return !s.empty() && line.find(s) != std::string_view::npos; };
  if (!found || !(hasSection(texts.ScopeSection) || hasSection(texts.TransSection) || hasSection(texts.SpectrumSection)))
    throw EDataFileError(TDataFault::NoSection, {});

  PrepareStaging(st, req, 4);
  const int32_t n = FileRows(req), kept = KeptRows(req);
  uint16_t codes[8];
  for (int32_t i = 0; i < n; ++i) {
    if (!lines.Next(line))
      throw EDataFileError(TDataFault::TooShort, {std::to_string(i), std::to_string(n)});
    std::string_view rest = line;
    auto bad = [&]() {
      return EDataFileError(TDataFault::NoSampleLine, {std::to_string(lines.Number()), EscapeFileText(line, 80)});
    };
    for (int k = 0; k < 2; ++k) {
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) throw bad();
      // The second field of the first row is the time text, kept as it stands; the number and time
      // fields of later rows are passed over.
      if (i == 0 && k == 1) st.FirstTime = rest.substr(0, comma);
      rest.remove_prefix(comma + 1);
    }
    Extended values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool none[8] = {};
    auto field = [&](Extended &v, bool last) {
      std::string_view f;
      if (last) {
        f = rest;
      } else {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) throw bad();
        f = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
      }
      // A channel's or reference's place nothing was measured at.
      if (Trim(f) == NotMeasuredText) {
        // The distance from the start of values is the column number, so field may be called only
        // with elements of that array.
        none[&v - values] = true;
        return;
      }
      if (!TextToExtended(f, v)) throw bad();
    };
    if (st.Tagged) {
      // In a tagged row each of the eight values must be followed by a comma, the last one too;
      // what comes after it is not looked at.
      for (Extended &v : values) field(v, false);
    } else {
      field(values[0], false);  // Ch1
      field(values[1], false);  // Ch2
      field(values[4], false);  // Ref1
      field(values[5], true);   // Ref2: the rest of the line
    }
    // Rows no channel or reference needs still had to parse, so a damaged line late in the file is
    // found as well.
    if (i >= kept) continue;  // checked, not kept
    // A place without a value is still 0 V here; its code is replaced in HoldOverNotMeasured.
    for (int s = 1; s <= 8; ++s) codes[s - 1] = VoltToRaw(s, values[s - 1], req.Scaling);
    for (std::size_t k = 0; k < 4; ++k) {
      if (!none[k] || k >= st.Channels.size() || st.Channels[k].empty()) continue;
      if (st.NotMeasured[k].empty()) st.NotMeasured[k].assign(st.Channels[k].size(), 0);
      st.NotMeasured[k][static_cast<std::size_t>(i)] = 1;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      std::vector<uint16_t> &ref = st.References[k];
      if (!none[4 + k] || static_cast<std::size_t>(i) >= ref.size()) continue;
      // The marks are made at a reference's first gap, so an empty list means that each of its
      // kept places was measured.
      if (st.RefNotMeasured[k].empty()) st.RefNotMeasured[k].assign(ref.size(), 0);
      st.RefNotMeasured[k][static_cast<std::size_t>(i)] = 1;
    }
    StoreSample(st, req, static_cast<std::size_t>(i), codes);
    if (req.Progress) req.Progress(i);
  }
  // Has to wait for the last row, since gaps at the start take a code that comes later.
  HoldOverNotMeasured(st);
  // Blank lines may follow the samples; other text means more rows than the request expects.
  while (lines.Next(line))
    if (!Trim(line).empty())
      throw EDataFileError(TDataFault::MoreSamples, {std::to_string(n)});
  return st;
}
