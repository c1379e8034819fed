/*
 * Gives the menu code its view of the program: settings, texts, tables and state are read from the
 * main window, and commands are forwarded to it or to the hardware object. The menus work through
 * one context, built on first use from this object, the files, the dialogs and the attached scope.
 * A scope therefore has to be attached before the context is asked for or the menus are built. The
 * capabilities are a copy of the hardware's properties, taken afresh at each build of the menus.
 */
#include "app/AppMenuHost.h"

#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "app/AppFiles.h"
#include "app/AppMenuDialogs.h"
#include "app/MainWindow.h"
#include "menus/MenuBuild.h"
#include "shared/AppSet.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"

TAppMenuHost::TAppMenuHost(TMainWindow &main, TAppFiles &files, TAppMenuDialogs &dialogs)
    : main_(main), files_(files), dialogs_(dialogs) {}

TAppMenuHost::~TAppMenuHost() = default;

// Builds the context on the first call and returns the same one afterwards. AttachScope must have
// run before, since scope_ is dereferenced here.
TMenuContext &TAppMenuHost::Context() {
  if (!ctx_) ctx_.emplace(menus_, *this, *this, files_, dialogs_, *scope_);
  return *ctx_;
}

void TAppMenuHost::AttachScope(IMenuScope &scope) {
  scope_ = &scope;
  if (!ctx_) return;
  // Rebuilt at the same address: whoever holds the context keeps it.
  TMenuContext &old = *ctx_;
  // The constructor does not take these fields, and emplace destroys the old context before making
  // the new one, so they are saved first and put back after. Any other field that has to survive a
  // change of scope must be carried over here too.
  IMenuTrans *trans = old.Trans;
  IMenuSpectrum *spectrum = old.Spectrum;
  const int channel = old.MenuChannel;
  const TLanguage language = old.TrigDlgCaptionLanguage;
  auto foreignClick = std::move(old.ForeignClick);
  auto foreignPopup = std::move(old.ForeignInitPopup);
  ctx_.emplace(menus_, *this, *this, files_, dialogs_, *scope_);
  ctx_->Trans = trans;
  ctx_->Spectrum = spectrum;
  ctx_->MenuChannel = channel;
  ctx_->TrigDlgCaptionLanguage = language;
  ctx_->ForeignClick = std::move(foreignClick);
  ctx_->ForeignInitPopup = std::move(foreignPopup);
}

void TAppMenuHost::FillCapabilities() {
  const TKV520 &hw = *main_.Hardware;
  TMenuCapabilities &c = Caps;
  c.nChannels = hw.nChannels;
  c.nRanges = hw.nRanges;
  c.bHasDCLevel = hw.bHasDCLevel;
  c.bHasAndOrTrigger = hw.bHasAndOrTrigger;
  c.bHasXorTrigger = hw.bHasXorTrigger;
  c.bHasWindowTrigger = hw.bHasWindowTrigger;
  c.bHasPxiExtTrigger = hw.bHasPxiExtTrigger;
  c.bHasGeneratorTrigger = hw.bHasGenTriggerSources;
  c.bHasTVFrameTrigger = hw.bHasTvFrameTrigger;
  c.bHasTVLineTrigger = hw.bHasTvLineTrigger;
  // One model's external input is not a trigger input.
  c.bHasDigitalExtTrigger = hw.bHasExternalTrigger && hw.sInstrumentName != "Model 3907";
  c.bHasAnalogExtTrigger = hw.bHasAnalogExternalTrigger;
  c.rMaxSampleFreq = hw.rMaxSampleFreq;
  c.bHasDoubleRate = hw.bHasDoubleRate;
  c.lMaxRecordLength = hw.lMaxRecordLength;
}

// The capabilities come first so that the menus are built from the hardware's present properties.
void TAppMenuHost::BuildAndCaptionAll() {
  FillCapabilities();
  BuildAndCaptionAllMenus(Context());
}

// ---- the main window

TSettings &TAppMenuHost::Setting() { return *main_.Setting; }
TSettings &TAppMenuHost::MeasurementSetting() { return *main_.MeasurementSetting; }
TSettings &TAppMenuHost::ReferenceSetting() { return *main_.ReferenceSetting; }
const TRecordFrames &TAppMenuHost::ReferenceFrames() { return main_.RefFrames; }
TApplicationSettings &TAppMenuHost::AppSetting() { return *main_.asApplicationSetting; }
// The main window's strings are read in place as a TAppStrings, without a copy or a check, so
// their memory layout must match that struct exactly. MenuStrings does the same with its own
// struct.
const TAppStrings &TAppMenuHost::AppStrings() { return *reinterpret_cast<const TAppStrings *>(main_.AppStrings); }
const TMenuStrings &TAppMenuHost::MenuStrings() {
  return *reinterpret_cast<const TMenuStrings *>(main_.MenuStrings);
}

