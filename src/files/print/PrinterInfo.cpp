#include "files/print/PrinterInfo.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

std::string ParallelPortName(const std::string &uri) {
  static const std::regex parallel(R"(^(?:parallel:)?(?:/dev/)(?:lp|parport|usb/lp)?([0-9])$)");
  std::smatch m;
  if (!std::regex_match(uri, m, parallel)) return {};
  const int n = m[1].str()[0] - '0';
  if (n < 0 || n > 2) return {};
  return "LPT" + std::to_string(n + 1);
}

std::string PortWord(const std::string &uri) {
  const std::string lpt = ParallelPortName(uri);
  if (!lpt.empty()) return lpt;
  const auto colon = uri.find(':');
  std::string w = colon == std::string::npos ? uri : uri.substr(0, colon);
  std::replace(w.begin(), w.end(), ' ', '_');
  return w.empty() ? std::string("none") : w;
}

std::string PrinterListEntry(const std::string &printer, const std::string &uri) {
  return printer + " on " + PortWord(uri) + ":";
}

int PortFromListEntry(const std::string &entry, const std::string names[3], const int bases[3]) {
  const auto colon = entry.find(':');
  if (colon == std::string::npos) return -1;
  const auto blank = entry.rfind(' ', colon);
  const std::string word = entry.substr(blank == std::string::npos ? 0 : blank + 1, colon - (blank == std::string::npos ? 0 : blank + 1));
  auto lower = [](std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (int i = 0; i < 3; ++i)
    if (!names[i].empty() && lower(word) == lower(names[i])) return bases[i];
  return -1;
}

static TPrinterDetails FromDest(const cups_dest_t &d) {
  TPrinterDetails p;
  p.Name = d.name;
  if (const char *uri = cupsGetOption("device-uri", d.num_options, d.options)) p.DeviceUri = uri;
  if (const char *type = cupsGetOption("printer-type", d.num_options, d.options))
    p.Color = (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_COLOR) != 0;
  return p;
}

std::vector<TPrinterDetails> ListPrinters() {
  cups_dest_t *dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<TPrinterDetails> out;
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) out.push_back(FromDest(dests[i]));
  cupsFreeDests(n, dests);
  return out;
}

TPrinterDetails PrinterDetails(const std::string &name) {
  for (const auto &p : ListPrinters())
    if (p.Name == name) return p;
  TPrinterDetails p;
  p.Name = name;
  return p;
}

int DefaultResolution(const std::string &printer) {
  if (printer.empty()) return 0;
  cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
  if (!dest) return 0;
  int dpi = 0;
  if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    if (ipp_attribute_t *a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int y = 0;
      const int x = ippGetResolution(a, 0, &y, &units);
      dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return dpi > 0 ? dpi : 0;
}

int PendingJobs(const std::string &printer) {
  cups_job_t *jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.empty() ? nullptr : printer.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  if (n > 0) cupsFreeJobs(n, jobs);
  return std::max(n, 0);
}

int LastJobId(const std::string &printer) {
  cups_job_t *jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.empty() ? nullptr : printer.c_str(), 1, CUPS_WHICHJOBS_ALL);
  int last = 0;
  for (int i = 0; i < n; ++i) last = std::max(last, jobs[i].id);
  if (n > 0) cupsFreeJobs(n, jobs);
  return last;
}

int CancelJobsAfter(const std::string &printer, int after) {
  cups_job_t *jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.empty() ? nullptr : printer.c_str(), 1, CUPS_WHICHJOBS_ACTIVE);
  int cancelled = 0;
  for (int i = 0; i < n; ++i)
    if (jobs[i].id > after && cupsCancelJob2(CUPS_HTTP_DEFAULT, jobs[i].dest, jobs[i].id, 0) == IPP_STATUS_OK) ++cancelled;
  if (n > 0) cupsFreeJobs(n, jobs);
  return cancelled;
}

std::string LastPrintError() {
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  const char *t = cupsLastErrorString();
  return t ? t : "";
}

std::string NoPrinterReason() {
  cups_dest_t *dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(n, dests);
  const ipp_status_t e = cupsLastError();
  if (n <= 0 && e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return "the print service (CUPS) does not answer";
  // CUPS answers a list without printers with "not found".
  if (n <= 0 && e > IPP_STATUS_OK_EVENTS_COMPLETE && e != IPP_STATUS_ERROR_NOT_FOUND) return "the print service: " + LastPrintError();
  return "no printer is installed";
}

bool JobReachedQueue(const std::string &printer, int after) { return LastJobId(printer) > after; }
