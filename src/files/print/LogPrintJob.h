// Printer pages of fixed-pitch text placed by character columns: the
// voltmeter's log. Each Begin/End pair is a print job of its own, so a full
// page comes out of the printer while logging goes on.
#pragma once

#include <QPainter>
#include <QString>
#include <functional>
#include <memory>

#include "files/print/PrintDocument.h"

class TLogPrintJob {
 public:
  // Where each job's document comes from, and where it goes once painted
  // (without waiting: the log runs from its timer).
  using TOpen = std::function<std::unique_ptr<TPrintDocument>(const QString &title)>;
  using TSend = std::function<void(std::unique_ptr<TPrintDocument>)>;
  TLogPrintJob(TOpen open, TSend send) : open_(std::move(open)), send_(std::move(send)) {}
  ~TLogPrintJob() { End(); }
  // Opens a job named `title` with the fixed-pitch font at 8 points; false when it cannot start.
  bool Begin(const QString &title, const QString &fontName);
  // Ends the job and hands it over.
  void End();
  bool Active() const { return p_.isActive(); }
  // Why the last Begin could not reach its file (a link, a FIFO, a folder at its name).
  const TFileFault &FileFault() const { return fault_; }
  void NewPage();
  // Character width, line height and a quarter line, in device pixels.
  int cw = 1, lh = 1, q = 0;
  int PageWidth() const;
  int PageHeight() const;
  // Text with its top-left at column x (characters) and y, clipped to width characters (its own length by default).
  void Text(int column, int y, const QString &text, int width = -1);
  // A rule across the page.
  void Rule(int y);

 private:
  TOpen open_;
  TSend send_;
  std::unique_ptr<TPrintDocument> doc_;
  QPainter p_;
  TFileFault fault_;
};
