#include "scope/ScopeHostBridge.h"

#include <QAction>
#include <algorithm>
#include <QLabel>
#include <QMenu>

#include "menus/MenuSet.h"
#include "scope/ScopeAutoSetup.h"
#include "scope/ScopeMenus.h"

#include "app/AppHint.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/NumberInputDlg.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "scope/Scope.h"
#include "scope/ScopeKeyboard.h"
#include "shared/Global.h"

// Only the reference is stored and nothing is read through it yet, so the scope's parts need not
// exist at this point; the scope must outlive the bridge.
TScopeHostBridge::TScopeHostBridge(TScope &scope) : s_(scope) {}

int TScopeHostBridge::nChannels() const { return s_.main_->Hardware->nChannels; }
int TScopeHostBridge::NumberOfChannels() const {
  // The global wins once it is non-zero; while it is still 0 the driver's own count stands in. The
  // leading :: is needed, as the plain name would mean this method.
  return ::NumberOfChannels ? ::NumberOfChannels : s_.main_->Hardware->nChannels;
}
int32_t TScopeHostBridge::lMaxRecordLength() const { return s_.main_->Hardware->lMaxRecordLength; }
uint16_t TScopeHostBridge::nProductVariant() const { return s_.main_->Hardware->nProductVariant; }
bool TScopeHostBridge::bHasDoubleRate() const { return s_.main_->Hardware->bHasDoubleRate; }
Extended TScopeHostBridge::rMaxSampleFreq() const { return s_.main_->Hardware->rMaxSampleFreq; }
bool TScopeHostBridge::bInstrumentPresent() const { return s_.main_->Hardware->bInstrumentPresent; }

uint16_t *TScopeHostBridge::Samples(int ch) {
  if (ch >= 1 && ch <= 4 && s_.main_->Hardware->pSamples[ch]) return s_.main_->Hardware->pSamples[ch];
  // Filled on first need with 132001 codes of 0x8000, so a caller can index up to
  // kSampleBufferLast without a null test. The channels lacking a buffer share this one, and it is
  // not refilled: whatever is written through the pointer stays for the next caller.
  if (idle_.empty()) idle_.assign(kSampleBufferLast + 1, 0x8000);
  return idle_.data();
}
uint16_t TScopeHostBridge::MaxSampleCode(int ch) const {
  // The fallback equals the idle buffer's code, and the minimum and mean use it too, so a channel
  // number out of range reads as a flat signal.
  return ch >= 1 && ch <= 4 ? s_.main_->Hardware->MaxSampleCodes[ch] : 0x8000;
}
uint16_t TScopeHostBridge::MinSampleCode(int ch) const {
  return ch >= 1 && ch <= 4 ? s_.main_->Hardware->MinSampleCodes[ch] : 0x8000;
}
int32_t TScopeHostBridge::MeanSampleCode(int ch) const {
  return ch >= 1 && ch <= 4 ? s_.main_->Hardware->MeanSampleCodes[ch] : 0x8000;
}
int TScopeHostBridge::PendingRangeStep(int ch) const {
  const TKV520 &hw = *s_.main_->Hardware;
  // A stored step counts only while auto ranging is on for the channel; otherwise the answer is 0
  // whatever RangeStep holds. The range test must stay first, as it guards both lookups.
  return ch >= 1 && ch <= 2 && hw.AutoRanging[ch] ? hw.RangeStep[ch] : 0;
}
void TScopeHostBridge::ForceTrigger() { s_.main_->Hardware->ForceTrigger(); }
void TScopeHostBridge::StartMeasurements() { s_.main_->Hardware->StartMeasurements(); }
void TScopeHostBridge::StopMeasurements() { s_.main_->Hardware->StopMeasurements(); }

const uint16_t *TScopeHostBridge::RefData(int r) {
  return r >= 1 && r <= 4 ? s_.main_->RefData[r] : nullptr;
}

TRecordFrame TScopeHostBridge::RefFrame(int r) { return r >= 1 && r <= 4 ? s_.main_->RefFrames[r] : TRecordFrame{}; }

