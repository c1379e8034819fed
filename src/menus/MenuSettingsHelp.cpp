/*
 * Carries out clicks in the Settings and Help menus of the three trace windows. Both handlers
 * identify the sender by comparing its address with the item at a known path in each window's main
 * menu, then update the settings and the window concerned. An item sits at one place only, so at
 * most one block of a handler applies to a click. The paths must follow the order in which the
 * menus are built. The transient recorder and spectrum windows may be null and are checked before
 * use.
 */
#include "menus/MenuSettingsHelp.h"

#include "menus/MenuContext.h"
#include "menus/MenuSmall.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

namespace {

// Returns null when the path runs past the end of a menu, where TMenuItem::At would throw.
const TMenuItem *ItemAt(TMenuItem &main, std::initializer_list<int> path) {
  TMenuItem *item = &main;
  for (int i : path) {
    if (i >= item->Count()) return nullptr;
    item = &(*item)[i];
  }
  return item;
}

// The window whose Settings (or Help) item at `path` (relative to the menu
// header) the sender is; mwNone when none.
TMenuWindow WindowOf(TMenuContext &ctx, const TMenuItem &s, int scopeTop, int transTop, int spectrumTop,
                     std::initializer_list<int> rest) {
  // Puts the header's index before the rest of the path and walks it, giving null where an item is
  // absent.
  auto at = [&](TMenuItem &main, int top) {
    std::vector<int> p{top};
    p.insert(p.end(), rest.begin(), rest.end());
    const TMenuItem *item = &main;
    for (int i : p) {
      if (!item || i >= item->Count()) return static_cast<const TMenuItem *>(nullptr);
      item = &(*item)[i];
    }
    return item;
  };
  // A negative top index leaves that window out of the search.
  if (scopeTop >= 0 && &s == at(ctx.Menus.Scope.MainMenu, scopeTop)) return mwScope;
  if (transTop >= 0 && &s == at(ctx.Menus.Trans.MainMenu, transTop)) return mwTrans;
  if (spectrumTop >= 0 && &s == at(ctx.Menus.Spectrum.MainMenu, spectrumTop)) return mwSpectrum;
  return mwNone;
}

void EditComments(TMenuContext &ctx, TMenuWindow w) {
  TSettings &set = ctx.Main.Setting();
  const TCursorBlock block = w == mwScope ? cbScope : w == mwTrans ? cbTrans : cbSpectrum;
  TCommentInputRequest r;
  r.Label1 = ctx.AText(13054);
  // Lines count from 0 and comments from 1, hence l + 1.
  for (int l = 0; l < 3; ++l) r.Lines[static_cast<size_t>(l)] = set.Comments[TSettings::CommentIndex(block, l + 1)];
  r.Over = w;
  // Cancelling leaves both the settings and the file untouched.
  if (!ctx.Dialogs.CommentInput(r)) return;
  for (int l = 1; l <= 3; ++l) {
    const std::string &line = r.Lines[static_cast<size_t>(l - 1)];
    set.Comments[TSettings::CommentIndex(block, l)] = line;
    // Outside continuous mode the measurement's own settings get the new lines too.
    if (set.amAcquisitionMode() != amContinuous)
      ctx.Main.MeasurementSetting().Comments[TSettings::CommentIndex(block, l)] = line;
  }
  if (ctx.Main.DataFileLoaded())
    set.WriteComments(ReplaceExtension(ctx.Main.LoadedDataFileName(), ctx.AText(5424)), static_cast<uint8_t>(w));
}

}  // namespace

std::string ReplaceExtension(const std::string &fileName, const std::string &ext) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // A dot counts only after the last slash: "/a.b/run" with "x" gives "/a.b/run.x", and
  // "/a/run.dat" gives "/a/run.x".
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? fileName.substr(0, dot)
                               : fileName;
  return stem + "." + ext;
}

