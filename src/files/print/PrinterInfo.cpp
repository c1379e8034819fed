#include "files/print/PrinterInfo.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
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

namespace {

// Each request goes over a connection of its own that gives up after a few
// seconds: a print service that is stopped or gone must not hold the caller
// for the library's minute.
class TServiceConnection {
 public:
  TServiceConnection()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kPrintServiceTimeoutMs, nullptr)) {
    if (http_) httpSetTimeout(http_, kPrintServiceTimeoutMs / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
  }
  ~TServiceConnection() {
    if (http_) httpClose(http_);
  }
  TServiceConnection(const TServiceConnection &) = delete;
  TServiceConnection &operator=(const TServiceConnection &) = delete;
  http_t *Http() const { return http_; }

 private:
  http_t *http_;
};

// The printer's jobs (this user's only when mine), handed to use; false when
// the service did not answer.
bool WithJobs(const std::string &printer, bool mine, int which, const std::function<void(http_t *, const cups_job_t *, int)> &use) {
  TServiceConnection c;
  if (!c.Http()) return false;
  cups_job_t *jobs = nullptr;
  const int n = cupsGetJobs2(c.Http(), &jobs, printer.empty() ? nullptr : printer.c_str(), mine ? 1 : 0, which);
  if (n < 0) return false;
  use(c.Http(), jobs, n);
  if (n > 0) cupsFreeJobs(n, jobs);
  return true;
}

}  // namespace

int DefaultResolution(const std::string &printer) {
  if (printer.empty()) return 0;
  TServiceConnection c;
  if (!c.Http()) return 0;
  cups_dest_t *dest = cupsGetNamedDest(c.Http(), printer.c_str(), nullptr);
  if (!dest) return 0;
  int dpi = 0;
  if (cups_dinfo_t *info = cupsCopyDestInfo(c.Http(), dest)) {
    if (ipp_attribute_t *a = cupsFindDestDefault(c.Http(), dest, info, "printer-resolution")) {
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
  int pending = -1;
  WithJobs(printer, false, CUPS_WHICHJOBS_ACTIVE, [&](http_t *, const cups_job_t *, int n) { pending = n; });
  return pending;
}

int LastJobId(const std::string &printer) {
  int last = -1;
  WithJobs(printer, true, CUPS_WHICHJOBS_ALL, [&](http_t *, const cups_job_t *jobs, int n) {
    last = 0;
    for (int i = 0; i < n; ++i) last = std::max(last, jobs[i].id);
  });
  return last;
}

int CancelJobsAfter(const std::string &printer, int after) {
  int cancelled = -1;
  WithJobs(printer, true, CUPS_WHICHJOBS_ACTIVE, [&](http_t *http, const cups_job_t *jobs, int n) {
    cancelled = 0;
    for (int i = 0; i < n; ++i)
      if (jobs[i].id > after) {
        if (cupsCancelJob2(http, jobs[i].dest, jobs[i].id, 0) != IPP_STATUS_OK) {
          cancelled = -1;  // one still queued: not done
          return;
        }
        ++cancelled;
      }
  });
  return cancelled;
}

std::string LastPrintError() {
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  const char *t = cupsLastErrorString();
  return t ? t : "";
}

TNoPrinterReason NoPrinterReason() {
  cups_dest_t *dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(n, dests);
  const ipp_status_t e = cupsLastError();
  if (n <= 0 && e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return {TNoPrinterReason::ServiceSilent, {}};
  // CUPS answers a list without printers with "not found".
  if (n <= 0 && e > IPP_STATUS_OK_EVENTS_COMPLETE && e != IPP_STATUS_ERROR_NOT_FOUND) return {TNoPrinterReason::ServiceRefused, LastPrintError()};
  return {};
}

bool JobReachedQueue(const std::string &printer, int after) { return LastJobId(printer) > std::max(after, 0); }

std::vector<int> JobsAfter(const std::string &printer, int after) {
  std::vector<int> ids;
  WithJobs(printer, true, CUPS_WHICHJOBS_ALL, [&](http_t *, const cups_job_t *jobs, int n) {
    for (int i = 0; i < n; ++i)
      if (jobs[i].id > after) ids.push_back(jobs[i].id);
  });
  std::sort(ids.begin(), ids.end());
  return ids;
}

int JobsLeft(const std::string &printer, const std::vector<int> &ids) {
  if (ids.empty()) return 0;
  int left = -1;
  WithJobs(printer, true, CUPS_WHICHJOBS_ALL, [&](http_t *, const cups_job_t *jobs, int n) {
    int waiting = 0;
    bool lost = false;
    for (const int id : ids) {
      const cups_job_t *job = std::find_if(jobs, jobs + n, [id](const cups_job_t &j) { return j.id == id; });
      if (job == jobs + n || job->state == IPP_JSTATE_CANCELED || job->state == IPP_JSTATE_ABORTED) lost = true;
      else if (job->state != IPP_JSTATE_COMPLETED) ++waiting;
    }
    left = waiting > 0 ? waiting : lost ? kJobsNotPrinted : 0;
  });
  return left;
}

int CancelJobs(const std::string &printer, const std::vector<int> &ids) {
  int cancelled = -1;
  WithJobs(printer, true, CUPS_WHICHJOBS_ACTIVE, [&](http_t *http, const cups_job_t *jobs, int n) {
    cancelled = 0;
    for (int i = 0; i < n; ++i)
      if (std::find(ids.begin(), ids.end(), jobs[i].id) != ids.end()) {
        if (cupsCancelJob2(http, jobs[i].dest, jobs[i].id, 0) != IPP_STATUS_OK) {
          cancelled = -1;
          return;
        }
        ++cancelled;
      }
  });
  return cancelled;
}
