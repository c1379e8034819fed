// Stand-ins for the settings component and the windows' section owners: they
// write plain "key=value" sections so that the file code can be tested by itself.
#pragma once

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestLocale.h"
#include "files/DataFileHost.h"
#include "files/FileNames.h"
#include "files/FileSettings.h"
#include "shared/IniFile.h"

using namespace tfiles;

// Keeps one data set description in memory and carries it to and from a file of sections. Saving
// goes through Fill, which turns d into ini entries, and reading goes through Load, which
// overwrites d key by key. Both Peek overloads run Load on a copy, so the object itself stays as
// it was. Track must follow a change of either mode, because the active traces are derived from
// the two modes.
class TFakeSettings : public IFileSettings {
 public:
  TDataSetDescription d;
  // Counts calls of LoadFromFile only; Peek goes straight to Load and leaves it alone.
  int loads = 0;
  // Makes Fill return false, and with it all three save methods.
  bool failSave = false;
  std::vector<std::string> *log = nullptr;  // shared call log when set
  // Prefix of each log entry, which tells several objects apart when they share one log.
  std::string name = "settings";

  TFakeSettings() { Track(); }
  // Channels 1 to 4 take TraceActive[1..4] and references 1 to 4 take [5..8], so reference 2 lands
  // at index 6. Code that writes a mode into d directly has to call this itself.
  void Track() {
    for (int c = 1; c <= 4; ++c) d.TraceActive[c] = ChannelSelected(d.mMeasureMode, c);
    for (int r = 1; r <= 4; ++r) d.TraceActive[r + 4] = ReferenceSelected(d.rmReferenceMode, r);
  }
  void Log(const std::string &s) const {
    if (log) log->push_back(name + "." + s);
  }

