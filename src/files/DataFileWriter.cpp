#include "files/DataFileWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>

#include "files/AtomicFile.h"
#include "files/DataSetCheck.h"
#include "files/DatWriter.h"
#include "files/FileNames.h"
#include "files/ReferenceFrames.h"
#include "files/SetSwitch.h"
#include "shared/FileReplace.h"
#include "shared/IniFile.h"

using namespace tfiles;

TDataSetNames DataSetNames(const std::string &datName, const TFileTexts &texts) {
  return {datName, ChangeFileExt(datName, "." + texts.GegExt), ChangeFileExt(datName, "." + texts.RefExt)};
}

std::string SpectrumTableName(const std::string &datName) { return ChangeFileExt(datName, ".FFT"); }

namespace {

TWriteResult Fail(TWriteFailure f, std::string message) { return {false, f, std::move(message)}; }

// An older table of this set under the same name with its extension in
// other letters ("run.fft" beside "run.FFT") would be taken for the table;
// a name that differs in more than that ("Run.FFT") is another set's.
void RemoveTableCaseVariants(const std::string &table) {
  const std::string dir = ExtractFileDir(table), base = ExtractFileName(table);
  const std::size_t dot = base.rfind('.');
  DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  std::vector<std::string> older;
  while (const dirent *e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != base && name.size() == base.size() && name.compare(0, dot + 1, base, 0, dot + 1) == 0 &&
        SameText(name.substr(dot + 1), base.substr(dot + 1)))
      older.push_back(dir.empty() ? name : dir + "/" + name);
  }
  ::closedir(d);
  // A link, FIFO or folder of that name is the user's, whatever it leads to.
  for (const std::string &f : older) FileReplace::RemoveIfRegular(f);
}

}  // namespace

