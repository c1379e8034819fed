// Printers as CUPS lists them: the entry the print dialog shows, the
// parallel port a printer hangs on, colour capability, the jobs still queued.
#pragma once

#include <string>
#include <vector>

// Port name of a parallel-port device URI ("parallel:/dev/lp0", "/dev/parport1"
// ...): "LPT1".."LPT3"; empty for every other device.
std::string ParallelPortName(const std::string &deviceUri);
// The word the list entry shows for a device: the LPT name or the URI's scheme.
std::string PortWord(const std::string &deviceUri);
// "<printer> on <port word>:".
std::string PrinterListEntry(const std::string &printer, const std::string &deviceUri);
// The I/O base of the port named in a list entry (the word between the last
// blank before the first ':' and that ':'), compared without case against
// the three port names; -1 for anything else.
int PortFromListEntry(const std::string &entry, const std::string names[3], const int bases[3]);

struct TPrinterDetails {
  std::string Name;
  std::string DeviceUri;
  bool Color = true;
};
std::vector<TPrinterDetails> ListPrinters();
TPrinterDetails PrinterDetails(const std::string &name);
// The queue's default resolution in dots per inch (its driver's), 0 when
// CUPS does not tell.
int DefaultResolution(const std::string &printer);
// Requests to the print service give up after this long (milliseconds).
inline constexpr int kPrintServiceTimeoutMs = 3000;
// Jobs of the printer not yet completed; -1 when the print service did not
// answer (never to be taken for an empty queue).
int PendingJobs(const std::string &printer);
// What CUPS said about the last request that failed; empty when it succeeded.
std::string LastPrintError();
// Why CUPS lists no printer: the print service does not answer, it refused
// (what it said in Detail), or no printer is installed. The caller words it.
struct TNoPrinterReason {
  enum { ServiceSilent, ServiceRefused, NoneInstalled } Kind = NoneInstalled;
  std::string Detail;
};
TNoPrinterReason NoPrinterReason();
// The highest id of this user's jobs on the printer, 0 when none, -1 when
// the print service did not answer.
int LastJobId(const std::string &printer);
// Whether a job of this user newer than `after` is known to the printer's
// queue: Qt hands the page to CUPS without saying whether CUPS took it.
bool JobReachedQueue(const std::string &printer, int after);
// Cancels this user's unfinished jobs on the printer with an id above `after`;
// the number cancelled, -1 when the print service did not answer or refused
// to cancel one of them.
int CancelJobsAfter(const std::string &printer, int after);
// This user's jobs on the printer with an id above `after`, in any state
// (the jobs a print just handed over); empty also when the service did not answer.
std::vector<int> JobsAfter(const std::string &printer, int after);
// What JobsLeft says when none of the jobs waits any more but one of them
// never came out: aborted, cancelled, or unknown to the service (lost).
inline constexpr int kJobsNotPrinted = -2;
// Of the given jobs of this user: how many still wait or print; 0 when every
// one was printed; kJobsNotPrinted; -1 when the service did not answer.
int JobsLeft(const std::string &printer, const std::vector<int> &ids);
// Cancels those of the given jobs not yet finished: how many, -1 when the
// service did not answer or refused one.
int CancelJobs(const std::string &printer, const std::vector<int> &ids);