  TDataSetDescription Describe() const override { return d; }
  // The copy starts from the current d, so a key that the file lacks comes back with its present
  // value, not with a default.
  TDataSetDescription Peek(const std::string &file, int mask) const override {
    TFakeSettings copy = *this;
    copy.log = nullptr;
    copy.Load(file, mask);
    return copy.d;
  }
  // Reads the file on disk under the ini's name; the entries held by the ini object are not
  // consulted.
  TDataSetDescription Peek(const TIniFile &ini, int mask) const override {
    TFakeSettings copy = *this;
    copy.log = nullptr;
    copy.Load(ini.FileName(), mask);
    return copy.d;
  }
  bool SaveToFile(const std::string &file) override {
    Log("SaveToFile");
    // The old file goes before Fill runs, so a refused save leaves no file behind instead of the
    // previous one.
    std::remove(file.c_str());
    TIniFile ini;
    if (!Fill(ini)) return false;
    std::ofstream f(file, std::ios::binary);
    f << ini.Text();
    // Flushing first brings a write error into the stream state before it is returned; a file that
    // could not be opened also gives false.
    return bool(f.flush());
  }
  bool SaveToIni(TIniFile &ini) override {
    Log("SaveToIni");
    return Fill(ini);
  }
  // Shifts the start of the record in a copy, leaving d whole: with 5000 samples, 1000 of them
  // pre-samples, and measuredFrom 200, the ini gets 4800 and 800. The log entry is the same as for
  // SaveToIni.
  bool SaveMeasuredPartToIni(TIniFile &ini, int32_t measuredFrom) override {
    Log("SaveToIni");
    TFakeSettings part = *this;
    part.d.lRecordLength -= measuredFrom;
    part.d.lPreSamples -= measuredFrom;
    return part.Fill(ini);
  }
  bool Fill(TIniFile &ini) const {
    // Every section goes, even when the save then fails, so a section owner has to write after
    // this call or its section is lost.
    for (const std::string &section : ini.ReadSections()) ini.EraseSection(section);
    if (failSave) return false;
    // A double goes out in the stream's default six significant digits, so one third is written as
    // 0.333333.
    auto put = [&](const std::string &section, const std::string &key, const auto &v) {
      std::ostringstream t;
      t << v;
      ini.WriteString(section, key, t.str());
    };
    put("Common", "DataFileType", d.ftDataFileType == ftBinary ? "Binary" : "ASCII");
    put("Common", "Active device", int(d.dtActiveDevice));
    put("Common", "MeasureMode", int(d.mMeasureMode));
    put("Common", "ReferenceMode", int(d.rmReferenceMode));
    put("Common", "AcquisitionMode", int(d.amAcquisitionMode));
    put("Common", "RecordLength", d.lRecordLength);
    put("Common", "PreSamples", d.lPreSamples);
    put("Common", "SampleFrequency", double(d.rSampleFrequency));
    put("Common", "MeasureMoment", d.MeasureMoment);
    put("Common", "HardwareResolution", d.wHardwareResolution);
    put("Common", "Comment1", d.Comments[0]);
    for (int c = 1; c <= 4; ++c) {
      const std::string section = "Ch" + std::to_string(c);
      put(section, "Sensitivity", double(d.Channels[c].Sensitivity));
      put(section, "UnitsGain", double(d.Channels[c].UnitsGain));
      put(section, "UnitsOffset", double(d.Channels[c].UnitsOffset));
    }
    return true;
  }
  using IFileSettings::LoadFromFile;
  // The mask becomes part of the log entry: all four channels give "LoadFromFile 15".
  void LoadFromFile(const TIniFile &ini, int mask) override {
    Log("LoadFromFile " + std::to_string(mask));
    ++loads;
    Load(ini.FileName(), mask);
  }
  // Overwrites only what it finds: a file that cannot be opened leaves the values in d unchanged.
  // The mask limits the channel sections, while "Common" is read whatever the mask.
  void Load(const std::string &file, int mask) {
    std::ifstream f(file, std::ios::binary);
    std::string line, section;
    while (std::getline(f, line)) {
      // The binary stream keeps the carriage return of a CR LF line end. Left on, it would make
      // "ASCII" fail the comparison below and load as binary.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') {
        // Drops the two brackets, so "[Ch1]" gives "Ch1"; the closing one must be the last
        // character of the line.
        section = line.substr(1, line.size() - 2);
        continue;
      }
      // Splits at the first equals sign, so a comment may contain others: "Comment1=a=b" yields
      // "a=b".
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string k = line.substr(0, eq), v = line.substr(eq + 1);
      const bool number = !v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-');
      // Text under a numeric key is skipped before std::stoi could throw on it. The two text keys
      // pass even when empty, so an empty comment clears the old one.
      if (!number && k != "DataFileType" && k != "Comment1") continue;
      if (section == "Common") {
        if (k == "DataFileType") d.ftDataFileType = v == "ASCII" ? ftASCII : ftBinary;
        if (k == "Active device") d.dtActiveDevice = TDeviceType(std::stoi(v));
        if (k == "MeasureMode") d.mMeasureMode = TMeasureMode(std::stoi(v));
        if (k == "ReferenceMode") d.rmReferenceMode = TReferenceMode(std::stoi(v));
        if (k == "AcquisitionMode") d.amAcquisitionMode = TAcquisitionMode(std::stoi(v));
        if (k == "RecordLength") d.lRecordLength = std::stoi(v);
        if (k == "PreSamples") d.lPreSamples = std::stoi(v);
        if (k == "SampleFrequency") d.rSampleFrequency = CNumber<Extended>(v);
        if (k == "MeasureMoment") d.MeasureMoment = CNumber(v);
        if (k == "HardwareResolution") d.wHardwareResolution = uint16_t(std::stoi(v));
        if (k == "Comment1") d.Comments[0] = v;
      } else if (section.size() == 3 && section.rfind("Ch", 0) == 0) {
        const int c = section[2] - '0';
        // Bit c - 1 stands for channel c: mask 5 loads channels 1 and 3 and skips 2, as 5 >> 1 is
        // 2, whose lowest bit is 0.
        if (!((mask >> (c - 1)) & 1)) continue;
        if (k == "Sensitivity") d.Channels[c].Sensitivity = CNumber<Extended>(v);
        if (k == "UnitsGain") d.Channels[c].UnitsGain = CNumber<Extended>(v);
        if (k == "UnitsOffset") d.Channels[c].UnitsOffset = CNumber<Extended>(v);
      }
    }
    // Waits for the end of the file because the traces depend on both modes, whichever order the
    // keys come in.
    Track();
  }
  void HoldNotification() override { Log("Hold"); }
  void ReleaseNotification() override { Log("Release"); }
  void SetAcquisitionMode(TAcquisitionMode m) override { d.amAcquisitionMode = m; }
  void SetRecordLength(int32_t n) override { d.lRecordLength = n; }
  void SetMeasureMode(TMeasureMode m) override { d.mMeasureMode = m; Track(); }
  void SetReferenceMode(TReferenceMode m) override { d.rmReferenceMode = m; Track(); }
  void SetDataFileType(TFileType t) override { d.ftDataFileType = t; }
  void SetActiveDevice(TDeviceType t) override { d.dtActiveDevice = t; }
  // The level is only logged; d does not change.
  void SetDCLevel(int c, Extended v) override { Log("SetDCLevel " + std::to_string(c) + " " + FormatFloat(v, 'f', 6)); }
  void SetSensitivity(int c, Extended v) override { d.Channels.at(size_t(c)).Sensitivity = v; }
  void SetSampleFrequency(Extended f) override { d.rSampleFrequency = f; }
  void SetTrigTimeOut(Extended s) override { d.rTrigTimeOut = s; }
  void SetPreTrigger(TPreTrigKind k, Extended v) override {
    d.ptPreTrigKind = k;
    d.rPreTrigValue = v;
  }
  void SetNoCursors() override { Log("SetNoCursors"); }
  void MarkAllAreasChanged() override { Log("MarkAllAreasChanged"); }
  void SetAutoDiskTarget(bool recorder, const std::string &prefix, const std::string &dir) override {
    (recorder ? d.sTransAutoDiskName : d.sScopeAutoDiskName) = prefix;
    (recorder ? d.sTransAutoDiskDir : d.sScopeAutoDiskDir) = dir;
  }
  // Copies the description alone, not the log, name or load count. A target of another class is
  // left untouched without any sign.
  void CopyTo(IFileSettings &target) const override {
    if (auto *t = dynamic_cast<TFakeSettings *>(&target)) t->d = d;
  }
};

