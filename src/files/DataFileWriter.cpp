#include "files/DataFileWriter.h"

#include <memory>

#include "files/AtomicFile.h"
#include "files/DataSetCheck.h"
#include "files/DatWriter.h"
#include "files/FileNames.h"
#include "shared/IniFile.h"

using namespace tfiles;

TDataSetNames DataSetNames(const std::string &datName, const TFileTexts &texts) {
  return {datName, ChangeFileExt(datName, "." + texts.GegExt), ChangeFileExt(datName, "." + texts.RefExt)};
}

namespace {

TWriteResult Fail(TWriteFailure f, std::string message) { return {false, f, std::move(message)}; }

}  // namespace

TWriteResult WriteDataFile(int kind, const std::string &fileName, const TDataFileWriteContext &ctx) {
  const TFileTexts &texts = *ctx.Texts;
  const TDataSetNames names = DataSetNames(fileName, texts);
  for (const std::string *n : {&names.Dat, &names.Ref, &names.Geg})
    if (IsReadOnlyFile(*n)) return Fail(wfReadOnly, *n + texts.IsReadOnly);

  // The snapshot describes the record; the GEG file must name the form written.
  ctx.MeasurementSetting->SetDataFileType(ctx.DataFileType);
  const TDataSetDescription m = ctx.MeasurementSetting->Describe();
  const TDataSetDescription r = ctx.ReferenceSetting->Describe();
  TDatRecord rec;
  rec.nChannels = ctx.nChannels;
  rec.lRecordLength = m.lRecordLength;
  rec.lPreSamples = m.lPreSamples;
  rec.rSampleFrequency = m.rSampleFrequency;
  rec.rTransSampleTime = m.rTransSampleTime;
  rec.MeasureMoment = m.MeasureMoment;
  rec.Channels = ctx.Channels;
  rec.References = ctx.References;
  for (int c = 1; c <= 4; ++c) {
    rec.Scaling.Signals[static_cast<std::size_t>(c)] = m.Channels[static_cast<std::size_t>(c)];
    rec.Scaling.Signals[static_cast<std::size_t>(c + 4)] = r.Channels[static_cast<std::size_t>(c)];
  }

  std::string dat;
  try {
    dat = ctx.DataFileType == ftBinary ? FormatBinaryDat(rec) : FormatAsciiDat(rec, kind, texts);
  } catch (const std::exception &e) {
    return Fail(wfData, std::string("Cannot write ") + names.Dat + ": " + e.what());
  }

  // The real size of this set, on any kind of target.
  if (auto space = ctx.DiskSpace->Query(ExtractFileDir(names.Dat).empty() ? "." : ExtractFileDir(names.Dat))) {
    if (space->FreeBytes <= dat.size() + SettingsFilesAllowance)
      return Fail(wfDiskSpace, texts.NotEnoughDiskSpace + ": " + names.Dat + " needs " +
                                   std::to_string(dat.size() + SettingsFilesAllowance) + " bytes, " +
                                   std::to_string(space->FreeBytes) + " free");
  }

  if (ctx.Host) ctx.Host->StoreCursorValues();

  // Both settings companions are built whole in memory from every owner
  // before anything reaches the disk: an owner that fails leaves the old set
  // as it was, and each file is written once.
  std::string geg, ref;
  try {
    TIniFile gegIni;
    if (!ctx.MeasurementSetting->SaveToIni(gegIni))
      return Fail(wfSettings, WithCause("Cannot write the settings file " + names.Geg, *ctx.MeasurementSetting));
    const TSettingsFileOwners &o = ctx.Owners;
    for (ISettingsSectionOwner *owner : {o.VoltMeter, o.FunctionGenerator, o.ScopeValues, o.TransValues,
                                         o.SpectrumValues, o.ScopeMemos, o.SpectrumMemos, o.TransMemos})
      if (owner && !owner->WriteSections(gegIni))
        return Fail(wfSettings,
                    "Cannot write the settings file " + names.Geg + ": a window's sections could not be made");
    WriteDataSetCheck(gegIni, dat);
    geg = gegIni.Text();
    TIniFile refIni;
    if (!ctx.ReferenceSetting->SaveToIni(refIni))
      return Fail(wfReferences, WithCause("Cannot write the reference file " + names.Ref, *ctx.ReferenceSetting));
    ref = refIni.Text();
  } catch (const std::exception &e) {
    return Fail(wfSettings, "Cannot write the settings file " + names.Geg + ": " + e.what());
  }

  try {
    TAtomicFile datFile(names.Dat);
    datFile.Write(dat);
    datFile.Close();
    dat.clear();
    dat.shrink_to_fit();
    TAtomicFile gegFile(names.Geg);
    gegFile.Write(geg);
    gegFile.Close();
    TAtomicFile refFile(names.Ref);
    refFile.Write(ref);
    refFile.Close();

    datFile.Commit();
    gegFile.Commit();
    refFile.Commit();
  } catch (const std::exception &e) {
    return Fail(wfData, e.what());
  }

  if (ctx.Host) ctx.Host->SetWindowCaptionFromFile(kind, names.Dat);
  return {true, wfNone, {}};
}
