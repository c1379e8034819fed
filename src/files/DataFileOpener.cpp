#include "files/DataFileOpener.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <optional>

#include "files/AtomicFile.h"
#include "files/DatReader.h"
#include "files/DataFileWriter.h"
#include "files/DataSetCheck.h"
#include "files/FileNames.h"
#include "files/ReferenceFrames.h"
#include "files/SetSwitch.h"
#include "files/VoltDataFile.h"
#include "shared/IniFile.h"
#include "shared/RegularFile.h"

using namespace tfiles;

void FitModesToInstrument(int nChannels, TMeasureMode &measure, TReferenceMode &reference) {
  measure = MeasureModeWithin(measure, nChannels);
  reference = ReferenceModeWithin(reference, nChannels);
}

namespace {

class TOpening {
 public:
  TOpening(int kind, const std::string &name, int channelMask, int referenceMask, const TDataFileOpenContext &ctx)
      : kind_(kind), name_(name), channelMask_(channelMask), referenceMask_(referenceMask), ctx_(ctx),
        texts_(*ctx.Texts), host_(ctx.Host ? *ctx.Host : nullHost_) {}

  bool Run();
  TFileProblem Check();

 private:
  void Recover();
  TFileProblem FindCompanions();
  TFileProblem Missing(const std::string &file) const {
    TFileProblem p = ProblemOf(texts_, &TFileTexts::FileMissing);
    p.Shown += file;
    p.Answer += file;
    return p;
  }
  bool Prepare();
  void Commit();
  void Finish();
  void Info(const std::string &line) { host_.InfoAddLine(line); }

  int kind_;
  std::string name_;
  int channelMask_, referenceMask_;
  const TDataFileOpenContext &ctx_;
  const TFileTexts &texts_;
  IDataFileHost nullHost_;
  IDataFileHost &host_;

  std::string geg_, ref_;
  // The GEG as read once before anything changes: every reader of the commit
  // reads this one snapshot.
  std::optional<TIniFile> gegIni_;
  TAcquisitionMode previousMode_ = amContinuous;
  TDataSetDescription gegDesc_;
  bool volt_ = false;
  int32_t length_ = 0;
  TDatStaging staging_;
  std::string missing_, problem_, leftOut_;
  bool assumedTime_ = false;
  Extended recordRate_ = 0;  // the samples' own rate, whatever the box achieves
  TRecordFrames frames_{};   // each reference's record, as saved
  bool samplesInGeg_ = false;  // the current form: frames and samples past the record in the GEG
  std::array<std::vector<uint16_t>, 4> pastRecord_;
  TOpenedDataSet opened_;
  TVoltReadOutcome voltRead_;
};

bool TOpening::Run() {
  host_.InfoShow(kind_, texts_.ReadingDataFromFile + "  " + name_);
  previousMode_ = ctx_.Setting->Describe().amAcquisitionMode;
  ctx_.Setting->SetAcquisitionMode(amHold);

  Recover();
  if (const TFileProblem odd = FindCompanions(); !odd.empty()) {
    if (missing_.empty()) {
      ctx_.Setting->SetAcquisitionMode(previousMode_);
      host_.InfoHide();
      host_.ShowError(odd.Shown);
      return false;
    }
    // As designed: the missing companion is named and acquisition runs on.
    ctx_.Setting->SetAcquisitionMode(amContinuous);
    Finish();
    return false;
  }

  try {
    if (!Prepare()) {
      ctx_.Setting->SetAcquisitionMode(previousMode_);
      host_.InfoHide();
      host_.ShowMessage(texts_.FileMissing + name_);
      return false;
    }
  } catch (const std::exception &e) {
    // Nothing on screen has changed: put the acquisition mode back and say why.
    ctx_.Setting->SetAcquisitionMode(previousMode_);
    host_.InfoHide();
    host_.ShowError(name_ + ": " + ShownText(e, texts_));
    return false;
  }
  try {
    Commit();
    Finish();
  } catch (...) {
    // The progress box goes with its read on every way out.
    host_.InfoHide();
    throw;
  }
  return opened_.Complete;
}

namespace {

// Something of that name that is no regular file (a FIFO, a directory): such
// a name is not "missing", and says what it is instead.
std::optional<std::string> NotRegular(const std::string &name) {
  const std::string dir = ExtractFileDir(name), base = ExtractFileName(name);
  std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d || base.empty()) return std::nullopt;
  while (dirent *e = ::readdir(d.get()))
    if (SameText(e->d_name, base)) {
      const std::string full = dir.empty() ? std::string(e->d_name) : IncludeTrailingPathDelimiter(dir) + e->d_name;
      if (!FileExists(full)) return full;
    }
  return std::nullopt;
}

// "<file>: <fault>", in the language and in the peers' English.
TFileProblem Named(const std::string &file, const TFileFault &fault, const TFileTexts &texts) {
  return {file + ": " + FaultText(fault, texts, file), file + ": " + EnglishText(fault, file)};
}

}  // namespace

