// What a print goes to and how: the queue or the PDF file, the paper with its
// orientation and margins, the resolution a page is drawn at, the copies and
// the colour mode. The program's own value, filled from the print service's
// answers (PrinterDetails) and the user's set-up: reading or changing it asks
// nobody, so it is safe on the GUI thread (Qt's printer object asks the print
// service whenever it is made or pointed at a printer). The print dialog, the
// set-up, the preview and every print document read the one setup the
// program's print service (src/app/AppHardcopy) holds.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <string>
#include <vector>

#include "files/print/PrinterInfo.h"

struct TPrintSetup {
  TPrintSetup();
  // The queue printed to; empty until one is chosen.
  std::string Queue;
  // The PDF file printed to instead of a queue, by the file system's bytes;
  // empty: the queue.
  std::string File;
  // Paper, orientation and the unprintable margins.
  QPageLayout Layout;
  // The queue's own name of the paper ("iso_a4_210x297mm"); empty: the
  // layout's page size names it.
  std::string Media;
  // The user chose the paper; otherwise each queue prints on its own default.
  bool PaperChosen = false;
  // Dots per inch a page is drawn at.
  int Resolution = kFileResolution;
  int Copies = 1;
  // The job's colour mode: colour, or grey whatever the queue's default.
  bool Colour = true;
  // The title of the last document made for this setup.
  QString DocName;

  bool ToFile() const { return !File.empty(); }
  // The file as the user reads it, or the queue's name.
  QString Target() const;
  // The page a print is drawn on: the setup's layout, turned to landscape
  // for a page that is always landscape; the setup keeps the user's choice.
  QPageLayout PageLayout(bool landscapeOnly) const;

  // A PDF file is drawn at this resolution (as Qt's own PDF output was).
  static constexpr int kFileResolution = 1200;
  // A PDF file's unprintable edges, points: the preview shows the same, and
  // a page's frame is never cut at the sheet's edge.
  static QMarginsF FileMargins() { return {10, 10, 10, 10}; }
};

// The paper a service's media name stands for: its self-describing size
// ("iso_a4_210x297mm", "na_letter_8.5x11in", "custom_x_100x200mm");
// an invalid page size for any other name.
QPageSize PaperOfMedia(const std::string &media);
// The papers offered for a PDF file.
std::vector<QPageSize> FilePapers();
// A paper as the user reads it: its usual name and its size in the units it
// is defined in ("Letter (8.5 × 11 in)", "A4 (210 × 297 mm)"); the service's
// name for one it does not describe.
QString PaperName(const std::string &media);
QString PaperName(const QPageSize &paper);

// Takes a queue's details into the setup: its resolution, and, for a queue
// other than the one the setup had (newQueue), its default paper and
// margins; a paper the queue does not take gives way to its default.
void ApplyDetails(TPrintSetup &setup, const TPrinterDetails &details, bool newQueue);

// The options a job of the setup is submitted with: paper, copies, sides,
// the page's orientation and colour mode.
TJobOptions JobOptionsOf(const TPrintSetup &setup, QPageLayout::Orientation orientation);
