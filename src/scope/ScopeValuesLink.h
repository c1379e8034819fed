// The scope's cursor-values window tied into the program: the window's host
// (settings, texts, the driver's record, the shared number dialog), the
// scope's cursors as the cursor routines see them, and the window as the
// main window sees it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/InstrumentWindows.h"
#include "scope/ScopeCursorReadout.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindowHost.h"

class QObject;
class TCompleteDisplay;
class TMainWindow;
class TScope;
class TSizableScrollBar;
class TVoltmeterValuesWindow;
struct TScopeCursorHooks;

// What a trace window gives its cursor-values window: its display and
// scroll bar, its cursor channel and hooks, and the window's identity.
struct TValuesWindowParts {
  TCompleteDisplay *Display = nullptr;
  TSizableScrollBar *Bar = nullptr;
  uint16_t *CursorChannel = nullptr;
  TScopeCursorHooks *Hooks = nullptr;
  TCursorBlock Block = cbScope;
  int Tag = 1;
  std::string SectionPrefix;
  std::string Title;
  std::function<void(QObject *)> ChannelChange, TrackingChange, Close;
  std::function<void(uint16_t key, uint8_t shift)> KeyDown;
  // The settings the samples shown are measured with; the live ones when not given.
  std::function<const TSettings &()> Record;
  // The trace window is on screen (see TScopeCursorLink::Showing).
  std::function<bool()> Showing;
};

class TScopeValuesLink : public IVoltmeterValuesWindow {
 public:
  // Creates the values window (Tag 1, the scope's) and binds the scope's
  // cursor hooks and the window's events.
  explicit TScopeValuesLink(TScope &scope, TMainWindow &main);
  // The same for another trace window (the recorder).
  TScopeValuesLink(TMainWindow &main, const TValuesWindowParts &parts);
  ~TScopeValuesLink() override;

  QWidget *Form() override;
  void FillCaptions() override;
  void SetSampleFrequency(Extended f) override;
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
