/*
 * Turns two cursor lines of a spectrum into the texts of a values table and stores that table's
 * choices in an ini file. SpectrumReadouts puts the cursors in order, refreshes their levels when
 * tracking is on, and formats one readout per chosen row. It changes the cursor lines and levels
 * in its input, so the caller sees them moved. Writer and reader share the row keys through
 * kRowKeys, and the reader replaces unknown colours and an empty font name with defaults.
 */
#include "spectrum/SpectrumValues.h"

#include <algorithm>
#include <cmath>

#include "shared/ChannelScale.h"
#include "shared/Colors.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

// The result follows the order of the row enumeration, which also indexes Rows, kRowKeys and the
// names given to SpectrumReadouts.
std::vector<TSpectrumValuesRow> TSpectrumValuesChannel::ChosenRows() const {
  std::vector<TSpectrumValuesRow> rows;
  for (int r = vrFreqLeft; r <= vrDistortion; ++r)
    if (Rows[static_cast<size_t>(r)]) rows.push_back(static_cast<TSpectrumValuesRow>(r));
  return rows;
}

// At least one, so a table with no row chosen still has a line to draw.
int TSpectrumValuesChannel::DataRows() const { return std::max<int>(1, static_cast<int>(ChosenRows().size())); }

Extended SpectrumValuesFrequency(const TSpectrumValuesInput &in, int32_t x) { return in.Engine->LineFrequency(x); }

// The magnitude picks the prefix and the signed value is scaled, so -0.5 becomes -500 with "mHz"
// and 1250 becomes 1.25 with "kHz". Zero falls into the first branch and is given in nHz.
void FrequencyText(Extended f, const std::string &microSign, std::string &value, std::string &unit) {
  const Extended a = std::fabs(f);
  std::string prefix;
  Extended v = f;
  if (a < 1e-6L) {
    prefix = "n";
    v = f * 1e9L;
  } else if (a < 0.001L) {
    prefix = microSign;
    v = f * 1e6L;
  } else if (a < 1) {
    prefix = "m";
    v = f * 1000;
  } else if (a >= 1e6L) {
    prefix = "M";
    v = f / 1e6L;
  } else if (a >= 1000) {
    prefix = "k";
    v = f / 1000;
  }
  value = FormatFixed(v, 3);
  unit = prefix + "Hz";
}

namespace {

// The level of the line as the table lists it, on the record's range.
Extended LevelAt(const TSpectrumValuesInput &in, int32_t line) {
  const TFFTEngine &e = *in.Engine;
  // A cursor outside the spectrum is pulled to its nearest end. The inner max keeps the upper
  // bound from dropping below 0, which std::clamp requires.
  const int32_t x = std::clamp<int32_t>(line, 0, std::max(e.FFTLineCount, 0));
  // Without a held record the live settings supply the range.
  return e.ShownLevel(in.Channel, x, in.DBMode, (in.Record ? in.Record : in.Setting)->GetSensitivity(in.Channel));
}

}  // namespace

// Overwrites both stored levels, so it is called only when the cursors are to follow the spectrum;
// otherwise the caller's values are what the rows show.
void TrackCursorLevels(TSpectrumValuesInput &in) {
  in.LeftCursorValue = LevelAt(in, in.LeftCursorLine);
  in.RightCursorValue = LevelAt(in, in.RightCursorLine);
}

