/*
 * Implements the real-time clock on std::chrono::steady_clock, which wall-clock changes do not
 * disturb, and holds the process-wide clock pointer.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

int64_t TSteadyClock::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TSteadyClock::WaitMs(int64_t ms) {
  if (ms <= 0) return;
  const int64_t end = NowNs() + ms * 1000000;
  // Sleep rather than spin; the wait still never ends early.
  for (int64_t now = NowNs(); now < end; now = NowNs())
    std::this_thread::sleep_for(std::chrono::nanoseconds(end - now));
}

namespace {
TSteadyClock gSteady;
TClock *gClock = &gSteady;
}  // namespace

TClock &SystemClock() { return *gClock; }
// The old clock is not destroyed, and a replacement must outlive its use here.
void SetSystemClock(TClock *clock) { gClock = clock ? clock : &gSteady; }
