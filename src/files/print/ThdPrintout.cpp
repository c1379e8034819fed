/*
 * Draws the print-out from top to bottom with one shared cursor, the page's top, which the drawing
 * helpers read and the callers move on. The heading block comes first, then the title, channel
 * values and moment, then the table. The rows per page are measured once, after all that is drawn,
 * and hold for every page; each further page repeats the heading block and the column heads.
 */
#include "files/print/ThdPrintout.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "shared/Rtl.h"

namespace {

struct TThdPage {
  QPagedPaintDevice &dev;
  QPainter &p;
  const TThdPrintout &t;
  int left = 0, right = 0, bottom = 0, top = 0, H = 0;

  // Takes the ascent from the painter's current font, so the font must be set before the call; the
  // cursor stays where it is.
  void Text(int x, const QString &s) { p.drawText(x, top + QFontMetrics(p.font(), &dev).ascent(), s); }
  void Rule(int y) { p.drawLine(left, y, right, y); }
  bool Any(const std::array<QString, 3> &a) { return std::any_of(a.begin(), a.end(), [](const QString &s) { return !s.isEmpty(); }); }

  void Header() {
    top = H / 4;
    for (const auto *block : {&t.DefaultTexts, &t.Comments}) {
      // A block without any text takes no room, but an empty line within a used block keeps its
      // height.
      if (!Any(*block)) continue;
      if (block == &t.DefaultTexts) Rule(0);
      for (const QString &s : *block) {
        Text(left, s);
        top += H;
      }
      Rule(top + H / 4 - H / 8);
      top += H / 4;
    }
  }

  void TableHeader(size_t cols, bool folded) {
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    const auto &head = t.Cells.front();
    for (size_t j = 0; j < cols; ++j) Text(left + int(j) * right / 6, head[j]);
    if (folded)
      for (size_t j = 0; j < std::min<size_t>(3, cols); ++j) Text(left + int(j + 3) * right / 6, head[j]);
    // The rows that follow are drawn in the painter's font, so bold must not outlast the heads.
    f.setBold(false);
    p.setFont(f);
    top += H + H / 5;
  }
};

}  // namespace

int DrawThdPrintout(QPagedPaintDevice &dev, QPainter &p, const TThdPrintout &t, const std::function<void(int)> &onPage) {
  QFont f(t.FontName);
  f.setPointSize(9);
  p.setFont(f);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  TThdPage pg{dev, p, t};
  const int width = dev.width(), height = dev.height();
  pg.left = int(Round(width * 0.095));
  pg.right = width - pg.left;
  pg.bottom = int(Round(height * 0.95));
  pg.H = QFontMetrics(f, &dev).height();
  const int H = pg.H;
  const int valueX = pg.left + QFontMetrics(f, &dev).horizontalAdvance(t.MomentLabel + QStringLiteral("  "));
  pg.Header();
  QFont big = f;
  big.setPointSize(13);
  p.setFont(big);
  const int tw = QFontMetrics(big, &dev).horizontalAdvance(t.Title);
  pg.Text(pg.left + (pg.right - pg.left - tw) / 2, t.Title);
  p.setFont(f);
  pg.top += H + H / 4;
  for (int row = 0; row < 2; ++row) {
    pg.Text(pg.left, row == 0 ? t.FreqItem : t.DistItem);
    for (auto [c, k] : t.Channels) {
      const QString label = QString(t.ChannelText).replace(QLatin1Char('#'), QString::number(c)) + QStringLiteral(": ") +
                            (row == 0 ? t.FreqLabels : t.DistLabels)[size_t(std::clamp(k, 1, 4))];
      // The space right of valueX is split in quarters: with valueX 200 and right 1000, value
      // column 3 starts at 600.
      pg.Text(valueX + ((pg.right - valueX) / 4) * (k - 1), label);
    }
    pg.top += H + H / 4;
  }
  pg.Text(pg.left, t.MomentLabel);
  pg.Text(valueX, t.Moment);
  pg.top += 2 * H;
  pg.Text(pg.left, t.RmsNote);
  pg.Rule(pg.top + H + H / 4);
  pg.top += 2 * H;
  if (t.Cells.empty()) return 0;
  const size_t cols = t.Cells.front().size();
  const int rows = int(t.Cells.size());  // the header included
  const int dataRows = rows - 1;
  // Reads the cursor at each call, so the second call measures the new page if one was started.
  auto perPage = [&] { return int(Trunc((pg.bottom - pg.top) / (1.2 * H))); };
  // A page too small for one row below the header starts the table on a new page.
  if (perPage() < 1 && dataRows > 0) {
    dev.newPage();
    pg.Header();
  }
  const int u = std::max(1, perPage());
  // The right half starts at the fourth of six column places, so only tables of up to three
  // columns can fold.
  const bool folded = u < dataRows && cols <= 3;
  const int pages = dataRows <= 0 ? 1 : (dataRows + (folded ? 2 * u : u) - 1) / (folded ? 2 * u : u);
  pg.TableHeader(cols, folded);
  auto cell = [&](int r, size_t j) { return r < rows && j < t.Cells[size_t(r)].size() ? t.Cells[size_t(r)][j] : QString(); };
  for (int o = 1; o <= pages; ++o) {
    if (onPage) onPage(o);
    for (int line = 1; line <= u; ++line) {
      // With 100 data rows and u = 30, a folded table takes two pages; the second has rows 61 to
      // 90 on the left and 91 to 100 on the right, where cell() gives blanks beyond the last row.
      const int r1 = folded ? line + 2 * (o - 1) * u : line + (o - 1) * u;
      for (size_t j = 0; j < cols; ++j)
        if (!cell(r1, j).isEmpty()) pg.Text(pg.left + int(j) * pg.right / 6, cell(r1, j));
      if (folded)
        for (size_t j = 0; j < cols; ++j)
          if (!cell(r1 + u, j).isEmpty()) pg.Text(pg.left + int(j + 3) * pg.right / 6, cell(r1 + u, j));
      pg.top += H + H / 5;
    }
    if (o < pages) {
      dev.newPage();
      pg.Header();
      pg.TableHeader(cols, folded);
    }
  }
  return pages;
}