TWriteResult WriteDataFile(int kind, const std::string &fileName, const TDataFileWriteContext &ctx) {
  const TFileTexts &texts = *ctx.Texts;
  const TDataSetNames names = DataSetNames(fileName, texts);
  const std::string table = SpectrumTableName(fileName);
  for (const std::string *n : {&names.Dat, &names.Ref, &names.Geg, &table})
    if ((n != &table || ctx.SpectrumTable) && IsReadOnlyFile(*n)) return Fail(wfReadOnly, TextWithArgs(texts.FileReadOnly, {*n}));

  // The snapshot describes the record; the GEG file must name the form
  // written, and a record saved is one held (as its opening holds it).
  ctx.MeasurementSetting->SetDataFileType(ctx.DataFileType);
  ctx.MeasurementSetting->SetAcquisitionMode(amHold);
  // A set is the writing window's, whatever record it holds (a voltmeter
  // log read back names the voltmeter): it opens again as a data set.
  ctx.MeasurementSetting->SetActiveDevice(kind == 3 ? dtTrans : kind == 4 ? dtSpectrum : dtScope);
  TDataSetDescription m = ctx.MeasurementSetting->Describe();
  const TDataSetDescription r = ctx.ReferenceSetting->Describe();
  // A short record is saved from its first measured place on, its trigger
  // at the same sample; one that did not measure up to its trigger is not
  // saved: no file may show a level that was never measured.
  int32_t cut = 0;
  for (int c = 1; c <= std::min(ctx.nChannels, 4); ++c)
    if (m.TraceActive[static_cast<std::size_t>(c)]) cut = std::max(cut, ctx.FirstMeasured[static_cast<std::size_t>(c - 1)]);
  if (cut > 0 && (cut > m.lPreSamples || cut >= m.lRecordLength))
    return Fail(wfNotMeasured, TextWithArgs(texts.RecordNotMeasuredToTrigger, {names.Dat}));
  m.lRecordLength -= cut;
  m.lPreSamples -= cut;
  TDatRecord rec;
  rec.nChannels = ctx.nChannels;
  rec.lRecordLength = m.lRecordLength;
  rec.lPreSamples = m.lPreSamples;
  rec.rSampleFrequency = m.rSampleFrequency;
  rec.rTransSampleTime = m.rTransSampleTime;
  rec.MeasureMoment = m.MeasureMoment;
  rec.Channels = ctx.Channels;
  for (std::span<const uint16_t> &samples : rec.Channels) samples = samples.subspan(std::min<std::size_t>(samples.size(), cut));
  rec.NotMeasured = ctx.NotMeasured;
  for (std::span<const uint8_t> &marks : rec.NotMeasured) marks = marks.subspan(std::min<std::size_t>(marks.size(), cut));
  rec.References = ctx.References;
  rec.RefNotMeasured = ctx.RefNotMeasured;
  // Only what the record measured and shows: a buffer of a channel not
  // measured, or of a reference not shown, may hold another record's samples.
  rec.Columns = 0;
  for (std::size_t i = 1; i <= 8; ++i)
    if (m.TraceActive[i]) rec.Columns |= 1u << (i - 1);
  for (std::size_t c = 0; c < 4; ++c) {
    if (!m.TraceActive[c + 1]) rec.NotMeasured[c] = {};
    if (!m.TraceActive[c + 5]) rec.RefNotMeasured[c] = {};
  }
  for (int c = 1; c <= 4; ++c) {
    rec.Scaling.Signals[static_cast<std::size_t>(c)] = m.Channels[static_cast<std::size_t>(c)];
    rec.Scaling.Signals[static_cast<std::size_t>(c + 4)] = r.Channels[static_cast<std::size_t>(c)];
  }

  std::string dat;
  try {
    dat = ctx.DataFileType == ftBinary ? FormatBinaryDat(rec) : FormatAsciiDat(rec, kind, texts);
  } catch (const std::exception &e) {
    return Fail(wfData, TextWithArgs(texts.ErrorWritingFile, {names.Dat, ShownText(e, texts)}));
  }

  // The real size of this set, on any kind of target.
  const uint64_t needs = dat.size() + (ctx.SpectrumTable ? ctx.SpectrumTable->size() : 0) + SettingsFilesAllowance;
  if (auto space = ctx.DiskSpace->Query(ExtractFileDir(names.Dat).empty() ? "." : ExtractFileDir(names.Dat))) {
    if (space->FreeBytes <= needs)
      return Fail(wfDiskSpace, texts.NotEnoughDiskSpace + ": " +
                                   TextWithArgs(texts.SpaceNeeded, {names.Dat, std::to_string(needs), std::to_string(space->FreeBytes)}));
  }

  if (ctx.Host) ctx.Host->StoreCursorValues();

  // Both settings companions are built whole in memory from every owner
  // before anything reaches the disk: an owner that fails leaves the old set
  // as it was, and each file is written once.
  std::string geg, ref;
  try {
    TIniFile gegIni;
    if (!(cut > 0 ? ctx.MeasurementSetting->SaveMeasuredPartToIni(gegIni, cut) : ctx.MeasurementSetting->SaveToIni(gegIni)))
      return Fail(wfSettings, WithCause(TextWithArgs(texts.SettingsFileNotWritten, {names.Geg}), *ctx.MeasurementSetting));
    const TSettingsFileOwners &o = ctx.Owners;
    for (ISettingsSectionOwner *owner : {o.VoltMeter, o.FunctionGenerator, o.ScopeValues, o.TransValues,
                                         o.SpectrumValues, o.ScopeMemos, o.SpectrumMemos, o.TransMemos})
      if (owner && !owner->WriteSections(gegIni))
        return Fail(wfSettings,
                    TextWithArgs(texts.SectionsNotMade, {TextWithArgs(texts.SettingsFileNotWritten, {names.Geg})}));
    TIniFile refIni;
    if (!ctx.ReferenceSetting->SaveToIni(refIni))
      return Fail(wfReferences, WithCause(TextWithArgs(texts.RefFileNotWritten, {names.Ref}), *ctx.ReferenceSetting));
    // A reference of another frame than the record's: in the GEG, beside
    // the DAT's rows of the record and the REF's sections of the settings.
    if (ctx.ReferenceFrames) WriteReferenceFrames(gegIni, r, m, *ctx.ReferenceFrames, ctx.References, ctx.nChannels);
    if (ctx.DataFileType == ftBinary) {
      WriteNotMeasured(gegIni, rec.NotMeasured, m.lRecordLength);
      WriteNotMeasured(gegIni, rec.RefNotMeasured, std::numeric_limits<int32_t>::max(), "Ref");
    }
    ref = refIni.Text();
    const TFileCheck refCheck = FileCheckOf(ref);
    WriteDataSetCheck(gegIni, FileCheckOf(dat), &refCheck);
    geg = gegIni.Text();
  } catch (const std::exception &e) {
    return Fail(wfSettings, TextWithArgs(texts.SettingsFileNotWritten, {names.Geg}) + ": " + ShownText(e, texts));
  }

  try {
    // The GEG last: it holds the check of the others.
    TSetSwitch set(SetNames(names.Dat, names.Ref, names.Geg));
    set.Add(names.Dat, std::move(dat));
    set.Add(names.Ref, std::move(ref));
    if (ctx.SpectrumTable) set.Add(table, *ctx.SpectrumTable);
    set.Add(names.Geg, std::move(geg));
    set.Commit();
  } catch (const std::exception &e) {
    return Fail(wfData, ShownText(e, texts));
  }
  if (ctx.SpectrumTable) RemoveTableCaseVariants(table);

  if (ctx.Host) {
    ctx.Host->SetWindowCaptionFromFile(kind, names.Dat);
    ctx.Host->DataSetWritten(kind);
  }
  return {true, wfNone, {}};
}

