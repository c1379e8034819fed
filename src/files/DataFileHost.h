// What the file code asks of the program around it: messages, the
// information window, the driver's few operations and the windows' updates.
// The main window implements it; every method has a harmless default.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/SampleScaling.h"
#include "shared/GlobalTypes.h"
#include "shared/Settings.h"

// The state the main window keeps about an opened data file set.
// A voltmeter log read back shows the log's line count and pace as record
// length and sample rate; they are no measurement setting. These are the
// acquisition values of its settings file, for the live acquisition to take
// when measuring resumes while the log's time base is still in force.
struct TResumeAcquisition {
  bool Valid = false;
  int32_t LogRecordLength = 0;  // what the log set
  Extended LogSampleFrequency = 0;
  int32_t RecordLength = 0, PreSamples = 0;  // what returns
  Extended SampleFrequency = 0, PreTrigValue = 0, TransSampleTime = 0;
  TPreTrigKind PreTrigKind = ptPercentage;  // the unit of PreTrigValue
};

// What a voltmeter log read back writes into the live settings for its
// columns is the log's record's own: the labels of its columns (comment
// lines) and the units scaling of channels 1 and 2. The next record gets
// back those of the log's settings file where they still read as the log
// wrote them.
struct TLogRecordSettings {
  bool Valid = false;
  int FirstComment = 0;  // the window's first line in TSettings::Comments, less one
  std::array<std::string, 3> Written, Own;
  std::array<TChannelScaling, 3> WrittenUnits, OwnUnits;  // [1], [2]: their units whole
};

struct TOpenedDataSet {
  bool Complete = false;           // samples loaded (GEG and REF were there, DAT read)
  std::string LoadedDataFileName;  // DataFileLoaded goes with a non-empty name
  std::string ReferenceFileName;
  bool RefFromFile = false;
  std::array<bool, 5> RefPresent{};  // [1..4]
  // The frames of the references read (ReferenceRead), each as saved.
  std::array<bool, 5> ReferenceRead{};  // [1..4]
  TRecordFrames ReferenceFrames{};
  bool ScopeStoreValid = false;
  Extended StoreTrigTimeOut = 0, StorePreTrigValue = 0, StoreSampleFrequency = 0;
  TPreTrigKind StorePreTrigKind = ptPercentage;  // the unit of StorePreTrigValue
  int32_t StoreRecordLength = 0;
  TResumeAcquisition Resume;
  TLogRecordSettings LogRecord;
  // Per channel [1..4], the places the record holds no measured value at
  // (non-zero); empty: every place was measured.
  std::array<std::vector<uint8_t>, 5> NotMeasured{};
  // Per reference read [1..4], the same.
  std::array<std::vector<uint8_t>, 5> RefNotMeasured{};
  // The buffers [1..4] the opening cleared for the set's samples: what they
  // held is gone, and its marks with it, whether the set filled them or not.
  std::array<bool, 5> ChannelCleared{}, ReferenceCleared{};
};

// vrUnrecognised: no column heads found; nothing was read or changed.
enum TVoltReadResult : uint8_t { vrRead, vrMissing, vrAssumedTime, vrUnrecognised };
// A log read back: the outcome, the lines read and the lines the log holds
// (more when it is longer than a record).
struct TVoltReadOutcome {
  TVoltReadResult Result = vrMissing;
  int32_t LinesRead = 0;
  int64_t LinesInLog = 0;
  // The range and DC level of channels 1, 2 ([1], [2]) the samples were made on.
  std::array<Extended, 3> Sensitivity{}, DCLevel{};
  // The places of channels 1, 2 ([1], [2]) the log did not measure.
  std::array<std::vector<uint8_t>, 3> NotMeasured{};
  // The places of references 1, 2 ([1], [2]) the log did not measure.
  std::array<std::vector<uint8_t>, 3> RefNotMeasured{};
};

class IDataFileHost {
 public:
  virtual ~IDataFileHost() = default;
  virtual void ShowMessage(const std::string &) {}
  virtual void ShowError(const std::string &) {}
  virtual void ProcessMessages() {}
  // The information window, shown without waiting over the window of the kind.
  virtual void InfoShow(int /*kind*/, const std::string & /*firstLine*/) {}
  virtual void InfoAddLine(const std::string &) {}
  virtual void InfoProgress(int /*percent*/) {}
  virtual void InfoHide() {}
  // Driver.
  virtual void SetResolution(int /*bits*/) {}
  virtual void SetSampleExtremes(int /*channel*/, uint16_t /*max*/, uint16_t /*min*/) {}
  // The voltmeter's data-file reader.
  virtual TVoltReadOutcome ReadVoltDataFile(const std::string & /*datName*/) { return {}; }
  // Windows: the cursor values of the three trace windows into the live settings.
  virtual void StoreCursorValues() {}
  virtual void SetWindowCaptionFromFile(int /*kind*/, const std::string & /*lowerName*/) {}
  // A set of the window kind was written whole: its record is in a file.
  virtual void DataSetWritten(int /*kind*/) {}
  // After an opening attempt that reached the settings: reference buttons,
  // the windows' copies of the reference flags, the stores, the refresh.
  virtual void DataSetOpened(int /*kind*/, const TOpenedDataSet &) {}
  // After a settings file was loaded: the comment labels of the three trace
  // displays are removed; then the stores take the loaded horizontal values
  // and the visible trace windows are brought up to date.
  virtual void ClearAllMemos() {}
  virtual void SettingsFileLoading() {}
  virtual void SettingsFileLoaded(const struct TDataSetDescription &) {}
};
