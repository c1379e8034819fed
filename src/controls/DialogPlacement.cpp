#include "controls/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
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
// Centred here and not yet touched by the user: a dialog that grows after
// it is shown (its layout settles a pass later) is centred again.
constexpr char kCentred[] = "travuneCentred";
// The centre the program chose for a dialog it placed.
constexpr char kCentreAt[] = "travuneCentreAt";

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

// Whether w is a window of a dialog (the print dialog's preview).
bool OfDialog(const QWidget *w) {
  for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QDialog *>(p)) return true;
  return false;
}

// The window a window was placed over, and what a box is about.
constexpr char kWasOver[] = "travuneWasOver";
constexpr char kAbout[] = "travuneAbout";

QWidget *WidgetProperty(const QWidget *w, const char *name) {
  const QVariant v = w ? w->property(name) : QVariant();
  return v.canConvert<QPointer<QWidget>>() ? v.value<QPointer<QWidget>>().data() : nullptr;
}

QWidget *WidgetOf(const QWindow *window) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

}  // namespace

void SetWasOver(QWidget *window, QWidget *over) { window->setProperty(kWasOver, QVariant::fromValue(QPointer<QWidget>(over))); }

QWidget *WasOver(const QWidget *window) {
  if (QWidget *over = WidgetProperty(window, kWasOver)) return over;
  return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

void SetCentreAt(QWidget *dialog, const QPoint &centre) { dialog->setProperty(kCentreAt, centre); }

void SetAbout(QWidget *dialog, QWidget *about) { dialog->setProperty(kAbout, QVariant::fromValue(QPointer<QWidget>(about))); }

QWidget *About(const QWidget *dialog) { return WidgetProperty(dialog, kAbout); }

QPoint CentredOver(const QRect &owner, const QSize &size, const QMargins &margins, const QRect &area) {
  const QSize frame = size.grownBy(margins);
  const QPoint corner(owner.left() + (owner.width() - frame.width()) / 2, owner.top() + (owner.height() - frame.height()) / 2);
  const QRect client(corner + QPoint(margins.left(), margins.top()), size);
  return FramePositionOnArea(client, margins, area);
}

void PlaceWindowOver(QWidget *window, QWidget *over, const QSize &size) {
  const QRect area = ScreenArea();
  const QMargins margins = DialogFrame(window);
  const bool own = over && over->isVisible() && over->frameGeometry() != InstrumentBarFrame();
  const QPoint frame = CentredOver(own ? over->frameGeometry() : area, size, margins, area);
  PlaceOnScreen(window, QRect(frame + QPoint(margins.left(), margins.top()), size));
  SetWasOver(window, over);
}

TDialogPlacement::TDialogPlacement(QWidget *bar, QObject *parent) : QObject(parent), bar_(bar) { SetInstrumentBar(bar); }

QWidget *TDialogPlacement::OwnWindow(const QWidget *dialog) const {
  // Never the bar: it stays on top of everything, and a box over it would
  // hide it or lie under it.
  auto usable = [this, dialog](const QWidget *w) {
    return w && w != dialog && w != bar_ && w->isVisible() && !w->isMinimized();
  };
  // A window closed since (a box answered, a preview or viewer closed) hands
  // on to the window it was over, as a box answered opens the next one over
  // the window the first was over.
  auto open = [&usable](QWidget *w) {
    for (int hops = 0; w && !w->isVisible() && hops < 32; ++hops) w = WasOver(w);
    return usable(w) ? w : nullptr;
  };
  QWidget *parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (usable(parent)) return parent;
  // The bar's boxes, and those of nobody, belong to the window the user
  // works in: the one that took the last click or key (without a window
  // manager no click makes a window the active one), else the active one,
  // else the window the box is about.
  // A box answered is gone once its caller returns: then the window it was over.
  if (QWidget *w = open(input_ ? input_.data() : inputOver_.data())) return w;
  if (QWidget *w = QApplication::activeWindow(); usable(w)) return w;
  if (QWidget *w = open(About(dialog))) return w;
  if (parent != bar_) return open(parent);
  return nullptr;
}

bool TDialogPlacement::StaysOnTopWindowShown() const {
  const QWidgetList all = QApplication::topLevelWidgets();
  return std::any_of(all.begin(), all.end(), [](const QWidget *w) { return StaysOnTop(w); });
}

void TDialogPlacement::Place(QDialog *dialog, QWindow *window) {
  QWidget *own = OwnWindow(dialog);
  SetWasOver(dialog, own);
  // A dialog the program placed itself (near a control, where it was left)
  // stays there, off the bar.
  const bool placed = dialog->testAttribute(Qt::WA_Moved);
  Centre(dialog, placed ? nullptr : own, placed);
  // Placed again at its next showing, over the window it is opened from then.
  dialog->setAttribute(Qt::WA_Moved, false);
  dialog->setProperty(kCentred, !placed || dialog->property(kCentreAt).isValid());
  // Its layout settles within the passes after it shows; a size changed
  // later is the user's (a window manager's frame dragged), and it stays.
  QTimer::singleShot(0, dialog, [d = QPointer<QDialog>(dialog)] {
    if (d) QTimer::singleShot(0, d, [d] { if (d) d->setProperty(kCentred, false); });
  });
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
  if (!keys_.count(window)) connect(window, &QObject::destroyed, this, [this, window] { keys_.erase(window); });
  keys_[window] = {};
}

void TDialogPlacement::Centre(QWidget *dialog, QWidget *own, bool keepPlace) {
  const QRect area = ScreenArea();
  const QMargins margins = DialogFrame(dialog);
  const QVariant centre = dialog->property(kCentreAt);
  const QSize frameSize = dialog->size().grownBy(margins);
  const QPoint at = centre.isValid() ? centre.toPoint() - QPoint(frameSize.width() / 2, frameSize.height() / 2)
                    : keepPlace       ? dialog->pos()
                                      : CentredOver(own ? own->frameGeometry() : area, dialog->size(), margins, area);
  const QRect frame(at, dialog->size().grownBy(margins));
  const QRect beside = AreaBeside(frame, InstrumentBarFrame(), area);
  const QPoint clear = FramePositionOnArea(QRect(at + QPoint(margins.left(), margins.top()), dialog->size()), margins, beside);
  if (clear != dialog->pos() || !keepPlace) dialog->move(clear);
}

void TDialogPlacement::RaiseDialogs() {
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [](const QPointer<QDialog> &d) { return !d || !d->isVisible(); }),
               shown_.end());
  // In the order they were shown: the last one on top, as it was.
  for (const QPointer<QDialog> &d : std::vector<QPointer<QDialog>>(shown_))
    if (d) d->raise();
}