std::vector<TSpectrumReadout> SpectrumReadouts(TSpectrumValuesInput &in, const TSpectrumValuesChannel &ch,
                                               TFFTEngine &engine, const std::array<std::string, 7> &names,
                                               const std::string &noResult, const std::string &thdUnit,
                                               const std::string &tooShort) {
  const int32_t L = in.Engine->FFTLineCount;
  // Cursors that meet or cross are spread over the whole spectrum: with 2048 lines they go to 0
  // and 2047. Everything below can then count on left lying before right.
  if (in.LeftCursorLine >= in.RightCursorLine) {
    in.LeftCursorLine = 0;
    in.RightCursorLine = L - 1;
  }
  // A channel whose record holds places not measured has no lines: there is
  // no level for the cursors to track (they stay where they are) and its
  // tracked levels and distortion are no value.
  const bool measured = (in.Engine->NotMeasuredMask & (1 << (in.Channel - 1))) == 0;
  if (ch.AutoTracking && measured) TrackCursorLevels(in);
  std::vector<TSpectrumReadout> out;
  const Extended fl = SpectrumValuesFrequency(in, in.LeftCursorLine), fr = SpectrumValuesFrequency(in, in.RightCursorLine);
  // A level in the channel's units of the record shown, as its axis reads
  // it; the difference is that of the two levels (in dB the ratio's).
  const TSettings *record = in.Record ? in.Record : in.Setting;
  // The offset belongs to the record shown, not to the live settings, unless no record is held;
  // units applies it to each level.
  const Extended unitsOffset = record ? record->GetSpectrumUnitsOffset(in.Channel) : 0;
  const auto units = [&](Extended v) { return SpectrumUnitsValue(v, in.DBMode, in.UnitsGain, unitsOffset); };
  const auto level = [&](Extended v) { return FormatFixed(units(v), static_cast<uint8_t>(in.Decimals)); };
  for (TSpectrumValuesRow row : ch.ChosenRows()) {
    TSpectrumReadout r;
    r.Name = names[row];
    // Frequencies need no level and are still listed, as are levels that are not tracked. The
    // comparison relies on the frequency rows coming before the level rows in the enumeration. The
    // unit stays empty.
    if (!measured && (row == vrDistortion || (ch.AutoTracking && row >= vrVoltLeft))) {
      r.Value = noResult;
      out.push_back(r);
      continue;
    }
    switch (row) {
      case vrFreqLeft: FrequencyText(fl, in.MicroSign, r.Value, r.Unit); break;
      case vrFreqRight: FrequencyText(fr, in.MicroSign, r.Value, r.Unit); break;
      // Right minus left, which is positive once the cursors have been put in order and frequency
      // rises with the line.
      case vrFreqDiff: FrequencyText(fr - fl, in.MicroSign, r.Value, r.Unit); break;
      case vrVoltLeft: r.Value = level(in.LeftCursorValue); r.Unit = in.ChannelUnits; break;
      case vrVoltRight: r.Value = level(in.RightCursorValue); r.Unit = in.ChannelUnits; break;
      case vrVoltDiff:
        // Left minus right, the other way round from the frequency row: 10 and -30 give 40. Each
        // level is converted before subtracting, so a constant offset drops out in dB as well.
        r.Value = FormatFixed(units(in.LeftCursorValue) - units(in.RightCursorValue), static_cast<uint8_t>(in.Decimals));
        r.Unit = in.ChannelUnits;
        break;
      case vrDistortion: {
        // Must come before the flags in THDResults are read, since they tell whether this number
        // can be shown.
        const double thd = engine.CalculateTHD(in.Channel, 100);
        const TTHDChannelResult &t = engine.THDResults[in.Channel];
        // A valid result wins; otherwise a record that is too short gets its own message, and
        // other failures the general one.
        r.Value = t.Valid ? FormatFixed(thd, static_cast<uint8_t>(in.Decimals)) : t.TooShort ? tooShort : noResult;
        // The too-short message is a text of its own and takes no unit, while the general one
        // keeps it.
        r.Unit = t.TooShort ? std::string() : thdUnit;
        break;
      }
    }
    out.push_back(r);
  }
  return out;
}

