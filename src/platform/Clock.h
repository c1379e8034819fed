// Time source for everything that waits or ages: the driver's settling waits
// and tick counts, and the simulated instrument's sample clock. Tests install
// a virtual clock so that no test sleeps in real time.
#pragma once

#include <cstdint>

class TClock {
public:
  virtual ~TClock() = default;
  // Monotonic time in nanoseconds.
  virtual int64_t NowNs() = 0;
  // Blocks the caller for at least ms milliseconds (no message processing).
  virtual void WaitMs(int64_t ms) = 0;
  // False for a clock that moves only when told: a wait on it must move it
  // rather than sleep.
  virtual bool RealTime() const { return true; }
  int64_t NowMs() { return NowNs() / 1000000; }
};

class TSteadyClock final : public TClock {
public:
  int64_t NowNs() override;
  void WaitMs(int64_t ms) override;
};

// Time moves only when told: by Advance, by WaitMs, and optionally by a
// fixed step on every reading (so that busy loops make progress).
class TVirtualClock final : public TClock {
public:
  int64_t NowNs() override { int64_t t = now_; now_ += autoStep_; return t; }
  void WaitMs(int64_t ms) override { if (ms > 0) now_ += ms * 1000000; }
  bool RealTime() const override { return false; }
  void Advance(int64_t ns) { if (ns > 0) now_ += ns; }
  void AdvanceMs(int64_t ms) { Advance(ms * 1000000); }
  void SetAutoStep(int64_t ns) { autoStep_ = ns < 0 ? 0 : ns; }

private:
  int64_t now_ = 1000000000;  // start off zero so "never" stays distinguishable
  int64_t autoStep_ = 0;
};

// The process-wide clock; a steady clock unless a test installs another.
TClock &SystemClock();
// Installs clock (not owned) or, with nullptr, the steady clock again.
void SetSystemClock(TClock *clock);
