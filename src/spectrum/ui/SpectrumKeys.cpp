// The spectrum window's keyboard and its harmonics menu command.
#include <QKeyEvent>
#include <cmath>

#include "app/MainWindow.h"
#include "controls/OwnSpeedButton.h"
#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/SpectrumView.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/SpectrumMenuLink.h"

namespace {

// The channel a key acts on: none 1, Shift 2, Ctrl 3, Shift+Ctrl 4, else 1.
int ModifierChannel(bool shift, bool ctrl, bool alt) {
  // Alt is tested first and wins over the others, so Ctrl+Alt gives 1. The pair Shift+Ctrl has to
  // be tested before either key alone, or channel 4 could not be reached.
  if (alt) return 1;
  if (shift && ctrl) return 4;
  if (ctrl) return 3;
  if (shift) return 2;
  return 1;
}

}  // namespace

// Works in two passes over the key: the arrows change zoom and scroll and need spectrum lines, the
// second switch handles the commands. Both write to the shared settings, and the three calls at
// the end then bring menus, axes and window into line, even for a key that did nothing.
void TSpectrum::FormKeyDown(int key, Qt::KeyboardModifiers mods) {
  TSettings &s = *main_->Setting;
  TKV520 *hw = main_->Hardware;
  const int n = hw ? hw->nChannels : 2;
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  const bool none = !shift && !ctrl && !alt;
  const int ch = ModifierChannel(shift, ctrl, alt);
  const int32_t L = engine_->FFTLineCount;
  TMenuContext *ctx = menuLink_ ? menuLink_->Context() : nullptr;
  // Without a menu context the gain limit falls back to MaxAxisGain.
  const Extended scopeMax = ctx ? ctx->Scope.ScrollBarMaxGain() : MaxAxisGain;
  const Extended maxGain = SpectrumMaxGain(L, scopeMax);
  // A stored gain of zero or less is replaced by 1 before any zoom step is computed from it.
  const TSpectrumView view{s.rSpectrumHorGain() > 0 ? s.rSpectrumHorGain() : 1, s.lSpectrumHorOffset()};
  // A held change sets the offset before the gain, between the hold and the release of
  // notifications; the others set the gain first. The steps that keep the right edge use the held
  // form because they move both values together.
  const auto apply = [&](TSpectrumView v, bool held) {
    if (held) s.HoldNotification();
    if (held) s.SetSpectrumHorOffset(v.Offset);
    s.SetSpectrumHorGain(v.Gain);
    if (!held) s.SetSpectrumHorOffset(v.Offset);
    if (held) s.ReleaseNotification();
  };
  const bool listAxis = s.atSpectrumHorAxisType() == atLinear || s.atSpectrumHorAxisType() == atLogarithmic;
  // RefButtonClick gets no channel number, so the button's state has to be switched before the
  // call.
  const auto toggleRef = [&](int r) {
    RefBtns[r]->SetDown(!RefBtns[r]->Down());
    RefButtonClick();
  };
  // With no lines there is nothing to zoom, but the commands in the second switch still work.
  if (L >= 1) switch (key) {
    case Qt::Key_Up: apply(SpectrumZoomIn(view, L, maxGain), false); break;
    case Qt::Key_Down: apply(SpectrumZoomOut(view, L), false); break;
    case Qt::Key_Left:
      if (shift && !ctrl && !alt) break;
      // Ctrl or Alt alone zooms, and Shift alone does nothing. Every other combination, such as
      // Shift+Ctrl, scrolls like the bare key.
      if (ctrl && !shift && !alt) apply(SpectrumZoomOutRightKept(view, L), true);
      else if (alt && !shift && !ctrl) apply(SpectrumZoomIn(view, L, maxGain), false);
      else apply(SpectrumScroll(view, L, false), false);
      break;
    case Qt::Key_Right:
      if (shift && !ctrl && !alt) break;
      if (ctrl && !shift && !alt) apply(SpectrumZoomInRightKept(view, L, maxGain), true);
      else if (alt && !shift && !ctrl) apply(SpectrumZoomOut(view, L), false);
      else apply(SpectrumScroll(view, L, true), false);
      break;
    default: break;
  }
  switch (key) {
    case Qt::Key_Escape:
      if (hw && hw->nProductVariant == 1) close();
      break;
    case Qt::Key_1:
      if (!alt) toggleRef(1);
      break;
    case Qt::Key_2:
      if (!alt && n >= 2) toggleRef(2);
      break;
    case Qt::Key_A: s.SetCoupling(ch, 0); break;
    case Qt::Key_D: s.SetCoupling(ch, 1); break;
    case Qt::Key_I: s.SetInvert(ch, s.GetInvert(ch) == itInvertOn ? itInvertOff : itInvertOn); break;
    case Qt::Key_L: {
      // Any type other than atLin goes back to atLin, so the key switches between two states only.
      const TAxisType t = s.GetAxisType(ch) == atLin ? atLog : atLin;
      s.SetAxisType(ch, t);
      // On hold the reference settings take over the new axis type too, and the presence flags of
      // references 1 and 2 are set again from the reference mode.
      if (s.amAcquisitionMode() == amHold) {
        main_->ReferenceSetting->SetAxisType(ch, t);
        switch (s.rmReferenceMode()) {
          case rmNone: main_->RefPresent[1] = main_->RefPresent[2] = false; break;
          case rmRef1: main_->RefPresent[1] = true; main_->RefPresent[2] = false; break;
          case rmRef2: main_->RefPresent[1] = false; main_->RefPresent[2] = true; break;
          case rmRef12: main_->RefPresent[1] = main_->RefPresent[2] = true; break;
          default: break;
        }
      }
      Refresh();
      break;
    }
    case Qt::Key_M: s.SetFFTMaxValues(!s.bFFTMaxValues()); break;
    case Qt::Key_O:
      if (OneShotButton->Enabled()) OneShotButtonClick();
      break;
    case Qt::Key_P:
      if (ctrl && !shift && !alt) PrintButtonClick();
      break;
    case Qt::Key_R:
      // Shift alone selects reference 2, which needs a second channel; all other combinations act
      // on reference 1.
      if (shift && !ctrl && !alt) {
        if (n >= 2) RefBtns[2]->SetDown(!RefBtns[2]->Down());
        RefButtonClick();
      } else
        toggleRef(1);
      break;
    case Qt::Key_S: HoldRunButtonClick(); break;
    case Qt::Key_F1: main_->ShowHelp("SpectrumAnalyzerTag"); break;
    case Qt::Key_F3:
    case Qt::Key_F4:
      if (none && listAxis && ctx) {
        TMenuItem &list = ctx->Menus.Scope.HorizontalMenu[0];
        for (int i = 0; i < list.Count(); ++i) list[i].Checked = false;
        std::vector<Extended> entries;
        for (const TMenuItemContent &c : main_->SampleFreqContents) entries.push_back(c.Value);
        // The list is cut to the number of menu items, so an index found in it is also valid in
        // the menu: 12 frequencies and 10 items leave 10.
        entries.resize(std::min<size_t>(entries.size(), static_cast<size_t>(list.Count())));
        const bool blocked = hw && hw->bHasDoubleRate && s.mMeasureMode() != mCh1;
        const int i = SpectrumNextSampleFrequency(entries, s.rSampleFrequency(), key == Qt::Key_F3, blocked);
        if (i >= 0) {
          s.SetSampleFrequency(entries[static_cast<size_t>(i)]);
          list[i].Checked = true;
        }
      }
      break;
    // Above two channels the modifiers pick the channel for F5 and F6. With one or two, F5 and F6
    // serve channel 1, and F7 and F8 serve channel 2.
    case Qt::Key_F5: main_->SelectPreviousRange(n > 2 ? ch : 1); break;
    case Qt::Key_F6: main_->SelectNextRange(n > 2 ? ch : 1); break;
    case Qt::Key_F7:
      if (n <= 2) main_->SelectPreviousRange(2);
      break;
    case Qt::Key_F8:
      if (n <= 2) main_->SelectNextRange(2);
      break;
    case Qt::Key_F11:
    case Qt::Key_F12:
      // The count test must come first, since the path below goes through the main menu's item 6.
      if (none && listAxis && ctx && ctx->Menus.Spectrum.MainMenu.Count() > 6) {
        TMenuItem &list = ctx->Menus.Spectrum.MainMenu.At({6, 1});
        const int m = list.Count();
        for (int i = 0; i < m; ++i) list[i].Checked = false;
        const int32_t post = s.lPostSamples();
        // The last item is the fallback and is not compared. With 4096, 2048, 1024 and a last
        // item, 2500 post samples stop at index 1, so F11 clicks item 2 and F12 item 0. With 500,
        // none matches and i stays 3. An empty list gives -1, and neither key acts.
        int i = m - 1;
        for (int k = 0; k <= m - 2; ++k)
          if (main_->SpectrumLengthContents[static_cast<size_t>(k)].Value <= post) {
            i = k;
            break;
          }
        if (key == Qt::Key_F11 && i < m - 1) MenuClick(*ctx, list[i + 1]);
        if (key == Qt::Key_F12 && i > 0) MenuClick(*ctx, list[i - 1]);
      }
      break;
    default: break;
  }
  main_->FillMenuContents();
  SetupAxes();
  UpdateFromSettings();
}

