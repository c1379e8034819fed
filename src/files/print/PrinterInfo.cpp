/*
 * Carries out the print requests themselves over IPP: it lists queues, reads a queue's details,
 * submits a PDF, and follows or cancels the program's own jobs. A call that asks the service opens
 * a connection of its own, builds a request, sends it and blocks until there is a reply or the
 * stall limit passes. Replies are sorted in a fixed order: first whether the service answered at
 * all, then whether it refused, and only then are the attributes read. Jobs are recognised by the
 * token in their name along with user, queue and creation time, so an id alone never leads to a
 * cancel. The stall limit is the one setting the requests share.
 */
#include "files/print/PrinterInfo.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <iterator>
#include <regex>
#include <sstream>

#include "shared/Rtl.h"

// The single digit counts from 0 and the port name from 1: "parallel:/dev/lp0" gives "LPT1" and
// "/dev/usb/lp2" gives "LPT3". Digits above 2, and names that do not start at /dev/, give an empty
// string, which PortWord takes as "not a parallel port".
std::string ParallelPortName(const std::string &uri) {
  static const std::regex parallel(R"(^(?:parallel:)?(?:/dev/)(?:lp|parport|usb/lp)?([0-9])$)");
  std::smatch m;
  if (!std::regex_match(uri, m, parallel)) return {};
  const int n = m[1].str()[0] - '0';
  if (n < 0 || n > 2) return {};
  return "LPT" + std::to_string(n + 1);
}

// The word holds no blank and is never empty, because PortFromListEntry finds it between the last
// blank and the colon. A USB device's URI gives its scheme, "usb"; an empty URI gives "none".
std::string PortWord(const std::string &uri) {
  const std::string lpt = ParallelPortName(uri);
  if (!lpt.empty()) return lpt;
  const auto colon = uri.find(':');
  std::string w = colon == std::string::npos ? uri : uri.substr(0, colon);
  std::replace(w.begin(), w.end(), ' ', '_');
  return w.empty() ? std::string("none") : w;
}

// With "Laser", "/dev/lp0" and "on" this gives "Laser on LPT1:". PortFromListEntry takes such an
// entry apart again, so the blank before the port word and the colon after it must stay.
std::string PrinterListEntry(const std::string &printer, const std::string &uri, const std::string &on) {
  return printer + " " + on + " " + PortWord(uri) + ":";
}

