// Automatic saving of every scope measurement or finished recording under a
// time-stamped name. The logic of the Auto Disk dialog; the dialog itself
// (ui/AutoDiskDlg) only shows this state and forwards its buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "files/DataFileWriter.h"
#include "files/DiskSpace.h"
#include "files/FileSettings.h"
#include "files/FileTexts.h"
#include "shared/Colors.h"

constexpr std::size_t AutoDiskPrefixLength = 15;

// yyyymmdd_hhnnss followed by the milliseconds / 10 rounded, at least two digits.
std::string AutoDiskStamp(double moment);
// directory + '/' (unless it ends with one) + prefix + stamp + "." + DAT text.
std::string AutoDiskFileName(const std::string &dir, const std::string &prefix, double moment, const TFileTexts &texts);
// As AutoDiskFileName, with "_2", "_3", ... before the extension while a file
// of that set (DAT, GEG or REF) exists, so that no earlier measurement is overwritten.
std::string UniqueAutoDiskFileName(const std::string &dir, const std::string &prefix, double moment,
                                   const TFileTexts &texts);
// "Writing file: " + the name, or its last 26 characters after " ..." when longer.
std::string WritingFileText(const std::string &name, const TFileTexts &texts);

struct TAutoDiskGauge {
  int Percent = 0;
  TColor Color = clRed;
  std::string Text;        // "Free disk space: ..."
};
TAutoDiskGauge AutoDiskGaugeInfo(const TDiskSpace &space, const TFileTexts &texts);

// What the automatic saving asks of the windows around it.
class IAutoDiskHost {
 public:
  virtual ~IAutoDiskHost() = default;
  // Writes the data file set of the kind (1 scope, 3 recorder) under the name.
  virtual TWriteResult WriteDataFile(int kind, const std::string &name) = 0;
  virtual void StartRecorderTimer() {}  // the recorder's one-shot AutoDiskTimer: a new recording in 55 ms
  virtual bool RecorderRunning() const { return false; }  // the recorder's Stop button is enabled
  virtual void PressRecorderStop() {}
  virtual void ProcessMessages() {}
  virtual void ShowError(const std::string &) {}
};

class TAutoDiskController {
 public:
  TAutoDiskController(IFileSettings &setting, IAutoDiskHost &host, const TFileTexts &texts = DefaultFileTexts(),
                      const IDiskSpaceQuery &space = DefaultDiskSpaceQuery());

  // ---- state shown by the dialog
  bool Active = false;
  bool RecorderMode = false;
  bool FirstActivation = true;
  bool StopRequested = false;
  bool SpaceTrigger = false;
  bool StayOnTop = true;
  bool Visible = false;
  std::string Caption;
  std::string Prefix = "DATA_";
  std::string Directory;
  bool InfiniteTimeout = false;
  bool InfiniteTimeoutVisible = true;
  std::string WritingText;  // Label3
  std::string WritingName;  // the name in WritingText, whole: the dialog shows it in the file system's encoding
  TAutoDiskGauge Gauge;
  std::function<void()> OnChanged;  // the dialog refreshes itself

  // The default data directory of the mode, for the first activation.
  std::string ScopeDataDir, TransDataDir;

  // ---- dialog events
  void Activate();  // the dialog is shown
  // Start; refuses (with a message) a prefix that is not a single plain file-name part.
  bool Start();
  // Cancel or Stop. Stop during a recording lets it end and be saved whole,
  // and the run ends with it; asked again meanwhile, it changes nothing.
  void Cancel();
  void SpaceKey();  // take the next record without waiting for a trigger
  void SetPrefixText(const std::string &typed);  // typing keeps at most 15 characters
  void SetDirectory(const std::string &dir);
  void UpdateGauge();

  // ---- from the measurement side
  void SaveScopeMeasurement();
  void SaveTransientRecording();
  // The end of a recording that took no sample: nothing is written, and the
  // run goes on as after a save.
  void SkipTransientRecording();

  void StoreScopeTarget();
  void StoreTransientTarget();

 private:
  bool WriteOne(int kind);
  void NextTransientRecording();
  void Changed() {
    if (OnChanged) OnChanged();
  }

  IFileSettings &setting_;
  IAutoDiskHost &host_;
  const TFileTexts &texts_;
  const IDiskSpaceQuery &space_;
  TAcquisitionMode keptMode_ = amContinuous;
  Extended keptTimeOut_ = 0.1L;
  Extended spaceTimeOut_ = 0.1L;
};
