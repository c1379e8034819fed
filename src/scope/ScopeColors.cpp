/*
 * Turns stored integers into Qt colours and back; packing drops alpha, so red 255, green 128 gives
 * 0x80FF.
 */
#include "scope/ScopeColors.h"

#include "controls/ColorResolve.h"

QColor StoredColor(int32_t color) { return ColorToQColor(static_cast<TColor>(color)); }

int32_t ColorToStored(const QColor &c) {
  return static_cast<int32_t>(static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
                              (static_cast<uint32_t>(c.blue()) << 16));
}
