#include "files/VoltDataFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "files/FileNames.h"
#include "files/SampleScaling.h"
#include "shared/ChannelScale.h"
#include "shared/IniFile.h"
#include "shared/Iniconst.h"
#include "shared/KeyTable.h"
#include "shared/RegularFile.h"
#include "shared/Settings.h"

using namespace tfiles;

namespace {

// A log's "no value" (the display's dashes, an overflow text, a limit
// text) is no number: the place is marked as not measured.
bool LoggedNumber(std::string_view t, Extended &v) {
  v = 0;
  if (TryStrToFloat(t, v) && std::isfinite(v)) return true;
  v = 0;
  return false;
}


// Lines of the file without their CR LF; whole tells whether the line had
// its line end (the last line of a log cut by a full disk has none).
// The log writes short lines; a longer one means this is no log, and reading
// ends there instead of taking a file without line breaks whole.
constexpr std::size_t MaxLogLine = 64u << 10;

bool NextLine(std::istream &in, std::string &line, bool &whole) {
  line.clear();
  whole = false;
  for (int c; (c = in.get()) != EOF;) {
    if (c == '\n') {
      whole = true;
      break;
    }
    if (line.size() >= MaxLogLine) return false;
    line.push_back(static_cast<char>(c));
  }
  if (line.empty() && !whole) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

namespace volt_log_keys {
using enum TKeyKind;
// A log's values are measured volts times the units gain, less the relative value.
constexpr long double kMaxScale = 1e12L;
constexpr TKeyEntry kHeaderKeys[] = {
    {"Voltmeter display #,#", "Show display", Word, 0, 0, "True"},
    {"Voltmeter display #,#", "Measurement", Word, 0, 0, "True RMS"},
    {"Voltmeter display #,#", "Display measure value", Word, 0, 0, "Ch1"},
    {"Voltmeter display #,#", "Units gain", Float, -kMaxScale, kMaxScale, "1"},
    {"Voltmeter display #,#", "Relative value", Float, -kMaxScale, kMaxScale, "0"},
    {"Voltmeter display #,#", "Relative measuring", Word, 0, 0, "False"},
    {"Voltmeter display #,#", "Units of measure", Word, 0, 0, "Volt"},
    {"Voltmeter display #,#", "Units of measure string", Text},
    // Seconds between two lines of a paced log.
    {"Voltmeter", "Time", Float, 0, 1e9L, "0"},
    // The lines a paced log left out while the instrument was paused.
    {"Voltmeter log", "Lines left out", Text},
    // The channels the log was taken of.
    {"Mode", "MeasureMode", Word, 0, 0, ""},
};
}  // namespace volt_log_keys

namespace {

// The unit a column's values were logged in: its display's, as the readout
// showed it; a frequency shown in kHz was logged in hertz.
// Whether a column's values are the input's volts (times the units gain): a
// level, an extreme or a swing of one channel, or a sum or difference of
// two. Only those carry the channel's DC level; a frequency, a duty cycle, a
// count, dBm, a power, a crest factor, a product or a quotient do not.
bool VoltColumn(const TVoltLogColumn &c) {
  // Indexes of the log's measurement and calculation words.
  constexpr uint8_t TrueRms = 0, PeakPeak = 1, Mean = 2, Max = 3, Min = 4, Moment = 10;
  constexpr uint8_t Ch4 = 3, Ch1MinusCh2 = 7, Ch2MinusCh1 = 8, Ch1PlusCh2 = 9, CalcMax = 14, CalcMin = 15;
  const uint8_t m = c.Measurement, k = c.Calculation;
  const bool volts = m == TrueRms || m == PeakPeak || m == Mean || m == Max || m == Min || m == Moment;
  const bool linear = k <= Ch4 || k == Ch1MinusCh2 || k == Ch2MinusCh1 || k == Ch1PlusCh2 || k == CalcMax || k == CalcMin;
  return volts && linear;
}

std::string ColumnUnits(const TVoltLogColumn &c, const std::array<std::string, 12> &symbols) {
  const std::string &hz = symbols[11];
  std::string u = c.UnitOfMeasure < 0 ? c.UnitText
                  : c.UnitOfMeasure < 12 ? symbols[static_cast<std::size_t>(c.UnitOfMeasure)]
                                         : std::string();
  if (!hz.empty() && u == "k" + hz) u = hz;
  return u;
}

}  // namespace

TKeyTable VoltLogHeaderKeys() { return volt_log_keys::kHeaderKeys; }

std::vector<TVoltLogColumn> VoltLogColumns(const TIniFile &geg, TMeasureMode measured, int nChannels) {
  std::vector<TVoltLogColumn> cols;
  const TKeyReader in(geg, VoltLogHeaderKeys());
  for (int d = 1; d <= 3; ++d)
    for (int ch = 1; ch <= std::clamp(nChannels, 1, 4); ++ch) {
      if (!ChannelSelected(measured, ch)) continue;
      const std::string s = "Voltmeter display " + std::to_string(d) + "," + std::to_string(ch);
      if (SameText(in.Text(s, "Show display"), "False")) continue;
      TVoltLogColumn c;
      c.Channel = ch;
      c.Display = d;
      if (const auto k = FindIniWord(VoltMeasureNames, in.Text(s, "Measurement")))
        c.Measurement = static_cast<uint8_t>(*k);
      if (const auto k = FindIniWord(VoltCalculationNames, in.Text(s, "Display measure value")))
        c.Calculation = static_cast<uint8_t>(*k);
      c.UnitsGain = in.Float(s, "Units gain");
      c.RelativeValue = in.Float(s, "Relative value");
      if (SameText(in.Text(s, "Relative measuring"), "False")) c.RelativeValue = 0;
      c.UnitOfMeasure = UnitWordToNumber(in.Text(s, "Units of measure")).value_or(0);
      c.UnitText = in.Text(s, "Units of measure string");
      cols.push_back(c);
    }
  return cols;
}

std::array<Extended, 4> ParseVoltLogValues(std::string_view text, std::array<bool, 4> *measured) {
  std::array<Extended, 4> v{};
  std::array<bool, 4> number{};
  auto take = [&](int k, std::string_view t) {
    number[static_cast<std::size_t>(k)] = LoggedNumber(t, v[static_cast<std::size_t>(k)]);
  };
  if (measured) *measured = number;
  if (text.find(',') != std::string_view::npos) {
    std::string s;
    for (char c : text)
      if (c != ' ' && c != '\t') s += c;
    std::size_t from = 0;
    for (int k = 0; k < 4; ++k) {
      const std::size_t comma = s.find(',', from);
      if (comma == std::string::npos) break;
      take(k, std::string_view(s).substr(from, comma - from));
      from = comma + 1;
    }
    if (measured) *measured = number;
    return v;
  }
  // Blank-separated, as the log writes: every value followed by its padding.
  std::size_t i = 0;
  for (int k = 0; k < 4; ++k) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t e = i;
    while (e < text.size() && text[e] != ' ') ++e;
    take(k, text.substr(i, e - i));
    i = e;
  }
  if (measured) *measured = number;
  return v;
}

std::vector<std::pair<int64_t, int64_t>> VoltLogLinesLeftOut(std::string_view text, int64_t most) {
  std::vector<std::pair<int64_t, int64_t>> out;
  int64_t total = 0;
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t e = i;
    while (e < text.size() && text[e] != ' ') ++e;
    const std::string_view pair = text.substr(i, e - i);
    i = e;
    const std::size_t colon = pair.find(':');
    int64_t line = -1, count = 0;
    const auto number = [](std::string_view t, int64_t &v) {
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && v >= 0;
    };
    // The first pair out of order or of no shape ends the notes.
    if (colon == std::string_view::npos || !number(pair.substr(0, colon), line) ||
        !number(pair.substr(colon + 1), count) || count == 0 || (!out.empty() && line <= out.back().first))
      break;
    // Past the longest record nothing more is placed.
    if (line >= most || (total += std::min(count, most)) >= most) {
      out.emplace_back(line, std::min(count, most));
      break;
    }
    out.emplace_back(line, count);
  }
  return out;
}