// Takes a click from either of the two harmonics menus and stores the number of harmonics, asking
// for it when the item carries no number.
void TSpectrum::THDMenuItemClick(TMenuItem &item) {
  TMenuContext *ctx = menuLink_ ? menuLink_->Context() : nullptr;
  if (!ctx) return;
  TMenuItem &a = ctx->Menus.Spectrum.THDMenu[0];
  TMenuItem &b = ctx->Menus.Spectrum.MainMenu.At({1, 14});
  // Both menus offer the choice, so the marks in both are cleared before the clicked item gets its
  // own.
  for (TMenuItem *list : {&a, &b})
    for (int k = 0; k < list->Count(); ++k) list->Items(k).Checked = false;
  item.Checked = true;
  const int i = item.MenuIndex();
  if (i < 0 || i > 8) return;
  TSettings &s = *main_->Setting;
  // A value of 0 marks the item that asks the user; any other value is stored at once.
  if (HarmonicsContents[static_cast<size_t>(i)].Value != 0) {
    s.SetNrHarmonics(static_cast<int32_t>(Round(HarmonicsContents[static_cast<size_t>(i)].Value)));
    return;
  }
  TNumberInputRequest r;
  r.Prompt = ctx->AText(19048);
  r.Integer = true;
  // The dialog is given the range 2 to 100 and starts from the present number. A cancelled dialog
  // leaves the setting as it was, and a fraction is cut off, so 12.9 becomes 12.
  r.Min = 2;
  r.Max = 100;
  r.Value = s.nNrHarmonics();
  r.Over = mwSpectrum;
  if (ctx->Dialogs.NumberInput(r)) s.SetNrHarmonics(static_cast<int32_t>(std::trunc(r.Value)));
}
