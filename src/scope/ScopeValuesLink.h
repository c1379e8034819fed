// The scope's cursor-values window tied into the program: the window's host
// (settings, texts, the driver's record, the shared number dialog), the
// scope's cursors as the cursor routines see them, and the window as the
// main window sees it.
#pragma once

#include <memory>

#include "app/InstrumentWindows.h"
#include "scope/ScopeCursorReadout.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindowHost.h"

class TMainWindow;
class TScope;
class TVoltmeterValuesWindow;

class TScopeValuesLink : public IVoltmeterValuesWindow {
 public:
  // Creates the values window (Tag 1, the scope's) and binds the scope's
  // cursor hooks and the window's events.
  explicit TScopeValuesLink(TScope &scope, TMainWindow &main);
  ~TScopeValuesLink() override;

  QWidget *Form() override;
  void FillCaptions() override;
  void SetSampleFrequency(Extended f) override;
  void SetUnitsGain(int c, Extended g) override;
  TVoltmeterValuesWindow *Window() const { return window_.get(); }
  const TScopeCursorLink &Link() const { return link_; }

 private:
  class THost;
  class TTexts;
  class TCursors;
  std::unique_ptr<TTexts> texts_;
  std::unique_ptr<THost> host_;
  std::unique_ptr<TCursors> cursors_;
  std::unique_ptr<TVoltmeterValuesWindow> window_;
  TScopeCursorLink link_;
};
