#include "app/HelpWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
  auto *bar = new QHBoxLayout;
  back_ = new QToolButton(this);
  back_->setArrowType(Qt::LeftArrow);
  forward_ = new QToolButton(this);
  forward_->setArrowType(Qt::RightArrow);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addStretch();
  browser_ = new QTextBrowser(this);
  // Links to the web go to the desktop; the page's own anchors stay here.
  browser_->setOpenExternalLinks(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(browser_);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  resize(DesignSize());
}

void THelpWindow::ShowTopic(const QUrl &url) {
  const bool reopened = !isVisible();
  browser_->setSource(url);
  if (!url.fragment().isEmpty()) browser_->scrollToAnchor(url.fragment());
  // A new visit starts without the last one's way back.
  if (reopened) browser_->clearHistory();
  show();
  raise();
  activateWindow();
}

void THelpWindow::keyPressEvent(QKeyEvent *e) {
  // Closed by Escape as the program's other windows are.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
