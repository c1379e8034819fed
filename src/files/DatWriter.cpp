/*
 * Turns a sample record into the complete contents of its DAT file, held in a string; writing it
 * to disk is left to the caller. Both forms start with CheckRecord, because the loops after it
 * index the sample spans unchecked. The binary form stores the raw codes, while the ASCII form
 * scales each code to a value with just enough decimals to read back as that code. Every row has
 * eight columns, channels before references, and CarriesSamples decides which hold real data.
 */
#include "files/DatWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "files/DateTimeParts.h"
#include "shared/ChannelScale.h"

using namespace tfiles;

// Gives "0" when the digits overflow the buffer, as a huge value in fixed notation can.
std::string FixedText(Extended value, int decimals) {
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

// Signal 1..4 a channel, 5..8 a reference.
static bool CarriesSamples(const TDatRecord &rec, int signal) {
  // A reference needs the channel of its number to exist: signal 6 gives index 1, so it takes at
  // least two channels, and bit 5 of Columns.
  return (signal - 1) % 4 < rec.nChannels && ((rec.Columns >> (signal - 1)) & 1u) != 0;
}

static void CheckRecord(const TDatRecord &rec) {
  if (rec.nChannels != 1 && rec.nChannels != 2 && rec.nChannels != 4)
    throw EDataFileError("Unsupported channel count " + std::to_string(rec.nChannels));
  // Must precede the cast, which would turn a negative length into a huge count.
  if (rec.lRecordLength < 0) throw EDataFileError("Negative record length");
  const auto n = static_cast<std::size_t>(rec.lRecordLength);
  for (int c = 0; c < rec.nChannels; ++c)
    if ((CarriesSamples(rec, c + 1) && rec.Channels[static_cast<std::size_t>(c)].size() < n) ||
        (CarriesSamples(rec, c + 5) && rec.References[static_cast<std::size_t>(c)].size() < n))
      throw EDataFileError("The record is longer than its sample buffers");
}

std::string FormatBinaryDat(const TDatRecord &rec) {
  CheckRecord(rec);
  const auto n = static_cast<std::size_t>(rec.lRecordLength);
  // Six tag words take 12 bytes and each row's eight words 16, so 1000 rows make 16012 bytes,
  // exactly what the puts below fill.
  std::string out(12 + 16 * n, '\0');
  auto *p = reinterpret_cast<unsigned char *>(out.data());
  auto put = [&p](uint16_t w) {
    // Low byte first, whatever the byte order of the machine.
    p[0] = static_cast<unsigned char>(w & 0xFF);
    p[1] = static_cast<unsigned char>(w >> 8);
    p += 2;
  };
  for (uint16_t w : BinaryDatTag) put(w);
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) put(CarriesSamples(rec, c + 1) ? rec.Channels[static_cast<std::size_t>(c)][i] : ZeroSampleCode);
    for (int c = 0; c < 4; ++c) put(CarriesSamples(rec, c + 5) ? rec.References[static_cast<std::size_t>(c)][i] : ZeroSampleCode);
  }
  return out;
}

static bool ParsesBackTo(const char *first, const char *last, uint16_t code, int signal,
                         const TSignalScaling &scaling) {
  Extended v = 0;
  auto r = std::from_chars(first, last, v);
  return r.ec == std::errc() && VoltToRaw(signal, v, scaling) == code;
}

// Fewest decimals that can tell neighbouring codes of the signal apart, and
// whether they do so with room to spare (a text off by half its last digit
// still lies within a quarter code), so that reading back need not be tried.
static int DecimalsForSignal(int signal, const TSignalScaling &scaling, bool &certain) {
  certain = false;
  if (signal < 1 || signal > 8) return 6;
  const TChannelScaling &s = scaling.Signals[static_cast<std::size_t>(signal)];
  const Extended step = std::fabs(TChannelUnits{s.Sensitivity, 0, s.UnitsGain}.UnitsPerCode());
  // A zero, infinite or NaN step has no usable logarithm; six decimals are then only a start, and
  // FormatValue tries each text.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(s.UnitsOffset)) return 6;
  int d = static_cast<int>(std::ceil(-std::log10(step)));
  d = d < 6 ? 6 : d > 20 ? 20 : d;
  // A step of 2.5e-8 gives 8 decimals and is certain, as 1e-8 is below half a step; 1.5e-8 also
  // gives 8 but is not.
  certain = std::pow(10.0L, -d) <= step / 2 && std::fabs(s.UnitsOffset) < 1e6L && s.Sensitivity * std::fabs(s.UnitsGain) < 1e6L;
  return d;
}

