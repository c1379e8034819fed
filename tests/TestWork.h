// Measures of the work a call does that other load on the machine does not change,
// for tests that must show a call is linear, reads little or does not block: the
// bytes a thread read, the growth of its CPU time with the size of its input, and
// whether a reader returned without a FIFO's writer. Speed itself is for bench/.
#pragma once

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "TestTime.h"

// CPU time this thread has used, in seconds: it does not grow while the thread
// waits for a core another process holds.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// How many times the CPU time of `large` exceeds that of `small`, each the least of
// `runs` runs taken in turn, so that a burst of other work during one run does not
// count. Work linear in the size gives about the ratio of the sizes, up to a few
// times more where the larger input no longer fits the processor's caches (and
// other processes share them); quadratic work gives its square. Sizes some hundred
// times apart keep the two far apart.
inline double CpuTimeGrowth(const std::function<void()> &small, const std::function<void()> &large, int runs = 5) {
  double leastSmall = std::numeric_limits<double>::max(), leastLarge = leastSmall;
  for (int r = 0; r < runs; ++r) {
    double t = ThreadCpuSeconds();
    small();
    leastSmall = std::min(leastSmall, ThreadCpuSeconds() - t);
    t = ThreadCpuSeconds();
    large();
    leastLarge = std::min(leastLarge, ThreadCpuSeconds() - t);
  }
  return leastLarge / std::max(leastSmall, 1e-9);
}

// Bytes this thread has read (rchar) or written (wchar) so far through read(),
// write() and their kin, files and pipes alike; -1 where the kernel does not say.
inline long long ThreadBytesCounted(const char *which) {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value)
    if (key == which) return value;
  return -1;
}
inline long long ThreadBytesRead() { return ThreadBytesCounted("rchar:"); }
inline long long ThreadBytesWritten() { return ThreadBytesCounted("wchar:"); }

// Runs `read` against the FIFO at `path`, which no writer holds. Returns whether
// it returned by itself: a reader that waits for a writer is freed after a limit
// far beyond any refusal (a writer opens and closes the FIFO), so that the fault
// fails the test instead of hanging it.
inline bool ReturnsWithoutAWriter(const std::string &path, const std::function<void()> &read) {
  std::atomic<bool> done{false}, freed{false};
  std::thread rescue([&] {
    TWaitLimit limit(std::chrono::seconds(10));
    while (!done && !limit.Passed()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (!done) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        freed = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  read();
  done = true;
  rescue.join();
  return !freed;
}
