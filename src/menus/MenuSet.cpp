/*
 * Fills the menus with their initial items, captions, handlers and visibility. The TMenuSet
 * constructor runs one design function per menu or group of menus, and these build on the local
 * Add, which appends a named item and returns it so that sub-items can be hung below it. The menu
 * handlers find items by position, so the order of the calls matters as much as their content, and
 * hidden items and separators count as positions too. The design functions only append, so each
 * must run once on an empty menu.
 */
#include "menus/MenuSet.h"

#include <string>

namespace {

// Passes no window to TMenuItem::Add, so the item takes the window of its parent. The name and
// caption are copied into strings, which lets callers pass the c_str() of a temporary.
TMenuItem &Add(TMenuItem &parent, const char *name, const char *caption, THandlerId onClick = hNone) {
  TMenuItem &i = parent.Add(onClick);
  i.Name = name;
  i.Caption = caption;
  return i;
}

// Pads with leading zeros up to width and never cuts digits: with width 2, 3 becomes "03" and 16
// stays "16", while 100 would stay "100".
std::string Numbered(const char *stem, int n, int width = 2) {
  std::string d = std::to_string(n);
  while (static_cast<int>(d.size()) < width) d.insert(d.begin(), '0');
  return stem + d;
}

// n designed items named stem01.. with one handler.
void AddList(TMenuItem &parent, const char *stem, int n, THandlerId onClick, int width = 2) {
  // Numbering starts at 1 while positions start at 0, so stem01 is at index 0. Captions are left
  // empty here.
  for (int k = 1; k <= n; ++k) Add(parent, Numbered(stem, k, width).c_str(), "", onClick);
}

// Name numbers don't follow the order of the items: FileMenuItem07 is at index 4, between
// FileMenuItem03 and FileMenuItem04. Code that needs a position must count the Add calls,
// including the separators N1, N2 and FileMenuItem08.
void DesignFileMenu(TMenuItem &m) {
  Add(m, "FileMenuItem01", "&Save instrument setting ...", hFileMenuItemClick);
  Add(m, "FileMenuItem02", "&Restore instrument setting ...", hFileMenuItemClick);
  Add(m, "N1", "-");
  // This header gets no handler of its own; its two sub-items carry one.
  TMenuItem &type = Add(m, "FileMenuItem03", "&Data file type");
  Add(type, "FileTypeMenuitem01", "&Binary", hFileTypeMenuItemClick);
  Add(type, "FileTypeMenuitem02", "&ASCII", hFileTypeMenuItemClick);
  TMenuItem &read = Add(m, "FileMenuItem07", "Waveform read &method", hFileMenuItemClick);
  Add(read, "FileReadModeMenuItem00", "Read &all signals available in file", hFileReadModeMenuItemClick);
  Add(read, "FileReadModeMenuItem01", "Only read &current displayed signals", hFileReadModeMenuItemClick);
  Add(m, "FileMenuItem04", "Write waveform &to disk ...", hFileMenuItemClick);
  Add(m, "FileMenuItem05", "Read waveform &from disk ...", hFileMenuItemClick);
  Add(m, "Ex1", "");
  Add(m, "N2", "-");
  Add(m, "FileMenuItem06", "&Print ...", hFileMenuItemClick);
  Add(m, "FileMenuItem10", "Save image ...", hFileMenuItemClick);
  Add(m, "FileMenuItem08", "-");
  Add(m, "FileMenuItem09", "Show instrument task bar", hFileMenuItemClick);
}

// Items that open a list (sensitivity, coupling, invert, units, mouse sensitivity) have no handler
// themselves, only their entries do. The entries that AddList makes start without captions,
// whereas the coupling and invert entries are complete.
void DesignChannelAdjustMenu(TMenuItem &m) {
  AddList(Add(m, "ChannelAdjustMenuItem01", "&Sensitivity"), "SensitivityMenuItem", 16, hSensitivityMenuClick);
  TMenuItem &coupling = Add(m, "ChannelAdjustMenuItem02", "Signal &coupling");
  Add(coupling, "CouplingAC", "Coupling &AC", hCouplingMenuClick);
  Add(coupling, "CouplingDC", "Coupling &DC", hCouplingMenuClick);
  Add(m, "ChannelAdjustMenuItem03", "&DC hardware offset ...", hChannelAdjustMenuItemClick);
  Add(m, "ChannelAdjustMenuItem10", "Software &gain ...", hChannelAdjustMenuItemClick);
  Add(m, "ChannelAdjustMenuItem11", "Software &offset ...", hChannelAdjustMenuItemClick);
  TMenuItem &invert = Add(m, "ChannelAdjustMenuItem04", "&Invert");
  Add(invert, "InvertON", "Invert o&n", hInvertMenuClick);
  Add(invert, "InvertOff", "Invert o&ff", hInvertMenuClick);
  AddList(Add(m, "ChannelAdjustMenuItem05", "&Units of measure"), "UnitsMenuItem", 16, hUnitsMenuClick);
  Add(m, "ChannelAdjustMenuItem06", "Units g&ain ...", hChannelAdjustMenuItemClick);
  Add(m, "ChannelAdjustMenuItem07", "Units o&ffset ...", hChannelAdjustMenuItemClick);
  Add(m, "ChannelAdjustMenuItem08", "-");
  AddList(Add(m, "ChannelAdjustMenuItem09", "&Mouse sensitivity vertical axis"), "MouseSensMenuItem", 6,
          hMouseSensMenuItemClick);
  Add(m, "ChannelAdjustMenuItem12", "-");
  Add(m, "ChannelAdjustMenuItem13", "Show the signal", hChannelAdjustMenuItemClick);
}

// Unlike in the channel menu, the headers of the lists here carry a handler as well as their
// entries. The lists hold 26 sample frequencies, 16 record lengths and 11 pre trigger values, all
// with empty captions.
void DesignHorizontalMenu(TMenuItem &m) {
  AddList(Add(m, "SamplingFrequency1", "Sample &frequency", hHorizontalMenuClick), "SamplFreqMenuItem", 26,
          hSamplFreqMenuItemClick);
  AddList(Add(m, "RecordLength1", "&Record length", hHorizontalMenuClick), "RecLenMenuItem", 16,
          hRecLenMenuItemClick);
  AddList(Add(m, "Pretriggerpercentage1", "&Pre trigger value", hHorizontalMenuClick), "PreTrigMenuItem", 11,
          hPreTrigMenuItemClick);
  Add(m, "Horizontaloffset1", "Record view &offset ...", hHorizontalMenuClick);
  Add(m, "HorizontalGain1", "Record view &gain ...", hHorizontalMenuClick);
  Add(m, "N5", "-");
  // The next three items are hidden rather than left out, so they still take indices 6 to 8 and
  // the mouse sensitivity item after them is at index 9.
  Add(m, "SS1", "Set speed of sound...", hHorizontalMenuClick).Visible = false;
  Add(m, "DA1", "Set distance axis", hHorizontalMenuClick).Visible = false;
  Add(m, "N4", "-").Visible = false;
  TMenuItem &sens = Add(m, "HorMouseSens", "&Mouse sensitivity pre trigger position adjustment", hHorizontalMenuClick);
  Add(sens, "HorMouseSensMenuItem0", "&100 steps per screen", hHorMouseSensMenuItemClick);
  Add(sens, "HorMouseSensMenuItem1", " &20 steps per screen", hHorMouseSensMenuItemClick);
  Add(sens, "HorMouseSensMenuItem2", " 1&0 steps per screen", hHorMouseSensMenuItemClick);
  Add(sens, "HorMouseSensMenuItem3", "  &4 steps per screen", hHorMouseSensMenuItemClick);
}

void DesignTriggerMenu(TMenuItem &m) {
  TMenuItem &src = Add(m, "TrigMenuItem01", "&Source", hTrigMenuItemClick);
  // Runs parallel to srcCaptions: entry k of both describes one item. The numbers in the names
  // differ from the positions, for example TrigSourceMenuItem13 is at index 2 and shows "Ch&3". A
  // new source needs an entry at the same place in both arrays, and the array sizes and loop limit
  // must grow with it.
  const char *srcNames[14] = {"TrigSourceMenuItem01", "TrigSourceMenuItem02", "TrigSourceMenuItem13",
                              "TrigSourceMenuItem14", "TrigSourceMenuItem08", "TrigSourceMenuItem03",
                              "TrigSourceMenuItem06", "TrigSourceMenuItem04", "TrigSourceMenuItem05",
                              "TrigSourceMenuItem07", "TrigSourceMenuItem10", "TrigSourceMenuItem11",
                              "TrigSourceMenuItem12", "TrigSourceMenuItem09"};
  const char *srcCaptions[14] = {"Ch&1", "Ch&2", "Ch&3", "Ch&4", "None", "Digital External",
                                 "Analog External", "Ch1 &AND Ch2", "Ch1 &OR  Ch2", "Ch1 &XOR Ch2",
                                 "Generator burst start", "Generator burst new period",
                                 "Generator burst end", "PXI External ..."};
  for (int k = 0; k < 14; ++k) Add(src, srcNames[k], srcCaptions[k], hTrigSourceMenuItemClick);
  TMenuItem &mode = Add(m, "TrigMenuItem02", "&Mode", hTrigMenuItemClick);
  const char *modeCaptions[9] = {"&Rising slope", "&Falling slope", "&Inside window", "&Outside window",
                                 "TV &line", "TV frame &odd", "&TV frame even", "$Net Trigger", "$Glitch"};
  for (int k = 0; k < 9; ++k) {
    TMenuItem &i = Add(mode, Numbered("TrigModeMenuItem", k + 1).c_str(), modeCaptions[k], hTrigModeMenuItemClick);
    // Only the rising and falling slope modes start visible. The other seven keep their places in
    // the list, so showing one later moves no index.
    i.Visible = k < 2;
  }
  // Channels 1 to 4 become TrigMenuItem03 to TrigMenuItem06, because source and mode already hold
  // 01 and 02; their indices are 2 to 5.
  for (int c = 1; c <= 4; ++c)
    Add(m, Numbered("TrigMenuItem", c + 2).c_str(),
        ("Ch" + std::to_string(c) + " Level and Hysteresis ...").c_str(), hTrigMenuItemClick);
  Add(m, "TrigMenuItem07", "&Time out", hTrigMenuItemClick);
  Add(m, "TrigMenuItem08", "&Dip trigger time", hTrigMenuItemClick).Visible = false;
}

// Fills the oscilloscope's smaller popups. The separators in the cursor and math menus occupy
// index 1, so the first choice after each of them is at index 2.
void DesignOtherScopePopups(TScopeMenus &s) {
  Add(s.CursorsMenu, "CursorMenuItem01", "&No cursors", hCursorMenuItemClick);
  Add(s.CursorsMenu, "N3", "-");
  Add(s.CursorsMenu, "CursorMenuItem02", "&Large cursors", hCursorMenuItemClick);
  Add(s.CursorsMenu, "CursorMenuItem03", "&Small cursors", hCursorMenuItemClick);

  Add(s.MathMenu, "MathMenuItem00", "No math", hMathMenuItemClick);
  Add(s.MathMenu, "MathMenuItem01", "-");
  Add(s.MathMenu, "MathMenuItem02", "Ch1+Ch2", hMathMenuItemClick);
  Add(s.MathMenu, "MathMenuItem03", "Ch1-Ch2", hMathMenuItemClick);
  Add(s.MathMenu, "MathMenuItem04", "Ch2-Ch1", hMathMenuItemClick);
  Add(s.MathMenu, "MathMenuItem05", "Ch1*Ch2", hMathMenuItemClick).Visible = false;

  // HandleReferenceMenu acts on these positions: 0 copies, 2 and 3 switch references 1 and 2, 6
  // edits the comment and 7 toggles scaling. The order must therefore match that function. The
  // separator at index 1 gets the same handler as the others, but has no action there.
  const char *refNames[8] = {"ReferenceMenuItem04", "ReferenceMenuItem05", "ReferenceMenuItem06",
                             "ReferenceMenuItem07", "ReferenceMenuItem10", "ReferenceMenuItem11",
                             "ReferenceMenuItem08", "ReferenceMenuItem09"};
  const char *refCaptions[8] = {"&Copy live to refs", "-", "Display Ref&1", "Display Ref&2",
                                "Display Ref&3", "Display Ref&4", "&Update comment ...",
                                "&Scale references"};
  for (int k = 0; k < 8; ++k) Add(s.ReferenceMenu, refNames[k], refCaptions[k], hReferenceMenuItemClick);

  // The mode item has "on" at index 0 and "off" at index 1; the reset item beside it gets ten
  // entries with empty captions.
  TMenuItem &mode = Add(s.EnvelopeMenu, "EnvelopeMenuItem0", "Envelope mode", hEnvelopeMenuItemClick);
  Add(mode, "EnvelopeOn", "on", hEnvelopeModeMenuItemClick);
  Add(mode, "EnvelopeOff", "off", hEnvelopeModeMenuItemClick);
  AddList(Add(s.EnvelopeMenu, "EnvelopeMenuItem1", "Reset envelope after", hEnvelopeMenuItemClick),
          "EnvelopeNumberMenuItem", 10, hEnvelopeNumberMenuItemClick);

  // Numbering starts at 0 for both view menus, so here the name number equals the index.
  const char *vert[4] = {"Full", "Top", "Bottom", "User"};
  for (int k = 0; k < 4; ++k) Add(s.VertViewMenu, Numbered("VertViewMenuItem", k).c_str(), vert[k], hVertViewMenuItemClick);
  // HandleScopeHorViewMenu stores an entry's index as the timebase view tag, so reordering this
  // list changes the tag each caption stands for: "FullL" gives 3.
  const char *hor[5] = {"Full", "Top", "FullR", "FullL", "User"};
  for (int k = 0; k < 5; ++k) Add(s.HorViewMenu, Numbered("HorViewMenuItem", k).c_str(), hor[k], hHorViewMenuItemClick);

  // Has no handler, unlike the item in the next menu.
  Add(s.UndoZoomMenu, "UndoZoomMenuItem", "Undo last zoom");
  Add(s.RemoveMemosMenu, "RemoveMemosMenuItem", "Remove all comments", hRemoveAllMemosClick);
}

// Called once for the oscilloscope and once for the transient recorder, so each window has its own
// copy of the items. None of them gets a handler: OnClick stays hNone throughout.
void DesignCommentPopup(TMenuItem &m) {
  Add(m, "MemoText", "Comment text ...");
  TMenuItem &shape = Add(m, "MemoShape", "Comment shape");
  // The shape entries have empty names, so they can be told apart only by caption or position.
  for (const char *c : {"Rectangle", "Rounded rectangle", "Ellipse"}) Add(shape, "", c);
  Add(m, "MemoArrow", "Draw arrow");
  TMenuItem &point = Add(m, "MemoPoint", "Arrow point shape");
  for (const char *c : {"No point", "-", "Arrow", "Circle", "Square", "Triangle"}) Add(point, "", c);
  Add(m, "MemoColors", "Comment colors ...");
  Add(m, "", "-");
  Add(m, "MemoDelete", "Delete comment");
}

// Both lists must be equally long. The caption iterator advances once per name without an end
// check, so a missing caption would be read past the end of its list.
void DesignTopLevel(TMenuItem &m, std::initializer_list<const char *> names, std::initializer_list<const char *> captions) {
  auto c = captions.begin();
  for (const char *n : names) Add(m, n, *c++);
}

// The voltmeter's main menu gets its sub-items here too, while the constructor adds only top-level
// items to the main menus of the other windows. The indices below follow the order of the list,
// not the names: MainMenuItem04, "&Acquisition", is m[6].
void DesignVoltMenu(TMenuItem &m) {
  DesignTopLevel(m, {"MainMenuItem00", "MainMenuItem01", "MainMenuItem02", "MainMenuItem03", "MainMenuItem07",
                     "MainMenuItem08", "MainMenuItem04", "MainMenuItem05", "MainMenuItem06"},
                 {"&File", "&Measure", "Ch&1", "Ch&2", "Ch&3", "Ch&4", "&Acquisition", "&Settings", "&Help"});
  // Only the File entries carry a handler, separators included; the entries of the other voltmeter
  // menus have none.
  for (const char *c : {"&Save instrument setting ...", "&Restore instrument setting ...", "-", "Save image",
                        "-", "Show instrument task bar"})
    Add(m[0], "", c, hVoltFileMenuItemClick);
  for (const char *c : {"Ch&1", "Ch&2", "Ch&3", "Ch&4", "&Ch1 and Ch2", "-", "&Stop continuous measuring",
                        "&Perform a single measurement"})
    Add(m[1], "", c);
  Add(m[6], "", "&Time ...");
  Add(m[6], "", "&Hysteresis ...");
  TMenuItem &write = Add(m[6], "", "&Write data");
  Add(write, "", "&Disk ...");
  Add(write, "", "&Printer ...");
  // "Use simple interface" must stay at index 6, since HideSimpleInterfaceItems hides the item at
  // {7, 6}.
  for (const char *c : {"&Channels ...", "&Displays ...", "&Sounds ...", "&Frequency range", "F&ast measuring",
                        "&Mean values", "Use simple interface"})
    Add(m[7], "", c);
  for (const char *c : {"&Contents", "-", "&About"}) Add(m[8], "", c);
}

}  // namespace

