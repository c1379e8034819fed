#include "files/print/PrintSetup.h"

#include <QRegularExpression>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "shared/FolderListing.h"
#include "shared/Rtl.h"

TPrintSetup::TPrintSetup()
    // Qt's own PDF output: A4 with margins of 10 points.
    : Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point) {}

QString TPrintSetup::Target() const { return ToFile() ? ShownFileName(File) : QString::fromStdString(Queue); }

QPageLayout TPrintSetup::PageLayout(bool landscapeOnly) const {
  QPageLayout l = Layout;
  if (landscapeOnly) l.setOrientation(QPageLayout::Landscape);
  return l;
}

namespace {

// "<class>_<name>_<width>x<height><unit>", the size in millimetres or inches:
// the name, width, height and unit as written.
bool SplitMedia(const std::string &media, std::smatch &m) {
  static const std::regex named(R"(^[a-z0-9-]+_([A-Za-z0-9.-]*)_([0-9]+(?:\.[0-9]+)?)x([0-9]+(?:\.[0-9]+)?)(mm|in)$)");
  return std::regex_match(media, m, named);
}

}  // namespace

QPageSize PaperOfMedia(const std::string &media) {
  std::smatch m;
  if (!SplitMedia(media, m)) return {};
  const double w = double(StrToFloat(m[2].str())), h = double(StrToFloat(m[3].str()));
  if (w <= 0 || h <= 0 || w > 10000 || h > 10000) return {};
  const QPageSize::Unit unit = m[4].str() == "mm" ? QPageSize::Millimeter : QPageSize::Inch;
  // A standard size keeps its usual name ("A4"); any other is named by the service's.
  const QPageSize standard(QSizeF(w, h), unit, QString(), QPageSize::FuzzyMatch);
  if (standard.isValid() && standard.id() != QPageSize::Custom) return QPageSize(standard.id());
  return QPageSize(QSizeF(w, h), unit, QString::fromStdString(media), QPageSize::ExactMatch);
}

std::vector<QPageSize> FilePapers() {
  std::vector<QPageSize> out;
  for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5, QPageSize::Letter, QPageSize::Legal,
                                   QPageSize::Executive, QPageSize::Tabloid})
    out.emplace_back(id);
  return out;
}

namespace {
// Qt's name of a standard size without its other names ("Letter / ANSI A").
// The toolkit's name without a size it carries ("Executive (7.5 x 10 in)"):
// the size is added in one form for every paper.
QString UsualName(const QPageSize &paper) {
  static const QRegularExpression ownSize(QStringLiteral(R"(\s*\([^()]*\d[^()]*\)\s*$)"));
  return paper.name().section(QStringLiteral(" / "), 0, 0).remove(ownSize);
}
// A name that is only a size ("8 x 10 in", "1682.04x2380.9mm"): the size
// says it already.
bool NamesASize(const QString &name) {
  static const QRegularExpression size(QStringLiteral(R"(^\d+(\.\d+)?\s*x\s*\d+(\.\d+)?\s*(in|mm)?$)"),
                                       QRegularExpression::CaseInsensitiveOption);
  return size.match(name.trimmed()).hasMatch();
}
}  // namespace

QString PaperName(const QPageSize &paper) {
  if (!paper.isValid()) return {};
  const QSizeF size = paper.definitionSize();
  const bool mm = paper.definitionUnits() == QPageSize::Millimeter;
  const QPageSize::Unit unit = mm ? QPageSize::Millimeter : QPageSize::Inch;
  const QSizeF shown = paper.definitionUnits() == unit ? size : paper.size(unit);
  const QString dims = QStringLiteral("%1 \u00d7 %2 %3")
                           .arg(QString::number(shown.width(), 'g', 6), QString::number(shown.height(), 'g', 6),
                                mm ? QStringLiteral("mm") : QStringLiteral("in"));
  return NamesASize(UsualName(paper)) ? dims : QStringLiteral("%1 (%2)").arg(UsualName(paper), dims);
}

QString PaperName(const std::string &media) {
  std::smatch m;
  const QPageSize paper = PaperOfMedia(media);
  if (!paper.isValid() || !SplitMedia(media, m)) return QString::fromStdString(media);
  // A standard size by its usual name; any other by the name in the
  // service's, in words.
  QString name = paper.id() != QPageSize::Custom ? UsualName(paper) : QString::fromStdString(m[1].str()).replace(QLatin1Char('-'), QLatin1Char(' '));
  if (name.isEmpty()) name = QStringLiteral("Custom");
  else name[0] = name[0].toUpper();
  const QString size = QStringLiteral("%1 \u00d7 %2 %3").arg(QString::fromStdString(m[2].str()), QString::fromStdString(m[3].str()),
                                                             QString::fromStdString(m[4].str()));
  return NamesASize(name) ? size : QStringLiteral("%1 (%2)").arg(name, size);
}

void ApplyDetails(TPrintSetup &setup, const TPrinterDetails &details, bool newQueue) {
  if (details.Resolution > 0) setup.Resolution = details.Resolution;
  const bool taken = !setup.Media.empty() && std::find(details.Media.begin(), details.Media.end(), setup.Media) != details.Media.end();
  if (!newQueue && (taken || details.Media.empty())) return;
  // The queue's default paper unless the user chose one it takes, and the
  // edges it cannot print on.
  if (!(setup.PaperChosen && taken)) {
    if (const QPageSize paper = PaperOfMedia(details.DefaultMedia); paper.isValid()) {
      setup.Media = details.DefaultMedia;
      setup.Layout.setPageSize(paper);
    } else {
      setup.Media.clear();
    }
  }
  if (std::all_of(std::begin(details.Margins), std::end(details.Margins), [](int m) { return m >= 0; })) {
    const auto mm = [](int hundredths) { return hundredths / 100.0; };
    const QMarginsF margins(mm(details.Margins[0]), mm(details.Margins[1]), mm(details.Margins[2]), mm(details.Margins[3]));
    QPageLayout l(setup.Layout.pageSize(), setup.Layout.orientation(), margins, QPageLayout::Millimeter);
    if (l.isValid()) setup.Layout = l;
  }
}

TJobOptions JobOptionsOf(const TPrintSetup &setup, QPageLayout::Orientation orientation) {
  TJobOptions o;
  o.emplace_back("media", setup.Media.empty() ? setup.Layout.pageSize().key().toStdString() : setup.Media);
  if (setup.Copies > 1) {
    o.emplace_back("copies", std::to_string(setup.Copies));
    o.emplace_back("Collate", "True");
  }
  o.emplace_back("sides", "one-sided");
  if (orientation == QPageLayout::Landscape) o.emplace_back("landscape", "");
  // The print service's own default would decide otherwise.
  o.emplace_back("print-color-mode", setup.Colour ? "color" : "monochrome");
  return o;
}