// The GEG and REF beside the DAT. Empty when both are there; otherwise the
// message, with missing_ set when one is simply missing.
TFileProblem TOpening::FindCompanions() {
  const TDataSetNames names = DataSetNames(name_, texts_);
  for (const std::string *companion : {&names.Geg, &names.Ref}) {
    const auto found = FindFileNoCase(*companion);
    if (found) {
      (companion == &names.Geg ? geg_ : ref_) = *found;
      continue;
    }
    if (const auto odd = NotRegular(*companion))
      return Named(*odd, TFileFault::Of(TFileFaultCode::NotRegular), texts_);
    missing_ = *companion;
    return Missing(missing_);
  }
  // Each companion must be one that can be read: its own refusal is the reason.
  for (const std::string &companion : {geg_, ref_}) {
    TFileFault why;
    if (RegularFile::Check(companion, RegularFile::MaxIniFile, &why) == RegularFile::rfFailed)
      return Named(companion, why, texts_);
  }
  return {};
}

// A save of this set that was cut short is completed (or undone) first, so
// that the set is whole, old or new.
void TOpening::Recover() {
  const TDataSetNames names = DataSetNames(name_, texts_);
  RecoverSetSave(SetNames(names.Dat, names.Ref, names.Geg));
}

TFileProblem TOpening::Check() {
  Recover();
  if (TFileProblem problem = FindCompanions(); !problem.empty()) return problem;
  try {
    if (!Prepare()) return Missing(name_);
  } catch (const std::exception &e) {
    return {name_ + ": " + ShownText(e, texts_), name_ + ": " + e.what()};
  }
  return {};
}

