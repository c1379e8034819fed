// What the hard copy reads of the transient recorder window.
#include "controls/ReadoutBar.h"
#include "recorder/Trans.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"

TCompleteDisplay *TTrans::HardcopyDisplay() { return Display; }

// The page names the recording it shows; the readout bar, the next one.
std::string TTrans::HardcopyReadout(int field) {
  if (field <= 1) return RecordReadout(field, Shown()).toStdString();
  return Readout ? Readout->GetReadoutText(field).toStdString() : std::string();
}

int TTrans::HardcopyCursorChannel() {
  return valuesLink_ && valuesLink_->Window() ? valuesLink_->Window()->ActiveChannel : 1;
}
