// Writes the seed corpora of the fuzz targets with the program's own
// writers: make_seeds <dir> fills <dir>/<target>/.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "controls/CommentMemoComponent.h"
#include "controls/SampleCommentMemo.h"
#include "FuzzDriver.h"
#include "driver/CalFile.h"
#include "files/AtomicFile.h"
#include "files/DataFileWriter.h"
#include "files/SettingsAdapter.h"
#include "generator/FuncGenSettings.h"
#include "generator/GenPresets.h"
#include "platform/SimInstrument.h"
#include "scope/ValuesWindow.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"
#include "spectrum/ui/SpectrumValuesWindow.h"
#include "voltmeter/VoltEngine.h"
#include "voltmeter/VoltLog.h"
#include "voltmeter/VoltSettingsFile.h"

namespace fs = std::filesystem;

namespace {

// Root of the corpora; main sets it before the first call of Seed.
fs::path gOut;

// Creates the target's directory when needed and replaces a seed of the same name, so names must
// differ within a target. Binary mode keeps the bytes as given, as the length headers in front of
// many seeds count them exactly.
void Seed(const std::string &target, const std::string &name, const std::string &bytes) {
  fs::create_directories(gOut / target);
  std::ofstream(gOut / target / name, std::ios::binary) << bytes;
}
// Builds the header bytes a target takes off the front of its input. Each number is cut to one
// byte, so larger values have to be split by the caller.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// One set of a fuzz_readsets input: its kind byte, the lengths of its GEG
// (two bytes) and DAT (three), then both.
std::string ReadSetsEntry(int kind, const std::string &geg, const std::string &dat) {
  std::string s(1, static_cast<char>(kind));
  // Low byte first, as TakeLength in fuzz_readsets puts them together: a length of 300 becomes
  // 0x2C, 0x01. Two bytes hold at most 65535, so a longer GEG would be split at the wrong place.
  for (int i = 0; i < 2; ++i) s += static_cast<char>(geg.size() >> (8 * i) & 0xFF);
  for (int i = 0; i < 3; ++i) s += static_cast<char>(dat.size() >> (8 * i) & 0xFF);
  return s + geg + dat;
}

}  // namespace

