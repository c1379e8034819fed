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
  // The top-level items of a window's main menu as menus of the bar.
  void FillMenuBar(QMenuBar *bar, TMenuWindow window);

  // Action text of a caption: '&' kept, the backspace before a key hint a tab.
  QString ActionText(const std::string &caption) const;

 private:
  void Populate(QMenu *menu, TMenuItem &item, TMenuWindow window);
  void Attach(QMenu *menu, TMenuItem &item, TMenuWindow window, bool root);

  TMenuContext &FCtx;
  std::function<QString(std::string_view)> FDecode;
};
