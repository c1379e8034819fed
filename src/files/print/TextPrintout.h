// Text on printer pages: lines top to bottom in one font, a new page when
// the next line would pass the bottom margin.
#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

// Prints the lines into the open painter of dev; returns the page count.
int DrawTextPages(QPagedPaintDevice &dev, QPainter &p, const QStringList &lines, const QString &fontName, int pointSize);