void WriteNotMeasured(TIniFile &geg, const std::array<std::span<const uint8_t>, 4> &marks, int32_t length,
                      std::string_view key) {
  for (std::size_t c = 0; c < marks.size(); ++c) {
    const std::span<const uint8_t> m = marks[c].first(std::min<std::size_t>(marks[c].size(), std::max<int32_t>(length, 0)));
    std::string runs;
    for (std::size_t i = 0; i < m.size();) {
      if (m[i] == 0) {
        ++i;
        continue;
      }
      std::size_t e = i;
      while (e < m.size() && m[e] != 0) ++e;
      runs += (runs.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(e - i);
      i = e;
    }
    if (!runs.empty()) geg.WriteString("Not measured", std::string(key) + std::to_string(c + 1), runs);
  }
}

std::array<std::vector<uint8_t>, 4> ReadNotMeasured(const TIniFile &geg, int32_t length, std::string_view key) {
  std::array<std::vector<uint8_t>, 4> marks;
  if (length <= 0) return marks;
  const auto n = static_cast<int64_t>(length);
  for (std::size_t c = 0; c < marks.size(); ++c) {
    const std::string text = geg.ReadString("Not measured", std::string(key) + std::to_string(c + 1), "");
    int64_t next = 0;  // the first place a run may start at
    for (std::size_t i = 0; i < text.size();) {
      while (i < text.size() && text[i] == ' ') ++i;
      std::size_t e = i;
      while (e < text.size() && text[e] != ' ') ++e;
      const std::string_view run = std::string_view(text).substr(i, e - i);
      i = e;
      if (run.empty()) break;
      const std::size_t colon = run.find(':');
      int64_t first = -1, count = 0;
      const auto number = [](std::string_view t, int64_t &v) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
      };
      if (colon == std::string_view::npos || !number(run.substr(0, colon), first) ||
          !number(run.substr(colon + 1), count) || first < next || count <= 0 || count > n - first)
        break;
      if (marks[c].empty()) marks[c].assign(static_cast<std::size_t>(n), 0);
      std::fill_n(marks[c].begin() + first, count, uint8_t(1));
      next = first + count;
    }
  }
  return marks;
}
