/*
 * Implements the menu tree: checked access, lookup by index path, search by address, and adding,
 * deleting and copying items. A parent owns its children through unique_ptr, so a reference to an
 * item stays valid while siblings are added, but ends when the item is deleted or its parent is
 * cleared or destroyed.
 */
#include "menus/MenuItem.h"

#include <string>

TMenuItem &TMenuItem::Items(int i) {
  if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  return *FItems[static_cast<size_t>(i)];
}

const TMenuItem &TMenuItem::Items(int i) const { return const_cast<TMenuItem *>(this)->Items(i); }

TMenuItem &TMenuItem::At(std::initializer_list<int> path) {
  TMenuItem *item = this;
  // Every step is range-checked, so a path that doesn't exist in full throws EListError.
  for (int i : path) item = &item->Items(i);
  return *item;
}

const TMenuItem &TMenuItem::At(std::initializer_list<int> path) const {
  return const_cast<TMenuItem *>(this)->At(path);
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem *item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

TMenuItem &TMenuItem::Add(THandlerId onClick, TMenuWindow owner) {
  // Without a window of its own, the new item inherits this item's.
  FItems.push_back(std::make_unique<TMenuItem>(owner == mwNone ? Owner : owner, this));
  FItems.back()->OnClick = onClick;
  return *FItems.back();
}

void TMenuItem::Delete(int i) {
  Items(i);  // range check
  FItems.erase(FItems.begin() + i);
}

void TMenuItem::Clear() { FItems.clear(); }

TMenuItem &CloneMenuItem(TMenuItem &target, const TMenuItem &source, TMenuWindow owner,
                         bool withSubItems) {
  TMenuItem &c = target.Add(hNone, owner);
  c.Caption = source.Caption;
  c.Checked = source.Checked;
  c.Enabled = source.Enabled;
  c.Visible = source.Visible;
  c.OnClick = source.OnClick;
  if (withSubItems)
    for (int j = 0; j < source.Count(); ++j) CloneMenuItem(c, source[j], owner, false);
  return c;
}
