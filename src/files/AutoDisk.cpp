/*
 * Runs the automatic saving as a small state machine: Activate puts the acquisition on hold, Start
 * arms the first measurement, each save writes one file set and arms the next, and Cancel puts the
 * former settings back. Scope runs re-arm through the one-shot acquisition mode, recorder runs
 * through the host's timer. Active tells whether a save is wanted at all, and StopRequested marks
 * a run whose last recording is still to be saved. Changes of the shown state end in Changed,
 * which lets the dialog redraw.
 */
#include "files/AutoDisk.h"

#include <cstdlib>

#include "files/DatWriter.h"
#include "files/DateTimeParts.h"
#include "files/FileNames.h"

using namespace tfiles;

std::string AutoDiskStamp(double moment) {
  const TDateTimeParts p = DecodeDateTimeParts(moment);
  // The last part is hundredths of a second, rounded: 994 ms gives 99, but 996 ms gives 100, so
  // the stamp can be one digit longer.
  return PadDigits(p.Year, 4) + PadDigits(p.Month, 2) + PadDigits(p.Day, 2) + "_" + PadDigits(p.Hour, 2) +
         PadDigits(p.Minute, 2) + PadDigits(p.Second, 2) + PadDigits(Round(p.MilliSecond / 10.0L), 2);
}

std::string AutoDiskFileName(const std::string &dir, const std::string &prefix, double moment,
                             const TFileTexts &texts) {
  return IncludeTrailingPathDelimiter(dir) + prefix + AutoDiskStamp(moment) + "." + texts.DatExt;
}

std::string UniqueAutoDiskFileName(const std::string &dir, const std::string &prefix, double moment,
                                   const TFileTexts &texts) {
  const std::string first = AutoDiskFileName(dir, prefix, moment, texts);
  auto taken = [&texts](const std::string &name) {
    // One existing file of the set is enough to make the name taken, since the three are written
    // under the same base name.
    const TDataSetNames n = DataSetNames(name, texts);
    return FindFileNoCase(n.Dat) || FindFileNoCase(n.Geg) || FindFileNoCase(n.Ref);
  };
  std::string name = first;
  // Each try starts from the first name, so suffixes do not pile up: after "_2" comes "_3", not
  // "_2_3".
  for (int k = 2; taken(name); ++k) name = ChangeFileExt(first, "_" + std::to_string(k) + "." + texts.DatExt);
  return name;
}

std::string WritingFileText(const std::string &name, const TFileTexts &texts) {
  if (name.size() < 26) return texts.WritingFile + name;
  return texts.WritingFile + texts.Ellipsis + name.substr(name.size() - 26);
}

TAutoDiskGauge AutoDiskGaugeInfo(const TDiskSpace &space, const TFileTexts &texts) {
  TAutoDiskGauge g;
  const uint64_t f = space.FreeBytes;
  // A total of 0 bytes gives 0 percent instead of a division by zero. With 250 of 1000 bytes free
  // the result is 25.
  g.Percent = space.TotalBytes ? static_cast<int>(Round(static_cast<Extended>(f) / space.TotalBytes * 100)) : 0;
  g.Color = f > 1000000 ? clLime : f >= 500000 ? clYellow : clRed;
  // The unit changes only above ten of the larger one: exactly 10485760 bytes is still shown as
  // 10240 in the smallest unit, and 15 times 1073741824 bytes as 15 with two decimals.
  if (f > 10737418240ull)
    g.Text = texts.FreeDiskSpace + FixedText(static_cast<Extended>(f) / 1073741824.0L, 2) + texts.GBytes;
  else if (f > 10485760ull)
    g.Text = texts.FreeDiskSpace + std::to_string(f / 1048576) + texts.MBytes;
  else
    g.Text = texts.FreeDiskSpace + std::to_string(f / 1024) + texts.KBytes;
  return g;
}

TAutoDiskController::TAutoDiskController(IFileSettings &setting, IAutoDiskHost &host, const TFileTexts &texts,
                                         const IDiskSpaceQuery &space)
    : setting_(setting), host_(host), texts_(texts), space_(space) {}

void TAutoDiskController::UpdateGauge() {
  // When the query fails, the gauge keeps its last values. An empty directory is asked about as
  // the current one.
  if (auto s = space_.Query(Directory.empty() ? "." : Directory)) Gauge = AutoDiskGaugeInfo(*s, texts_);
  Changed();
}

void TAutoDiskController::SetPrefixText(const std::string &typed) {
  Prefix = typed.substr(0, AutoDiskPrefixLength);
  Changed();
}

void TAutoDiskController::SetDirectory(const std::string &dir) {
  Directory = dir;
  UpdateGauge();
}

void TAutoDiskController::Activate() {
  Visible = true;
  const bool first = FirstActivation;
  // Skipped during a run: the mode read here would then be the run's own, and Cancel would restore
  // that one.
  if (!Active) {
    Caption = texts_.AutoDiskCaption;
    if (first) {
      Directory = RecorderMode ? TransDataDir : ScopeDataDir;
      if (!DirectoryExists(Directory)) {
        const char *home = std::getenv("HOME");
        Directory = home && DirectoryExists(home) ? home : "/";
      }
    }
    WritingText.clear();
    WritingName.clear();
    const TDataSetDescription d = setting_.Describe();
    // Must be read before the hold below replaces it.
    keptMode_ = d.amAcquisitionMode;
    keptTimeOut_ = d.rTrigTimeOut;
    setting_.SetAcquisitionMode(amHold);
    InfiniteTimeout = d.rTrigTimeOut == -1;
    InfiniteTimeoutVisible = !RecorderMode;
    UpdateGauge();
  }
  if (first) {
    FirstActivation = false;
    const TDataSetDescription d = setting_.Describe();
    const std::string &name = RecorderMode ? d.sTransAutoDiskName : d.sScopeAutoDiskName;
    const std::string &dir = RecorderMode ? d.sTransAutoDiskDir : d.sScopeAutoDiskDir;
    // A stored name and directory together start the run at once, on the first activation only.
    if (!name.empty() && !dir.empty() && !Active) {
      Directory = dir;
      Prefix = name;  // as stored; the recorder cuts it when it starts
      UpdateGauge();
      Start();
    }
  }
  Changed();
}

