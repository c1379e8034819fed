// Printers and print jobs as the print service (CUPS) tells them: the entry
// the print dialog shows, the parallel port a printer hangs on, and the
// requests themselves. The requests block their caller for as long as the
// service takes (each read or write gives up after PrintServiceStallMs), so
// the program makes them only through PrintService.h, off the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Port name of a parallel-port device URI ("parallel:/dev/lp0", "/dev/parport1"
// ...): "LPT1".."LPT3"; empty for every other device.
std::string ParallelPortName(const std::string &deviceUri);
// The word the list entry shows for a device: the LPT name or the URI's scheme.
std::string PortWord(const std::string &deviceUri);
// "<printer> <on> <port word>:", where `on` is the language's word for
// "on" (UTF-8), kept between blanks so that the port word stays findable.
std::string PrinterListEntry(const std::string &printer, const std::string &deviceUri, const std::string &on);
// The I/O base of the port named in a list entry (the word between the last
// blank before the first ':' and that ':'), compared without case against
// the three port names; -1 for anything else.
int PortFromListEntry(const std::string &entry, const std::string names[3], const int bases[3]);

// A single read, write or connection to the print service gives up after
// this long (milliseconds); a stopped service is told from a slow one by it.
int PrintServiceStallMs();
void SetPrintServiceStallMs(int ms);

// How a request ended: the service answered, refused (what it said), or did
// not answer at all. A service that does not answer is never taken for an
// empty list or queue.
struct TServiceAnswer {
  bool Answered = false;
  std::string Refused;  // the service's own words when it refused
  bool Ok() const { return Answered && Refused.empty(); }
};

struct TPrinterDetails {
  std::string Name;
  std::string DeviceUri;
  bool Color = true;
  int Resolution = 0;  // the queue's default in dots per inch; 0 when the service does not tell
  // The papers the queue takes and its default, by the service's own names
  // ("iso_a4_210x297mm"); empty when it does not tell.
  std::vector<std::string> Media;
  std::string DefaultMedia;
  // The unprintable edges of its default paper, hundredths of a millimetre
  // (left, top, right, bottom); -1 when the service does not tell.
  int Margins[4] = {-1, -1, -1, -1};
  // The most copies a job may ask for; 0 when the service does not tell.
  int MaxCopies = 0;
};

// What a print service may tell of a queue's default paper, each empty (or
// 0) where it did not: "media-default", the key or the size of
// "media-col-default", and the default of the queue's driver (PPD).
struct TDefaultPaperAnswers {
  std::string MediaDefault;
  std::string ColKey;
  int ColWidth = 0, ColHeight = 0;  // hundredths of a millimetre
  int DriverWidth = 0, DriverHeight = 0;  // hundredths of a millimetre
};
// The queue's default paper by the service's name, from the first answer
// that holds one: a named default, then the collection's key or size, then
// the driver's size; a size is the supported paper of that size (else the
// standard name of the size). Empty when no answer names one.
std::string DefaultMediaOf(const TDefaultPaperAnswers &answers, const std::vector<std::string> &supported);
// The default page size of a PPD's text ("*DefaultPageSize" and its
// "*PaperDimension", points), in hundredths of a millimetre; false when it
// names none.
bool PpdDefaultSize(const std::string &ppd, int &width, int &height);

// The queue's driver description (PPD) as the service hands it out, at most
// 4 MiB; empty for a queue without one or a service that does not give it.
std::string QueuePpd(const std::string &queue);

// A queue known by its name alone.
inline TPrinterDetails QueueNamed(std::string name) {
  TPrinterDetails d;
  d.Name = std::move(name);
  return d;
}

struct TPrinterList : TServiceAnswer {
  std::vector<TPrinterDetails> Printers;  // name, device and colour of each queue
  std::string Default;                    // the service's default queue, when it has one
};
TPrinterList ListPrinters();

struct TPrinterDetailsAnswer : TServiceAnswer {
  TPrinterDetails Details;
};
// One queue's device, colour capability and default resolution.
TPrinterDetailsAnswer PrinterDetails(const std::string &name);

// A job the program submitted, known by what the service gave it and by what
// the program set itself: the id, the job name carrying a token of that
// print alone, the submitting user and the creation time the service
// recorded. Only a job whose attributes are all these is ever followed or
// cancelled as the program's own: after a restart the service may give its
// id to another program's job. A name without the token, or a creation time
// of 0, matches no job at all.
// Where the service did not tell the creation time (the job could not be
// read back after its submission), the job is known by what remains: its
// id, its name with the token and its user. That still proves it the
// program's own, since no other job can carry the token, which was drawn for
// this one print; the time is then simply not compared, never taken as any.
inline constexpr int64_t kCreationUnknown = -1;
struct TOwnJob {
  std::string Printer;
  int Id = 0;  // 0: not yet given (the submission was under way)
  std::string Name;
  std::string User;
  int64_t Created = kCreationUnknown;
};
// A job name unique to one print: the visible title and a random token
// (" #" and 16 hexadecimal digits).
std::string OwnJobName(const std::string &title);
// Whether a job name ends in such a token.
bool CarriesOwnToken(const std::string &name);
// The user the print service records for the program's jobs.
std::string OwnJobUser();

// The options a job is submitted with (name, value).
using TJobOptions = std::vector<std::pair<std::string, std::string>>;
struct TSubmitted : TServiceAnswer {
  TOwnJob Job;
};
// Hands a PDF document to the queue as one job named `jobName`. When
// `abandoned` is set by the time the service gave the job an id (the caller
// stopped waiting), the job is cancelled again: nobody follows it.
TSubmitted SubmitPdf(const std::string &printer, const std::string &jobName, const TJobOptions &options,
                     const std::string &pdf, const std::atomic<bool> *abandoned = nullptr);

// Where one of the program's jobs stands. Not printed: cancelled, aborted,
// or no job of the program's own under that id any more (lost, or the id
// given to another job).
enum TOwnJobState : uint8_t { jsWaiting, jsPrinted, jsNotPrinted };
struct TOwnJobStates : TServiceAnswer {
  std::vector<TOwnJobState> States;  // one per job asked about
};
TOwnJobStates OwnJobStates(const std::vector<TOwnJob> &jobs);
// Cancels those of the jobs that are still the program's own and not
// finished, then tells where each stands.
TOwnJobStates CancelOwnJobs(const std::vector<TOwnJob> &jobs);

// The jobs of the program not yet finished on `job`'s queue that carry
// `job`'s name (with its token) and user: how a job is found whose id the
// program never learnt, because it ended while the service took the page.
struct TFoundJobs : TServiceAnswer {
  std::vector<TOwnJob> Jobs;
};
TFoundJobs FindOwnJobs(const TOwnJob &job);

// What a wait on the program's jobs makes of their states: how many still
// wait or print; 0 when every one was printed; kJobsNotPrinted when none
// waits but one of them never came out; -1 when the service did not answer.
inline constexpr int kJobsNotPrinted = -2;
int JobsLeft(const TOwnJobStates &states);
