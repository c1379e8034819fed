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
#include <vector>

class QDialog;
class QWidget;
class QWindow;

namespace ctl {

// Where a dialog's client of `size` goes centred over `owner` (a frame
// rectangle), on `area`; the frame around the client is `margins`.
QPoint CentredOver(const QRect &owner, const QSize &size, const QMargins &margins, const QRect &area);

class TDialogPlacement : public QObject {
 public:
  // `bar`: the instrument bar, whose boxes belong to the window in front.
  explicit TDialogPlacement(QWidget *bar, QObject *parent = nullptr);

  // The window a dialog belongs to: its parent's window, or, for one of the
  // bar's or without a parent, the window the user works in (the last click
  // or key, else the active window; else the bar); none when there is none.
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
  bool StaysOnTopWindowShown() const;
  QPointer<QWidget> bar_;
  // The window of the user's last click or key.
  QPointer<QWidget> input_;
  std::vector<QPointer<QDialog>> shown_;
  bool raisePending_ = false;
};

}  // namespace ctl