// The menu members already exist, empty and tagged with their window, when this body runs. Menus
// not filled here stay empty, such as both average menus, the oscilloscope's help menu and the
// horizontal menus of the transient recorder and spectrum windows.
TMenuSet::TMenuSet() {
  DesignFileMenu(Scope.FileMenu);
  DesignChannelAdjustMenu(Scope.ChannelAdjustMenu);
  DesignHorizontalMenu(Scope.HorizontalMenu);
  DesignTriggerMenu(Scope.TriggerMenu);
  DesignOtherScopePopups(Scope);
  DesignCommentPopup(Scope.CommentPopup);
  DesignCommentPopup(Trans.CommentPopup);
  DesignTopLevel(Scope.MainMenu,
                 {"MainMenuItem01", "MainMenuItem02", "MainMenuItem03", "MainMenuItem04", "MainMenuItem12",
                  "MainMenuItem13", "MainMenuItem05", "MainMenuItem06", "MainMenuItem07", "MainMenuItem08",
                  "MainMenuItem11", "MainMenuItem09", "MainMenuItem10"},
                 {"&File", "&Measure", "Ch&1", "Ch&2", "Ch&3", "Ch&4", "&Time base", "Tri&gger", "&Cursors",
                  "M&ath", "&References", "&Settings", "&Help"});
  // The exceptions are chosen by name: MainMenuItem12 and MainMenuItem13 are Ch3 and Ch4 at
  // indices 4 and 5, and MainMenuItem10 is Help at index 12. These three keep hNone.
  for (int i = 0; i < Scope.MainMenu.Count(); ++i) {
    const std::string &n = Scope.MainMenu[i].Name;
    if (n != "MainMenuItem12" && n != "MainMenuItem13" && n != "MainMenuItem10")
      Scope.MainMenu[i].OnClick = hMainMenuItemClick;
  }
  // With neither a trigger nor a math menu, this list has 11 entries instead of 13. References,
  // Settings and Help are therefore at 8, 9 and 10, against 10, 11 and 12 in the oscilloscope and
  // transient recorder menus, and the handlers use these numbers directly.
  DesignTopLevel(Spectrum.MainMenu,
                 {"File1", "M1", "C11", "C21", "Ch31", "Ch41", "T1", "Cursors1", "References1", "Settings1", "Help1"},
                 {"&File", "&Measure", "Ch&1", "Ch&2", "Ch&3", "Ch&4", "Fre&quency axis", "&Cursors",
                  "&References", "&Settings", "&Help"});
  Add(Spectrum.THDMenu, "THDMenuItem0", "Max. number of harmonics to use");
  // Same order as the oscilloscope's main menu, so one set of top-level indices serves both
  // windows.
  DesignTopLevel(Trans.MainMenu,
                 {"File1", "M1", "C11", "C21", "Ch31", "Ch41", "T1", "Trigger1", "Cursors1", "Math1",
                  "References1", "Settings1", "Help1"},
                 {"&File", "&Measure", "Ch&1", "Ch&2", "Ch&3", "Ch&4", "&Time base", "Tri&gger", "&Cursors",
                  "M&ath", "&References", "&Settings", "&Help"});
  DesignVoltMenu(Volt.MainMenu);
}

TMenuItem &TMenuSet::MainMenu(TMenuWindow w) {
  switch (w) {
    case mwTrans: return Trans.MainMenu;
    case mwSpectrum: return Spectrum.MainMenu;
    case mwVolt: return Volt.MainMenu;
    // mwNone ends up here as well, so a caller without a window gets the oscilloscope's menu.
    default: return Scope.MainMenu;
  }
}