// Reads and checks the DAT file against the companions without touching the
// live state.
bool TOpening::Prepare() {
  gegIni_.emplace(geg_);
  gegDesc_ = ctx_.Setting->Peek(geg_, channelMask_);
  volt_ = gegDesc_.dtActiveDevice == dtVolt;
  if (volt_) {
    // The voltmeter's reader checks the lines; the settings must be of this log's run.
    TFileFault why;
    const RegularFile::TStatus log = RegularFile::Check(name_, RegularFile::MaxLogFile, &why);
    if (log == RegularFile::rfFailed) throw EFileError(EFileError::faNone, name_, why);
    if (log == RegularFile::rfOk) {
      VerifyDataSetCheckOfFile(geg_, name_, RegularFile::MaxLogFile, ref_);
      // A log whose values cannot be placed is refused before anything changes.
      if (!VoltLogHeadsRecognised(name_)) throw EDataFileError(TDataFault::VoltLogHeads, {});
    }
    return true;
  }

  const TDataSetDescription refDesc =
      referenceMask_ != rmNone ? ctx_.ReferenceSetting->Peek(ref_, referenceMask_) : ctx_.ReferenceSetting->Describe();
  int cm = channelMask_, rm = referenceMask_;
  if (!ctx_.bReadCurrentSignals) {
    cm = gegDesc_.mMeasureMode;
    rm = gegDesc_.rmReferenceMode;
  }
  const int32_t fileLength = gegDesc_.lRecordLength;
  length_ = std::min(fileLength, ctx_.Instrument.lMaxRecordLength);
  // Each reference's own record: in the GEG, or in the REF of a set of the
  // older form, whose DAT holds the longest reference it names whole,
  // whichever signals are read.
  int32_t rows = std::max(fileLength, 0);
  const int32_t maxLength = int32_t(SampleBufferLength) - 1;
  samplesInGeg_ = HasReferenceFrames(*gegIni_);
  if (samplesInGeg_) {
    frames_ = ReadReferenceFrames(*gegIni_, refDesc, fileLength, maxLength);
  } else {
    const TIniFile refIni(ref_);
    frames_ = ReadReferenceFrames(refIni, refDesc, fileLength, maxLength, TReferenceForm::OlderRef);
    rows = OlderFormRows(refIni, fileLength, maxLength);
  }
  // A selected signal without a buffer has no room at all.
  std::size_t room = SampleBufferLength - 1;
  auto fit = [&room](std::span<uint16_t> buf) { room = std::min(room, buf.empty() ? 0 : buf.size() - 1); };
  int32_t longest = length_;
  for (int c = 1; c <= 4; ++c) {
    if (c <= ctx_.Instrument.nChannels && ChannelSelected(cm, c)) fit(ctx_.Channels[static_cast<std::size_t>(c - 1)]);
    if (c <= ctx_.Instrument.nChannels && ReferenceSelected(rm, c)) {
      fit(ctx_.References[static_cast<std::size_t>(c - 1)]);
      int32_t &own = frames_[c].RecordLength;
      own = std::min({own, samplesInGeg_ ? own : rows, ctx_.Instrument.lMaxRecordLength});
      // Past the record, the samples the GEG holds whole.
      pastRecord_[static_cast<std::size_t>(c - 1)].clear();
      if (samplesInGeg_ && own > fileLength && fileLength == length_) {
        pastRecord_[static_cast<std::size_t>(c - 1)] = ReadReferenceSamplesPast(*gegIni_, c, fileLength, own);
        own = fileLength + static_cast<int32_t>(pastRecord_[static_cast<std::size_t>(c - 1)].size());
      }
      longest = std::max(longest, frames_[c].RecordLength);
    }
  }
  if (longest > 0 && static_cast<std::size_t>(longest) > room)
    throw EDataFileError(TDataFault::RecordTooLong, {std::to_string(longest)});

  TDatReadRequest req;
  req.nChannels = ctx_.Instrument.nChannels;
  req.lFileRecordLength = fileLength;
  req.lRecordLength = std::max<int32_t>(length_, 0);
  req.ChannelMask = cm;
  req.ReferenceMask = rm;
  if (rows > fileLength) req.lFileRows = rows;
  if (rm != rmNone)
    for (int c = 1; c <= 4; ++c) req.ReferenceLengths[static_cast<std::size_t>(c - 1)] = frames_[c].RecordLength;
  for (int c = 1; c <= 4; ++c) {
    req.Scaling.Signals[static_cast<std::size_t>(c)] = gegDesc_.Channels[static_cast<std::size_t>(c)];
    req.Scaling.Signals[static_cast<std::size_t>(c + 4)] = refDesc.Channels[static_cast<std::size_t>(c)];
  }
  req.Progress = [this](int32_t i) {
    int percent = 0;
    if (ReadProgressPercent(i, length_, percent)) host_.InfoProgress(percent);
  };
  if (!FileExists(name_)) {
    if (NotRegular(name_)) throw EFileError(EFileError::faNone, name_, TFileFault::Of(TFileFaultCode::NotRegular));
    return false;
  }
  // Far beyond what the settings allow (twice the tagged binary form, or
  // sample lines of generous width) is refused before it is read; a file a
  // little too long is left to the parser, which names the sample count.
  const uint64_t cap = DataFileCap(static_cast<uint64_t>(rows), gegDesc_.ftDataFileType);
  std::string data;
  TFileFault why;
  if (RegularFile::Read(name_, cap, data, &why) != RegularFile::rfOk) {
    // A DAT of another save is named as such, not only as too large.
    VerifyDataSetCheckOfFile(geg_, name_, cap, ref_);
    throw EFileError(EFileError::faNone, name_, why);
  }
  // Files of different saves are told before the samples are parsed against
  // settings they do not belong to.
  VerifyDataSetCheck(geg_, data, name_, ref_);
  staging_ = gegDesc_.ftDataFileType == ftBinary ? ParseBinaryDat(data, req) : ParseAsciiDat(data, req, texts_);
  for (std::size_t k = 0; k < 4; ++k)
    if (!staging_.References[k].empty())
      staging_.References[k].insert(staging_.References[k].end(), pastRecord_[k].begin(), pastRecord_[k].end());
  return true;
}

