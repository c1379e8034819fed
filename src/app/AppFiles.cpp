/*
 * Gathers what the file routines need from the main window's live state and passes their results
 * back to it. Each context is put together for a single call, with pointers to this object's
 * adapters and texts, to the host and to the driver's buffers, so it must not outlive them or be
 * kept for later. RefreshTexts fills the texts the contexts point to, and has to follow each
 * language load. The opener's state is copied from the main window before use, and copied back
 * only after a file has been opened.
 */
#include "app/AppFiles.h"

#include <algorithm>

#include "app/AppFileHost.h"
#include "app/FileChooser.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "files/FileTextsFromRecords.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"

TAppFiles::TAppFiles(TMainWindow &main, TAppFileHost &host)
    : Setting(*main.Setting),
      MeasurementSetting(*main.MeasurementSetting),
      ReferenceSetting(*main.ReferenceSetting),
      main_(main),
      host_(host) {
  // A chooser already installed stays in place. The one set here captures this object, which must
  // therefore live as long as the main window may call it.
  if (!main_.ChooseFile)
    main_.ChooseFile = [this](const QString &title, const std::string &dir, const QString &filter,
                              const QString &defaultExt, bool save) {
      return ChooseFileName(&main_, title, dir, filter, defaultExt, save);
    };
}

void TAppFiles::RefreshTexts() {
  // The loaded string blocks are read in place as records, so the record layouts must match the
  // loaded bytes exactly.
  texts_ = FileTextsFromRecords(*reinterpret_cast<const TAppStrings *>(main_.AppStrings),
                                *reinterpret_cast<const TMenuStrings *>(main_.MenuStrings), FormatSettings(),
                                main_.OwnStrings);
  // Boxes and dialogs join these to file names: both in UTF-8.
  ConvertShownTexts(texts_, [](std::string_view bytes) { return LangText::Decode(bytes).toStdString(); });
}

// Values are copied at the moment of the call; a later change of the hardware does not reach a
// structure already handed out.
TInstrumentInfo TAppFiles::Instrument() const {
  const TKV520 &hw = *main_.Hardware;
  TInstrumentInfo i;
  i.nChannels = hw.nChannels;
  i.lMaxRecordLength = hw.lMaxRecordLength;
  i.bHasDCLevel = hw.bHasDCLevel;
  i.nResolutionCount = hw.nResolutionCount;
  i.nAdcResolution = hw.nAdcResolution;
  i.nProductVariant = hw.nProductVariant;
  return i;
}

TSettingsFileContext TAppFiles::SettingsContext() {
  TSettingsFileContext c;
  c.Setting = &Setting;
  c.Owners = Owners;
  c.Instrument = Instrument();
  c.Texts = &texts_;
  c.Host = &host_;
  return c;
}

TDataFileOpenContext TAppFiles::OpenContext() {
  TKV520 &hw = *main_.Hardware;
  TDataFileOpenContext c;
  c.Setting = &Setting;
  c.MeasurementSetting = &MeasurementSetting;
  c.ReferenceSetting = &ReferenceSetting;
  c.Owners = Owners;
  c.Instrument = Instrument();
  c.AppDataFileType = main_.asApplicationSetting->ftDataFileType();
  c.bReadCurrentSignals = main_.asApplicationSetting->bReadCurrentSignals();
  // The driver counts channels from 1, the context from 0: channel 4 goes into slot 3. A channel
  // the instrument lacks, or one without a buffer, leaves its slot as constructed. References
  // depend only on their own buffer, not on the channel count.
  for (int ch = 1; ch <= 4; ++ch) {
    if (ch <= hw.nChannels && hw.pSamples[ch]) c.Channels[ch - 1] = {hw.pSamples[ch], size_t(KV520BufferLength)};
    if (main_.RefData[ch]) c.References[ch - 1] = {main_.RefData[ch], SampleBufferLength};
  }
  c.Texts = &texts_;
  c.Host = &host_;
  return c;
}

TDataFileWriteContext TAppFiles::WriteContext() {
  TKV520 &hw = *main_.Hardware;
  TDataFileWriteContext c;
  c.nChannels = hw.nChannels;
  for (int ch = 1; ch <= 4; ++ch) {
    if (ch <= hw.nChannels && hw.pSamples[ch]) c.Channels[ch - 1] = {hw.pSamples[ch], size_t(KV520BufferLength)};
    if (main_.RefData[ch]) c.References[ch - 1] = {main_.RefData[ch], SampleBufferLength};
  }
  // Capped at four because the context's slots end there. With a two-channel instrument only slots
  // 0 and 1 are filled.
  for (int ch = 1; ch <= std::min<int>(hw.nChannels, 4); ++ch) {
    c.FirstMeasured[ch - 1] = hw.FirstRead[ch];
    c.NotMeasured[ch - 1] = hw.NotMeasured[ch];
  }
  for (int r = 1; r <= 4; ++r) c.RefNotMeasured[r - 1] = main_.RefNotMeasured[r];
  c.MeasurementSetting = &MeasurementSetting;
  c.ReferenceSetting = &ReferenceSetting;
  c.ReferenceFrames = &main_.RefFrames;
  c.Owners = Owners;
  c.DataFileType = main_.asApplicationSetting->ftDataFileType();
  c.Texts = &texts_;
  c.DiskSpace = DiskSpace;
  c.Host = &host_;
  return c;
}

