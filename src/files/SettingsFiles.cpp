#include "files/SettingsFiles.h"

#include <optional>

#include "files/AtomicFile.h"
#include "files/FileNames.h"
#include "shared/IniFile.h"

using namespace tfiles;

int SettingsSectionMask(int nChannels) { return nChannels == 1 ? 1 : nChannels == 4 ? 15 : 3; }

bool SaveSettingsFile(const std::string &fileName, const TSettingsFileContext &ctx) {
  const TFileTexts &texts = *ctx.Texts;
  IDataFileHost nullHost;
  IDataFileHost &host = ctx.Host ? *ctx.Host : nullHost;
  const std::string name = ChangeFileExt(fileName, "." + texts.SetExt);
  if (IsReadOnlyFile(name)) {
    host.ShowMessage(TextWithArgs(texts.FileReadOnly, {name}));
    return false;
  }
  const std::string failed = TextWithArgs(texts.SettingsFileNotWritten, {name});
  try {
    // Built whole in memory from every owner and written once: an owner that
    // fails leaves the old file as it was, and the disk needs room for the
    // new file only once.
    TIniFile ini;
    if (!ctx.Setting->SaveToIni(ini)) {
      host.ShowError(WithCause(failed, *ctx.Setting));
      return false;
    }
    const TSettingsFileOwners &o = ctx.Owners;
    for (ISettingsSectionOwner *owner : {o.VoltMeter, o.ScopeValues, o.TransValues, o.SpectrumValues, o.FunctionGenerator})
      if (owner && !owner->WriteSections(ini)) {
        host.ShowError(TextWithArgs(texts.SectionsNotMade, {failed}));
        return false;
      }
    WriteFileAtomically(name, ini.Text());
  } catch (const EFileError &e) {
    host.ShowError(FileErrorShown(e, texts));
    return false;
  } catch (const std::exception &e) {
    host.ShowError(failed + ": " + ShownText(e, texts));
    return false;
  }
  return true;
}

void IFileSettings::LoadFromFile(const std::string &fileName, int sectionMask) {
  std::optional<TIniFile> ini;
  try {
    ini.emplace(fileName);
  } catch (const EIniFileError &) {
    return;
  }
  LoadFromFile(*ini, sectionMask);
}

bool LoadSettingsFile(const std::string &fileName, const TSettingsFileContext &ctx) {
  IDataFileHost nullHost;
  IDataFileHost &host = ctx.Host ? *ctx.Host : nullHost;
  if (!FileExists(fileName)) {
    host.ShowMessage(ctx.Texts->FileMissing + fileName);
    return false;
  }
  // A file that cannot be read (or is far too large for a settings file) is
  // refused as a whole, with its reason, before any setting changes. Every
  // reader reads this one snapshot: another program may rewrite the file
  // while the windows read (they let events run), and no load mixes versions.
  std::optional<TIniFile> ini;
  try {
    ini.emplace(fileName);
  } catch (const std::exception &e) {
    host.ShowError(ShownText(e, *ctx.Texts));
    return false;
  }
  IFileSettings &s = *ctx.Setting;
  const TSettingsFileOwners &o = ctx.Owners;
  host.SettingsFileLoading();
  s.HoldNotification();
  for (ISettingsSectionOwner *owner : {o.ScopeValues, o.TransValues, o.SpectrumValues})
    if (owner) owner->ReadSections(*ini);
  // A settings file says how to measure, not when a record was measured or a
  // log ran: the record held keeps its moment, and the voltmeter log's stay
  // those of its own run (a GEG gives them back when its set is read).
  const auto [logStart, logStop] = s.LogMoments();
  const TDateTime measured = s.Describe().MeasureMoment;
  s.LoadFromFile(*ini, SettingsSectionMask(ctx.Instrument.nChannels));
  s.SetMeasureMoment(measured);
  // The file holds the record within the largest box's memory; this box may hold less.
  if (s.Describe().lRecordLength > ctx.Instrument.lMaxRecordLength) s.SetRecordLength(ctx.Instrument.lMaxRecordLength);
  s.SetLogMoments(logStart, logStop);
  s.ReleaseNotification();
  for (ISettingsSectionOwner *owner : {o.VoltMeter, o.FunctionGenerator})
    if (owner) owner->ReadSections(*ini);
  if (!ctx.Instrument.bHasDCLevel) {
    s.SetDCLevel(1, 0);
    s.SetDCLevel(2, 0);
  }
  TDataSetDescription d = s.Describe();
  // The file's pre-trigger for the scope's store, whatever an open window
  // keeps for its own records (the recorder its 0 %).
  const TDataSetDescription file = s.Peek(*ini, SettingsSectionMask(ctx.Instrument.nChannels));
  d.ptPreTrigKind = file.ptPreTrigKind;
  d.rPreTrigValue = file.rPreTrigValue;
  if (ctx.Instrument.nResolutionCount != 1) host.SetResolution(d.wHardwareResolution);
  host.ClearAllMemos();
  host.SettingsFileLoaded(d);
  return true;
}