std::span<const uint8_t> TScopeHostBridge::RefNotMeasured(int r) const {
  if (r < 1 || r > 4) return {};
  // This is a view of the main window's own data, not a copy, so it must not be kept across a
  // change of the reference.
  return s_.main_->RefNotMeasured[size_t(r)];
}
TInterpolationType TScopeHostBridge::itScopeInterpolation() const {
  return s_.main_->asApplicationSetting->itScopeInterpolation();
}
std::string TScopeHostBridge::AppText(size_t offset) const { return s_.main_->AppText(offset); }
int32_t TScopeHostBridge::FirstReadSample(int ch) const {
  return ch >= 1 && ch <= 4 ? s_.main_->Hardware->FirstRead[ch] : 0;
}
std::span<const uint8_t> TScopeHostBridge::NotMeasured(int ch) const {
  if (ch < 1 || ch > 4) return {};
  return s_.main_->Hardware->NotMeasured[ch];
}
TRecordShape TScopeHostBridge::RecordShape(int ch) const {
  const TKV520 &hw = *s_.main_->Hardware;
  if (ch < 1 || ch > 4 || !hw.pSamples[ch]) return {};
  // The record's own length, whatever the settings ask for next.
  const int32_t last = std::min<int32_t>(s_.main_->MeasurementSetting->lRecordLength(), kSampleBufferLast);
  // The end index is capped at 132000, so a record length of 200000 cannot lead past the buffer.
  // SignalPeriod and SignalShapeless each come through here and measure again, so asking for both
  // costs two passes.
  return MeasureRecordShape(hw.pSamples[ch], hw.FirstRead[ch], last);
}
Extended TScopeHostBridge::SignalPeriod(int ch) {
  const Extended samples = RecordShape(ch).period;
  const Extended f = s_.main_->MeasurementSetting->rSampleFrequency();
  // Turns samples into seconds: 500 samples at 1000000 per second give 0.0005. Testing both values
  // first avoids a division by zero and makes "no period" come out as 0.
  return samples > 0 && f > 0 ? samples / f : 0;
}
bool TScopeHostBridge::SignalShapeless(int ch) { return RecordShape(ch).shapeless; }
void TScopeHostBridge::ShowAutoSetupHint(TAutoSetupHint hint) {
  // All three texts are built on every call, whatever the hint, because ahNone recognises an
  // earlier message by comparing it with them.
  const QString tooFast = " " + LangText::OwnQ(&TOwnStrings::SignalTooFast);
  const QString notFound = " " + GetLongHint(LangText::AppQ(26041));  // "No complete period found"
  const QString fewMeasured = " " + LangText::OwnQ(&TOwnStrings::AutoSetupFewMeasured);
  if (hint == ahTooFast) s_.HintBar->setText(tooFast);
  if (hint == ahNotFound) s_.HintBar->setText(notFound);
  if (hint == ahFewMeasured) s_.HintBar->setText(fewMeasured);
  // What an earlier setup said does not stay for this one, nor its progress.
  const QString shown = s_.HintBar->text();
  // Only words the auto setup put there are cleared; any other text in the hint bar stays.
  if (hint == ahNone && (shown == tooFast || shown == notFound || shown == fewMeasured ||
                         (!progress_.isEmpty() && shown == progress_)))
    s_.HintBar->clear();
  // Must follow the comparison above, which still needs the old text.
  progress_.clear();
}
void TScopeHostBridge::ShowAutoSetupProgress(Extended rate) {
  int32_t exponent = 0;
  const QString text = QString::fromStdString(FormatWithSIPrefix(rate, 2, exponent)) + QStringLiteral("S/s");
  // Kept exactly as shown, leading space included, since ShowAutoSetupHint finds it again by
  // equality.
  progress_ = " " + LangText::OwnQ(&TOwnStrings::AutoSetupTrying).arg(text);
  s_.HintBar->setText(progress_);
}
void TScopeHostBridge::SelectNextRange(int ch) { s_.main_->SelectNextRange(ch); }
void TScopeHostBridge::SelectPreviousRange(int ch) { s_.main_->SelectPreviousRange(ch); }
void TScopeHostBridge::ShowHelp(const std::string &keyword) { s_.main_->ShowHelp(keyword); }
Extended TScopeHostBridge::SampleFreqEntry(int i) const {
  return i >= 0 && i < 26 ? s_.main_->SampleFreqContents[size_t(i)].Value : 0;
}
Extended TScopeHostBridge::RecordLengthEntry(int i) const {
  return i >= 0 && i < 16 ? s_.main_->RecordLengthContents[size_t(i)].Value : 0;
}
int TScopeHostBridge::RecordLengthItemCount() const {
  // The listed lengths and the "User defined" item after them.
  int n = 0;
  while (n < 16 && s_.main_->RecordLengthContents[size_t(n)].Value != 0) ++n;
  // Three lengths followed by a 0 entry give 4; a table with all 16 filled gives 17.
  return n + 1;
}
void TScopeHostBridge::CheckSampleFreqItem(int i, bool checked) {
  if (CheckSampleFreq) CheckSampleFreq(i, checked);
}
void TScopeHostBridge::CheckRecordLengthItem(int i, bool checked) {
  if (CheckRecordLength) CheckRecordLength(i, checked);
}
void TScopeHostBridge::RefillMenuTexts() {
  // The contents are refilled before the menus, so that FillMenus does not work from the old ones.
  s_.main_->FillMenuContents();
  s_.FillMenus();
}
Extended &TScopeHostBridge::RememberedTimeOut() {
  // The caller gets a reference and may write through it: to the dialog's value if the dialog
  // exists, else to the member that starts at 1. Fetch it anew for each use, as the target changes
  // once the dialog is created.
  return NumberInputDlg ? NumberInputDlg->rUncheckedValue : rememberedFallback_;
}