void TOpening::Commit() {
  IFileSettings &s = *ctx_.Setting;
  IFileSettings &refs = *ctx_.ReferenceSetting;
  const TSettingsFileOwners &o = ctx_.Owners;

  const TIniFile &geg = *gegIni_;
  opened_.ReferenceFileName = ref_;
  if (referenceMask_ != rmNone) refs.LoadFromFile(ref_, referenceMask_);
  Info(texts_.RestoringSettings);
  host_.ProcessMessages();

  for (ISettingsSectionOwner *owner : {o.ScopeValues, o.TransValues, o.SpectrumValues})
    if (owner) owner->ReadSections(geg);
  s.LoadFromFile(geg, channelMask_);
  // The settings file holds whole seconds; a recorder's sample lines the milliseconds.
  if (!volt_ && !staging_.FirstTime.empty())
    if (const auto moment = MomentOfFirstLine(gegDesc_.MeasureMoment, -int64_t(gegDesc_.lPreSamples),
                                              gegDesc_.rTransSampleTime, staging_.FirstTime))
      s.SetMeasureMoment(*moment);
  s.SetAcquisitionMode(amHold);
  for (ISettingsSectionOwner *owner : {o.VoltMeter, o.FunctionGenerator, o.ScopeMemos, o.SpectrumMemos, o.TransMemos})
    if (owner) owner->ReadSections(geg);
  Info(texts_.SettingsRestored);
  host_.ProcessMessages();

  const TInstrumentInfo &hw = ctx_.Instrument;
  if (!hw.bHasDCLevel)
    for (int c = 1; c <= 4; ++c) s.SetDCLevel(c, 0);
  TDataSetDescription d = s.Describe();
  if (hw.nResolutionCount != 1 && hw.nAdcResolution != d.wHardwareResolution) host_.SetResolution(d.wHardwareResolution);
  if (d.lRecordLength > hw.lMaxRecordLength) s.SetRecordLength(hw.lMaxRecordLength);
  if (refs.Describe().lRecordLength > hw.lMaxRecordLength) refs.SetRecordLength(hw.lMaxRecordLength);
  if (ctx_.bReadCurrentSignals) {
    s.SetMeasureMode(static_cast<TMeasureMode>(channelMask_));
    s.SetReferenceMode(static_cast<TReferenceMode>(referenceMask_));
  }
  d = s.Describe();

  const int32_t n = d.lRecordLength;
  auto clear = [n](std::span<uint16_t> buf) {
    std::fill_n(buf.begin(), std::min<std::size_t>(buf.size(), static_cast<std::size_t>(std::max(n, 0)) + 1),
                EmptySampleCode);
  };
  for (int c = 1; c <= std::min(hw.nChannels, 4); ++c)
    if (d.TraceActive[static_cast<std::size_t>(c)]) {
      clear(ctx_.Channels[static_cast<std::size_t>(c - 1)]);
      opened_.ChannelCleared[static_cast<std::size_t>(c)] = true;
    }
  for (int r = 1; r <= 4; ++r)
    if (d.TraceActive[static_cast<std::size_t>(r + 4)]) {
      clear(ctx_.References[static_cast<std::size_t>(r - 1)]);
      opened_.ReferenceCleared[static_cast<std::size_t>(r)] = true;
    }

  Info(texts_.Reading + std::to_string(n) + texts_.Samples);
  Info("");
  Info(texts_.FormatMeasureMoment ? texts_.FormatMeasureMoment(d.MeasureMoment)
                                  : DefaultFileTexts().FormatMeasureMoment(d.MeasureMoment));
  Info("");
  const int firstComment = kind_ == 3 ? 3 : kind_ == 4 ? 6 : 0;
  for (int k = 0; k < 3; ++k)
    if (!d.Comments[static_cast<std::size_t>(firstComment + k)].empty())
      Info(d.Comments[static_cast<std::size_t>(firstComment + k)]);
  Info("");

  // The acquisition values of the log's settings file, before its lines set
  // the time base.
  const TDataSetDescription acquisition = d;
  if (volt_) {
    const TVoltReadOutcome &read = voltRead_ = host_.ReadVoltDataFile(name_);
    const TVoltReadResult vr = read.Result;
    if (vr == vrMissing) missing_ = name_;
    if ((vr == vrRead || vr == vrAssumedTime) && read.LinesInLog > read.LinesRead)
      leftOut_ = VoltLogLinesLeftOut(texts_, name_, read.LinesRead, read.LinesInLog);
    if (vr == vrUnrecognised) problem_ = name_ + ": " + VoltLogHeadsProblem(texts_);
    assumedTime_ = vr == vrAssumedTime;
    opened_.Complete = vr == vrRead || vr == vrAssumedTime;
    // The log's two columns of references are of its own time base.
    if (opened_.Complete) {
      for (std::size_t c = 1; c <= 2; ++c) {
        opened_.NotMeasured[c] = read.NotMeasured[c];
        opened_.RefNotMeasured[c] = read.RefNotMeasured[c];
      }
      const TDataSetDescription rd = refs.Describe();
      for (int r = 1; r <= 2; ++r) {
        opened_.ReferenceRead[static_cast<std::size_t>(r)] = true;
        opened_.ReferenceFrames[r] = {rd.lRecordLength, rd.lPreSamples, rd.rSampleFrequency, rd.rTransSampleTime};
      }
    }
    // The box never reports on the line time; the rate it set from it may
    // be only the nearest its clock gives.
    const Extended lineTime = s.Describe().rTransSampleTime;
    if (lineTime > 0) recordRate_ = 1 / lineTime;
  } else {
    for (int c = 1; c <= 4; ++c) {
      const auto k = static_cast<std::size_t>(c - 1);
      if (!staging_.Channels[k].empty())
        std::copy(staging_.Channels[k].begin(), staging_.Channels[k].end(), ctx_.Channels[k].begin());
      // An ASCII DAT says itself where nothing was measured; a binary one's GEG does.
      if (!staging_.Channels[k].empty())
        opened_.NotMeasured[static_cast<std::size_t>(c)] =
            !staging_.NotMeasured[k].empty()
                ? staging_.NotMeasured[k]
                : ReadNotMeasured(geg, static_cast<int32_t>(staging_.Channels[k].size()))[k];
      if (!staging_.References[k].empty()) {
        std::copy(staging_.References[k].begin(), staging_.References[k].end(), ctx_.References[k].begin());
        // A reference is every sample the set holds (a stored REF may name
        // another length); past them it reads as the zero line, not as what
        // the buffer held.
        const std::size_t own = staging_.References[k].size();
        if (own < ctx_.References[k].size())
          std::fill(ctx_.References[k].begin() + static_cast<std::ptrdiff_t>(own), ctx_.References[k].end(), ZeroSampleCode);
        opened_.RefNotMeasured[static_cast<std::size_t>(c)] =
            !staging_.RefNotMeasured[k].empty() ? staging_.RefNotMeasured[k]
                                                : ReadNotMeasured(geg, static_cast<int32_t>(own), "Ref")[k];
      }
      if (staging_.ExtremesReset[static_cast<std::size_t>(c)])
        host_.SetSampleExtremes(c, staging_.SampleMax[static_cast<std::size_t>(c)],
                                staging_.SampleMin[static_cast<std::size_t>(c)]);
    }
    for (int r = 1; r <= 4; ++r)
      if (!staging_.References[static_cast<std::size_t>(r - 1)].empty()) {
        opened_.ReferenceRead[static_cast<std::size_t>(r)] = true;
        opened_.ReferenceFrames[r] = frames_[r];
      }
    recordRate_ = gegDesc_.rSampleFrequency;
    opened_.Complete = true;
  }
  if (opened_.Complete) opened_.LoadedDataFileName = name_;

  s.SetDataFileType(ctx_.AppDataFileType);
  host_.SetWindowCaptionFromFile(kind_, name_);

  TMeasureMode mm = d.mMeasureMode;
  TReferenceMode rm = d.rmReferenceMode;
  FitModesToInstrument(hw.nChannels, mm, rm);
  if (mm != d.mMeasureMode) s.SetMeasureMode(mm);
  if (rm != d.rmReferenceMode) s.SetReferenceMode(rm);
  d = s.Describe();
  for (int r = 1; r <= 4; ++r) opened_.RefPresent[static_cast<std::size_t>(r)] = d.TraceActive[static_cast<std::size_t>(r + 4)];
  opened_.RefFromFile = true;
  opened_.ScopeStoreValid = true;
  // A log's line count and pace are not kept for the scope's acquisition.
  const TDataSetDescription &store = volt_ ? acquisition : d;
  opened_.StoreTrigTimeOut = store.rTrigTimeOut;
  // The file's pre-trigger, whatever the window it is read into keeps for itself.
  opened_.StorePreTrigKind = gegDesc_.ptPreTrigKind;
  opened_.StorePreTrigValue = gegDesc_.rPreTrigValue;
  opened_.StoreSampleFrequency = store.rSampleFrequency;
  opened_.StoreRecordLength = store.lRecordLength;
  if (volt_ && opened_.Complete) {
    TResumeAcquisition &r = opened_.Resume;
    r.Valid = true;
    r.LogRecordLength = d.lRecordLength;
    r.LogSampleFrequency = d.rSampleFrequency;
    r.RecordLength = acquisition.lRecordLength;
    r.PreSamples = acquisition.lPreSamples;
    r.SampleFrequency = acquisition.rSampleFrequency;
    r.PreTrigKind = acquisition.ptPreTrigKind;
    r.PreTrigValue = acquisition.rPreTrigValue;
    r.TransSampleTime = acquisition.rTransSampleTime;
    TLogRecordSettings &l = opened_.LogRecord;
    l.Valid = true;
    l.FirstComment = firstComment;
    for (std::size_t k = 0; k < 3; ++k) {
      l.Written[k] = d.Comments[static_cast<std::size_t>(firstComment) + k];
      l.Own[k] = acquisition.Comments[static_cast<std::size_t>(firstComment) + k];
    }
    for (std::size_t c = 1; c <= 2; ++c) {
      l.WrittenUnits[c] = d.Channels[c];
      l.OwnUnits[c] = acquisition.Channels[c];
    }
  }
}

