// Every menu of the trace windows and the voltmeter as designed in their
// forms, before building: the oscilloscope's popups (the masters the main
// menus are cloned from) with their designed items, and the windows' main
// menus holding only their top-level items.
#pragma once

#include "menus/MenuItem.h"

struct TScopeMenus {
  TMenuItem FileMenu{mwScope};
  TMenuItem ChannelAdjustMenu{mwScope};
  TMenuItem HorizontalMenu{mwScope};
  TMenuItem TriggerMenu{mwScope};
  TMenuItem CursorsMenu{mwScope};
  TMenuItem MathMenu{mwScope};
  TMenuItem ReferenceMenu{mwScope};
  TMenuItem EnvelopeMenu{mwScope};
  TMenuItem VertViewMenu{mwScope};
  TMenuItem HorViewMenu{mwScope};
  TMenuItem AverageMenu{mwScope};
  TMenuItem RemoveMemosMenu{mwScope};
  TMenuItem UndoZoomMenu{mwScope};
  TMenuItem HelpMenu{mwScope};
  TMenuItem CommentPopup{mwScope};  // the comment labels' popup of the display
  TMenuItem MainMenu{mwScope};
  bool MenusBuilt = false;
};

struct TTransMenus {
  TMenuItem MainMenu{mwTrans};
  TMenuItem HorizontalMenu{mwTrans};
  TMenuItem CommentPopup{mwTrans};
  bool MenusBuilt = false;
};

struct TSpectrumMenus {
  TMenuItem MainMenu{mwSpectrum};
  TMenuItem HorizontalMenu{mwSpectrum};
  TMenuItem VertMenu{mwSpectrum};
  TMenuItem THDMenu{mwSpectrum};
  TMenuItem AverageMenu{mwSpectrum};
  bool MenusCreated = false;
};

struct TVoltMenus {
  TMenuItem MainMenu{mwVolt};
};

class TMenuSet {
 public:
  TMenuSet();  // the designed forms
  TMenuSet(const TMenuSet &) = delete;
  TMenuSet &operator=(const TMenuSet &) = delete;

  TScopeMenus Scope;
  TTransMenus Trans;
  TSpectrumMenus Spectrum;
  TVoltMenus Volt;

  TMenuItem &MainMenu(TMenuWindow w);
};
