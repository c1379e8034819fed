// Reaches the program-wide tables and helpers from units that use the
// controls' colour type (kept apart so that the two declarations never meet).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

// Entry i (0..15) of the memo colour table, 0x00BBGGRR.
int32_t MemoColorAt(int index);  // TColor
// Where a dialog of formSize goes when opened over control (screen coordinates).
std::optional<QPoint> PlaceDialogNear(const std::optional<QRect> &control, const QSize &formSize);
