// F1 in a dialog or window that names a help topic (HelpTopicProperty) opens
// the help there, as F1 in the instrument windows does. Installed on the application
// once by the main window.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class TDialogHelpKey : public QObject {
 public:
  explicit TDialogHelpKey(QObject *parent = nullptr) : QObject(parent) {}
  std::function<void(const std::string &topic)> ShowHelp;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
