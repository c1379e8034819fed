// The distortion dialog's print-out: header texts, the base frequencies and
// distortion per channel, the moment, and the table of harmonics over as
// many pages as it needs (two halves side by side for narrow tables).
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

struct TThdPrintout {
  std::array<QString, 3> DefaultTexts{}, Comments{};
  QString Title;        // "Total Harmonic Distortion"
  QString MomentLabel;  // the label of the moment, without quotes
  QString Moment;
  QString FreqItem, DistItem;
  QString ChannelText = QStringLiteral("Ch#");  // '#' replaced by the channel number
  std::vector<std::pair<int, int>> Channels;     // (channel, value column 1..4)
  std::array<QString, 5> FreqLabels{}, DistLabels{};  // by value column 1..4
  QString RmsNote;
  std::vector<std::vector<QString>> Cells;  // [row][column], row 0 the header
  QString FontName = QStringLiteral("Liberation Sans");
};

// Draws onto the open painter of dev; returns the number of table pages.
// onPage is told of each table page (1-based) as it starts.
int DrawThdPrintout(QPagedPaintDevice &dev, QPainter &p, const TThdPrintout &t,
                    const std::function<void(int)> &onPage = {});
