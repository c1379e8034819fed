// Where every box and dialog of the program opens: centred over its own
// window, as a desktop places it, and above the windows that stay on top
// (the instrument bar by default), also where no window manager stacks it.
// A box whose parent is the instrument bar belongs to the window the user
// works in (a recorder's "nothing to save" opened at the screen's corner,
// under the bar). Installed on the application once by the main window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <unordered_map>
#include <vector>

class QDialog;
class QKeyEvent;
class QWidget;
class QWindow;

namespace ctl {

// The window a window was placed over (a box, a dialog, the preview, the
// help viewer); without a note, its parent's window. A box opened after it
// closed belongs to that window.
void SetWasOver(QWidget *window, QWidget *over);
QWidget *WasOver(const QWidget *window);
// The window a box of the bar's is about (the window a damaged data set was
// for), where no window the user works in is open.
void SetAbout(QWidget *dialog, QWidget *about);
QWidget *About(const QWidget *dialog);

// The point a dialog the program places itself is centred on (its control's
// middle): kept while the dialog takes its final size as it shows.
void SetCentreAt(QWidget *dialog, const QPoint &centre);

// Where a dialog's client of `size` goes centred over `owner` (a frame
// rectangle), on `area`; the frame around the client is `margins`.
QPoint CentredOver(const QRect &owner, const QSize &size, const QMargins &margins, const QRect &area);

// Opens a window that is no dialog (the preview, the help viewer) at `size`
// centred over `over` (the screen where that is none, hidden or the bar),
// held to the screen beside the bar, and notes it as over that window.
void PlaceWindowOver(QWidget *window, QWidget *over, const QSize &size);

class TDialogPlacement : public QObject {
 public:
  // `bar`: the instrument bar, whose boxes belong to the window in front.
  explicit TDialogPlacement(QWidget *bar, QObject *parent = nullptr);

  // The window a dialog belongs to: its parent's window, or, for one of the
  // bar's or without a parent, the window the user works in (the last click
  // or key, else the active window), else the window it is about; never the
  // bar. None when there is none: the dialog is centred on the screen.
  QWidget *OwnWindow(const QWidget *dialog) const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The dialog just before the window system shows it: placed (unless the
  // program placed it itself), given its own window as transient parent,
  // and kept above the windows that stay on top.
  void Place(QDialog *dialog, QWindow *window);
  // The dialogs shown, each above the last, put back above a window that
  // stays on top and was raised or shown again.
  void RaiseDialogs();
  // Moves a dialog centred over own (the screen without one), or keeps its
  // place, clear of the bar.
  void Centre(QWidget *dialog, QWidget *own, bool keepPlace);
  QWidget *OwnWindowOfShown(const QWidget *dialog) const;
  // Whether a key reaching a shown dialog's window was held down since
  // before the dialog showed (its repeats); such a key is no answer.
  bool HeldFromBefore(const QWindow *window, const QKeyEvent *e);
  struct TKeys {
    QSet<int> pressed;  // went down while the dialog was shown
    int held = 0;       // came up first: down since before
    quint64 releasedAt = 0;
    bool shown = true;
  };
  std::unordered_map<const QWindow *, TKeys> keys_;
  bool StaysOnTopWindowShown() const;
  QPointer<QWidget> bar_;
  // The window of the user's last click or key.
  QPointer<QWidget> input_;
  // The window that one was over (a box's own window).
  QPointer<QWidget> inputOver_;
  std::vector<QPointer<QDialog>> shown_;
  bool raisePending_ = false;
};

}  // namespace ctl
