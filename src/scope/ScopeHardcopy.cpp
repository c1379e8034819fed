// What the hard copy reads of the scope window.
#include "controls/ReadoutBar.h"
#include "scope/Scope.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"

TCompleteDisplay *TScope::HardcopyDisplay() { return Display; }

std::string TScope::HardcopyReadout(int field) {
  return Readout ? Readout->GetReadoutText(field).toStdString() : std::string();
}

int TScope::HardcopyCursorChannel() {
  return valuesLink_ && valuesLink_->Window() ? valuesLink_->Window()->ActiveChannel : 1;
}