void TOpening::Finish() {
  host_.InfoHide();
  if (!missing_.empty()) host_.ShowMessage(texts_.FileMissing + missing_);
  if (!problem_.empty()) host_.ShowError(problem_);
  if (assumedTime_) host_.ShowMessage(texts_.AssumedVoltTime);
  if (!leftOut_.empty()) host_.ShowMessage(leftOut_);
  if (ctx_.MeasurementSetting) {
    IFileSettings &record = *ctx_.MeasurementSetting;
    ctx_.Setting->CopyTo(record);
    // The live settings already hold what the box made of the file's for the
    // next record: a range it does not offer becomes its nearest, a rate the
    // nearest its clock gives. The record keeps the set's own.
    if (opened_.Complete) {
      if (recordRate_ > 0) record.SetSampleFrequency(recordRate_);
      // And its trigger point: the window it is read into may keep another
      // for its next record (the recorder starts its own at 0 %).
      if (!volt_) record.SetPreTrigger(gegDesc_.ptPreTrigKind, gegDesc_.rPreTrigValue);
      // Ranges and DC levels too: the record's samples are only right on them.
      for (int c = 1; c <= 4; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const bool log = volt_ && c <= 2;
        if (volt_ && !log) continue;
        record.SetSensitivity(c, log ? voltRead_.Sensitivity[k] : gegDesc_.Channels[k].Sensitivity);
        record.SetDCLevel(c, !ctx_.Instrument.bHasDCLevel ? 0 : log ? voltRead_.DCLevel[k] : gegDesc_.DCLevels[k]);
      }
    }
  }
  host_.DataSetOpened(kind_, opened_);
}

}  // namespace

bool ReadDataFile(int kind, const std::string &datName, int channelMask, int referenceMask,
                  const TDataFileOpenContext &ctx) {
  TOpening opening(kind, datName, channelMask, referenceMask, ctx);
  return opening.Run();
}

TFileProblem DataFileSetProblem(const std::string &datName, int channelMask, int referenceMask,
                               const TDataFileOpenContext &ctx) {
  TOpening opening(dkScope, datName, channelMask, referenceMask, ctx);
  return opening.Check();
}