std::optional<std::size_t> VoltLogValueColumn(std::string_view heads) {
  auto digit = [&](std::size_t i, char lo, char hi) { return i < heads.size() && heads[i] >= lo && heads[i] <= hi; };
  // " d,ch" after a word, ended by a blank, the tab or the line end. No byte
  // of it is a trail byte in the double-byte code pages.
  for (std::size_t i = 1; i + 4 <= heads.size(); ++i) {
    if (heads[i] != ' ' || heads[i - 1] == ' ' || !digit(i + 1, '1', '3') || heads[i + 2] != ',' ||
        !digit(i + 3, '1', '4'))
      continue;
    if (i + 4 < heads.size() && heads[i + 4] != ' ' && heads[i + 4] != '\t') continue;
    std::size_t word = i - 1;
    while (word > 0 && heads[word - 1] != ' ') --word;
    return word;
  }
  return std::nullopt;
}

namespace {

// The header (lines with a tab) and the data lines up to the longest record.
struct TVoltLogLines {
  std::string Heads;  // the last header line
  std::vector<std::string> Data;
  int64_t Count = 0;  // data lines in the log, also those past the longest record
};

TVoltLogLines ReadLogLines(std::istream &in, int32_t maxLines, const std::function<void(int)> &progress) {
  TVoltLogLines r;
  std::string line;
  bool inHeader = true, whole = true;
  while (NextLine(in, line, whole)) {
    if (inHeader && line.find('\t') != std::string::npos) {
      r.Heads = line;
      continue;
    }
    inHeader = false;
    if (line.empty() && in.peek() == EOF) break;
    // The writer ends every line: one without its end was cut short, and its
    // last number may be cut too.
    if (!whole) break;
    // Lines past the longest record are counted, not kept: the log's pace
    // is its span over all of them.
    ++r.Count;
    if (static_cast<int32_t>(r.Data.size()) >= maxLines) continue;
    r.Data.push_back(line);
    if (progress) progress(static_cast<int>(r.Data.size()));
  }
  return r;
}

}  // namespace

