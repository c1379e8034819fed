// Captions of the trace windows' menus in the current language, the value
// lists filled from the main window's tables, key hints, and the items the
// instrument cannot serve hidden.
#pragma once

#include <span>
#include <string>

#include "menus/MenuItem.h"
#include "shared/GlobalTypes.h"

class TMenuContext;

void FillScopeMenuTexts(TMenuContext &ctx);
void CaptionScopeMenus(TMenuContext &ctx);     // nothing until the main menu is built
void CaptionScopeMainMenu(TMenuContext &ctx);  // TScope.CaptionMainMenu
void CaptionScopeCommentPopup(TMenuContext &ctx);
void CaptionTransCommentPopup(TMenuContext &ctx);
void CaptionTransHorizontalMenu(TMenuContext &ctx);
// The recorder's main menu, then its horizontal and comment popups.
void CaptionTransMenus(TMenuContext &ctx);
void CaptionSpectrumMenus(TMenuContext &ctx);

// ---- list rules (item i stands for entry i)
// Sample frequencies: used entries shown, the next one the user-defined
// item, the rest hidden; the list keeps its length.
void ApplyHideRule(TMenuItem &list, std::span<const TMenuItemContent> table, const std::string &userDefined);
// Record lengths, pre-trigger values, ranges: items after the first unused
// entry (searched from `from`) removed, that item the user-defined one. A
// list shortened by an earlier run gets its missing items back, bound to
// onClick, so that item i keeps standing for entry i.
void ApplyRemoveRule(TMenuItem &list, std::span<const TMenuItemContent> table, int from,
                     const std::string &userDefined, THandlerId onClick);
// Units: captions until an empty unit text or the last item; that item the
// user-defined one, the items after it destroyed.
void ApplyUnitsRule(TMenuItem &list, std::span<const TUnitMenuItemContent> table, const std::string &userDefined);