// An owner that appends one section of its own and logs what it was asked.
class TFakeOwner : public ISettingsSectionOwner {
 public:
  // The log is borrowed, so it must outlive the owner; a null pointer turns logging off.
  TFakeOwner(std::string section, std::vector<std::string> *log) : section_(std::move(section)), log_(log) {}
  bool fail = false;
  // The request is logged before the failure check, so a refused write still shows in the order of
  // calls.
  bool WriteSections(TIniFile &ini) override {
    if (log_) log_->push_back("write " + section_);
    if (fail) return false;
    ini.WriteString(section_, "Key", "1");
    return true;
  }
  void ReadSections(const TIniFile &) override {
    if (log_) log_->push_back("read " + section_);
  }

 private:
  std::string section_;
  std::vector<std::string> *log_;
};

// Records what the file code reports to its host, in public members that can be compared
// afterwards. Two members work the other way: voltLog is the answer to a voltmeter read, and
// onProcess runs whenever messages are processed.
class TRecordingHost : public IDataFileHost {
 public:
  std::vector<std::string> messages, errors, info, captions;
  std::vector<int> progress;
  bool infoShown = false;
  int opened = 0;
  TOpenedDataSet last;
  // Keyed by c, with mx first and mn second; a later call for the same key replaces the pair.
  std::map<int, std::pair<uint16_t, uint16_t>> extremes;
  TVoltReadOutcome voltLog;  // what reading a voltmeter log gives
  TVoltReadOutcome ReadVoltDataFile(const std::string &) override { return voltLog; }
  void ShowMessage(const std::string &m) override { messages.push_back(m); }
  void ShowError(const std::string &m) override { errors.push_back(m); }
  // The first line and those added later share one list, which hiding does not clear, so the text
  // can still be checked afterwards.
  void InfoShow(int, const std::string &l) override { infoShown = true; info.push_back(l); }
  void InfoAddLine(const std::string &l) override { info.push_back(l); }
  void InfoProgress(int p) override { progress.push_back(p); }
  void InfoHide() override { infoShown = false; }
  std::function<void()> onProcess;  // a pass of the event loop during the read
  void ProcessMessages() override {
    // Calling an empty std::function throws, so the hook is optional only because of this test.
    if (onProcess) onProcess();
  }
  void SetSampleExtremes(int c, uint16_t mx, uint16_t mn) override { extremes[c] = {mx, mn}; }
  // Kind and name form one string: kind 2 with "A.DAT" is kept as "2 A.DAT".
  void SetWindowCaptionFromFile(int kind, const std::string &n) override { captions.push_back(std::to_string(kind) + " " + n); }
  // Keeps the latest set only; opened tells how many there were.
  void DataSetOpened(int, const TOpenedDataSet &s) override { ++opened; last = s; }
};