bool VoltLogHeadsRecognised(const std::string &datName) {
  RegularFile::TStream in(datName, RegularFile::MaxLogFile);
  std::string line, heads;
  bool whole = true;
  while (in && NextLine(in, line, whole) && line.find('\t') != std::string::npos) heads = line;
  return VoltLogValueColumn(heads).has_value();
}

std::string VoltLogLinesLeftOut(const TFileTexts &texts, const std::string &datName, int32_t read, int64_t lines) {
  return TextWithArgs(texts.LinesLeftOut, {datName, std::to_string(read), std::to_string(lines)});
}

std::string VoltLogHeadsProblem(const TFileTexts &texts) { return texts.VoltLogHeadsUnknown; }

TVoltReadResult ReadVoltLog(int kind, const std::string &datName, TVoltLogReadContext &ctx) {
  // Only a regular file of a log's size is opened: a FIFO in its place would
  // hang the window, a file far larger keep it reading.
  RegularFile::TStream in(datName, RegularFile::MaxLogFile);
  if (!in || !ctx.Setting || !ctx.ReferenceSetting) return vrMissing;
  // The lines first: a log whose values cannot be placed changes nothing.
  const TVoltLogLines lines = ReadLogLines(in, ctx.MaxRecordLength, ctx.Progress);
  const std::optional<std::size_t> column = VoltLogValueColumn(lines.Heads);
  if (!column) return vrUnrecognised;
  std::vector<std::array<Extended, 4>> rows;
  std::vector<std::array<bool, 4>> measured;
  // The ranges are chosen over the values the log measured only.
  std::array<Extended, 4> lowest{}, highest{};
  std::array<bool, 4> seen{};
  for (const std::string &line : lines.Data) {
    std::array<bool, 4> m{};
    const auto v =
        ParseVoltLogValues(*column < line.size() ? std::string_view(line).substr(*column) : std::string_view(), &m);
    for (std::size_t k = 0; k < 4; ++k) {
      if (!m[k]) continue;
      lowest[k] = seen[k] ? std::min(lowest[k], v[k]) : v[k];
      highest[k] = seen[k] ? std::max(highest[k], v[k]) : v[k];
      seen[k] = true;
    }
    rows.push_back(v);
    measured.push_back(m);
  }
  ctx.LinesInLog = lines.Count;

  TSettings &s = *ctx.Setting;
  TSettings &r = *ctx.ReferenceSetting;
  const TCursorBlock block = kind == 3 ? cbTrans : kind == 4 ? cbSpectrum : cbScope;
  for (int line = 1; line <= 3; ++line) s.Comments[TSettings::CommentIndex(block, line)].clear();

  std::vector<TVoltLogColumn> cols;
  Extended pace = 0;
  std::string leftOut;
  if (const auto geg = FindFileNoCase(ChangeFileExt(datName, ".GEG"))) {
    const TIniFile ini(*geg);
    const TKeyReader in(ini, VoltLogHeaderKeys());
    // The columns are those of the channels the log was taken of, whatever
    // the windows measure now (a log read before changed that).
    const std::string word = in.Text("Mode", "MeasureMode");
    const TMeasureMode logged = word.empty() ? s.mMeasureMode() : MeasureModeWithin(MeasureModeOfWord(word), ctx.nChannels);
    cols = VoltLogColumns(ini, logged, ctx.nChannels);
    // Paced logs (a line per "Time" of 0.5 s or more) state their own pace,
    // and where the logger left lines out while the instrument was paused.
    const Extended t = in.Float("Voltmeter", "Time");
    if (t >= 0.5L) pace = t;
    leftOut = in.Text("Voltmeter log", "Lines left out");
  }
  if (cols.size() > 4) cols.resize(4);
  const char *names[4] = {"Ch1", "Ch2", "Ref1", "Ref2"};
  s.HoldNotification();
  r.HoldNotification();
  for (std::size_t k = 0; k < cols.size(); ++k) {
    const TVoltLogColumn &c = cols[k];
    TSettings &target = k < 2 ? s : r;
    const int ch = k % 2 == 0 ? 1 : 2;
    // The column's units whole: its unit, gain and relative value (the log
    // has no inversion; the channel's stays).
    TChannelScaling units = ChannelScalingOf(target, ch);
    units.Units = ColumnUnits(c, ctx.UnitSymbols);
    units.UnitsGain = c.UnitsGain;
    units.UnitsOffset = -c.RelativeValue;
    SetChannelScaling(target, ch, units);
    if (k == 0) s.SetMeasureMode(mCh1);
    if (k == 1) s.SetMeasureMode(s.mMeasureMode() == mCh1 ? mCh12 : mCh2);
    if (k == 2) s.SetReferenceMode(rmRef1);
    if (k == 3) s.SetReferenceMode(s.rmReferenceMode() == rmRef1 ? rmRef12 : rmRef2);
    std::string comment = std::string(names[k]) + ": " + (ctx.MeasurementWord ? ctx.MeasurementWord(c.Measurement) : "") +
                          "  (" + (ctx.CalculationWord ? ctx.CalculationWord(c.Calculation) : "") + ")  ";
    if (comment.size() > 80) comment.resize(80);
    std::string &slot = s.Comments[TSettings::CommentIndex(block, names[k][0] == 'C' ? 2 : 3)];
    slot += comment;
  }

  // Each line at its sample: one after the other, but after lines left out
  // the steps they would have taken. Nothing was measured at those steps:
  // they hold no value, as a logged "no value" line does, never a value the
  // log did not write.
  std::vector<int64_t> slot(rows.size());
  for (std::size_t k = 0; k < slot.size(); ++k) slot[k] = static_cast<int64_t>(k);
  if (pace > 0) {
    int64_t shift = 0;
    std::size_t from = 0;
    for (const auto &[line, count] : VoltLogLinesLeftOut(leftOut, ctx.MaxRecordLength)) {
      for (; from < slot.size() && static_cast<int64_t>(from) < line; ++from) slot[from] += shift;
      shift += count;
    }
    for (; from < slot.size(); ++from) slot[from] += shift;
  }
  std::size_t placed = 0;
  while (placed < slot.size() && slot[placed] < ctx.MaxRecordLength) ++placed;
  ctx.LinesRead = static_cast<int64_t>(placed);
  const int32_t count = placed == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(
      placed == slot.size() ? slot[placed - 1] + 1 : slot[placed], ctx.MaxRecordLength));
  s.SetPreTrigValue(0);
  s.SetRecordLength(std::max<int32_t>(count, 1));
  s.SetPostSamples(std::max<int32_t>(count, 1));
  TVoltReadResult result = vrRead;
  Extended t = pace;
  if (t <= 0) {
    t = lines.Count > 0 ? (s.VoltLogStopMoment - s.VoltLogStartMoment) * 86400 / lines.Count : 0;
    if (!(t >= 0.05L)) {
      t = 0.05L;
      result = vrAssumedTime;
    }
  }
  s.SetTransSampleTime(t);
  s.SetSampleFrequency(1 / t);
  // Columns read as references are the log's too: its length and pace.
  if (cols.size() > 2) {
    r.SetPreTrigValue(0);
    r.SetRecordLength(std::max<int32_t>(count, 1));
    r.SetPostSamples(std::max<int32_t>(count, 1));
    r.SetTransSampleTime(t);
    r.SetSampleFrequency(1 / t);
  }

  // A logged value of volts is the signal with the channel's DC level; a channel's
  // samples hold it without, as the instrument takes them, and whatever
  // reads them adds the level back. As units: the level times the units gain
  // joins the units offset. References carry no DC level.
  // Per column the smallest range that holds every value around a level the
  // range takes: the log's own level, else the nearest the range allows.
  // Values no range holds (a frequency, a count) are no volts: their units
  // per volt grow by the least step of 1, 2, 5 times a power of ten that
  // lets a range hold them, so they read back as logged. The samples are made
  // on that pair, not on what the driver reports back once it has the live
  // settings.
  TSettings *targets[4] = {&s, &s, &r, &r};
  TSignalScaling scaling;
  for (int k = 0; k < 4; ++k) {
    TSettings &g = *targets[k];
    const int ch = k % 2 + 1;
    const std::size_t i = static_cast<std::size_t>(k);
    Extended gain = g.GetUnitsGain(ch) != 0 ? g.GetUnitsGain(ch) : 1;
    // A column of no volts reads back as logged: the level is none of its values.
    const bool volts = i >= cols.size() || VoltColumn(cols[i]);
    Extended range = g.GetSensitivity(ch), level = k < 2 && volts ? g.GetDCLevel(ch) : 0;
    const Extended wanted = level;
    // The most the values stand off the level, in volts, on the range found.
    auto fit = [&](Extended unitsGain) {
      const Extended lo = (lowest[i] - g.GetUnitsOffset(ch)) / unitsGain, hi = (highest[i] - g.GetUnitsOffset(ch)) / unitsGain;
      Extended off = 0;
      for (std::size_t n = 0; n < ctx.Ranges.size(); ++n) {
        range = ctx.Ranges[n];
        level = wanted;
        if (n < ctx.MaxDCLevels.size()) level = std::clamp(wanted, -ctx.MaxDCLevels[n], ctx.MaxDCLevels[n]);
        off = std::max(std::fabs(hi - level), std::fabs(lo - level));
        if (off <= range) break;
      }
      return off;
    };
    if (const Extended off = fit(gain); off > range && range > 0 && std::isfinite(off)) {
      const Extended need = off / range, decade = std::pow(10.0L, std::floor(std::log10(need)));
      Extended step = decade;
      for (const Extended m : {1.0L, 2.0L, 5.0L, 10.0L, 20.0L})
        if ((step = m * decade) >= need) break;
      // The level in volts stays; its part of the values grows with the gain.
      for (Extended grown = step; std::isfinite(grown); grown *= 10)
        if (fit(gain * grown) <= range) {
          gain *= grown;
          g.SetUnitsGain(ch, gain);
          break;
        }
    }
    g.SetSensitivity(ch, range);
    if (k < 2) {
      g.SetDCLevel(ch, level);
      ctx.Sensitivity[i] = range;
      ctx.DCLevel[i] = level;
    }
    TChannelScaling &c = scaling.Signals[static_cast<std::size_t>(k < 2 ? ch : 4 + ch)];
    c.Sensitivity = range;
    c.UnitsGain = g.GetUnitsGain(ch);
    // The samples' zero code stands for the level: its value is the offset.
    c.UnitsOffset = TChannelUnits{range, level, g.GetUnitsGain(ch), g.GetUnitsOffset(ch)}.LevelValue();
  }
  s.ReleaseNotification();
  r.ReleaseNotification();

  // Per column the value of each place, none where the log has no number.
  const std::size_t places = static_cast<std::size_t>(count);
  std::array<std::vector<uint8_t>, 4> &notMeasured = ctx.NotMeasured;
  for (auto &marks : notMeasured) marks.clear();
  std::array<std::vector<Extended>, 4> values;
  for (std::size_t k = 0; k < 4; ++k) {
    values[k].assign(places, 0);
    notMeasured[k].assign(places, 1);
  }
  for (std::size_t k = 0; k < placed; ++k)
    for (std::size_t c = 0; c < 4; ++c) {
      const std::size_t at = static_cast<std::size_t>(slot[k]);
      values[c][at] = rows[k][c];
      notMeasured[c][at] = measured[k][c] ? 0 : 1;
    }
  // Only the log's own columns are marked; and a column measured at every
  // place carries no marks.
  for (std::size_t c = 0; c < 4; ++c) {
    std::vector<uint8_t> &marks = notMeasured[c];
    if (c >= cols.size() || std::find(marks.begin(), marks.end(), 1) == marks.end()) {
      marks.clear();
      continue;
    }
    const auto first = std::find(marks.begin(), marks.end(), 0);
    Extended held = first != marks.end() ? values[c][static_cast<std::size_t>(first - marks.begin())] : 0;
    for (std::size_t i = 0; i < places; ++i)
      if (marks[i] == 0) held = values[c][i];
      else values[c][i] = held;
  }
  const int signals[4] = {1, 2, 5, 6};
  const std::span<uint16_t> buffers[4] = {ctx.Channels[0], ctx.Channels[1], ctx.References[0], ctx.References[1]};
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t i = 0; i < places && i < buffers[c].size(); ++i)
      buffers[c][i] = VoltToRaw(signals[c], values[c][i], scaling);
  // Past the log's lines its references read as the zero line, not as what
  // the buffers held before.
  for (std::size_t k = 0; k < 2; ++k)
    if (cols.size() > 2 + k && static_cast<std::size_t>(count) < ctx.References[k].size())
      std::fill(ctx.References[k].begin() + count, ctx.References[k].end(), ZeroSampleCode);
  const std::size_t length = static_cast<std::size_t>(std::max<int32_t>(count, 1));
  for (std::size_t k = 0; k < 2; ++k) {
    const std::span<uint16_t> b = ctx.Channels[k];
    ctx.ExtremesSet[k] = !b.empty();
    if (b.empty()) continue;
    const auto [lo, hi] = std::minmax_element(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(length, b.size())));
    ctx.SampleMin[k] = *lo;
    ctx.SampleMax[k] = *hi;
  }
  s.MeasureMoment = s.VoltLogStartMoment;
  return result;
}