static std::string FormatValue(uint16_t code, int signal, const TSignalScaling &scaling, int first, bool certain) {
  const Extended v = RawToVolt(code, signal, scaling);
  char buf[128];
  if (certain) {
    // Double precision carries the digits asked for many times over and formats far faster.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, first);
    if (r.ec == std::errc()) return std::string(buf, r.ptr);
  }
  // Six decimals as designed; small ranges need more for the code to survive.
  for (int decimals = first; decimals <= 20; ++decimals) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) break;
    // At 20 decimals the text is taken even if it does not read back, so the search ends.
    if (decimals == 20 || ParsesBackTo(buf, r.ptr, code, signal, scaling)) return std::string(buf, r.ptr);
  }
  return FixedText(v, 6);
}

std::string FormatSampleValue(uint16_t code, int signal, const TSignalScaling &scaling) {
  bool certain = false;
  const int first = DecimalsForSignal(signal, scaling, certain);
  return FormatValue(code, signal, scaling, first, certain);
}

static std::string SectionName(int kind, const TFileTexts &texts) {
  const std::string &s = kind == dkTrans ? texts.TransSection
                         : kind == dkSpectrum ? texts.SpectrumSection
                                              : texts.ScopeSection;
  // Any kind but dkTrans and dkSpectrum, dkVolt included, gets the scope section; names are cut to
  // eight bytes.
  return s.substr(0, 8);
}

static void AppendTransTime(std::string &out, long double moment, const TFileTexts &texts) {
  const TDateTimeParts p = DecodeDateTimeParts(moment);
  out += texts.LongMonthNames[static_cast<std::size_t>(p.Month - 1)];
  out += ' ';
  out += std::to_string(p.Day);
  out += ' ';
  out += PadDigits(p.Year, 4);
  out += ' ';
  out += PadDigits(p.Hour, 2);
  out += ':';
  out += PadDigits(p.Minute, 2);
  out += ':';
  out += PadDigits(p.Second, 2);
  out += '.';
  out += PadDigits(p.MilliSecond, 3);
}

std::string FormatAsciiDat(const TDatRecord &rec, int kind, const TFileTexts &texts) {
  CheckRecord(rec);
  std::string out;
  const auto n = static_cast<std::size_t>(rec.lRecordLength);
  out.reserve(300 + n * (24 + 12 * 8));
  for (const std::string &c : texts.AsciiComments) {
    out += c;
    out += "\r\n";
  }
  out += "<V200>\r\n[";
  out += SectionName(kind, texts);
  out += "]\r\n";
  int decimals[9] = {};
  bool certain[9] = {};
  // The decimals depend on a signal's scaling alone, so they are worked out once and not per
  // sample.
  for (int sg = 1; sg <= 8; ++sg) decimals[sg] = DecimalsForSignal(sg, rec.Scaling, certain[sg]);
  for (std::size_t i = 0; i < n; ++i) {
    // Rows before the trigger count negative: with 100 pre-samples the first is -100 and row 100
    // is 0.
    const int64_t rel = static_cast<int64_t>(i) - rec.lPreSamples;
    out += std::to_string(rel);
    out += ',';
    if (kind == dkTrans) {
      // The moment counts in days, hence the division of the seconds by 86400.
      AppendTransTime(out, static_cast<long double>(rec.MeasureMoment) +
                               static_cast<Extended>(rel) * rec.rTransSampleTime / 86400.0L, texts);
    } else {
      std::string t = FixedText(static_cast<Extended>(rel) / rec.rSampleFrequency, 9);
      // Pads to 12 characters: 0.000100000 gets one blank, -0.000100000 none.
      if (t.size() < 12) out.append(12 - t.size(), ' ');
      out += t;
    }
    out += ',';
    for (int s = 1; s <= 8; ++s) {
      const int c = (s - 1) % 4;
      if (CarriesSamples(rec, s)) {
        const auto &buf = s <= 4 ? rec.Channels[static_cast<std::size_t>(c)] : rec.References[static_cast<std::size_t>(c)];
        const auto &marks = (s <= 4 ? rec.NotMeasured : rec.RefNotMeasured)[static_cast<std::size_t>(c)];
        // Marks may be empty or shorter than the record; places beyond them count as measured.
        if (i < marks.size() && marks[i] != 0) out += NotMeasuredText;
        else out += FormatValue(buf[i], s, rec.Scaling, decimals[s], certain[s]);
      } else {
        out += "0.0";
      }
      out += ',';
    }
    out += "\r\n";
  }
  return out;
}