// Returns 2 unless exactly one argument is given, and 1 as soon as a checked writer fails. In that
// case the seeds written so far and the work directory stay behind.
int main(int argc, char **argv) {
  if (argc != 2) return 2;
  gOut = argv[1];
  const fs::path work = gOut / "work";
  fs::create_directories(work);
  // Must come before the QApplication, which picks its platform plugin when it is constructed;
  // with this one no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  // Settings files and "Quorel.ini".
  TSettings s;
  // Blanks at both ends, so that the seeds hold a value that trimming would change.
  s.Comments[1] = "  a comment with blanks ";
  s.SaveToFile(work / "a.SET");
  const std::string set = ReadWholeFile(work / "a.SET");
  Seed("fuzz_inifile", "settings", set);
  // The first byte is the mask fuzz_settings passes to LoadFromFile: 15 sets the four lowest bits,
  // 1 only the lowest.
  Seed("fuzz_settings", "all", Bytes({15}) + set);
  Seed("fuzz_settings", "one", Bytes({1}) + set);
  for (const char *device : {"Oscilloscope", "Voltmeter", "Transient recorder", "Spectrum analyzer"}) {
    std::string named = set;
    const std::size_t at = named.find("Active device=");
    // The key with its equals sign is 14 characters long, so the name lands directly behind the
    // sign. If the key is not found, the settings are seeded unchanged.
    if (at != std::string::npos) named.insert(at + 14, device);
    Seed("fuzz_openset", device, named);
  }
  TApplicationSettings a;
  a.SaveToIniFile(work / "Quorel.ini");
  const std::string quorel = ReadWholeFile(work / "Quorel.ini");
  Seed("fuzz_appsettings", "defaults", quorel);
  Seed("fuzz_inifile", "quorel", quorel);

  // Data sets in both forms, and their DAT files alone.
  std::array<std::vector<uint16_t>, 4> ch, ref;
  for (auto *bufs : {&ch, &ref})
    for (auto &b : *bufs) {
      b.assign(SampleBufferLength, ZeroSampleCode);
      // A ramp over the first 40 samples, the record length set below; the last is 39 * 1601 =
      // 62439, which still fits 16 bits. The rest of the buffer keeps the zero code.
      for (int i = 0; i < 40; ++i) b[i] = static_cast<uint16_t>(i * 1601);
    }
  TSettings meas, refs;
  meas.SetRecordLength(40);
  meas.SetMeasureMode(mCh12);
  meas.SetReferenceMode(rmRef12);
  refs.SetRecordLength(40);
  TSettingsFileAdapter aMeas{meas}, aRefs{refs};
  std::string scopeSet;  // the binary set as one of fuzz_readsets' sets
  for (TFileType type : {ftBinary, ftASCII}) {
    TDataFileWriteContext w;
    w.nChannels = 2;
    for (int c = 0; c < 4; ++c) {
      // Only the two measured channels get a buffer, matching nChannels, while all four references
      // do.
      if (c < 2) w.Channels[c] = ch[c];
      w.References[c] = ref[c];
    }
    w.MeasurementSetting = &aMeas;
    w.ReferenceSetting = &aRefs;
    w.DataFileType = type;
    w.Texts = &DefaultFileTexts();
    const std::string name = (work / (type == ftBinary ? "b.DAT" : "a.DAT")).string();
    if (!WriteDataFile(dkScope, name, w).Ok) return 1;
    // WriteDataFile has put the GEG beside the DAT under the same base name, so it is found by
    // changing the extension.
    const std::string dat = ReadWholeFile(name), geg = ReadWholeFile(fs::path(name).replace_extension(".GEG"));
    const std::string kind = type == ftBinary ? "binary" : "ascii";
    // form, record length 40, masks Ch1+Ch2 / Ref1+Ref2
    Seed("fuzz_datreader", kind, Bytes({type == ftBinary ? 3 : 2, 40, 0, 0x33}) + dat);
    Seed("fuzz_dataset", kind,
         Bytes({0x31, static_cast<int>(geg.size() & 0xFF), static_cast<int>(geg.size() >> 8)}) + geg + dat);
    // Kind byte 0 picks the first entry of each table in fuzz_readsets: kind 1, both channels, no
    // references. Kept for the log seeds further down, which end with this set.
    if (type == ftBinary) scopeSet = ReadSetsEntry(0, geg, dat);
    // Options 0 selects the amplitude 5 in fuzz_waveform. The length that follows is taken there
    // modulo the remaining size plus one, which leaves a true length as it is.
    Seed("fuzz_waveform", kind,
         Bytes({0, static_cast<int>(geg.size() & 0xFF), static_cast<int>(geg.size() >> 8)}) + geg + dat);
  }

  // A voltmeter log of displays 1 of channels 1 and 2 with its GEG file.
  {
    TVoltEngine meter;
    TIniFile gegIni;
    meas.VoltLogStartMoment = 46000;
    // Moments count in days, so 3.0 / 86400 is three seconds, one for each line of the log below.
    meas.VoltLogStopMoment = 46000 + 3.0 / 86400;
    meas.SaveToIni(gegIni);
    WriteVoltmeterSections(gegIni, meter, 2, 0, 50000);
    const std::string geg = gegIni.Text();
    std::vector<TVoltLogDisplay> shown(2);
    shown[1].Channel = 2;
    std::string log = VoltLogHeader(TVoltLogTexts{}, 1, shown);
    for (int i = 0; i < 3; ++i)
      log += VoltLogLine("14-12-2026", "12:00:0" + std::to_string(i), {{"", 1.25L * i, 3}, {"", -0.5L * i, 2}});
    // Options 8 has low bits 0, the first window kind, and 2 in bits 2-3, which selects mCh12; bit
    // 4 is clear, so the instrument has two channels.
    Seed("fuzz_voltlog", "two-displays",
         Bytes({8, static_cast<int>(geg.size() & 0xFF), static_cast<int>(geg.size() >> 8)}) + geg + log);
    // The log read as a set into the windows: 100 lines, then 1,000, each
    // with cells without a value, then a scope set; the longer log's marks
    // replace the shorter one's.
    TSettings logged;
    // A copy, so that making the voltmeter the active device does not alter the settings used so
    // far.
    meas.CopyTo(logged);
    logged.dtActiveDevice = dtVolt;
    TIniFile voltIni;
    logged.SaveToIni(voltIni);
    WriteVoltmeterSections(voltIni, meter, 2, 0, 50000);
    // Gives a log of the asked number of lines, one second apart, under the same header, so that
    // two logs differ only in length.
    const auto logOf = [&](int lines) {
      std::string text = VoltLogHeader(TVoltLogTexts{}, 1, shown);
      for (int i = 0; i < lines; ++i) {
        const TVoltLogValue none{"----------"};
        const TVoltLogValue a = i % 7 == 3 ? none : TVoltLogValue{"", 0.01L * (i % 50), 3};
        const TVoltLogValue b = i % 11 == 5 ? none : TVoltLogValue{"", -0.02L * (i % 30), 2};
        char time[16];
        std::snprintf(time, sizeof time, "12:%02d:%02d", i / 60 % 60, i % 60);
        text += VoltLogLine("14-12-2026", time, {a, b});
      }
      return text;
    };
    const std::string shortLog = logOf(100), longLog = logOf(1000);
    Seed("fuzz_readsets", "log", ReadSetsEntry(0, voltIni.Text(), shortLog));
    Seed("fuzz_readsets", "scope", scopeSet);
    Seed("fuzz_readsets", "longer-marks",
         ReadSetsEntry(0, voltIni.Text(), shortLog) + ReadSetsEntry(0, voltIni.Text(), longLog) + scopeSet);
    // Kind bytes 1 and 2 pick the kinds 3 and 4 from the table in fuzz_readsets; their upper bits
    // are 0, so both channels are chosen and no reference.
    Seed("fuzz_readsets", "recorder-then-spectrum",
         ReadSetsEntry(1, voltIni.Text(), shortLog) + ReadSetsEntry(2, voltIni.Text(), longLog) + scopeSet);
    TIniFile volt;
    WriteVoltmeterSections(volt, meter, 2, 0, 50000);
    // The byte 4 | 16 means voltmeter, two channels and a WAV device; the channel count agrees
    // with the 2 the sections were written for.
    Seed("fuzz_instrsections", "voltmeter", Bytes({4 | 16}) + volt.Text());
  }

  // The generator's section and its presets.
  {
    TFuncGenSettings g;
    g.SetSignalType(gsSquare);
    g.SetFrequency(1234.5L);
    g.SetDutyCycle(25);
    g.SetOutput(true);
    TIniFile gen;
    g.WriteSection(gen);
    Seed("fuzz_instrsections", "generator", Bytes({1}) + gen.Text());
    TGenPreSets p{};
    // Taken while g is still the square wave; the preset at 5 is taken from the same g after the
    // change to a triangle. The presets not set here keep their zero values.
    p[2] = PreSetFromSettings(g);
    g.SetSignalType(gsTriangle);
    p[5] = PreSetFromSettings(g);
    const fs::path f = work / "presets.ini";
    if (!SavePreSets(p, f.string())) return 1;
    Seed("fuzz_instrsections", "presets", Bytes({2}) + ReadWholeFile(f));
  }

  // Messages from outside, parsed only and sent framed to the server.
  for (const std::string &body : {std::string("identify"), std::string("pause"), std::string("resume"),
                                 std::string("open\n/etc/passwd"), std::string("lines\n/etc/passwd\r\n-x")}) {
    // Static, so it counts on over the loop; only the second Seed raises it, which gives both
    // forms of a message the same number.
    static int n = 0;
    Seed("fuzz_outside", "parsed" + std::to_string(n), Bytes({0}) + body);
    // 3 sets both mode bits: the message goes to the server, and with its length header in front.
    Seed("fuzz_outside", "sent" + std::to_string(n++), Bytes({3}) + body);
  }

  // The tone files the build writes beside the program.
  {
    // The link names the running executable, so the files are looked for beside it whatever the
    // current directory is. One that isn't there is passed over and costs only its seed.
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    for (const char *tone : {"100hz.wav", "10khz.wav"})
      if (fs::exists(bin / tone)) Seed("fuzz_tonewave", tone, ReadWholeFile((bin / tone).string()));
    // And the language files.
    for (const char *language : {"lexi001.dll", "lexi081.dll"})
      if (fs::exists(bin / language)) Seed("fuzz_langfile", language, ReadWholeFile((bin / language).string()));
  }

  // Comment labels of a display.
  QWidget box;
  // The display size at which fuzz_memos reads the labels back.
  box.resize(500, 300);
  TCommentMemoComponent comp;
  comp.SetScreenWidth(500);
  comp.SetScreenHeight(300);
  for (int i = 0; i < 3; ++i) {
    TSampleCommentMemo *m = comp.AddMemo(&box);
    m->SetCaption({QString("label %1").arg(i), " second line "});
    // The labels step down to the right: the third lies at 240, 130, inside the 500 by 300
    // display.
    m->SetShapeLeft(40 + 100 * i);
    m->SetShapeTop(30 + 50 * i);
    m->SetLineWidth(20);
    m->SetLineHeight(-10);
  }
  comp.SaveToIniFile("Oscilloscope", work / "memo.geg", "ScopeMemo ");
  // The byte 7 is the scale in fuzz_memos: after the read it gives width 100 + 56 = 156 and gain 1
  // + 7 % 7 = 1.
  Seed("fuzz_memos", "three", Bytes({7}) + ReadWholeFile(work / "memo.geg"));

  // Cursor-values windows' sections inside a settings file: scope and
  // recorder (window 0 / 1), spectrum (2); four channels.
  const std::pair<int, const char *> scopes[] = {{0, "SCOPE CURSOR READOUT "}, {1, "TRANS CURSOR READOUT "}};
  for (auto [mode, prefix] : scopes) {
    const fs::path f = work / ("values" + std::to_string(mode) + ".set");
    // The whole settings file comes first and the window's sections are then added to it, so the
    // seed has the surroundings a real file has.
    s.SaveToFile(f);
    // Made without a host: the window is only filled and written here, never shown.
    TVoltmeterValuesWindow w(nullptr);
    w.SectionPrefix = prefix;
    w.ChannelOptions[2].Measure[3] = true;
    w.ChannelOptions[2].Impedance = 50.5L;
    w.ChannelOptions[3].Font = {"Arial", 255, true, false, true, false, 11};
    w.ChannelOptions[4].ShowUnit = false;
    w.ActiveChannel = 3;
    if (w.WriteSettings(f.string()) != 0) return 1;
    // The 12 sets bits 2-3, which fuzz_values reads as four channels, so that the changes on
    // channels 3 and 4 are compared too. Bit 4 stays clear: not shown.
    Seed("fuzz_values", "scope" + std::to_string(mode), Bytes({mode | 12}) + ReadWholeFile(f));
  }
  {
    const fs::path f = work / "spectrum.set";
    s.SaveToFile(f);
    TSettings setting;
    TFFTEngine engine(setting, setting);
    TSpectrumValuesWindow w(engine, setting, 4);
    w.State.ActiveChannel = 2;
    w.State.FullWindow = false;
    w.State.Channels[2].Rows[6] = true;
    // The leading blank matters: fuzz_values compares the style text exactly, unlike the font
    // name.
    w.State.Channels[3].FontStyle = " BOLD UNDERLINE";
    w.State.Channels[4].BackgroundColor = 0x123456;
    TIniFile ini(f.string());
    if (!w.WriteSections(ini)) return 1;
    // Needed before the file is read for the seed, since the sections are only in memory until
    // then.
    ini.UpdateFile();
    Seed("fuzz_values", "spectrum", Bytes({2 | 12}) + ReadWholeFile(f));
  }

  // The simulated box's EEPROM images, both generations, and calibration
  // files in the shapes of the instruments found on it and a free shape.
  SetSystemClock(&FuzzClock());
  for (bool small : {false, true}) {
    TSimConfig config;
    config.SmallEeprom = small;
    for (uint8_t model : {66, 67}) {
      config.ModelCode = model;
      // A new instrument for each size and model, so that no image carries over what another one
      // held. The image below is a reference into it and is valid only within this pass.
      TSimInstrument box(config, FuzzClock());
      const std::vector<uint8_t> &image = box.Eeprom().Contents();
      Seed("fuzz_eeprom", (small ? "small" : "large") + std::to_string(model),
           Bytes({(small ? 1 : 0) | 2 | 0x54}) + std::string(image.begin(), image.end()));
    }
    const TKV520 &hw = *FoundDriver(small).Hw;
    for (bool mixed : {false, true}) {
      const TCalShape shape = CalShapeOf(hw, mixed);
      TCalValues v{};
      DriverToCalValues(hw, v, shape.Rows);
      const fs::path f = work / "a.cal";
      // The four shapes share one file name; each is written with no earlier file in place.
      fs::remove(f);
      WriteCalibrationFile(f.string(), shape, v);
      // Bit 1 stands for the small instrument and bit 2 for the mixed shape, so small and mixed
      // together give 6. Bit 0 is clear, unlike in the free shape's seed below.
      Seed("fuzz_calfile", std::string(small ? "small" : "large") + (mixed ? "-mixed" : ""),
           Bytes({(small ? 2 : 0) | (mixed ? 4 : 0)}) + ReadWholeFile(f));
    }
  }
  {
    TCalShape shape;
    shape.TypeCode = 10;
    shape.InstrumentName = "VRK336";
    shape.Gains = shape.Offsets = 1;
    shape.Ranges = 3;
    shape.Rows = 2;
    TCalValues v{};
    // Every place gets its own number, with the opposite sign at index 1: row 2, range 3 holds 203
    // at index 11 and -203 at index 1. A value read into the wrong place can then be told from the
    // right one.
    for (int r = 1; r <= 2; ++r)
      for (int i = 1; i <= 3; ++i) v[r][i][1] = -(v[r][i][11] = 100 * r + i);
    const fs::path f = work / "free.cal";
    WriteCalibrationFile(f.string(), shape, v);
    // free shape: model 2 (VRK336), one gain, one offset, 3 ranges, 2 rows, small limits
    Seed("fuzz_calfile", "free", Bytes({1, 2, 1, 1, 3, 2, 0}) + ReadWholeFile(f));
  }
  // Takes back the clock set before the simulated instruments were made.
  SetSystemClock(nullptr);
  // The work directory lies inside the output directory and would otherwise stand among the
  // corpora as if it were a target's.
  fs::remove_all(work);
  return 0;
}