// Returns the base that stands at the same index as the matching name, compared without regard to
// case: for "Laser on LPT1:" and names[0] "lpt1" that is bases[0]. An entry without a colon, or
// with a word not among the names, gives -1.
int PortFromListEntry(const std::string &entry, const std::string names[3], const int bases[3]) {
  const auto colon = entry.find(':');
  if (colon == std::string::npos) return -1;
  const auto blank = entry.rfind(' ', colon);
  const std::string word = entry.substr(blank == std::string::npos ? 0 : blank + 1, colon - (blank == std::string::npos ? 0 : blank + 1));
  auto lower = [](std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // An unset name is skipped, or it would match an entry whose port word is empty.
  for (int i = 0; i < 3; ++i)
    if (!names[i].empty() && lower(word) == lower(names[i])) return bases[i];
  return -1;
}

namespace {

// Atomic because requests read it on their worker threads while another thread may set it.
std::atomic<int> stallMs{3000};

// Each request goes over a connection of its own whose every read and write
// gives up after the stall limit: a print service that is stopped or gone
// must not hold the asking thread for the library's minutes.
class TServiceConnection {
 public:
  // The connection may fail and leave a null handle, so callers test Http() before the first
  // request.
  TServiceConnection()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, PrintServiceStallMs(), nullptr)) {
    // The library wants seconds here, so 3000 ms becomes 3.0. The callback's 0 tells it to give up
    // when the time has passed; any other value would make it go on waiting.
    if (http_) httpSetTimeout(http_, PrintServiceStallMs() / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
  }
  ~TServiceConnection() {
    if (http_) httpClose(http_);
  }
  // The handle has one owner; a copy would close it a second time.
  TServiceConnection(const TServiceConnection &) = delete;
  TServiceConnection &operator=(const TServiceConnection &) = delete;
  http_t *Http() const { return http_; }

 private:
  http_t *http_;
};

struct TIppFree {
  void operator()(ipp_t *p) const { ippDelete(p); }
};
using TIpp = std::unique_ptr<ipp_t, TIppFree>;

// A response the service sent, or none when it did not answer: the library
// then says "service unavailable" or, for a connection that broke off or
// timed out, an internal error.
bool NoAnswer(const TIpp &response) {
  // A reply that carries an error status is still an answer. Without a reply the verdict rests on
  // the library's last error, so this must be asked before another request replaces that error.
  if (response) return false;
  const ipp_status_t e = cupsLastError();
  return e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || e == IPP_STATUS_ERROR_INTERNAL;
}

// Prefers the service's own message, then the standard text of the status, then the library's last
// error. The result is never empty: AskJobs takes a non-empty text as the sign of a refusal.
std::string StatusText(const TIpp &response) {
  if (response)
    if (ipp_attribute_t *m = ippFindAttribute(response.get(), "status-message", IPP_TAG_TEXT))
      if (const char *t = ippGetString(m, 0, nullptr)) return t;
  const char *t = response ? ippErrorString(ippGetStatusCode(response.get())) : cupsLastErrorString();
  return t && *t ? t : "error";
}

// Whether a list's answer has entries to read; where not, `out` says whether
// the service answered and what it refused. The service answers a list
// without entries with "not found".
template <class TList>
bool ListToRead(const TIpp &response, TList &out) {
  if (NoAnswer(response)) return false;
  out.Answered = true;
  const ipp_status_t s = response ? ippGetStatusCode(response.get()) : cupsLastError();
  // Nothing found is a good answer with an empty list, so Refused stays empty.
  if (s == IPP_STATUS_ERROR_NOT_FOUND) return false;
  // The successful IPP statuses are the lowest numbers and end at this one, so a greater status is
  // a refusal.
  if (s > IPP_STATUS_OK_EVENTS_COMPLETE) {
    out.Refused = StatusText(response);
    return false;
  }
  return true;
}

// The queue's name without an instance ("queue/instance").
std::string QueueOf(const std::string &printer) { return printer.substr(0, printer.find('/')); }

std::string PrinterUri(const std::string &printer) {
  char uri[HTTP_MAX_URI];
  // The queue's name is percent-encoded on the way in. The host is only part of the target's name;
  // where the request goes is decided by the connection.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", QueueOf(printer).c_str());
  return uri;
}

std::string JobUri(int id) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
  return uri;
}

// A request on `target` ("printer-uri" or "job-uri"; none for the
// service's own lists), as the requesting user.
TIpp NewRequest(ipp_op_t op, const char *target = nullptr, const std::string &uri = {}) {
  // The library puts the charset and language first, and IPP wants the target right after them, so
  // the target is added before the user and whatever the caller appends.
  TIpp r(ippNewRequest(op));
  if (target) ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_URI, target, nullptr, uri.c_str());
  ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return r;
}

// cupsDoRequest frees the request whether or not it succeeds, hence the release: the caller's
// pointer must not free it again.
TIpp Send(http_t *http, TIpp request, const char *resource) { return TIpp(cupsDoRequest(http, request.release(), resource)); }

// Takes the first value, whatever the attribute's string type; a missing attribute reads as an
// empty string.
std::string StringOf(ipp_t *ipp, const char *name) {
  ipp_attribute_t *a = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const char *s = a ? ippGetString(a, 0, nullptr) : nullptr;
  return s ? s : "";
}

// A missing attribute reads as 0, so callers treat 0 as "not told" for ids, times and sizes.
int IntegerOf(ipp_t *ipp, const char *name) {
  ipp_attribute_t *a = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return a ? ippGetInteger(a, 0) : 0;
}