bool TDialogPlacement::HeldFromBefore(const QWindow *window, const QKeyEvent *e) {
  const auto it = keys_.find(window);
  if (it == keys_.end() || !it->second.shown) return false;
  TKeys &k = it->second;
  const int key = e->key();
  if (e->type() == QEvent::KeyPress) {
    if (k.pressed.contains(key)) return false;
    // A key down since before repeats as a press marked so, or as a release
    // and a press at one moment where the window system does not say.
    // (Without a time, as keys some tools send come, a press is taken.)
    if (e->isAutoRepeat() || (key == k.held && e->timestamp() != 0 && e->timestamp() == k.releasedAt)) return true;
    k.pressed.insert(key);
    return false;
  }
  if (k.pressed.remove(key)) return false;
  k.held = key;
  k.releasedAt = e->timestamp();
  return true;
}

bool TDialogPlacement::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  // A box answers only keys pressed while it shows: a key held down when it
  // opened (an Escape whose release a remote session or a tool never sent
  // repeats until it comes up) would answer it unseen, and each box after it.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType() &&
      HeldFromBefore(static_cast<QWindow *>(watched), static_cast<QKeyEvent *>(event)))
    return true;
  if (type == QEvent::Hide && watched->isWindowType())
    if (const auto it = keys_.find(static_cast<QWindow *>(watched)); it != keys_.end()) it->second.shown = false;
  // A key a shortcut takes (F1, Ctrl+P) reaches the window as a shortcut
  // override, never as a key press.
  if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
      watched->isWidgetType()) {
    input_ = UsersWindow(static_cast<QWidget *>(watched));
    inputOver_ = input_ ? WasOver(input_) : nullptr;
    if (input_) input_->setProperty(kCentred, false);
    return false;
  }
  // Placed by the program for this showing only.
  if (type == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
    static_cast<QWidget *>(watched)->setProperty(kCentreAt, QVariant());
  if (type == QEvent::Resize && watched->isWidgetType()) {
    auto *w = static_cast<QWidget *>(watched);
    if (w->isWindow() && w->isVisible() && w->property(kCentred).toBool()) Centre(w, OwnWindowOfShown(w), false);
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
  // A dialog's own window (the print preview) stays above its dialog.
  if (w && w->isWindow() && !shown_.empty() && StaysOnTop(w) && !OfDialog(w) && !raisePending_) {
    raisePending_ = true;
    QMetaObject::invokeMethod(this, [this] {
      raisePending_ = false;
      RaiseDialogs();
    }, Qt::QueuedConnection);
  }
  return false;
}

QWidget *TDialogPlacement::OwnWindowOfShown(const QWidget *dialog) const {
  QWidget *over = WidgetProperty(dialog, kWasOver);
  return over && over->isVisible() ? over : nullptr;
}

}  // namespace ctl
