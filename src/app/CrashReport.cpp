#include "app/CrashReport.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

#include "shared/FileReplace.h"

namespace {

// Everything the handler needs is prepared beforehand in fixed buffers: the
// handler itself may only use async-signal-safe calls.
char gFile[4096];
char gTemp[4096];  // the report is written here first, then renamed to gFile
char gTitle[512] = "Quorel software";
char gAddress[256] = "support@quorel.example";
char gCause[512];
bool gInstalled = false;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gOld[sizeof kSignals / sizeof kSignals[0]];
std::terminate_handler gOldTerminate = nullptr;

void Copy(char *dst, size_t cap, const std::string &s) {
  size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

void Put(int fd, const char *s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void PutNumber(int fd, long v) {
  char buf[24];
  int i = sizeof buf - 1;
  buf[i] = 0;
  bool neg = v < 0;
  unsigned long u = neg ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && i > 1);
  if (neg) buf[--i] = '-';
  Put(fd, buf + i);
}

const char *SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
  }
}

void Handler(int sig) {
  // Through the program's file gate: a new file of its own, renamed over the
  // report's name unless a link or anything but a file stands there.
  int fd = FileReplace::CreateExclusive(gTemp, 0600);
  if (fd >= 0) {
    Put(fd, gTitle);
    Put(fd, "\nReport to: ");
    Put(fd, gAddress);
    Put(fd, "\nProcess: ");
    PutNumber(fd, static_cast<long>(getpid()));
    Put(fd, "\nSignal: ");
    PutNumber(fd, sig);
    Put(fd, " ");
    Put(fd, SignalName(sig));
    Put(fd, "\n");
    if (gCause[0]) {
      Put(fd, "Cause: ");
      Put(fd, gCause);
      Put(fd, "\n");
    }
    Put(fd, "Backtrace:\n");
    void *frames[64];
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
    close(fd);
    if (!FileReplace::RenameOverInHandler(gTemp, gFile)) unlink(gTemp);
  }
  // Let the default action end the process (and dump core when enabled).
  signal(sig, SIG_DFL);
  raise(sig);
}

void Terminate() {
  std::string cause = "uncaught exception";
  if (auto ep = std::current_exception()) {
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception &e) {
      cause = std::string("uncaught exception: ") + e.what();
    } catch (...) {
    }
  }
  Copy(gCause, sizeof gCause, cause);
  std::abort();
}

}  // namespace

namespace CrashReport {

void Install(const std::string &reportDir) {
  std::string dir = reportDir.empty() ? "./" : reportDir;
  if (dir.back() != '/') dir += '/';
  const std::string file = dir + "travune-crash-" + std::to_string(getpid()) + ".txt";
  Copy(gFile, sizeof gFile, file);
  // Hidden as every temporary of the program. Its name is fixed (the handler
  // may not allocate), so nothing ties it to the file: one a second crash left
  // half-written stays for the user to see, never taken by a sweep.
  std::string temp = FileReplace::TempTemplate(file);
  temp.replace(temp.size() - 6, 6, "report");
  Copy(gTemp, sizeof gTemp, temp);
  // Loads the unwinder now, so the handler does not allocate on first use.
  void *warm[2];
  backtrace(warm, 2);
  if (gInstalled) return;
  struct sigaction sa {};
  sa.sa_handler = Handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &sa, &gOld[i]);
  gOldTerminate = std::set_terminate(Terminate);
  gInstalled = true;
}

void Uninstall() {
  if (!gInstalled) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gOld[i], nullptr);
  std::set_terminate(gOldTerminate);
  gInstalled = false;
}

void SetTitle(const std::string &title) { Copy(gTitle, sizeof gTitle, title); }
void SetReportAddress(const std::string &address) { Copy(gAddress, sizeof gAddress, address); }
std::string Title() { return gTitle; }
std::string ReportAddress() { return gAddress; }
std::string ReportFileName() { return gFile; }

}  // namespace CrashReport