// Only the horizontal resolution counts. 118 dots per centimetre become 300 per inch (118 x 2.54 =
// 299.72, rounded). 0 means not told, and ApplyDetails then keeps the resolution it has.
int DpiOf(ipp_attribute_t *a) {
  if (!a) return 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  int y = 0;
  const int x = ippGetResolution(a, 0, &y, &units);
  const int dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
  return dpi > 0 ? dpi : 0;
}

// QueuePpd over a connection of the request's.
std::string QueuePpd(http_t *http, const std::string &queue) {
  // A description above 4 MiB is given up as empty instead of being cut. That return leaves the
  // rest unread, so this has to be the last request on its connection, as it is for both callers.
  constexpr size_t limit = 4u << 20;
  const std::string resource = "/printers/" + queue + ".ppd";
  // PrinterDetails has already sent a request over this connection; its header fields must not go
  // out with this one.
  httpClearFields(http);
  httpSetField(http, HTTP_FIELD_HOST, "localhost");
  if (httpGet(http, resource.c_str()) != 0) return {};
  http_status_t status;
  // Reads the reply's headers until a final status or an error ends the loop.
  while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
  }
  std::string text;
  if (status == HTTP_STATUS_OK) {
    char buffer[16384];
    for (ssize_t n; (n = httpRead2(http, buffer, sizeof buffer)) > 0;) {
      if (text.size() + size_t(n) > limit) return {};
      text.append(buffer, size_t(n));
    }
  }
  // Drains what is left of the reply, such as the body of an error page that was not read above.
  httpFlush(http);
  return text;
}

// "<class>_<name>_<width>x<height><unit>", as PaperOfMedia reads it.
const std::regex &SelfDescribing() {
  static const std::regex named(R"(^[a-z0-9-]+_([A-Za-z0-9.-]*)_([0-9]+(?:\.[0-9]+)?)x([0-9]+(?:\.[0-9]+)?)(mm|in)$)");
  return named;
}

// A media name's size in hundredths of a millimetre; false for a name that
// describes none.
bool MediaSize(const std::string &media, int &width, int &height) {
  // "iso_a4_210x297mm" gives 21000 by 29700, and "na_letter_8.5x11in" gives 21590 by 27940, an
  // inch being 2540 hundredths of a millimetre.
  std::smatch m;
  if (!std::regex_match(media, m, SelfDescribing())) return false;
  const double k = m[4].str() == "mm" ? 100.0 : 2540.0;
  width = int(std::lround(double(StrToFloat(m[2].str())) * k));
  height = int(std::lround(double(StrToFloat(m[3].str())) * k));
  return width > 0 && height > 0;
}

// 1000000 hundredths are 10000 mm, the limit PaperOfMedia sets for names in millimetres, so a
// default chosen here can be turned into a page size there.
bool Describes(const std::string &media) {
  int w = 0, h = 0;
  return MediaSize(media, w, h) && w <= 1000000 && h <= 1000000;
}

// The supported paper of a size (within the rounding of points and inches),
// else the standard name of that size.
std::string MediaOfSize(int width, int height, const std::vector<std::string> &supported) {
  // A size that was not told arrives as 0 and gives no name, which lets DefaultMediaOf try its
  // next source.
  if (width <= 0 || height <= 0) return {};
  constexpr int tolerance = 150;
  // The distance is the larger of the two sides' differences, and up to 150 (1.5 mm) counts as the
  // same paper. A driver's A4 of 595 by 842 points is 20990 by 29704, which is 10 away from 21000
  // by 29700. Among equally near papers the first one listed wins.
  std::string best;
  int bestOff = tolerance + 1;
  for (const std::string &m : supported) {
    int w = 0, h = 0;
    if (!MediaSize(m, w, h)) continue;
    const int off = std::max(std::abs(w - width), std::abs(h - height));
    if (off < bestOff) {
      best = m;
      bestOff = off;
    }
  }
  if (!best.empty()) return best;
  if (const pwg_media_t *p = pwgMediaForSize(width, height); p && p->pwg && Describes(p->pwg)) return p->pwg;
  // The last resort is a name in the self-describing form, so that the same pattern can read it
  // back: 10000 by 20000 stands for 100 by 200 mm.
  return "custom_default_" + FormatFloat(width / 100.0L, 'f', 2) + "x" + FormatFloat(height / 100.0L, 'f', 2) + "mm";
}

