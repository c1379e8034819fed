/*
 * Routes menu events to the procedures that serve them. A click is dispatched by the handler id
 * stored in the item, a popup by the address of its root item, and a main-menu submenu by the
 * window it belongs to. The shared context travels along on each path, so what an opening records
 * there, such as the channel, is ready when a click handler reads it. Openings must therefore run
 * before the clicks that depend on them. Events of windows served elsewhere leave through the
 * context's two callbacks.
 */
#include "menus/MenuContext.h"
#include "menus/MenuSpectrum.h"

#include "menus/MenuChannel.h"
#include "menus/MenuChecks.h"
#include "menus/MenuCursorMath.h"
#include "menus/MenuFileMeasure.h"
#include "menus/MenuHorizontal.h"
#include "menus/MenuSettingsHelp.h"
#include "menus/MenuSmall.h"
#include "menus/MenuTrigger.h"
#include "texts/TextRecords.h"

// The string table is asked for at each call and the text copied into a new string, so a caller
// may keep or change the result.
std::string TMenuContext::MText(std::size_t offset) const { return std::string(MenuText(Main.MenuStrings(), offset)); }
std::string TMenuContext::AText(std::size_t offset) const { return std::string(AppText(Main.AppStrings(), offset)); }

// Joins first and cuts afterwards, so the end of b is lost before any of a: "Channel" and " 12"
// with capacity 9 give "Channel 1". Capacity counts chars, and 0 gives an empty string.
std::string JoinCut(std::string_view a, std::string_view b, std::size_t capacity) {
  std::string s(a);
  s += b;
  if (s.size() > capacity) s.resize(capacity);
  return s;
}

void MenuClick(TMenuContext &ctx, TMenuItem &item) {
  switch (item.OnClick) {
    // These ids need their own cases: without them they would reach default and be passed to
    // ForeignClick.
    case hNone:
    case hMainMenuItemClick:
    case hEnvelopeMenuItemClick:
    case hFileExportClick:
      break;  // these do nothing
    case hFileMenuItemClick: HandleFileMenu(ctx, item); break;
    case hFileTypeMenuItemClick: HandleFileTypeMenu(ctx, item); break;
    case hFileReadModeMenuItemClick: HandleFileReadModeMenu(ctx, item); break;
    case hMeasureMenuItemClick: HandleMeasureMenu(ctx, item); break;
    case hEnvelopeModeMenuItemClick: HandleEnvelopeModeMenu(ctx, item); break;
    case hEnvelopeNumberMenuItemClick: HandleEnvelopeNumberMenu(ctx, item); break;
    case hChannelAdjustMenuItemClick: HandleChannelAdjustMenu(ctx, item); break;
    case hSensitivityMenuClick: HandleSensitivityMenu(ctx, item); break;
    case hCouplingMenuClick: HandleCouplingMenu(ctx, item); break;
    case hInvertMenuClick: HandleInvertMenu(ctx, item); break;
    case hUnitsMenuClick: HandleUnitsMenu(ctx, item); break;
    case hMouseSensMenuItemClick: HandleMouseSensMenu(ctx, item); break;
    case hVertViewMenuItemClick: HandleVertViewMenu(ctx, item); break;
    case hHorViewMenuItemClick: HandleScopeHorViewMenu(ctx, item); break;
    case hHorizontalMenuClick: HandleHorizontalMenu(ctx, item); break;
    case hHorMouseSensMenuItemClick: HandleHorMouseSensMenu(ctx, item); break;
    case hSamplFreqMenuItemClick: HandleSampleFreqMenu(ctx, item); break;
    case hRecLenMenuItemClick: HandleRecordLengthMenu(ctx, item); break;
    case hPreTrigMenuItemClick: HandlePreTriggerMenu(ctx, item); break;
    case hTrigMenuItemClick: HandleTriggerMenu(ctx, item); break;
    case hTrigSourceMenuItemClick: HandleTriggerSourceMenu(ctx, item); break;
    case hTrigModeMenuItemClick: HandleTriggerModeMenu(ctx, item); break;
    case hCursorMenuItemClick: HandleCursorMenu(ctx, item); break;
    case hMathMenuItemClick: HandleMathMenu(ctx, item); break;
    case hReferenceMenuItemClick: HandleReferenceMenu(ctx, item); break;
    case hAverageMenuClick: HandleScopeAverageMenu(ctx, item); break;
    case hSettingsMenuItemClick: HandleSettingsMenu(ctx, item); break;
    case hHelpMenuItemClick: HandleHelpMenu(ctx, item); break;
    // The one handler called without the item, since the command is the same whichever item sent
    // it.
    case hRemoveAllMemosClick: RemoveAllComments(ctx); break;
    case hTransRecLenMenuItemClick: HandleTransRecordLengthMenu(ctx, item); break;
    case hTransHorAxisTypeMenuClick: HandleTransTimeAxisMenu(ctx, item); break;
    case hTransScrollMenuItemClick: HandleTransScrollMenu(ctx, item); break;
    case hSpectrumAverageMenuClick: HandleSpectrumAverageMenu(ctx, item); break;
    case hSpectrumAxisTypeMenuClick: HandleSpectrumAxisTypeMenu(ctx, item); break;
    case hSpectrumLogRangeMenuClick: HandleSpectrumLogRangeMenu(ctx, item); break;
    case hSpectrumInterpolationMenuClick: HandleSpectrumInterpolationMenu(ctx, item); break;
    case hSpectrumHorAxisTypeMenuClick: HandleSpectrumHorAxisTypeMenu(ctx, item); break;
    case hSpectrumTHDPresentMenuItemClick: HandleTHDPresentMenu(ctx, item); break;
    default:
      // An id without a case goes to the callback. The test matters because calling an empty
      // std::function throws; with no callback set the click is dropped.
      if (ctx.ForeignClick) ctx.ForeignClick(item.OnClick, item);
      break;
  }
}

