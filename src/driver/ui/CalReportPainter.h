// The calibration report drawn on a page, for the factory check's print-out:
// the instrument line, blocks of three calibration rows with their range
// column and value cells, the calibration date and serial number under every
// third block and the last, and the failure line when a value sits at a bound.
#pragma once

#include <QRect>
#include <functional>

class QPainter;
struct TCalReportInput;

// page: the printable area in device pixels; newPage starts the next page.
// True when a cell was marked.
bool PaintCalibrationReport(QPainter &p, const QRect &page, const TCalReportInput &in,
                            const std::function<void()> &newPage);
