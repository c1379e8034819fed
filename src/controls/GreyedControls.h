// A greyed (disabled) control takes no right-click: its context menu stays
// shut however the menu is wired (an event filter of its window, a custom
// menu signal, its own handler), and the click does not fall through to the
// control under it. Installed on the application once by the main window,
// after every other filter so that it sees the events first.
#pragma once

#include <QObject>

namespace ctl {

class TGreyedControls : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace ctl