bool TScopeHostBridge::FormVisible() const { return s_.isVisible(); }
IScopePlot *TScopeHostBridge::Plot() { return s_.plot_.get(); }
bool &TScopeHostBridge::RefPresent(int r) { return s_.TTraceForm::RefPresent.at(size_t(r)); }
void TScopeHostBridge::UpdateDisplay() { s_.UpdateDisplay(); }
void TScopeHostBridge::UpdateCursorValues() { s_.UpdateCursorValues(); }
void TScopeHostBridge::KeyDown(uint16_t key) { s_.FormKeyDown(key, 0); }
void TScopeHostBridge::CloseWindow() { s_.close(); }
void TScopeHostBridge::ReleaseOneShotButtons() {
  s_.OneShotButton->SetDown(false);
  // The callback is optional; while it is unset only the scope's own button is released.
  if (ReleaseSpectrumOneShot) ReleaseSpectrumOneShot();
}
void TScopeHostBridge::SetAverageReadout(const std::string &text) {
  s_.Readout->SetReadoutText(4, LangText::Decode(text));  // in the language's code page
}
void TScopeHostBridge::SetTrigSymbolLevel(int ch, Extended v) {
  if (ch >= 1 && ch <= 4) s_.Display->TrigSymbols[size_t(ch)]->SetLevel(v);
}
void TScopeHostBridge::SetTrigSymbolHysteresis(int ch, Extended v) {
  if (ch >= 1 && ch <= 4) s_.Display->TrigSymbols[size_t(ch)]->SetHysteresis(v);
}
void TScopeHostBridge::RepaintCursors() { s_.Display->Cursors->update(); }
bool TScopeHostBridge::HasComments() const { return s_.Display->MemoComponent->MemoCount() > 0; }
void TScopeHostBridge::RepaintComments() { s_.Display->MemoPaintBox->update(); }
bool TScopeHostBridge::RefButtonDown(int r) const { return s_.RefButtons.at(size_t(r))->Down(); }
void TScopeHostBridge::SetRefButtonDown(int r, bool down) { s_.RefButtons.at(size_t(r))->SetDown(down); }
void TScopeHostBridge::RefButtonClick() { s_.RefButtonClick(); }
bool TScopeHostBridge::OneShotButtonEnabled() const { return s_.OneShotButton->isEnabled(); }
void TScopeHostBridge::OneShotButtonClick() {
  // The button goes down first, so the handler finds it in the state a user's click would leave.
  s_.OneShotButton->SetDown(true);
  s_.OneShotButtonClick(s_.OneShotButton);
}
void TScopeHostBridge::PrintButtonClick() { s_.PrintButtonClick(s_.PrintButton); }
void TScopeHostBridge::HoldRunButtonClick() { s_.HoldRunButtonClick(s_.HoldRunButton); }
void TScopeHostBridge::SetAutoSetupButtonDown(bool down) { s_.AutoSetupButton->SetDown(down); }
// The chosen time-base view is stored as the tag of the full-view button, whichever view is
// active; SetTimebaseViewTag writes the same place.
int TScopeHostBridge::TimebaseViewTag() const { return TagOf(s_.TimebaseFullViewButton); }
void TScopeHostBridge::SetTimebaseViewTag(int tag) { SetTag(s_.TimebaseFullViewButton, tag); }
Extended TScopeHostBridge::ScrollBarMaxGain() const { return s_.SizableScrollBar1->MaxGain; }
TZoomResult TScopeHostBridge::ZoomResult() const {
  TZoomResult r;
  const TZoomBox *z = s_.Display->ZoomBox;
  r.ZoomHorStart = z->ZoomHorStart;
  r.ZoomHorGain = z->ZoomHorGain;
  for (int c = 1; c <= 4; ++c) {
    r.ZoomGains[c] = z->ZoomGains[size_t(c)];
    r.ZoomOffsets[c] = z->ZoomOffsets[size_t(c)];
  }
  // The result is a snapshot by value, with channels indexed 1 to 4 on both sides; a later zoom
  // does not alter it.
  return r;
}
void TScopeHostBridge::SetUndoZoomEnabled(bool enabled) {
  // Without a menu link or its model the request is dropped, not remembered.
  if (TScopeMenus *m = s_.MenuLink() ? s_.MenuLink()->Model() : nullptr) m->UndoZoomMenu[0].Enabled = enabled;
}
void TScopeHostBridge::HideZoomBox() { s_.Display->ZoomBox->hide(); }
void TScopeHostBridge::CommentsToFront() { s_.Display->MemoPaintBox->raise(); }
void TScopeHostBridge::SetZoomButtonDown(bool down) { s_.ZoomButton->SetDown(down); }
void TScopeHostBridge::RepaintAll() { s_.Display->RepaintAll(); }
