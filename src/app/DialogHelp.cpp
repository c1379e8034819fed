/*
 * Turns F1 pressed in a widget into a ShowHelp call with the topic set on its window; without a
 * topic the key press goes on as usual.
 */
#include "app/DialogHelp.h"

#include <QKeyEvent>
#include <QWidget>

#include "shared/Global.h"

bool TDialogHelpKey::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !ShowHelp) return false;
  if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1) return false;
  const QVariant topic = static_cast<QWidget *>(watched)->window()->property(HelpTopicProperty);
  if (!topic.isValid()) return false;
  ShowHelp(topic.toString().toStdString());
  return true;
}
