/*
 * Gives each message name one custom event type and delivers such events to a widget's direct
 * children. Names are kept in a map shared by all callers and guarded by a lock, since the first
 * use of a name may come from any thread.
 */
#include "controls/ControlMessages.h"

#include <QCoreApplication>
#include <QWidget>
#include <map>
#include <mutex>
#include <string>

QEvent::Type RegisterWindowMessage(const char *name) {
  static std::mutex lock;
  static std::map<std::string, QEvent::Type> registered;
  std::lock_guard<std::mutex> guard(lock);
  auto it = registered.find(name);
  if (it != registered.end()) return it->second;
  auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  registered.emplace(name, type);
  return type;
}

int64_t BroadcastToChildren(QWidget *parent, QEvent::Type type, int64_t wParam, int64_t lParam) {
  if (!parent) return 0;
  // Copy: a receiver may create or delete siblings while handling the message.
  const QObjectList children = parent->children();
  for (QObject *child : children) {
    if (!child->isWidgetType()) continue;
    // sendEvent returns only after the child has handled the event, so it can live on the stack
    // and its Result be read at once.
    TControlMessage msg(type, wParam, lParam);
    QCoreApplication::sendEvent(child, &msg);
    if (msg.Result != 0) return msg.Result;
  }
  return 0;
}

void SendTriggerResize(QWidget *screen, int firstSymbolTop, int firstSymbolHeight) {
  BroadcastToChildren(screen, WM_TRIGGERRESIZE(), firstSymbolTop, firstSymbolHeight);
}