// The settings part and the data part are both built from the present state, and all three levels
// report to the same host.
TParameterFileContext TAppFiles::ParameterContext() {
  TParameterFileContext c;
  c.Settings = SettingsContext();
  c.Data = OpenContext();
  c.Host = &host_;
  return c;
}

// A failure is found only in the returned result; WriteDataFile below is the variant that shows it
// to the user.
TWriteResult TAppFiles::WriteDataSet(int kind, const std::string &name) {
  return ::WriteDataFile(kind, name, WriteContext());
}

// The leading :: is needed: inside the class the plain name finds the member, which hides the free
// function.
bool TAppFiles::LoadSettingsFile(const std::string &name) { return ::LoadSettingsFile(name, SettingsContext()); }

bool TAppFiles::SaveSettingsFile(const std::string &fileName) {
  return ::SaveSettingsFile(fileName, SettingsContext());
}

// Must run before each use of ParameterState, or the decision rests on what an earlier call left
// there.
void TAppFiles::TakeParameterState() {
  // The opener's state lives in the main window, where the windows read it.
  ParameterState.ParameterWindow = main_.ParameterWindow;
  ParameterState.ParameterDevice = main_.ParameterDevice;
  ParameterState.LoadedDataFileName = main_.LoadedDataFileName;
  ParameterState.MeasurementReceived = main_.MeasurementReceived;
}

// Only works out the action and lets the host judge it; nothing is copied back to the main window.
bool TAppFiles::ClosesRecorder(const std::string &name) {
  TakeParameterState();
  return host_.ClosesRecorder(::ParameterFileAction(name, ParameterContext(), ParameterState));
}

// Bit number equals window kind, so bit 0 stays clear: closing the scope (1) and the recorder (3)
// gives 2 + 8 = 10.
uint8_t TAppFiles::WindowsClosedBy(const std::string &name) {
  TakeParameterState();
  const TParameterFileAction action = ::ParameterFileAction(name, ParameterContext(), ParameterState);
  uint8_t closed = 0;
  for (int kind = 1; kind <= 4; ++kind)
    if (host_.ClosesWindow(kind, action)) closed |= uint8_t(1u << kind);
  return closed;
}

void TAppFiles::OpenParameterFile(const std::string &text) {
  TakeParameterState();
  ::OpenParameterFile(text, ParameterContext(), ParameterState);
  // Copied back only after the opener returns. Code that runs during the opening and reads these
  // four fields does not see the opener's changes yet, and whatever it writes to them is replaced
  // here.
  main_.ParameterWindow = static_cast<uint8_t>(ParameterState.ParameterWindow);
  main_.ParameterDevice = ParameterState.ParameterDevice;
  main_.LoadedDataFileName = ParameterState.LoadedDataFileName;
  main_.MeasurementReceived = ParameterState.MeasurementReceived;
}

TFileProblem TAppFiles::ParameterFileProblem(const std::string &name) {
  return ::ParameterFileProblem(name, ParameterContext());
}

// Compares against the loaded texts, so RefreshTexts must have run first.
bool TAppFiles::EndsProgram(const std::string &name) { return IsQuitParameter(name, Texts()); }

void TAppFiles::ReadDataFile(int kind, const std::string &name, TMeasureMode channels, TReferenceMode references) {
  ::ReadDataFile(kind, name, channels, references, OpenContext());
}

bool TAppFiles::WriteDataFile(int kind, const std::string &name) {
  // A local copy, so that the spectrum table can be added for this one write.
  TDataFileWriteContext c = WriteContext();
  // The table is part of the spectrum's set: written with it or not at all.
  if (kind == 4 && main_.SpectrumWindow) c.SpectrumTable = main_.SpectrumWindow->SpectrumTable();
  const TWriteResult r = ::WriteDataFile(kind, name, c);
  // The message goes to the user here; callers get only success or failure and need not report it
  // again.
  if (!r.Ok) host_.ShowError(r.Message);
  return r.Ok;
}

void TAppFiles::SaveDataFile(int kind) { main_.SaveDataFile(static_cast<uint8_t>(kind)); }

void TAppFiles::OpenDataFile(int kind, TMeasureMode channels, TReferenceMode references) {
  main_.OpenDataFile(static_cast<uint8_t>(kind), channels, references);
}

// Does nothing while the main window has no hardcopy object.
void TAppFiles::SaveDeviceImage(int kind) {
  if (main_.Hardcopy) main_.Hardcopy->SaveDeviceImage(kind);
}
