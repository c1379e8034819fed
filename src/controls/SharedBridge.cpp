/*
 * Passes colour lookups and dialog placement on to the shared code; index must be 0..15.
 */
#include "controls/SharedBridge.h"

#include "shared/Global.h"

int32_t MemoColorAt(int index) { return MemoColors[index]; }

std::optional<QPoint> PlaceDialogNear(const std::optional<QRect> &control, const QSize &formSize) {
  return PlaceDialogNearControl(control, formSize);
}
