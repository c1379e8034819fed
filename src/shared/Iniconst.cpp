/*
 * Holds the word tables of the INI-format files and converts unit numbers to words and back.
 * Words() turns a plain list of words into numbered entries at compile time, so the order of each
 * list is what ties a word to its value. Lookups go through FindIniWord, which takes the first
 * match, and the two unit functions add the one exception, the unit number -1.
 */
#include "shared/Iniconst.h"

namespace {

// Text longer than N is cut to N characters; len is set first and bounds the copy.
template <std::size_t N>
constexpr ShortString<N> Short(std::string_view s) {
  ShortString<N> r{};
  r.len = static_cast<uint8_t>(s.size() < N ? s.size() : N);
  for (std::size_t i = 0; i < r.len; ++i) r.data[i] = s[i];
  return r;
}

// Position is the index in the list, so moving or inserting a word renumbers those behind it.
template <class TPos, std::size_t N>
constexpr auto Words(const std::string_view (&words)[N]) {
  std::array<TIniWord<TPos>, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = {static_cast<TPos>(i), Short<20>(words[i])};
  return out;
}

constexpr std::string_view kVoltMeasure[] = {"True RMS", "Peak-Peak", "Mean",       "Max",
                                             "Min",      "dBm",       "Power",      "Crest",
                                             "Frequency", "Duty cycle", "Moment"};
constexpr std::string_view kVoltCalculation[] = {
    "Ch1",       "Ch2",       "Ch3",     "Ch4",      "Ch1 * Ch2", "Ch1 / Ch2",
    "Ch2 / Ch1", "Ch1 - Ch2", "Ch2 - Ch1", "Ch1 + Ch2", "> then Hi", "< then Lo",
    ">< Comp",   "<> Hi Lo",  "Max",     "Min",      "log(1/2)",  "log(2/1)"};
constexpr std::string_view kSoundDevice[] = {"PC Speaker", "WAV Device", "MIDI Device"};
constexpr std::string_view kUnits[] = {"Volt",     "Ampere", "Degree C", "Degree F", "Watt",
                                       "Percent",  "Meter",  "Kilogram", "Newton",   "Coulomb",
                                       "Bar",      "Hertz",  "User defined"};
constexpr int kUserDefinedUnit = 12;

}  // namespace

const TRangeArray<std::string_view, tsCh1, tsUnknown> TrigSourceNames{
    {"Ch1", "Ch2", "Ch3", "Ch4", "External", "Analog external", "And", "Or", "Xor", "NoTrig",
     "NeverTrig", "PxiExt", "GenStart", "GenStop", "GenNew", "Unknown"}};

const TRangeArray<std::string_view, tkRising, tkGlitch> TrigKindNames{
    {"Rising", "Falling", "InWindow", "OutWindow", "TVLine", "TVFieldOdd", "TVFieldEven", "Net",
     "NthPulse", "PulseLargerM", "PulseSmallerM", "Glitch"}};

const TRangeArray<TIniWord8, 0, 10> VoltMeasureNames{Words<uint8_t>(kVoltMeasure)};
const TRangeArray<TIniWord8, 0, 17> VoltCalculationNames{Words<uint8_t>(kVoltCalculation)};
const TRangeArray<TIniWord8, 0, 2> SoundDeviceNames{Words<uint8_t>(kSoundDevice)};
const TRangeArray<TIniWord16, 0, 12> UnitNames{Words<uint16_t>(kUnits)};

// The words differ from VoltMeasureNames in places ("Maximum" here, "Max" there), so text written
// from one table may not be found in the other.
const TRangeArray<ShortString<15>, 0, 9> MeasureNames{
    {Short<15>("True RMS"), Short<15>("Peak-Peak"), Short<15>("Mean"), Short<15>("Maximum"),
     Short<15>("Minimum"), Short<15>("dBm"), Short<15>("Power"), Short<15>("Crest"),
     Short<15>("Frequency"), Short<15>("Duty cycle")}};

// The table starts at 1: "Ch1" is item 0 and FindIniWord adds the lower bound, giving 1.
const TRangeArray<std::string_view, 1, 15> ChannelNames{
    {"Ch1", "Ch2", "Ch3", "Ch4", "Ch5", "Ch6", "Ch7", "Ch8", "Ch9", "Ch10", "Ch11", "Ch12",
     "Ch13", "Ch14", "Ch15"}};

// Takes -1 or 0 to 12; -1 is turned into index 12 before the table is read.
std::string_view UnitNumberToWord(int32_t unit) {
  return UnitNames[unit == -1 ? kUserDefinedUnit : unit].Word.view();
}

std::optional<int32_t> UnitWordToNumber(std::string_view word) {
  auto i = FindIniWord(UnitNames, word);
  if (!i) return std::nullopt;
  return *i == kUserDefinedUnit ? -1 : *i;
}
