#include "controls/GreyedControls.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ctl {

bool TGreyedControls::eventFilter(QObject *watched, QEvent *event) {
  if (!watched->isWidgetType()) return false;
  bool right = false;
  switch (event->type()) {
    case QEvent::ContextMenu:
      right = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto *me = static_cast<const QMouseEvent *>(event);
      right = me->button() == Qt::RightButton || (me->buttons() & Qt::RightButton);
      break;
    }
    default:
      break;
  }
  // The toolkit keeps these from a disabled widget's own handlers but not
  // from the filters installed on it, and hands them on to its parent
  // unless taken: taken here, they end.
  if (!right || static_cast<QWidget *>(watched)->isEnabled()) return false;
  event->accept();
  return true;
}

}  // namespace ctl
