// The program's own help viewer: the help page at a topic's anchor, with
// back and forward, for a desktop that cannot open the page itself.
// Opened by TMainWindow::ShowHelp; one window for the run, reused.
#pragma once

#include <QUrl>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;
class QToolButton;

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget *parent = nullptr);
  // Loads the page (once) and scrolls to the url's fragment; a window that
  // was closed starts with an empty history.
  void ShowTopic(const QUrl &url);
  QTextBrowser *Browser() const { return browser_; }
  QToolButton *BackButton() const { return back_; }
  QToolButton *ForwardButton() const { return forward_; }
  // The size it opens at where the screen has room.
  static QSize DesignSize() { return {640, 560}; }

 protected:
  void keyPressEvent(QKeyEvent *e) override;

 private:
  QTextBrowser *browser_;
  QToolButton *back_, *forward_;
};
