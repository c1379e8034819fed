// Instrument settings files (SET): the settings of all instruments in one
// INI file, each owner writing its own sections.
#pragma once

#include <string>

#include "files/DataFileHost.h"
#include "files/FileSettings.h"
#include "files/FileTexts.h"

struct TSettingsFileContext {
  IFileSettings *Setting = nullptr;  // the live settings
  TSettingsFileOwners Owners;
  TInstrumentInfo Instrument;
  const TFileTexts *Texts = &DefaultFileTexts();
  IDataFileHost *Host = nullptr;
};

// Channel sections read for the instrument: 1, 15 or 3 channels.
int SettingsSectionMask(int nChannels);

// Writes under the name with the extension "SET", completely or not at all;
// a read-only file or a failure is reported through the host. True on success.
bool SaveSettingsFile(const std::string &fileName, const TSettingsFileContext &ctx);

// Loads the file as named. A file that does not exist is reported and
// changes nothing (False).
bool LoadSettingsFile(const std::string &fileName, const TSettingsFileContext &ctx);
