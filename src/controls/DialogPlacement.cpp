#include "controls/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "controls/ControlHelpers.h"
#include "controls/ScreenHold.h"

namespace ctl {

namespace {

// The flag a dialog got here, not from its own design, so that it goes again
// when nothing stays on top any more.
constexpr char kOnTopAdded[] = "travuneOnTopAdded";

QMargins DialogFrame(const QWidget *w) {
  const QRect client = w->geometry(), frame = w->frameGeometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

bool StaysOnTop(const QWidget *w) {
  const Qt::WindowType type = w->windowType();
  return w->isVisible() && !qobject_cast<const QDialog *>(w) && type != Qt::Popup && type != Qt::ToolTip &&
         w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The window a click or key in `w` was for: a menu's or a floating values
// window's is the window it belongs to.
QWidget *UsersWindow(QWidget *w) {
  QWidget *window = w->window();
  while ((window->windowType() == Qt::Popup || window->windowType() == Qt::Tool || window->windowType() == Qt::ToolTip) &&
         window->parentWidget())
    window = window->parentWidget()->window();
  return window;
}

QWidget *WidgetOf(const QWindow *window) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

}  // namespace

QPoint CentredOver(const QRect &owner, const QSize &size, const QMargins &margins, const QRect &area) {
  const QSize frame = size.grownBy(margins);
  const QPoint corner(owner.left() + (owner.width() - frame.width()) / 2, owner.top() + (owner.height() - frame.height()) / 2);
  const QRect client(corner + QPoint(margins.left(), margins.top()), size);
  return FramePositionOnArea(client, margins, area);
}

TDialogPlacement::TDialogPlacement(QWidget *bar, QObject *parent) : QObject(parent), bar_(bar) {}

QWidget *TDialogPlacement::OwnWindow(const QWidget *dialog) const {
  QWidget *parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (parent && parent != bar_ && parent->isVisible()) return parent;
  // The bar's boxes, and those of nobody, belong to the window the user
  // works in: the one that took the last click or key (without a window
  // manager no click makes a window the active one), else the active one.
  // A box or dialog answered since (its answer opens this one) hands on to
  // the window it was over.
  QWidget *clicked = input_;
  while (clicked && !clicked->isVisible() && qobject_cast<QDialog *>(clicked) && clicked->parentWidget())
    clicked = clicked->parentWidget()->window();
  for (QWidget *front : {clicked, QApplication::activeWindow()})
    if (front && front != dialog && front->isVisible()) return front;
  if (parent && parent->isVisible()) return parent;
  return nullptr;
}

bool TDialogPlacement::StaysOnTopWindowShown() const {
  const QWidgetList all = QApplication::topLevelWidgets();
  return std::any_of(all.begin(), all.end(), [](const QWidget *w) { return StaysOnTop(w); });
}

void TDialogPlacement::Place(QDialog *dialog, QWindow *window) {
  QWidget *own = OwnWindow(dialog);
  // A dialog the program placed itself (near a control, where it was left)
  // stays there.
  if (!dialog->testAttribute(Qt::WA_Moved)) {
    const QRect area = ScreenArea();
    dialog->move(CentredOver(own ? own->frameGeometry() : area, dialog->size(), DialogFrame(dialog), area));
    // Placed again at its next showing, over the window it is opened from then.
    dialog->setAttribute(Qt::WA_Moved, false);
  }
  if (own && own != dialog && own->windowHandle() && own->windowHandle() != window) window->setTransientParent(own->windowHandle());
  // Above a window that stays on top, where a window manager keeps such
  // windows in a layer of their own.
  const bool onTop = StaysOnTopWindowShown();
  const bool added = dialog->property(kOnTopAdded).toBool();
  const bool has = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (onTop != has && (onTop || added)) {
    const Qt::WindowFlags flags = dialog->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    // The window is made and not yet shown: its flags change without the
    // hide that setWindowFlags would bring.
    dialog->overrideWindowFlags(flags);
    window->setFlags(flags);
    dialog->setProperty(kOnTopAdded, onTop);
  }
  shown_.erase(std::remove(shown_.begin(), shown_.end(), dialog), shown_.end());
  shown_.emplace_back(dialog);
}

void TDialogPlacement::RaiseDialogs() {
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [](const QPointer<QDialog> &d) { return !d || !d->isVisible(); }),
               shown_.end());
  // In the order they were shown: the last one on top, as it was.
  for (const QPointer<QDialog> &d : std::vector<QPointer<QDialog>>(shown_))
    if (d) d->raise();
}

bool TDialogPlacement::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  // A key a shortcut takes (F1, Ctrl+P) reaches the window as a shortcut
  // override, never as a key press.
  if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
      watched->isWidgetType()) {
    input_ = UsersWindow(static_cast<QWidget *>(watched));
    return false;
  }
  if (type != QEvent::Show && type != QEvent::ZOrderChange) return false;
  QWidget *w = nullptr;
  if (type == QEvent::Show && watched->isWindowType()) {
    // The window system's window is about to be shown: the dialog has its
    // final size now (a box sizes itself as it shows).
    auto *window = static_cast<QWindow *>(watched);
    w = WidgetOf(window);
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
      Place(dialog, window);
      return false;
    }
  } else if (type == QEvent::ZOrderChange && watched->isWidgetType()) {
    w = static_cast<QWidget *>(watched);
  }
  // A window that stays on top was raised or shown again: without a window
  // manager it now covers the dialogs, which go back above it once it is.
  if (w && w->isWindow() && !shown_.empty() && StaysOnTop(w) && !raisePending_) {
    raisePending_ = true;
    QMetaObject::invokeMethod(this, [this] {
      raisePending_ = false;
      RaiseDialogs();
    }, Qt::QueuedConnection);
  }
  return false;
}

}  // namespace ctl
