// What the hard copy reads of the scope window.
#include "app/MainWindow.h"
#include "controls/ReadoutBar.h"
#include "scope/Scope.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"

TCompleteDisplay *TScope::HardcopyDisplay() { return Display; }

const TSettings *TScope::ShownSetting() { return &main_->HeldRecordSetting(); }

std::string TScope::HardcopyReadout(int field) {
  return Readout ? Readout->GetReadoutText(field).toStdString() : std::string();
}

int TScope::HardcopyCursorChannel() {
  return valuesLink_ && valuesLink_->Window() ? valuesLink_->Window()->ActiveChannel : 1;
}