void HandleSettingsMenu(TMenuContext &ctx, TMenuItem &s) {
  TSettings &set = ctx.Main.Setting();
  TApplicationSettings &app = ctx.Main.AppSetting();
  TMenuSet &m = ctx.Menus;

  if (TMenuWindow w = WindowOf(ctx, s, 11, 11, 9, {0}); w != mwNone) EditComments(ctx, w);

  if (WindowOf(ctx, s, 11, 11, -1, {2}) != mwNone) {
    // Both windows share this setting, so a click in either toggles both check marks. The
    // oscilloscope's mark then decides the stored value, and a missing oscilloscope item stores
    // false.
    TMenuItem *scopeItem = const_cast<TMenuItem *>(ItemAt(m.Scope.MainMenu, {11, 2}));
    TMenuItem *transItem = const_cast<TMenuItem *>(ItemAt(m.Trans.MainMenu, {11, 2}));
    if (scopeItem) scopeItem->Checked = !scopeItem->Checked;
    if (transItem) transItem->Checked = !transItem->Checked;
    set.SetScopeShowRiseTime(scopeItem && scopeItem->Checked);
    ctx.Scope.SetShowRiseTime(set.bScopeShowRiseTime());
    if (ctx.Trans) ctx.Trans->SetShowRiseTime(set.bScopeShowRiseTime());
  }

  if (TMenuWindow w = WindowOf(ctx, s, 11, 11, 9, {1}); w != mwNone) {
    if (w == mwScope) ctx.Scope.CommentButtonClick();
    if (w == mwTrans && ctx.Trans) ctx.Trans->CommentButtonClick();
    if (w == mwSpectrum && ctx.Spectrum) ctx.Spectrum->CommentButtonClick();
  }

  if (WindowOf(ctx, s, -1, -1, 9, {2}) == mwSpectrum) {
    TWindowType wt = set.wtWindowtype();
    // The dialog may change wt, which is stored only when it is accepted.
    if (ctx.Dialogs.FFTWindow(wt)) {
      set.SetWindowtype(wt);
      if (ctx.Spectrum) {
        ctx.Spectrum->NewMeasurement();
        ctx.Spectrum->UpdateFromSettings();
      }
    }
  }

  for (int k = 0; k < 3; ++k) {
    const TInterpolationType it = static_cast<TInterpolationType>(itStep + k);
    // Entry k maps to the k-th interpolation type from itStep on. The button tag is 0 for itStep
    // and the type's own value otherwise.
    const int tag = it == itStep ? 0 : it;
    if (WindowOf(ctx, s, 11, -1, -1, {3, k}) == mwScope) {
      app.SetScopeInterpolation(it);
      ctx.Scope.SetInterpolationButton(it != itStep, tag);
      ctx.Scope.UpdateDisplay();
    }
    // The list is at index 4 in this window but at 3 in the oscilloscope. The choice is stored
    // even while the window doesn't exist.
    if (WindowOf(ctx, s, -1, 11, -1, {4, k}) == mwTrans) {
      app.SetTransInterpolation(it);
      if (ctx.Trans) {
        ctx.Trans->SetInterpolationButton(it != itStep, tag);
        ctx.Trans->DrawChannels();
      }
    }
  }

  if (WindowOf(ctx, s, 11, -1, -1, {4}) == mwScope) HandleSimpleInterfaceMenu(ctx, mwScope);
  if (WindowOf(ctx, s, -1, -1, 9, {5}) == mwSpectrum) HandleSimpleInterfaceMenu(ctx, mwSpectrum);
  if (WindowOf(ctx, s, -1, 11, -1, {5}) == mwTrans) HandleSimpleInterfaceMenu(ctx, mwTrans);
}

void HandleHelpMenu(TMenuContext &ctx, TMenuItem &s) {
  if (TMenuWindow w = WindowOf(ctx, s, 12, 12, 10, {0}); w != mwNone) {
    ctx.Main.ShowHelpTopic(w == mwScope ? "OscilloscopeTag" : w == mwTrans ? "TransientRecorderTag"
                                                                           : "SpectrumAnalyzerTag");
  } else if ((w = WindowOf(ctx, s, 12, 12, 10, {2})) != mwNone) {
    // Acquisition resumes afterwards only when it ran before: a user who had
    // stopped it finds it still stopped.
    const bool wasRunning = ctx.Driver.MeasurementsRunning();
    ctx.Driver.StopMeasurements();
    // Remembers the stay-on-top state, switches it off while the About dialog is open and restores
    // it afterwards.
    const bool onTop = ctx.Main.MainStaysOnTop();
    ctx.Main.SetMainStaysOnTop(false);
    ctx.Dialogs.About(w);
    if (wasRunning && !ctx.Main.TransButtonDown()) ctx.Driver.StartMeasurements();
    ctx.Main.SetMainStaysOnTop(onTop);
  }
}