namespace {

// Index r here is the same r as in Rows, for writing and for reading. Reordering the names would
// attach stored choices to other rows, and renaming one would lose what existing files hold under
// it.
constexpr const char *kRowKeys[7] = {"Frequency left", "Frequency right", "Frequency difference", "Voltage left",
                                     "Voltage right", "Voltage difference", "Distortion"};

constexpr long double kIntMin = -2147483648.0L, kIntMax = 2147483647.0L;

// Every key of the window's sections, named without the translated prefix.
// Colours are any 32-bit value and then checked against the known ones;
// sizes the font table holds.
constexpr TKeyEntry kSpectrumValuesKeys[] = {
    {"Common", "Active channel", TKeyKind::Integer, 1, 4, "1", TOutside::Nearest},
    {"Common", "Full window", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Frequency left", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Frequency right", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Frequency difference", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Voltage left", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Voltage right", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Voltage difference", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Distortion", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Show measurement name", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Show measurement", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Show measurement unit", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Calculate values", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Auto tracking cursors", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Background color", TKeyKind::Integer, kIntMin, kIntMax, "16777215"},
    {"Channel #", "Font name", TKeyKind::Text, 0, 0, "Arial"},
    {"Channel #", "Font color", TKeyKind::Integer, kIntMin, kIntMax, "-16777208"},
    {"Channel #", "Font style", TKeyKind::Word},
    {"Channel #", "Font size", TKeyKind::Integer, 1, 72},
};

// Accepts plain colours 0..0xFFFFFF and system colours, whose upper 24 bits equal clSystemColor
// and whose index is 0..30. The default font colour -16777208 is 0xFF000008, so its index is 8.
bool KnownColor(int32_t c) {
  if (c >= 0 && c <= 0xFFFFFF) return true;
  const uint32_t u = static_cast<uint32_t>(c);
  return (u & 0xFFFFFF00u) == static_cast<uint32_t>(clSystemColor) && (u & 0xFFu) <= 30;
}

// Changes ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string UpperCase(std::string s) {
  for (char &ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

}  // namespace

// Sections of channels above channelCount are left as they are in the file.
void WriteSpectrumValuesSections(TIniFile &ini, const std::string &prefix, int channelCount,
                                 const TSpectrumValuesState &state) {
  ini.WriteInteger(prefix + "Common", "Active channel", state.ActiveChannel);
  for (int n = 1; n <= std::min(channelCount, 4); ++n) {
    const std::string section = prefix + "Channel " + std::to_string(n);
    const TSpectrumValuesChannel &c = state.Channels[static_cast<size_t>(n)];
    // Clears keys left from earlier saves. The common section is not erased, so other entries
    // there survive.
    ini.EraseSection(section);
    for (int r = 0; r < 7; ++r) ini.WriteBool(section, kRowKeys[r], c.Rows[static_cast<size_t>(r)]);
    ini.WriteBool(section, "Show measurement name", c.ShowName);
    ini.WriteBool(section, "Show measurement", c.ShowValue);
    ini.WriteBool(section, "Show measurement unit", c.ShowUnit);
    ini.WriteBool(section, "Calculate values", c.Calculate);
    ini.WriteBool(section, "Auto tracking cursors", c.AutoTracking);
    ini.WriteInteger(section, "Background color", c.BackgroundColor);
    ini.WriteString(section, "Font name", c.FontName);
    ini.WriteInteger(section, "Font color", c.FontColor);
    ini.WriteString(section, "Font style", c.FontStyle);
    ini.WriteInteger(section, "Font size", c.FontSize);
  }
  ini.WriteBool(prefix + "Common", "Full window", state.FullWindow);
}

bool WriteSpectrumValuesSections(const std::string &fileName, const std::string &prefix, int channelCount,
                                 const TSpectrumValuesState &state) {
  try {
    TIniFile ini(fileName);
    WriteSpectrumValuesSections(ini, prefix, channelCount, state);
    // Reached only when no write above has thrown; an exception here or earlier makes the function
    // return false.
    ini.UpdateFile();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// The inner overload catches its own exceptions; this try is for opening the file, which happens
// before that call.
bool ReadSpectrumValuesSections(const std::string &fileName, const std::string &prefix, int channelCount,
                                int defaultFontSize, TSpectrumValuesState &state) {
  try {
    return ReadSpectrumValuesSections(TIniFile(fileName), prefix, channelCount, defaultFontSize, state);
  } catch (const std::exception &) {
    return false;
  }
}

// Values go straight into state as they are read, so after a false return it may hold a mixture of
// old and new. Channels above channelCount keep what they had.
bool ReadSpectrumValuesSections(const TIniFile &ini, const std::string &prefix, int channelCount,
                                int defaultFontSize, TSpectrumValuesState &state) {
  try {
    // A file written in another language may name the sections in it.
    const TKeyReader in(ini, SpectrumValuesKeys(), PrefixInFile(ini, prefix, "Common"));
    state.ActiveChannel = in.Integer("Common", "Active channel");
    for (int n = 1; n <= std::min(channelCount, 4); ++n) {
      const std::string section = "Channel " + std::to_string(n);
      TSpectrumValuesChannel &c = state.Channels[static_cast<size_t>(n)];
      for (int r = 0; r < 7; ++r) c.Rows[static_cast<size_t>(r)] = in.Bool(section, kRowKeys[r]);
      c.ShowName = in.Bool(section, "Show measurement name");
      c.ShowValue = in.Bool(section, "Show measurement");
      c.ShowUnit = in.Bool(section, "Show measurement unit");
      c.Calculate = in.Bool(section, "Calculate values");
      c.AutoTracking = in.Bool(section, "Auto tracking cursors");
      const int32_t back = in.Integer(section, "Background color");
      // The key's range admits every 32-bit integer, so an unknown colour is caught here and
      // becomes white.
      c.BackgroundColor = KnownColor(back) ? back : 0xFFFFFF;
      c.FontName = in.Text(section, "Font name");
      if (c.FontName.empty()) c.FontName = "Arial";
      // The system colours also in their other form (the window text as -2147483640).
      int32_t color = in.Integer(section, "Font color");
      // Has to precede the KnownColor test: 0x80000008 keeps its low byte 8 and takes the upper
      // bits of clSystemColor, so it is recognised as system colour 8 instead of being judged in
      // its other form.
      if ((static_cast<uint32_t>(color) & 0xFFFFFF00u) == 0x80000000u) color = clSystemColor | (color & 0xFF);
      c.FontColor = KnownColor(color) ? color : clWindowText;
      // The words found anywhere, in their written order.
      const std::string style = UpperCase(in.Text(section, "Font style"));
      c.FontStyle.clear();
      // The search skips each word's leading space, but the word is added with it: "italic, bold"
      // is stored as " BOLD ITALIC". Unknown words are dropped.
      for (const char *w : {" BOLD", " ITALIC", " UNDERLINE", " STRIKEOUT"})
        if (style.find(w + 1) != std::string::npos) c.FontStyle += w;
      // The key table gives no default for the size, so the caller's is passed in.
      c.FontSize = in.Integer(section, "Font size", defaultFontSize);
    }
    state.FullWindow = in.Bool("Common", "Full window");
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// The reader above is built on this table, in which the "Channel #" rows serve all the numbered
// channel sections.
TKeyTable SpectrumValuesKeys() { return kSpectrumValuesKeys; }
