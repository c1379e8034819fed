// Building the main menus of the scope, recorder and spectrum analyser from
// the scope's popups, once per run. Items are later found by position, so the
// positions made here are what every handler relies on.
#pragma once

#include <span>

#include "menus/MenuSet.h"
#include "shared/GlobalTypes.h"

class TMenuContext;

// TScope.BuildMenus: the scope's main menu and AverageMenu, the first time.
void BuildScopeMenusOnce(TMenuSet &m);
void BuildScopeMenus(TMenuSet &m);
// TTrans.BuildMenus: the recorder's main menu and horizontal popup, once.
void BuildTransMenusOnce(TMenuSet &m);
void BuildTransMenus(TMenuSet &m);
void CloneTransHorizontalMenu(TMenuSet &m);
// TSpectrum.CreateMenus: main menu, then its popups, once. The record-length
// list keeps the lengths of spectrumLengths with a non-zero value.
void CreateSpectrumMenusOnce(TMenuSet &m, std::span<const TMenuItemContent> spectrumLengths);
void BuildSpectrumMenus(TMenuSet &m, std::span<const TMenuItemContent> spectrumLengths);

// Trigger sources and modes the instrument offers, settled before cloning:
// generator sources at the scope's creation, the rest at start-up.
void ShowGeneratorTriggerSources(TMenuSet &m, bool hasGeneratorSources);
void FitTriggerMenus(TMenuSet &m, bool tvFrame, bool tvLine, bool digitalExt, bool analogExt);

// The start-up sequence: tables, scope texts, trigger fitting, scope
// building and captions, recorder, spectrum analyser.
void BuildAndCaptionAllMenus(TMenuContext &ctx);