bool ColourType(int type) { return (type & CUPS_PRINTER_COLOR) != 0; }

// A job's attributes as the service holds them now; none when there is no
// job under that id. False when the service did not answer.
bool JobAttributes(http_t *http, int id, TIpp &out, std::string *refused) {
  // There are three outcomes: false for no answer, true with `out` filled, and true with `out`
  // empty for a job that is gone or a request refused. Only the refusal sets `refused`.
  TIpp r = NewRequest(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", JobUri(id));
  static const char *const wanted[] = {"job-state", "job-name", "job-originating-user-name", "time-at-creation", "job-printer-uri"};
  ippAddStrings(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
  TIpp response = Send(http, std::move(r), "/");
  if (NoAnswer(response)) return false;
  // AskJobs passes the same holder again after a cancel; the earlier attributes must not pass for
  // the present ones.
  out.reset();
  const ipp_status_t s = response ? ippGetStatusCode(response.get()) : cupsLastError();
  if (s <= IPP_STATUS_OK_EVENTS_COMPLETE) out = std::move(response);
  else if (s != IPP_STATUS_ERROR_NOT_FOUND && refused) *refused = StatusText(response);
  return true;
}

// Whether a job the service holds is the program's own: its name with the
// print's token, its user, its queue, and its creation time unless that was
// never told (see TOwnJob).
bool IsOwn(const TOwnJob &job, ipp_t *attributes) {
  if (!attributes || !CarriesOwnToken(job.Name) || job.User.empty()) return false;
  // A missing time reads as 0, so a recorded time of 0 or less, other than the unknown mark, is
  // turned down before it could match one.
  if (job.Created != kCreationUnknown && (job.Created <= 0 || IntegerOf(attributes, "time-at-creation") != job.Created)) return false;
  // The leading slash makes the end of the URI match a whole name: "/Laser" does not match
  // ".../MyLaser". The host is left out of the comparison.
  const std::string printerUri = StringOf(attributes, "job-printer-uri"), queue = "/" + QueueOf(job.Printer);
  return StringOf(attributes, "job-name") == job.Name && StringOf(attributes, "job-originating-user-name") == job.User &&
         printerUri.size() >= queue.size() && printerUri.compare(printerUri.size() - queue.size(), queue.size(), queue) == 0;
}

// A job that is gone, or is another's under the same id, counts as not printed. States other than
// the three final ones, and a missing state, count as waiting.
TOwnJobState StateOf(const TOwnJob &job, ipp_t *attributes) {
  if (!IsOwn(job, attributes)) return jsNotPrinted;
  switch (IntegerOf(attributes, "job-state")) {
    case IPP_JSTATE_COMPLETED: return jsPrinted;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED: return jsNotPrinted;
    default: return jsWaiting;
  }
}

// States stand in the order of `jobs`, and the answer is all or nothing: one job without an
// answer, or refused, discards the states gathered so far.
TOwnJobStates AskJobs(const std::vector<TOwnJob> &jobs, bool cancel) {
  TOwnJobStates out;
  if (jobs.empty()) {
    out.Answered = true;
    return out;
  }
  TServiceConnection c;
  if (!c.Http()) return out;
  // A service that will not tell where a job stands says no more than one
  // that does not answer.
  std::string refused;
  for (const TOwnJob &job : jobs) {
    TIpp attributes;
    if (!JobAttributes(c.Http(), job.Id, attributes, &refused) || !refused.empty()) return {};
    TOwnJobState state = StateOf(job, attributes.get());
    // StateOf gives jsWaiting only to a job that passed IsOwn, so a cancel is not sent for a job
    // of someone else's.
    if (cancel && state == jsWaiting) {
      if (NoAnswer(Send(c.Http(), NewRequest(IPP_OP_CANCEL_JOB, "job-uri", JobUri(job.Id)), "/jobs/"))) return {};
      // Whatever the service said to the cancel, what counts is where the job stands now.
      if (!JobAttributes(c.Http(), job.Id, attributes, &refused) || !refused.empty()) return {};
      state = StateOf(job, attributes.get());
    }
    out.States.push_back(state);
  }
  out.Answered = true;
  return out;
}

}  // namespace

int PrintServiceStallMs() { return stallMs.load(); }
// Zero or less becomes 1. A connection already open keeps the limit it was made with.
void SetPrintServiceStallMs(int ms) { stallMs.store(std::max(1, ms)); }

// Asks twice over one connection, for the queues and then for the default. If the second request
// fails, the list still stands and Default stays empty.
TPrinterList ListPrinters() {
  TPrinterList out;
  TServiceConnection c;
  if (!c.Http()) return out;
  TIpp r = NewRequest(IPP_OP_CUPS_GET_PRINTERS);
  static const char *const wanted[] = {"printer-name", "device-uri", "printer-type"};
  ippAddStrings(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  TIpp response = Send(c.Http(), std::move(r), "/");
  if (!ListToRead(response, out)) return out;
  TPrinterDetails p;
  // Closes the group collected in `p`. The reply's opening group holds no printer attributes, so
  // `p` has no name then and is dropped.
  auto finish = [&] {
    if (!p.Name.empty()) out.Printers.push_back(p);
    p = TPrinterDetails();
  };
  for (ipp_attribute_t *a = ippFirstAttribute(response.get()); a; a = ippNextAttribute(response.get())) {
    const char *name = ippGetName(a);
    // An attribute without a name separates two groups, that is, two printers.
    if (!name) {
      finish();
      continue;
    }
    if (ippGetGroupTag(a) != IPP_TAG_PRINTER) continue;
    const std::string n = name;
    if (n == "printer-name") p.Name = ippGetString(a, 0, nullptr) ? ippGetString(a, 0, nullptr) : "";
    else if (n == "device-uri") p.DeviceUri = ippGetString(a, 0, nullptr) ? ippGetString(a, 0, nullptr) : "";
    else if (n == "printer-type") p.Color = ColourType(ippGetInteger(a, 0));
  }
  // No separator follows the last printer, so it is added here.
  finish();
  TIpp d = Send(c.Http(), NewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  if (d && ippGetStatusCode(d.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) out.Default = StringOf(d.get(), "printer-name");
  return out;
}

TPrinterDetailsAnswer PrinterDetails(const std::string &name) {
  TPrinterDetailsAnswer out;
  // Set before anything can fail, so that an unanswered request still tells which queue it was
  // about.
  out.Details.Name = name;
  TServiceConnection c;
  if (!c.Http()) return out;
  TIpp r = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", PrinterUri(name));
  static const char *const wanted[] = {"device-uri",    "printer-type",    "printer-resolution-default", "media-supported",
                                      "media-default", "media-col-default", "copies-supported"};
  ippAddStrings(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr, wanted);
  TIpp response = Send(c.Http(), std::move(r), ("/printers/" + QueueOf(name)).c_str());
  if (NoAnswer(response)) return out;
  out.Answered = true;
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    out.Refused = StatusText(response);
    return out;
  }
  out.Details.DeviceUri = StringOf(response.get(), "device-uri");
  out.Details.Color = ColourType(IntegerOf(response.get(), "printer-type"));
  out.Details.Resolution = DpiOf(ippFindAttribute(response.get(), "printer-resolution-default", IPP_TAG_RESOLUTION));
  if (ipp_attribute_t *m = ippFindAttribute(response.get(), "media-supported", IPP_TAG_ZERO))
    for (int i = 0; i < ippGetCount(m); ++i)
      if (const char *name = ippGetString(m, i, nullptr); name && *name) out.Details.Media.emplace_back(name);
  // The default paper stands in whichever answer holds it: a queue whose
  // driver's default is not the service's own answers "media-default" empty.
  TDefaultPaperAnswers paper;
  paper.MediaDefault = StringOf(response.get(), "media-default");
  if (ipp_attribute_t *col = ippFindAttribute(response.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
    ipp_t *media = ippGetCollection(col, 0);
    // The order left, top, right, bottom is the one in which ApplyDetails reads Margins, in
    // hundredths of a millimetre. An edge the service leaves out keeps its initial value.
    static const char *const edges[4] = {"media-left-margin", "media-top-margin", "media-right-margin", "media-bottom-margin"};
    for (int e = 0; e < 4 && media; ++e)
      if (ipp_attribute_t *a = ippFindAttribute(media, edges[e], IPP_TAG_INTEGER)) out.Details.Margins[e] = std::max(0, ippGetInteger(a, 0));
    if (media) {
      paper.ColKey = StringOf(media, "media-key");
      if (ipp_attribute_t *size = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION))
        if (ipp_t *wh = ippGetCollection(size, 0)) {
          paper.ColWidth = IntegerOf(wh, "x-dimension");
          paper.ColHeight = IntegerOf(wh, "y-dimension");
        }
    }
  }
  out.Details.DefaultMedia = DefaultMediaOf(paper, out.Details.Media);
  // The driver's description costs one more request, so it is fetched only when the answers above
  // name no paper. DefaultMediaOf then runs again with the driver's size filled in.
  if (out.Details.DefaultMedia.empty() && PpdDefaultSize(QueuePpd(c.Http(), QueueOf(name)), paper.DriverWidth, paper.DriverHeight))
    out.Details.DefaultMedia = DefaultMediaOf(paper, out.Details.Media);
  if (ipp_attribute_t *c = ippFindAttribute(response.get(), "copies-supported", IPP_TAG_RANGE)) {
    int upper = 0;
    ippGetRange(c, 0, &upper);
    out.Details.MaxCopies = std::max(0, upper);
  }
  return out;
}

// Names come before sizes, and the service's answers before the driver's. A name such as "none"
// fails the pattern and is passed over. MediaOfSize names any positive size, so the driver's size
// counts only when the collection held none.
std::string DefaultMediaOf(const TDefaultPaperAnswers &a, const std::vector<std::string> &supported) {
  // A queue that has no default of its own may answer an empty name or "none".
  if (Describes(a.MediaDefault)) return a.MediaDefault;
  if (Describes(a.ColKey)) return a.ColKey;
  if (std::string m = MediaOfSize(a.ColWidth, a.ColHeight, supported); !m.empty()) return m;
  return MediaOfSize(a.DriverWidth, a.DriverHeight, supported);
}

// The default's name and the dimensions may come in either order, so both are gathered first and
// matched after the last line. Points are 1/72 inch: 612 by 792 become 21590 by 27940. On false,
// `width` and `height` are left as they were.
bool PpdDefaultSize(const std::string &ppd, int &width, int &height) {
  std::istringstream in(ppd);
  std::string line, name;
  std::vector<std::array<std::string, 3>> dimensions;
  static const std::regex defaultSize(R"(^\*DefaultPageSize:\s*(\S+)\s*$)");
  // Only the part before a slash is the size's name; the readable text that may follow it is
  // skipped.
  static const std::regex dimension(R"(^\*PaperDimension\s+([^/:\s]+)[^:]*:\s*"\s*([0-9.]+)\s+([0-9.]+)\s*"\s*$)");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, defaultSize)) name = m[1].str();
    else if (std::regex_match(line, m, dimension)) dimensions.push_back({m[1].str(), m[2].str(), m[3].str()});
  }
  for (const auto &[n, wText, hText] : dimensions) {
    if (n != name) continue;
    Extended wl = 0, hl = 0;
    // The pattern lets through text such as "1.2.3", which is no number.
    if (!TryStrToFloat(wText, wl) || !TryStrToFloat(hText, hl)) return false;
    const double w = double(wl), h = double(hl);
    if (w <= 0 || h <= 0 || w > 30000 || h > 30000) return false;
    width = int(std::lround(w * 2540.0 / 72.0));
    height = int(std::lround(h * 2540.0 / 72.0));
    return true;
  }
  return false;
}

