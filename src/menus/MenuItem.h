// A widget-free menu tree: items with their caption bytes (in the language's
// code page, a backspace before a key hint), check mark, enabled and visible
// flags and the published handler a click runs. The windows' menus are built,
// captioned, marked and handled on this model; a thin adapter shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "menus/MenuHandlers.h"

// Index outside a menu's list of items.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The window a menu belongs to (and the window kind passed to the services).
enum TMenuWindow : uint8_t { mwNone = 0, mwScope = 1, mwVolt = 2, mwTrans = 3, mwSpectrum = 4 };

// The control a popup opened on, set by whoever pops it up.
enum TPopupControl : uint8_t {
  pcNone,
  pcVertAxis,     // vertical axis Index of Window's display
  pcUnitLabel,    // scope unit label Index
  pcHorAxis,      // horizontal axis of Window's display
  pcViewButton,   // channel view button Index of Window
  pcGraph,        // plot, cursors or zoom box of Window's display
  pcZoomButton,   // Window's zoom button
  pcCommentButton // Window's comment button
};
struct TPopupSource {
  TPopupControl Control = pcNone;
  TMenuWindow Window = mwNone;
  int Index = 0;  // channel 1..4 where the control has one
};

class TMenuItem {
 public:
  explicit TMenuItem(TMenuWindow owner = mwNone, TMenuItem *parent = nullptr)
      : Owner(owner), FParent(parent) {}
  TMenuItem(const TMenuItem &) = delete;
  TMenuItem &operator=(const TMenuItem &) = delete;

  std::string Name;     // designed component name, empty for items made at run time
  std::string Caption;  // "-" is a separator
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  int Tag = 0;
  THandlerId OnClick = hNone;
  TMenuWindow Owner = mwNone;  // window whose menu owns the item

  // Popup roots only.
  std::function<void()> OnPopup;
  TPopupSource PopupComponent;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Checked access: an index outside 0..Count-1 throws EListError.
  TMenuItem &Items(int i);
  const TMenuItem &Items(int i) const;
  TMenuItem &operator[](int i) { return Items(i); }
  const TMenuItem &operator[](int i) const { return Items(i); }
  // Item at a path of indices below this one ({} is this item).
  TMenuItem &At(std::initializer_list<int> path);
  const TMenuItem &At(std::initializer_list<int> path) const;

  TMenuItem *Parent() const { return FParent; }
  int MenuIndex() const;  // position in the parent, -1 without one
  int IndexOf(const TMenuItem *item) const;
  bool IsSeparator() const { return Caption == "-"; }

  // A new item at the end: empty caption, unchecked, enabled, visible.
  TMenuItem &Add(THandlerId onClick = hNone, TMenuWindow owner = mwNone);
  void Delete(int i);  // removes and frees item i
  void Clear();

 private:
  TMenuItem *FParent;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

// Copies caption, check mark, enabled and visible flags and the handler of
// source into a new item appended to target (nothing else). withSubItems
// also clones the source's sub-items one level down.
TMenuItem &CloneMenuItem(TMenuItem &target, const TMenuItem &source, TMenuWindow owner,
                         bool withSubItems);
