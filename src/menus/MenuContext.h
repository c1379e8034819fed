// Everything the menu procedures work on: the menus, the services of the
// other parts, and the little state the menus keep between opening and click.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "menus/MenuHost.h"
#include "menus/MenuSet.h"

class TMenuContext {
 public:
  TMenuContext(TMenuSet &menus, IMenuMainWindow &main, IMenuDriver &driver, IMenuFiles &files,
               IMenuDialogs &dialogs, IMenuScope &scope)
      : Menus(menus), Main(main), Driver(driver), Files(files), Dialogs(dialogs), Scope(scope) {}

  TMenuSet &Menus;
  IMenuMainWindow &Main;
  IMenuDriver &Driver;
  IMenuFiles &Files;
  IMenuDialogs &Dialogs;
  IMenuScope &Scope;
  IMenuTrans *Trans = nullptr;        // set when the recorder window exists
  IMenuSpectrum *Spectrum = nullptr;  // set when the spectrum window exists

  // The channel 1..4 the shared channel commands act on (0 none): set when a
  // channel menu or popup opens, read by the click handlers.
  int MenuChannel = 0;
  // Language of the level dialog's last captioning.
  TLanguage TrigDlgCaptionLanguage = lFirstLanguage;

  // Handlers and menu openings that belong to windows not served here (the
  // spectrum analyser's and voltmeter's own, the recorder's main menu).
  std::function<void(THandlerId, TMenuItem &)> ForeignClick;
  std::function<void(TMenuWindow, TMenuItem &)> ForeignInitPopup;

  // ---- texts
  std::string MText(std::size_t offset) const;  // menu text
  std::string AText(std::size_t offset) const;  // application text
  const TMenuCapabilities &Caps() const { return Driver.Caps; }
};

// A caption joined from two texts in a short string of the given capacity.
std::string JoinCut(std::string_view a, std::string_view b, std::size_t capacity);

// Runs the handler the item is bound to, with the item as sender.
void MenuClick(TMenuContext &ctx, TMenuItem &item);
// A popup opens: its OnPopup-equivalent runs. Call with the popup's root.
void MenuPopup(TMenuContext &ctx, TMenuItem &popup);
// A submenu of a main menu opens (the item whose sub-items show).
void MainMenuInitPopup(TMenuContext &ctx, TMenuWindow window, TMenuItem &item);
