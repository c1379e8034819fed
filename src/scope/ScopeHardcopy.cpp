// What the hard copy reads of the scope window.
#include "app/MainWindow.h"
#include "controls/ReadoutBar.h"
#include "scope/Scope.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"

TCompleteDisplay *TScope::HardcopyDisplay() { return Display; }

const TSettings *TScope::ShownSetting() { return &main_->HeldRecordSetting(); }

// The page names the record it shows; the readout bar, the next one.
std::string TScope::HardcopyReadout(int field) {
  if (field <= 1) return RecordReadout(field, *ShownSetting()).toStdString();
  return Readout ? Readout->GetReadoutText(field).toStdString() : std::string();
}

int TScope::HardcopyCursorChannel() {
  return valuesLink_ && valuesLink_->Window() ? valuesLink_->Window()->ActiveChannel : 1;
}