TMenuTableRefs TAppMenuHost::Tables() {
  TMainWindow &m = main_;
  // Matched by position, so the order here must follow that of TMenuTableRefs.
  return {m.SampleFreqContents, m.RecordLengthContents,  m.TransRecordLengthContents,
          m.SpectrumLengthContents, m.SensitivityContents, m.PreTrigContents,
          m.MouseSensContents,  m.UnitsContents,         m.EnvelopeNumberContents};
}

void TAppMenuHost::FillMenuContents() { main_.FillMenuContents(); }
bool TAppMenuHost::RefFromFile() { return main_.RefsFromDataFile; }
std::string TAppMenuHost::ReferenceFileName() { return main_.ReferenceFileName; }
bool TAppMenuHost::DataFileLoaded() { return main_.DataFileLoaded; }
std::string TAppMenuHost::LoadedDataFileName() { return main_.LoadedDataFileName; }
bool TAppMenuHost::MeasurementReceived() { return main_.MeasurementReceived; }

// References are numbered from 1 to 4 and index the arrays directly; other numbers are ignored.
// The main window and the three trace windows hold separate flags, which are set together here to
// keep them equal.
void TAppMenuHost::SetRefPresent(int r, bool present) {
  if (r < 1 || r > 4) return;
  main_.RefPresent[size_t(r)] = present;
  for (TTraceForm *w : std::initializer_list<TTraceForm *>{main_.ScopeWindow, main_.TransWindow, main_.SpectrumWindow})
    if (w) w->RefPresent[size_t(r)] = present;
}

void TAppMenuHost::SetScopeAverageIndex(int index) { main_.ScopeAverageIndex = index; }
void TAppMenuHost::SetSpectrumAverageIndex(int index) { main_.SpectrumAverageIndex = index; }
bool TAppMenuHost::TransButtonDown() { return main_.TransButton->isChecked(); }
// The kind is narrowed to one byte, so it must lie in 0..255; 256 would arrive as 0.
void TAppMenuHost::PrintHardcopy(int kind) { main_.PrintHardcopy(static_cast<uint8_t>(kind)); }
void TAppMenuHost::StoreReferences(int kind) { main_.StoreReferences(static_cast<uint8_t>(kind)); }

void TAppMenuHost::ShowMainWindow() {
  // showNormal also brings back a minimised window, and takes a maximised one to its normal size.
  main_.showNormal();
  main_.raise();
}

bool TAppMenuHost::MainStaysOnTop() { return main_.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TAppMenuHost::SetMainStaysOnTop(bool onTop) {
  // Setting the same state again would hide and reshow the window for nothing.
  if (MainStaysOnTop() == onTop) return;
  // Changing the flag hides a shown window.
  const bool visible = main_.isVisible();
  main_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (visible) main_.show();
}

// Overwrites the samples from..to, both ends included, of one reference. A number outside 1..4 or
// a reference without a buffer is ignored.
void TAppMenuHost::FillReferenceTail(int r, int32_t from, int32_t to) {
  if (r < 1 || r > 4 || !main_.RefData[size_t(r)]) return;
  // The range is clipped to the buffer: from -5 starts at 0, and a to beyond the end stops at the
  // last sample. If from is then above to, as with 100 and 99, nothing is written.
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, int32_t(SampleBufferLength) - 1);
  for (int32_t i = from; i <= to; ++i) main_.RefData[size_t(r)][i] = 0x7FFF;
}

void TAppMenuHost::ShowHelpTopic(const std::string &keyword) { main_.ShowHelp(keyword); }

// ---- the driver

void TAppMenuHost::StopMeasurements() { main_.Hardware->StopMeasurements(); }
void TAppMenuHost::StartMeasurements() { main_.Hardware->StartMeasurements(); }
bool TAppMenuHost::MeasurementsRunning() {
  // Running is judged by the poll timer; a timer that does not exist counts as stopped.
  return main_.Hardware->PollTimer && main_.Hardware->PollTimer->isActive();
}
Extended TAppMenuHost::GetMaxDCLevel(int ch) { return main_.Hardware->GetMaxDCLevel(ch); }

void TAppMenuHost::FillSampleTail(int ch, int32_t from, int32_t to) {
  TKV520 &hw = *main_.Hardware;
  // The channel must exist on this instrument as well as lie in 1..4: with two channels, 3 is
  // refused before its buffer is looked at.
  if (ch < 1 || ch > 4 || ch > hw.nChannels || !hw.pSamples[size_t(ch)]) return;
  from = std::max<int32_t>(from, 0);
  // The last index is the buffer length less one because the loop includes to.
  to = std::min<int32_t>(to, KV520BufferLength - 1);
  for (int32_t i = from; i <= to; ++i) hw.pSamples[size_t(ch)][i] = 0x7FFF;
}
