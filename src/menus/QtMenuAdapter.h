// Shows the menu model with QMenu and QAction. The model stays the truth:
// every time a menu opens its model routine runs and the actions are made
// again from the items, so check marks never come from Qt's own toggling.
#pragma once

#include <functional>
#include <string_view>

#include <QObject>
#include <QString>

#include "menus/MenuContext.h"

class QMenu;
class QMenuBar;
class QWidget;

class TQtMenuAdapter : public QObject {
 public:
  // decode turns caption bytes of the language's code page into text.
  explicit TQtMenuAdapter(TMenuContext &ctx, std::function<QString(std::string_view)> decode = {},
                          QObject *parent = nullptr);

  // A popup of the model (a root such as ChannelAdjustMenu). Set the root's
  // PopupComponent before popping it up.
  QMenu *CreatePopup(TMenuItem &root, QWidget *parent);
  // The same on a menu that exists already (its actions are replaced each
  // time it opens).
  void AttachPopup(QMenu *menu, TMenuItem &root);
  // The top-level items of a window's main menu as menus of the bar.
  void FillMenuBar(QMenuBar *bar, TMenuWindow window);
  // Caption, visibility and enabled state of the bar's menus again from the
  // model's top-level items (the windows show and hide whole menus).
  void RefreshMenuBar(QMenuBar *bar, TMenuWindow window);

  // Runs as a popup opens, before its model routine: the place to set the
  // root's PopupComponent from the control that opened it.
  std::function<void(TMenuItem &root)> OnBeforePopup;
  // Runs after an item's handler: items bound to no published handler (the
  // zoom undo) are served here.
  std::function<void(TMenuItem &item)> OnAfterClick;

  // The model item a menu or action made here stands for (null for others).
  static TMenuItem *ItemOf(const QObject *menuOrAction);

  // Action text of a caption: '&' kept, the backspace before a key hint a tab.
  QString ActionText(const std::string &caption) const;

 private:
  void Populate(QMenu *menu, TMenuItem &item, TMenuWindow window);
  void Attach(QMenu *menu, TMenuItem &item, TMenuWindow window, bool root);

  TMenuContext &FCtx;
  std::function<QString(std::string_view)> FDecode;
};

// Action text of item i of a model popup (k >= 0: its sub-item k); empty for
// a missing item.
QString PopupItemText(const TQtMenuAdapter &adapter, const TMenuItem &popup, int i, int k);