// Compares addresses, so popup must be the root object inside ctx.Menus itself; a copy or one of
// its submenus matches no branch.
void MenuPopup(TMenuContext &ctx, TMenuItem &popup) {
  TMenuSet &m = ctx.Menus;
  if (&popup == &m.Scope.FileMenu) ScopeFileMenuPopup(ctx);
  else if (&popup == &m.Scope.EnvelopeMenu) ScopeEnvelopeMenuPopup(ctx);
  else if (&popup == &m.Scope.ChannelAdjustMenu) PrepareChannelAdjustMenu(ctx);
  else if (&popup == &m.Scope.HorViewMenu) ScopeHorViewMenuPopup(ctx);
  else if (&popup == &m.Scope.HorizontalMenu) ScopeHorizontalMenuPopup(ctx);
  else if (&popup == &m.Scope.TriggerMenu) ScopeTriggerMenuPopup(ctx);
  else if (&popup == &m.Scope.CursorsMenu) PrepareCursorsMenu(ctx);
  else if (&popup == &m.Scope.MathMenu) PrepareMathMenu(ctx);
  else if (&popup == &m.Scope.VertViewMenu) ScopeVertViewMenuPopup(ctx);
  else if (&popup == &m.Scope.UndoZoomMenu) PrepareUndoZoomMenu(ctx);
  else if (&popup == &m.Scope.RemoveMemosMenu) PrepareRemoveCommentsMenu(ctx);
  else if (&popup == &m.Trans.HorizontalMenu) TransHorizontalMenuPopup(ctx);
  else if (&popup == &m.Spectrum.HorizontalMenu) SpectrumHorizontalMenuPopup(ctx);
  // Runs after the preparation above, so the popup's own code finds the marks already set and has
  // the last word. Popups that match no branch get here too.
  if (popup.OnPopup) popup.OnPopup();
}

void MainMenuInitPopup(TMenuContext &ctx, TMenuWindow window, TMenuItem &item) {
  switch (window) {
    case mwScope: InitScopeMenuPopup(ctx, item); break;
    case mwTrans: InitTransMenuPopup(ctx, item); break;
    case mwSpectrum: InitSpectrumMenuPopup(ctx, item); break;
    // Other windows have no preparation here but still reach the callback below.
    default: break;
  }
  // The scope's opening ends with the switch. For the recorder and the spectrum analyser the
  // callback adds to the part done above: mwTrans runs InitTransMenuPopup first, then
  // ForeignInitPopup.
  if (window != mwScope && ctx.ForeignInitPopup) ctx.ForeignInitPopup(window, item);
}
