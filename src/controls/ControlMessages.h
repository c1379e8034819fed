// Registered messages between controls, carried as custom events.
// A name always yields the same event type for the life of the process.
#pragma once

#include <QEvent>
#include <cstdint>

class QWidget;

// Event type registered for a message name (the first call registers it).
QEvent::Type RegisterWindowMessage(const char *name);

inline QEvent::Type WM_SCOPERESIZED() { return RegisterWindowMessage("WM_SCOPERESIZED"); }
inline QEvent::Type WM_TRIGGERRESIZE() { return RegisterWindowMessage("WM_TRIGGERRESIZE"); }

// A registered message with its two parameters and the receiver's answer.
class TControlMessage : public QEvent {
 public:
  TControlMessage(QEvent::Type type, int64_t wParam, int64_t lParam)
      : QEvent(type), WParam(wParam), LParam(lParam) {}
  int64_t WParam;
  int64_t LParam;
  int64_t Result = 0;
};

// Sends the message to the direct child widgets of parent in their order and
// stops at the first that sets a nonzero Result. Returns that Result (0 when
// none answered).
int64_t BroadcastToChildren(QWidget *parent, QEvent::Type type, int64_t wParam, int64_t lParam);

// The measurement screen's layout broadcast: after placing its parts it tells
// its children (the trigger symbols recompute and repaint) with WParam the first
// trigger symbol's top and LParam its height.
void SendTriggerResize(QWidget *screen, int firstSymbolTop, int firstSymbolHeight);
