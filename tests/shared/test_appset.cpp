/*
 * Checks that TApplicationSettings keeps its values through its setters, through the serial number
 * scramble and through the INI file. The file tests write raw INI text and load it, or save an
 * instance and look at single keys, so that reading and writing can be judged apart before a full
 * round trip joins them. Whole instances are compared as maps of text. Several tests turn on the
 * Pending flag of a window record, which decides whether a save takes the record or the live
 * placement that a callback reports.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "TestSupport.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so each one works in its own scratch directory
// and finds no INI file until it writes one.
class AppSetTest : public ::testing::Test {
 protected:
  std::string Path(const std::string &name = "Quorel.ini") const { return (dir / name).string(); }
  // Binary mode keeps the \r\n of the test texts as they are. The temporary stream closes at the
  // end of the statement, so the text is in the file before a load follows. An earlier file is
  // replaced.
  void Put(const std::string &text) const { std::ofstream(Path(), std::ios::binary) << text; }
  // The default "<missing>" tells an absent key from an empty value. The file is opened anew on
  // each call, so the answer reflects the latest save.
  std::string Value(const std::string &section, const std::string &key) const {
    return TIniFile(Path()).ReadString(section, key, "<missing>");
  }
  // The bytes as they lie on disk, for checks on quoting and line ends.
  std::string Raw() const { return ReadWholeFile(Path()); }

  TScratchDir scratch;
  // Initialised from scratch, which therefore has to be declared before it: members are built in
  // the order of declaration.
  const fs::path dir{scratch.Path()};
};

// The state numbers are those of the window records: 0 is saved as "Normal", 1 as "Minimized" and
// 2 as "Maximized".
TFormPlacement Placement(int l, int t, int w, int h, uint8_t state) {
  return TFormPlacement{QRect(l, t, w, h), state};
}

// Every stored value of the component as text, to compare two instances whole.
std::map<std::string, std::string> Stored(const TApplicationSettings &a) {
  std::map<std::string, std::string> m;
  // Strings go in as they are, numbers through std::to_string. That prints six decimals for a
  // floating-point value, so a smaller difference would go unseen; test values should be exact
  // within six decimals.
  auto put = [&](const std::string &k, auto v) {
    if constexpr (std::is_convertible_v<decltype(v), std::string>)
      m[k] = v;
    else
      m[k] = std::to_string(v);
  };
  put("SerialNumber", a.SerialNumber());
  put("sHardwareAddress", a.sHardwareAddress());
  put("bTaskbarOnTop", a.bTaskbarOnTop());
  put("GeneratorState", a.GeneratorState());
  put("GeneratorFreq", static_cast<double>(a.GeneratorFreq()));
  put("ftDataFileType", a.ftDataFileType());
  put("bReadCurrentSignals", a.bReadCurrentSignals());
  put("bSlowIo", a.bSlowIo());
  put("clTriggerColor", a.clTriggerColor());
  put("clTimeBaseColor", a.clTimeBaseColor());
  put("clBackGroundColor", a.clBackGroundColor());
  put("clGridColor", a.clGridColor());
  put("clCursorColor", a.clCursorColor());
  // The channel getter reaches all nine traces, so the reference and math colours are covered here
  // as well.
  for (int t = 1; t <= 9; ++t) put("trace" + std::to_string(t), a.GetChannelColor(t));
  put("strExeDir", a.strExeDir());
  put("strScopeDataDir", a.strScopeDataDir());
  put("strVoltDataDir", a.strVoltDataDir());
  put("strTransDataDir", a.strTransDataDir());
  put("strSpectrumDataDir", a.strSpectrumDataDir());
  put("strSettingsDir", a.strSettingsDir());
  put("strDefText1", a.strDefText1());
  put("strDefText2", a.strDefText2());
  put("strDefText3", a.strDefText3());
  put("lAppLanguage", a.lAppLanguage());
  put("bColorHardcopy", a.bColorHardcopy());
  put("bSymbolsHardcopy", a.bSymbolsHardcopy());
  put("itScopeInterpolation", a.itScopeInterpolation());
  put("itTransInterpolation", a.itTransInterpolation());
  put("itSpectrumInterpolation", a.itSpectrumInterpolation());
  put("nMouseAdjustSensHor", a.nMouseAdjustSensHor());
  for (int ch = 1; ch <= 4; ++ch) put("mouse" + std::to_string(ch), a.GetMouseAdjustSens(ch));
  put("sOscilloscopeSetFile", a.sOscilloscopeSetFile());
  put("sVoltmeterSetFile", a.sVoltmeterSetFile());
  put("sTransientRecorderSetFile", a.sTransientRecorderSetFile());
  put("sSpectrumAnalyzerSetFile", a.sSpectrumAnalyzerSetFile());
  put("sCalibrationFileName", a.sCalibrationFileName());
  put("bUseCalFile", a.bUseCalFile());
  put("wDateTimeFormatIndex", a.wDateTimeFormatIndex());
  for (int ch = 1; ch <= 4; ++ch) put("ohm" + std::to_string(ch), a.OhmZeroOffsets[ch]);
  // Pending is not among the entries: two instances that differ only in that flag compare equal.
  for (int w = wpMainWindow; w <= wpGenerator; ++w) {
    const TWindowPositionRec &r = a.WindowPositions[w];
    std::string k = "win" + std::to_string(w) + ".";
    put(k + "Left", r.Left);
    put(k + "Top", r.Top);
    put(k + "Width", r.Width);
    put(k + "Height", r.Height);
    put(k + "State", r.State);
    put(k + "Startup", r.Startup);
  }
  return m;
}

}  // namespace

// A newly constructed object does not yet hold the defaults of the file. The mouse sensitivity of
// channel 1, for instance, is 0 here and becomes 16 only by loading, even from a missing file.
TEST(AppSet, InitialStateAndSetters) {
  TApplicationSettings a;
  EXPECT_TRUE(a.NotifyEnabled);
  for (int w = wpMainWindow; w <= wpGenerator; ++w) {
    const TWindowPositionRec &r = a.WindowPositions[w];
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, w == wpMainWindow ? 0 : 100);
    EXPECT_EQ(r.Width, 640);
    EXPECT_EQ(r.Height, 380);
    EXPECT_EQ(r.State, 0);
    EXPECT_FALSE(r.Startup);
    EXPECT_TRUE(r.Pending);
  }
  EXPECT_EQ(a.SerialNumber(), 0u);
  EXPECT_EQ(a.sHardwareAddress(), "");
  EXPECT_EQ(a.lAppLanguage(), lFirstLanguage);
  EXPECT_EQ(a.GetMouseAdjustSens(1), 0);
  EXPECT_EQ(a.OhmZeroOffsets[4], 0);
  EXPECT_FALSE(a.WindowObjects.Scope);

  int fired = 0;
  a.OnSettingChanged = [&](TApplicationSettings *sender) {
    EXPECT_EQ(sender, &a);
    ++fired;
  };
  a.SetGeneratorFreq(1000);
  a.SetGeneratorFreq(1000);
  a.SetDefText1("x");
  a.SetDefText1("x");
  a.SetReferenceColor(5, 0x0000FF);
  a.SetMouseAdjustSens(3, 4);
  a.SetMouseAdjustSens(3, 4);
  // One call each for the frequency, the text, the colour and the mouse sensitivity. The three
  // repeated calls set the value already held and must not notify.
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(a.GetChannelColor(5), 0x0000FF);  // one array behind both pairs
  a.SetMathColor(0xFF00FF);
  EXPECT_EQ(a.GetReferenceColor(9), 0xFF00FF);
  // Trace numbers run from 1 to 9 and channels from 1 to 4; a number outside is refused with an
  // exception on reading and on writing.
  EXPECT_THROW(a.SetChannelColor(10, 0), ERangeError);
  EXPECT_THROW((void)a.GetReferenceColor(0), ERangeError);
  EXPECT_THROW(a.SetMouseAdjustSens(5, 1), ERangeError);
}

// The scramble is one to one: the affine step in 64 bits cannot wrap and the
// nibble reordering is a permutation. Sweeping all 2^32 serials takes about
// a minute, so this covers both ends of the range, every value of every
// nibble position and a random spread.
TEST(AppSet, SerialScrambleIsExactlyReversible) {
  // The order of the conditions matters: d is tested for a value before it is dereferenced.
  auto roundTrip = [](uint32_t n) {
    int64_t s = TApplicationSettings::EncodeSerialNumber(n);
    auto d = TApplicationSettings::DecodeSerialNumber(s);
    return s >= 0 && d && *d == n;
  };
  // Failures are counted and checked once at the end, which keeps more than nine million round
  // trips quick. The price is that a failure does not name the serial.
  uint64_t failures = 0;
  for (uint32_t n = 0; n < (1u << 22); ++n) failures += !roundTrip(n);
  // Counts down from the top of the range and stops 2^22 below it, far from zero, so the unsigned
  // counter cannot wrap into an endless loop.
  for (uint32_t n = 0xFFFFFFFFu; n >= 0xFFFFFFFFu - (1u << 22); --n) failures += !roundTrip(n);
  // Puts each value into one nibble with the others zero: position 7 with value 15 gives
  // 0xF0000000.
  for (int pos = 0; pos < 8; ++pos)
    for (uint32_t v = 0; v < 16; ++v) failures += !roundTrip(v << (4 * pos));
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(12345);
  for (int i = 0; i < (1 << 20); ++i) failures += !roundTrip(static_cast<uint32_t>(rng()));
  EXPECT_EQ(failures, 0u);

  // Distinct serials never share a stored value (checked on neighbours,
  // where a lossy step would collide first).
  std::set<int64_t> seen;
  // insert reports false in second when the value is already in the set, that is, when two serials
  // encode alike.
  for (uint32_t n : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
    EXPECT_TRUE(seen.insert(TApplicationSettings::EncodeSerialNumber(n)).second);

  // Values that no serial encodes to are refused.
  EXPECT_FALSE(TApplicationSettings::DecodeSerialNumber(-5));
  EXPECT_FALSE(TApplicationSettings::DecodeSerialNumber(0));
  // Only asks that some of the small values are refused, without fixing which ones.
  int refused = 0;
  for (int64_t s = 0; s < 4096; ++s) refused += !TApplicationSettings::DecodeSerialNumber(s);
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(TApplicationSettings::DecodeSerialNumber(int64_t{1} << 40));
  // The reverse direction, over the last 4096 values below 2^34: a stored value is either refused
  // or decodes to a serial that encodes back to exactly that value. So no two of them can stand
  // for the same serial.
  for (int64_t s = (int64_t{1} << 34) - 4096; s < (int64_t{1} << 34); ++s) {
    auto d = TApplicationSettings::DecodeSerialNumber(s);
    if (d) {
      EXPECT_EQ(TApplicationSettings::EncodeSerialNumber(*d), s);
    }
  }
}

// A file that does not exist is no error: the load returns an empty list of unusable keys and sets
// each default. A path that exists but cannot be read as a file throws instead, see
// WriteErrorReachesTheCaller.
TEST_F(AppSetTest, MissingFileGivesDefaults) {
  TApplicationSettings a;
  EXPECT_TRUE(a.LoadFromIniFile(Path()).empty());
  EXPECT_TRUE(a.bTaskbarOnTop());
  EXPECT_EQ(a.GeneratorState(), bOn);
  EXPECT_EQ(a.GeneratorFreq(), 1000);
  // Colours carry blue in the high byte and red in the low one: 0x0000FF is red, 0xFF0000 is blue.
  EXPECT_EQ(a.GetChannelColor(1), 0x00FF00);
  EXPECT_EQ(a.GetChannelColor(2), 0xFFFF00);
  EXPECT_EQ(a.GetChannelColor(3), 0x0080FF);
  EXPECT_EQ(a.GetChannelColor(4), 0x00FFFF);
  EXPECT_EQ(a.GetReferenceColor(5), 0x0000FF);
  EXPECT_EQ(a.GetReferenceColor(6), 0xFF0000);
  EXPECT_EQ(a.clMathColor(), 0xFF00FF);
  EXPECT_EQ(a.clBackGroundColor(), 0x000000);
  EXPECT_EQ(a.clGridColor(), 0x808080);
  EXPECT_EQ(a.strExeDir(), TApplicationSettings::ExecutableDir());
  EXPECT_EQ(a.strExeDir().back(), '/');
  // Without an entry, the settings directory is the program's own, which ends in a slash so that a
  // file name can be appended.
  EXPECT_EQ(a.strSettingsDir(), a.strExeDir());
  EXPECT_EQ(a.ftDataFileType(), ftASCII);
  EXPECT_EQ(a.lAppLanguage(), lEnglish);
  EXPECT_FALSE(a.bColorHardcopy());
  EXPECT_EQ(a.strDefText1(), "Company name         employe name");
  EXPECT_EQ(a.strDefText2(), "Company address     company telephonenumber");
  EXPECT_EQ(a.strDefText3(), "Company town          company faxnumber");
  EXPECT_EQ(a.sHardwareAddress(), "768");
  EXPECT_EQ(a.SerialNumber(), TApplicationSettings::DefaultSerialNumber);
  EXPECT_EQ(a.GetMouseAdjustSens(1), 16);
  EXPECT_EQ(a.GetMouseAdjustSens(4), 16);
  EXPECT_EQ(a.nMouseAdjustSensHor(), 10);
  EXPECT_FALSE(a.bSlowIo());
  EXPECT_TRUE(a.bReadCurrentSignals());
  EXPECT_EQ(a.wDateTimeFormatIndex(), 0);
  EXPECT_FALSE(a.bUseCalFile());
  EXPECT_EQ(a.itScopeInterpolation(), itStep);
  EXPECT_EQ(a.WindowPositions[wpScope].Top, 100);
  EXPECT_FALSE(a.WindowPositions[wpScope].Startup);
}

TEST_F(AppSetTest, EdgeCasesOfReading) {
  // Nearly each line holds a value that is odd in some way: unknown words, wrong number formats,
  // unusual case, or a number out of range.
  Put("[MainWindow]\r\nStayOnTop=Yes\r\n"
      "[ScopeWindow]\r\nStartup=maybe\r\n"
      "[VoltmeterWindow]\r\nStartup=off\r\n"
      "[GeneratorWindow]\r\nLeft=5\r\nState=Maximized\r\nFrequency=fast\r\n"
      "[Colors]\r\nCh1Color=magenta\r\nCh2Color=NAVY\r\n"
      "[Languages]\r\nApplicationLanguage=Klingon\r\n"
      "[Hardcopy]\r\nDefaultText1=\"  padded  \"\r\n"
      "[Common]\r\nQuorelCtrl=-5\r\nDateTimeFormat=3331\r\n"
      "Startup calibration file=cal.cal\r\nLoad calibration file=Yes\r\n"
      "Mouse adjust sens Ch1=0\r\nMouse adjust sens Ch3=0\r\nMouse adjust sens Trig pos=0\r\n"
      "Slow IO=0x1\r\nRead waveform method=ONLY CURRENT SIGNALS\r\n"
      "Scope interpolation=Quadratic\r\nTrans interpolation=Linear\r\nSpectrum interpolation=Cubic\r\n"
      "[OhmMeasurements]\r\nZeroOffsetCh1=0.125\r\nZeroOffsetCh2=abc\r\n");
  TApplicationSettings a;
  // Set before loading to show that an unknown language name leaves the current language alone.
  // With a default of English, lDeutsch afterwards can only be the value set here.
  a.SetAppLanguage(lDeutsch);
  std::vector<std::string> unusable = a.LoadFromIniFile(Path());
  // Only the frequency "fast" and the serial -5 are reported. Unknown words such as "magenta" or
  // "Cubic", and even ZeroOffsetCh2=abc, fall back without an entry in the list.
  EXPECT_EQ(unusable, (std::vector<std::string>{"GeneratorWindow/Frequency", "Common/QuorelCtrl"}));
  EXPECT_TRUE(a.bTaskbarOnTop());
  // A word that is not understood counts as on; it takes "off" to switch this key off.
  EXPECT_TRUE(a.WindowPositions[wpScope].Startup);
  EXPECT_FALSE(a.WindowPositions[wpVoltmeter].Startup);
  EXPECT_EQ(a.WindowPositions[wpGenerator].Left, 5);
  // The State key of the generator holds its output state, not that of the window. "Maximized"
  // therefore leaves the window at 0, and as it is not "Off" the output reads as on.
  EXPECT_EQ(a.WindowPositions[wpGenerator].State, 0);
  EXPECT_EQ(a.GeneratorState(), bOn);
  // The bad values keep their defaults and the keys after them are read.
  EXPECT_EQ(a.GeneratorFreq(), 1000);
  EXPECT_EQ(a.SerialNumber(), TApplicationSettings::DefaultSerialNumber);
  // An unknown colour word gives white, not the green that a missing key would give.
  EXPECT_EQ(a.GetChannelColor(1), 0xFFFFFF);
  EXPECT_EQ(a.GetChannelColor(2), 0x800000);
  EXPECT_EQ(a.lAppLanguage(), lDeutsch);
  EXPECT_EQ(a.strDefText1(), "  padded  ");
  EXPECT_EQ(a.wDateTimeFormatIndex(), 0x0003);
  // The opposite rule to StayOnTop: "Yes" does not switch this on although a calibration file is
  // named. The loop at the end of this test shows that "on" does.
  EXPECT_FALSE(a.bUseCalFile());
  EXPECT_EQ(a.GetMouseAdjustSens(1), 16);
  EXPECT_EQ(a.GetMouseAdjustSens(3), 16);  // no step count is 0: the default
  EXPECT_EQ(a.nMouseAdjustSensHor(), 10);
  EXPECT_TRUE(a.bSlowIo());
  EXPECT_TRUE(a.bReadCurrentSignals());
  EXPECT_EQ(a.itScopeInterpolation(), itQuadratic);
  EXPECT_EQ(a.itTransInterpolation(), itLinear);
  EXPECT_EQ(a.itSpectrumInterpolation(), itStep);
  EXPECT_EQ(a.OhmZeroOffsets[1], 0.125);
  EXPECT_EQ(a.OhmZeroOffsets[2], 0);

  // The two bytes are checked separately, and one out of range becomes 0. 3331 is 0x0D03: the high
  // byte 13 is too large, the low byte 3 stays, which gives 0x0003. 772 is 0x0304: here the low
  // byte 4 falls away and 0x0300 remains. 0x0C03 passes whole. A number that does not fit 16 bits,
  // or is no number, is reported as unusable.
  struct { const char *value; uint16_t index; bool usable; } formats[] = {
      {"3331", 0x0003, true}, {"772", 0x0300, true}, {"0x0C03", 0x0C03, true},
      {"65535", 0x0000, true}, {"70000", 0, false}, {"-1", 0, false}, {"soon", 0, false}};
  for (auto f : formats) {
    Put(std::string("[Common]\r\nDateTimeFormat=") + f.value + "\r\nInterface=LPT2\r\n");
    TApplicationSettings b;
    // Starts from a value other than 0, so that an expected index of 0 proves that the load set
    // it.
    b.SetDateTimeFormatIndex(0x0102);
    EXPECT_EQ(b.LoadFromIniFile(Path()).empty(), f.usable) << f.value;
    EXPECT_EQ(b.wDateTimeFormatIndex(), f.index) << f.value;
    EXPECT_EQ(b.sHardwareAddress(), "LPT2");
  }

  // For StayOnTop only "off", in either case, means false; an empty value counts as on.
  for (auto [text, want] : std::vector<std::pair<const char *, bool>>{
           {"off", false}, {"OFF", false}, {"On", true}, {"", true}}) {
    Put(std::string("[MainWindow]\r\nStayOnTop=") + text + "\r\n"
        "[Common]\r\nStartup calibration file=c.cal\r\nLoad calibration file=on\r\n");
    TApplicationSettings b;
    b.LoadFromIniFile(Path());
    EXPECT_EQ(b.bTaskbarOnTop(), want) << text;
    EXPECT_TRUE(b.bUseCalFile());
  }
}

TEST_F(AppSetTest, EdgeCasesOfWriting) {
  TApplicationSettings a;
  // The file stores colours as words, so a colour without one is lost: it is saved as White and
  // would be loaded as 0xFFFFFF.
  a.SetChannelColor(1, 0x123456);  // no word
  // An empty address is written as "0", not as an empty value.
  a.SetHardwareAddress("");
  a.SetDefText2(" lead and trail ");
  a.WindowObjects.MainWindow = [] { return Placement(10, 20, 300, 200, 2); };
  a.SaveToIniFile(Path());
  EXPECT_EQ(Value("Colors", "Ch1Color"), "White");
  EXPECT_EQ(Value("Common", "Interface"), "0");
  // The main window is saved from its callback even though its record is still Pending. The other
  // windows behave differently, see the next test.
  EXPECT_EQ(Value("MainWindow", "Width"), "300");
  EXPECT_EQ(Value("MainWindow", "State"), "Maximized");
  // Looks at the raw bytes because the quotes are what keeps the spaces at both ends; the load
  // below shows that they are taken off again.
  EXPECT_NE(Raw().find("DefaultText2=\" lead and trail \"\r\n"), std::string::npos);
  EXPECT_EQ(Value("Common", "Load calibration file"), "Off");
  EXPECT_EQ(Value("Languages", "ApplicationLanguage"), "<missing>");  // lFirstLanguage

  TApplicationSettings b;
  b.LoadFromIniFile(Path());
  EXPECT_EQ(b.strDefText2(), " lead and trail ");
  EXPECT_EQ(b.WindowPositions[wpMainWindow].State, 2);
}

TEST_F(AppSetTest, PendingWindowsSaveTheirRecordsAndGeneratorStateIsSane) {
  TApplicationSettings a;
  // While Pending is true the record wins over the live placement: Left is saved as 11, not as the
  // 70 the callback reports.
  a.WindowPositions[wpScope] = {11, 12, 500, 400, 1, true, true};
  a.WindowObjects.Scope = [] { return Placement(70, 80, 900, 700, 0); };
  a.WindowObjects.Voltmeter = [] { return Placement(1, 2, 3, 4, 0); };
  a.WindowObjects.Generator = [] { return Placement(30, 40, 350, 250, 2); };
  a.SetGeneratorState(bOff);
  a.SaveToIniFile(Path());
  EXPECT_EQ(Value("ScopeWindow", "Left"), "11");
  EXPECT_EQ(Value("ScopeWindow", "State"), "Minimized");
  EXPECT_EQ(Value("ScopeWindow", "Startup"), "On");
  // The voltmeter's record was never touched, so its initial 0 and 100 are saved and not the 1 and
  // 2 of the callback.
  EXPECT_EQ(Value("VoltmeterWindow", "Left"), "0");
  EXPECT_EQ(Value("VoltmeterWindow", "Top"), "100");
  // The generator too, never shown in the run (a language change laid its
  // unplaced window out at the corner).
  EXPECT_EQ(Value("GeneratorWindow", "Left"), "0");
  EXPECT_EQ(Value("GeneratorWindow", "Top"), "100");
  // The output state takes the State key. The maximized placement of the generator must not show
  // up anywhere in the file, which the raw search confirms.
  EXPECT_EQ(Value("GeneratorWindow", "State"), "Off");
  EXPECT_EQ(Raw().find("State=Maximized"), std::string::npos);

  // With Pending cleared, the next save to the same file takes the callbacks' placements.
  a.WindowPositions[wpScope].Pending = false;  // the scope took its place over
  a.WindowPositions[wpGenerator].Pending = false;
  a.SaveToIniFile(Path());
  EXPECT_EQ(Value("ScopeWindow", "Left"), "70");
  EXPECT_EQ(Value("ScopeWindow", "State"), "Normal");
  EXPECT_EQ(Value("GeneratorWindow", "Left"), "30");

  TApplicationSettings b;
  // A state of 2 is set first, so that the 0 expected below must come from the load.
  b.WindowPositions[wpGenerator].State = 2;
  b.LoadFromIniFile(Path());
  EXPECT_EQ(b.GeneratorState(), bOff);
  EXPECT_EQ(b.WindowPositions[wpGenerator].State, 0);
  EXPECT_EQ(b.WindowPositions[wpGenerator].Width, 350);
  EXPECT_EQ(b.WindowPositions[wpScope].Width, 900);
}

TEST_F(AppSetTest, FullRoundTripKeepsOtherOwnersAndMemory) {
  // These keys do not belong to TApplicationSettings. A save has to change the existing file in
  // place; writing it from scratch would lose them.
  Put("[Common]\r\nStartup settings file=start.set\r\n[FuncGenPreSet1]\r\nUsed=1\r\n");
  TApplicationSettings a;
  // The top bit is set, so a detour through a signed 32-bit number would show.
  a.SetSerialNumber(0xFEDCBA98u);
  a.SetHardwareAddress("LPT1");
  a.SetTaskbarOnTop(false);
  a.SetGeneratorState(bOff);
  a.SetGeneratorFreq(12345.5L);
  a.SetDataFileType(ftBinary);
  a.SetReadCurrentSignals(false);
  a.SetSlowIo(true);
  // Nine different colours, so that swapped traces are noticed. Each must be one the file has a
  // word for, or it would come back as white.
  const TColor colors[] = {0x0000B0, 0x004080, 0x008000, 0x008080, 0x400098,
                           0x800000, 0x800080, 0x8000FF, 0x808000};
  for (int t = 1; t <= 9; ++t) a.SetChannelColor(t, colors[t - 1]);
  a.SetTriggerColor(0xC0C0C0);
  a.SetTimeBaseColor(0xFFFF00);
  a.SetBackGroundColor(0xFFFFFF);
  a.SetGridColor(0x00FF00);
  a.SetCursorColor(0x0000FF);
  a.SetExeDir("/opt/q/");
  a.SetScopeDataDir("/data/scope/");
  a.SetVoltDataDir("/data/volt/");
  a.SetTransDataDir("/data/trans/");
  a.SetSpectrumDataDir("/data/spectra/");
  a.SetSettingsDir("/data/set/");
  a.SetDefText1("  ACME   lab  ");
  a.SetDefText2("line two");
  a.SetDefText3("");
  a.SetAppLanguage(lCzech);
  a.SetColorHardcopy(true);
  a.SetSymbolsHardcopy(true);
  a.SetScopeInterpolation(itLinear);
  a.SetTransInterpolation(itQuadratic);
  a.SetSpectrumInterpolation(itLinear);
  a.SetMouseAdjustSensHor(7);
  // Gives 3, 6, 9 and 12. Zero would not survive the round trip, as it is read as the default 16.
  for (int ch = 1; ch <= 4; ++ch) a.SetMouseAdjustSens(ch, 3 * ch);
  a.SetOscilloscopeSetFile("s.set");
  a.SetVoltmeterSetFile("v.set");
  a.SetTransientRecorderSetFile("t.set");
  a.SetSpectrumAnalyzerSetFile("f.set");
  a.SetCalibrationFileName("/cal/x.cal");
  a.SetUseCalFile(true);
  a.SetDateTimeFormatIndex(0x0C02);
  // Multiples of 1/64 are exact in binary and need no more than the six decimals that Stored
  // prints.
  for (int ch = 1; ch <= 4; ++ch) a.OhmZeroOffsets[ch] = 0.015625 * ch;
  for (int w = wpMainWindow; w <= wpGenerator; ++w)
    a.WindowPositions[w] = {10 * w, 20 * w, 300 + w, 200 + w, static_cast<uint8_t>(w % 3),
                            w == wpSpectrum, true};
  a.WindowPositions[wpGenerator].State = 0;  // its "State" key holds the output state
  // The two placements repeat the records set above. The generator has index 5: 10 * 5, 20 * 5,
  // 300 + 5 and 200 + 5. The saved numbers are thus the same whether they come from the record or
  // from the callback, and the comparison with the earlier state can hold.
  a.WindowObjects.MainWindow = [] { return Placement(0, 0, 300, 200, 0); };
  a.WindowObjects.Generator = [] { return Placement(50, 100, 305, 205, 0); };

  // Taken before the save and used twice: against the same object after saving and against a
  // second one that has loaded the file.
  const auto before = Stored(a);
  a.SaveToIniFile(Path());
  EXPECT_EQ(Stored(a), before);  // saving changes nothing in memory
  EXPECT_EQ(Value("Common", "Startup settings file"), "start.set");
  EXPECT_EQ(Value("FuncGenPreSet1", "Used"), "1");
  EXPECT_EQ(Value("GeneratorWindow", "Frequency"), "12345.50000");

  TApplicationSettings b;
  EXPECT_TRUE(b.LoadFromIniFile(Path()).empty());
  EXPECT_EQ(Stored(b), before);
}

// A save does not create a missing folder, and a load from a directory is an error although a load
// from a missing file is not.
TEST_F(AppSetTest, WriteErrorReachesTheCaller) {
  TApplicationSettings a;
  EXPECT_THROW(a.SaveToIniFile(Path("missing dir/Quorel.ini")), EIniFileError);
  EXPECT_THROW(a.LoadFromIniFile(dir.string()), EIniFileError);  // not a readable file
}

namespace {

// Paths are kept as the file system's bytes: written and read back unchanged
// whatever the language. A value an earlier version wrote in the language's
// code page (no UTF-8, naming nothing as it stands) is read in the code page
// of the language the file names; a folder whose name really is such bytes
// stays as it is.
TEST_F(AppSetTest, PathsAreTheFileSystemsBytesAndOlderCodePageValuesStillRead) {
  const std::string umlaut = "/home/u/Messungen-\xC3\xBC/";                         // "ü" in UTF-8
  const std::string greek = "/home/u/\xCE\x9C\xCE\xB5\xCF\x84\xCF\x81\xCE\xAE/";  // Greek letters
  const std::string japanese = "/home/u/\xE6\xB8\xAC\xE5\xAE\x9A/";               // Japanese letters
  // None of these languages' code pages holds all three scripts' letters as they are used here, so
  // the paths survive only if they are not converted on the way.
  for (TLanguage l : {lDeutsch, lRussian, lJapanese}) {
    SCOPED_TRACE(l);
    TApplicationSettings a;
    a.SetAppLanguage(l);
    a.SetScopeDataDir(umlaut);
    a.SetVoltDataDir(greek);
    a.SetTransDataDir(japanese);
    a.SetSpectrumDataDir(greek + "sub/");
    a.SetSettingsDir(japanese + umlaut);
    a.SetOscilloscopeSetFile(japanese + "s.set");
    a.SetCalibrationFileName(umlaut + "x.cal");
    // Collects the seven paths set above in a fixed order, so one comparison covers them; a new
    // path has to be added here as well.
    auto paths = [](const TApplicationSettings &s) {
      return std::vector<std::string>{s.strScopeDataDir(),   s.strVoltDataDir(),       s.strTransDataDir(),
                                      s.strSpectrumDataDir(), s.strSettingsDir(),       s.sOscilloscopeSetFile(),
                                      s.sCalibrationFileName()};
    };
    a.SaveToIniFile(Path());
    // Checks the file itself: two matching conversions on saving and loading would cancel out and
    // pass the comparison of a and b.
    EXPECT_EQ(Value("Directories", "ScopeDataDirectory"), umlaut);
    EXPECT_EQ(Value("Directories", "TransDataDirectory"), japanese);
    TApplicationSettings b;
    EXPECT_TRUE(b.LoadFromIniFile(Path()).empty());
    EXPECT_EQ(paths(b), paths(a));
  }

  const std::string existing = dir.string() + "/data-\xFC/";  // a folder named in Latin-1
  // The folder has to exist, as this is what keeps its name from being converted: the same kind of
  // byte in the first row below, where nothing of that name is expected, turns into UTF-8. Hence
  // ASSERT, which ends the test if the folder cannot be made.
  ASSERT_TRUE(fs::create_directory(existing));
  const struct {
    const char *language;
    std::string stored, read;
  } older[] = {
      {"Deutsch", "/home/u/Messungen-\xFC/", umlaut},
      {"Russian", "/home/u/\xC8\xE7\xEC/", "/home/u/\xD0\x98\xD0\xB7\xD0\xBC/"},  // cp1251 to UTF-8
      {"Japanese", "/home/u/\x91\xAA\x92\xE8/", japanese},                          // Shift_JIS to UTF-8
      {"Deutsch", existing, existing},
      {"Russian", umlaut, umlaut},
  };
  for (const auto &c : older) {
    SCOPED_TRACE(c.stored);
    // The same stored text serves as a directory and as the front part of a file name, so both
    // kinds of key are tested.
    Put(std::string("[Languages]\r\nApplicationLanguage=") + c.language + "\r\n[Directories]\r\nScopeDataDirectory=" +
        c.stored + "\r\n[Common]\r\nVoltmeter startup file=" + c.stored + "v.set\r\n");
    TApplicationSettings a;
    a.LoadFromIniFile(Path());
    EXPECT_EQ(a.strScopeDataDir(), c.read);
    // In the row of the existing folder there is no file v.set in it; that the folder exists is
    // enough for the path to stay as it is.
    EXPECT_EQ(a.sVoltmeterSetFile(), c.read + "v.set");
  }
}

}  // namespace