std::string QueuePpd(const std::string &queue) {
  TServiceConnection c;
  return c.Http() ? QueuePpd(c.Http(), QueueOf(queue)) : std::string();
}

// Two 32-bit draws make a 64-bit token, padded with zeros to 16 digits because CarriesOwnToken
// counts on that exact length. IsOwn later finds the job by this name.
std::string OwnJobName(const std::string &title) {
  std::random_device random;
  const uint64_t token = (uint64_t(random()) << 32) ^ random();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(token));
  return title + " #" + hex;
}

bool CarriesOwnToken(const std::string &name) {
  constexpr size_t digits = 16;
  // The name needs at least 18 characters: " #" and the 16 digits. The length is tested first,
  // since the subtraction would wrap round on a shorter name.
  if (name.size() < digits + 2 || name.compare(name.size() - digits - 2, 2, " #") != 0) return false;
  return std::all_of(name.end() - digits, name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string OwnJobUser() { return cupsUser(); }

// Finds the jobs that match a recorded print whose id may not be known, and returns copies of the
// record with the service's id and creation time filled in. Only jobs not yet completed are asked
// for.
TFoundJobs FindOwnJobs(const TOwnJob &job) {
  TFoundJobs out;
  // Without a token or a user no job could be recognised, so the answer is an empty list and the
  // service is not asked.
  if (!CarriesOwnToken(job.Name) || job.User.empty()) {
    out.Answered = true;
    return out;
  }
  TServiceConnection c;
  if (!c.Http()) return out;
  TIpp r = NewRequest(IPP_OP_GET_JOBS, "printer-uri", PrinterUri(job.Printer));
  ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddBoolean(r.get(), IPP_TAG_OPERATION, "my-jobs", 1);
  static const char *const wanted[] = {"job-id", "job-name", "job-originating-user-name", "time-at-creation", "job-printer-uri"};
  ippAddStrings(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
  TIpp response = Send(c.Http(), std::move(r), ("/printers/" + QueueOf(job.Printer)).c_str());
  if (!ListToRead(response, out)) return out;
  // One group of attributes a job; each found is judged as every job is.
  TIpp one(ippNew());
  auto finish = [&] {
    const int id = IntegerOf(one.get(), "job-id");
    if (id > 0 && IsOwn(job, one.get())) {
      TOwnJob found = job;
      found.Id = id;
      if (const int64_t t = IntegerOf(one.get(), "time-at-creation"); t > 0) found.Created = t;
      out.Jobs.push_back(found);
    }
    // Starts the next job with an empty set, so that no attribute of this one is taken for the
    // next one's.
    one.reset(ippNew());
  };
  for (ipp_attribute_t *a = ippFirstAttribute(response.get()); a; a = ippNextAttribute(response.get())) {
    if (!ippGetName(a)) {
      finish();
      continue;
    }
    // The 0 asks for a full copy, so the values belong to `one` and not to the response.
    if (ippGetGroupTag(a) == IPP_TAG_JOB) ippCopyAttribute(one.get(), a, 0);
  }
  finish();
  return out;
}

// Creates the job, sends the document into it, then reads back what the service recorded. From the
// moment the job has an id, a failure or a request given up cancels it.
TSubmitted SubmitPdf(const std::string &printer, const std::string &jobName, const TJobOptions &options, const std::string &pdf,
                     const std::atomic<bool> *abandoned) {
  TSubmitted out;
  TServiceConnection c;
  if (!c.Http()) return out;
  const std::string queue = QueueOf(printer);
  std::vector<cups_option_t> opts;
  // The entries point into the strings of `options`, which outlive both encodings. The casts are
  // there because the library's struct has non-const pointers.
  for (const auto &[name, value] : options) opts.push_back({const_cast<char *>(name.c_str()), const_cast<char *>(value.c_str())});
  // Create-Job built here: the library's own first looks the queue up
  // through every kind of destination, with waits of its own.
  TIpp r = NewRequest(IPP_OP_CREATE_JOB, "printer-uri", PrinterUri(queue));
  ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, jobName.c_str());
  // Each call encodes only the options that belong to its group, and the operation group has to
  // come before the job group.
  cupsEncodeOptions2(r.get(), int(opts.size()), opts.data(), IPP_TAG_OPERATION);
  cupsEncodeOptions2(r.get(), int(opts.size()), opts.data(), IPP_TAG_JOB);
  TIpp created = Send(c.Http(), std::move(r), ("/printers/" + queue).c_str());
  if (NoAnswer(created)) return out;
  out.Answered = true;
  const int id = created && ippGetStatusCode(created.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE ? IntegerOf(created.get(), "job-id") : 0;
  if (id <= 0) {
    out.Refused = StatusText(created);
    return out;
  }
  // With the creation time unknown, IsOwn skips that comparison, so the job can be cancelled
  // before its attributes have been read.
  out.Job = {printer, id, jobName, OwnJobUser(), kCreationUnknown};
  // AskJobs opens a connection of its own, so this works even when a broken transfer has left the
  // present one unusable. The job is read at the time of the call, with whatever has been filled
  // in by then.
  auto cancel = [&] { AskJobs({out.Job}, true); };
  bool sent = cupsStartDocument(c.Http(), queue.c_str(), id, jobName.c_str(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
  // Sends pieces of 64 KiB and stops at the first that fails: 150000 bytes go as 65536, 65536 and
  // 18928.
  for (size_t at = 0; sent && at < pdf.size(); at += 65536)
    sent = cupsWriteRequestData(c.Http(), pdf.data() + at, std::min<size_t>(65536, pdf.size() - at)) == HTTP_STATUS_CONTINUE;
  const ipp_status_t finished = cupsFinishDocument(c.Http(), queue.c_str());
  if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // Read before cancel(), whose own requests replace the library's last error.
    const ipp_status_t e = cupsLastError();
    out.Answered = sent && e != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && e != IPP_STATUS_ERROR_INTERNAL;
    if (out.Answered) out.Refused = StatusText(nullptr);
    // A job without its document prints nothing: it is not left behind.
    cancel();
    return out;
  }
  // The user and the creation time as the service recorded them.
  TIpp attributes;
  // The job is already submitted, so a failure here changes nothing but the record: it keeps the
  // library's user and an unknown creation time.
  if (JobAttributes(c.Http(), id, attributes, nullptr) && attributes) {
    if (const std::string user = StringOf(attributes.get(), "job-originating-user-name"); !user.empty()) out.Job.User = user;
    if (const int64_t t = IntegerOf(attributes.get(), "time-at-creation"); t > 0) out.Job.Created = t;
  }
  out.Answered = true;
  // Tested last, to catch a request given up at any moment of the submission. One given up after
  // this test leaves the job with the service, and Ask passes the result to `late` if it has one.
  if (abandoned && abandoned->load()) cancel();
  return out;
}

TOwnJobStates OwnJobStates(const std::vector<TOwnJob> &jobs) { return AskJobs(jobs, false); }

TOwnJobStates CancelOwnJobs(const std::vector<TOwnJob> &jobs) { return AskJobs(jobs, true); }

// Gives -1 without an answer, else the number of waiting jobs. Unprinted jobs are reported only
// when none waits: printed, waiting and not printed together give 1. An empty list, or one of
// printed jobs only, gives 0.
int JobsLeft(const TOwnJobStates &states) {
  if (!states.Answered) return -1;
  const auto waiting = std::count(states.States.begin(), states.States.end(), jsWaiting);
  if (waiting > 0) return int(waiting);
  return std::find(states.States.begin(), states.States.end(), jsNotPrinted) != states.States.end() ? kJobsNotPrinted : 0;
}
