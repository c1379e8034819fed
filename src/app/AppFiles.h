// The main window's side of the data and settings files: the three settings
// objects seen through the file code's adapter, the texts of the loaded
// language, the section owners the windows register, and the contexts the
// file routines are called with. Also what the menus and the windows call to
// save, open and load files.
#pragma once

#include <array>
#include <span>
#include <string>

#include "app/InstrumentWindows.h"
#include "files/DataFileOpener.h"
#include "files/DataFileWriter.h"
#include "files/DiskSpace.h"
#include "files/FileTexts.h"
#include "files/ParameterFile.h"
#include "files/SettingsAdapter.h"
#include "files/SettingsFiles.h"
#include "menus/MenuHost.h"

class TMainWindow;
class TAppFileHost;

class TAppFiles : public IDataFiles, public IMenuFiles {
 public:
  TAppFiles(TMainWindow &main, TAppFileHost &host);

  TSettingsFileAdapter Setting, MeasurementSetting, ReferenceSetting;
  // Windows that keep sections in settings files fill their slot here.
  TSettingsFileOwners Owners;
  // Free space of the targets; replaceable so that a full disk can be shown.
  const IDiskSpaceQuery *DiskSpace = &DefaultDiskSpaceQuery();
  // Kept between calls of the outside-file opener.
  TParameterFileState ParameterState;

  // The texts of the loaded language (code-page bytes); after each load.
  void RefreshTexts();
  const TFileTexts &Texts() const { return texts_; }

  TInstrumentInfo Instrument() const;
  TSettingsFileContext SettingsContext();
  TDataFileOpenContext OpenContext();
  TDataFileWriteContext WriteContext();
  TParameterFileContext ParameterContext();

  // The data file set of the kind (1 scope, 3 recorder, 4 spectrum) from
  // the driver's buffers and the measurement snapshot; reports nothing.
  TWriteResult WriteDataSet(int kind, const std::string &name);

  // ---- IDataFiles
  bool LoadSettingsFile(const std::string &name) override;
  void OpenParameterFile(const std::string &text) override;
  TFileProblem ParameterFileProblem(const std::string &name) override;
  bool EndsProgram(const std::string &name) override;
  bool ClosesRecorder(const std::string &name) override;
  uint8_t WindowsClosedBy(const std::string &name) override;
  void ReadDataFile(int kind, const std::string &name, TMeasureMode channels, TReferenceMode references) override;
  bool WriteDataFile(int kind, const std::string &name) override;
  TSettingsFileOwners *SectionOwners() override { return &Owners; }

  // ---- IMenuFiles
  void SaveDataFile(int kind) override;
  void OpenDataFile(int kind, TMeasureMode channels, TReferenceMode references) override;
  bool SaveSettingsFile(const std::string &fileName) override;
  void SaveDeviceImage(int kind) override;

 private:
  void TakeParameterState();
  TMainWindow &main_;
  TAppFileHost &host_;
  TFileTexts texts_;
};
