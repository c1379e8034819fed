#include "controls/SharedBridge.h"

#include "shared/Global.h"

uint32_t MemoColorAt(int index) { return uint32_t(MemoColors[index]); }

std::optional<QPoint> PlaceDialogNear(const std::optional<QRect> &control, const QSize &formSize) {
  return PlaceDialogNearControl(control, formSize);
}