bool TAutoDiskController::Start() {
  // An empty prefix is refused silently, unlike the two cases below.
  if (Prefix.empty()) return false;
  // The prefix becomes part of every file name: one plain name part only.
  if (!IsPlainFileNameComponent(Prefix)) {
    host_.ShowError(TextWithArgs(texts_.PrefixRefused, {Prefix}));
    return false;
  }
  if (!DirectoryExists(Directory)) {
    host_.ShowError(TextWithArgs(texts_.NoSuchDirectory, {Directory}));
    return false;
  }
  Caption = texts_.AutoDiskCaption + texts_.AutoDiskWaiting;
  Active = true;
  if (RecorderMode) {
    Prefix = Prefix.substr(0, AutoDiskPrefixLength);
    host_.StartRecorderTimer();
  } else {
    if (InfiniteTimeout) setting_.SetTrigTimeOut(-1);
    setting_.SetAcquisitionMode(amOneShot);
  }
  Changed();
  return true;
}

void TAutoDiskController::Cancel() {
  // The run's last recording is ending already: it is saved, and the run
  // ends with it.
  if (Active && StopRequested) {
    Visible = false;
    Changed();
    return;
  }
  Active = false;
  // Goes back to the mode Activate found.
  setting_.SetAcquisitionMode(keptMode_);
  Visible = false;
  InfiniteTimeoutVisible = true;
  if (RecorderMode) {
    StoreTransientTarget();
    // Cleared before the last recording is saved: WriteOne knows that recording by its kind
    // together with a false RecorderMode.
    RecorderMode = false;
    if (host_.RecorderRunning()) {
      // The running recording ends, is saved once more, and the run ends.
      StopRequested = true;
      // Set again before the stop is pressed, because SaveTransientRecording ignores recordings
      // while Active is false.
      Active = true;
      host_.PressRecorderStop();
    }
  } else {
    StoreScopeTarget();
  }
  if (InfiniteTimeout && keptTimeOut_ != setting_.Describe().rTrigTimeOut) setting_.SetTrigTimeOut(keptTimeOut_);
  Changed();
}

void TAutoDiskController::SpaceKey() {
  SpaceTrigger = true;
  spaceTimeOut_ = setting_.Describe().rTrigTimeOut;
  setting_.SetTrigTimeOut(0);
}

void TAutoDiskController::StoreScopeTarget() {
  setting_.SetAutoDiskTarget(false, Prefix.substr(0, AutoDiskPrefixLength), Directory);
}

void TAutoDiskController::StoreTransientTarget() {
  setting_.SetAutoDiskTarget(true, Prefix.substr(0, AutoDiskPrefixLength), Directory);
}

// Writes one set; on failure reports the real cause and stops the run.
bool TAutoDiskController::WriteOne(int kind) {
  Caption = texts_.AutoDiskCaption + texts_.AutoDiskWriting;
  const std::string name = UniqueAutoDiskFileName(Directory, Prefix, setting_.Describe().MeasureMoment, texts_);
  WritingText = WritingFileText(name, texts_);
  WritingName = name;
  Changed();
  // Lets the host handle pending events, so the new caption can appear before the write begins.
  host_.ProcessMessages();
  const TWriteResult r = host_.WriteDataFile(kind, name);
  if (!r.Ok) {
    // The dialog gives up its place on top before the message is shown, so that it does not cover
    // it.
    StayOnTop = false;
    Changed();
    host_.ShowError(r.Message.empty() ? texts_.NotEnoughDiskSpace : r.Message);
    if (kind == dkTrans && !RecorderMode) {
      // The last recording of a run that was already stopped.
      StopRequested = false;
      Active = false;
    } else {
      // With this flag still set, Cancel would only hide the dialog and leave the run active.
      StopRequested = false;
      Cancel();
    }
    UpdateGauge();
    return false;
  }
  UpdateGauge();
  return true;
}

void TAutoDiskController::SaveScopeMeasurement() {
  if (!Active) return;
  // After a failed write the run has been ended in WriteOne, so nothing may be armed here.
  if (!WriteOne(dkScope)) return;
  setting_.SetAcquisitionMode(amOneShot);
  Caption = texts_.AutoDiskCaption + texts_.AutoDiskWaiting;
  // The zero timeout of SpaceKey ends with this record, and the timeout kept there returns.
  if (SpaceTrigger) {
    SpaceTrigger = false;
    setting_.SetTrigTimeOut(spaceTimeOut_);
  }
  Changed();
}

void TAutoDiskController::SaveTransientRecording() {
  if (!Active) return;
  if (!WriteOne(dkTrans)) return;
  NextTransientRecording();
}

void TAutoDiskController::SkipTransientRecording() {
  if (Active) NextTransientRecording();
}

void TAutoDiskController::NextTransientRecording() {
  Caption = texts_.AutoDiskCaption + texts_.AutoDiskWaiting;
  // After a requested stop the run ends here instead of starting the timer again.
  if (StopRequested) {
    StopRequested = false;
    Active = false;
  } else {
    host_.StartRecorderTimer();
  }
  Changed();
}
