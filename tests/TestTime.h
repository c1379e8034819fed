// Time limits of tests that wait. A wait ends on its event; a limit only
// catches what never comes, and stretches with TRAVUNE_TEST_TIME_SCALE (a
// build that runs several times slower, scripts/sanitize.sh) and with the
// machine's load: a machine three times oversubscribed gives the work waited
// for a third of the cores a quiet one gives.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline double TestTimeScale() {
  const char *v = std::getenv("TRAVUNE_TEST_TIME_SCALE");
  double scale = 1.0;
  // Read as the C locale reads it: the user's may take "1.5" for 1.
  if (v) std::from_chars(v, v + std::strlen(v), scale);
  return scale > 1.0 ? scale : 1.0;
}

// How many times over the cores are asked for: the last minute's load
// average or the tasks runnable now (the one asking aside), whichever is
// more, per core; 1 where cores are to spare. The tasks of the moment see a
// load that has just come, the average one between two bursts.
inline double LoadFactor(double average, long runnable, long cores) {
  const double asked = std::max(average, static_cast<double>(runnable - 1));
  return std::max(1.0, asked / static_cast<double>(std::max(cores, 1L)));
}

// The load factor of this machine for this process's cores (/proc/loadavg).
inline double MachineLoad() {
  double average = 0;
  long runnable = 0;
  // "0.52 0.58 0.59 3/1207 ...", read as the C locale reads it: fscanf
  // follows the user's locale and reads no "0.52" in Germany.
  if (FILE *f = std::fopen("/proc/loadavg", "re")) {
    char line[128] = {};
    const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const char *p = line, *end = line + n;
    const auto next = [&] {
      while (p < end && *p != ' ') ++p;
      while (p < end && *p == ' ') ++p;
    };
    const bool read = std::from_chars(p, end, average).ec == std::errc();
    next(), next(), next();
    if (!read || std::from_chars(p, end, runnable).ec != std::errc()) average = 0, runnable = 0;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  const long cores = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : ::sysconf(_SC_NPROCESSORS_ONLN);
  return LoadFactor(average, runnable, cores);
}

// A limit as long as `limit` is on a quiet machine, stretched by the time
// scale and by the load of the moment. For a limit handed to another program;
// a test waits with TWaitLimit or a waiter built on it, whose limit follows
// the load while the wait lasts.
inline std::chrono::milliseconds TimeLimit(std::chrono::milliseconds limit) {
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(limit.count()) * TestTimeScale() * MachineLoad()));
}

// The limit of one wait: each stretch of time waited counts divided by the
// load factor of the machine during it, so that on a machine oversubscribed
// three times over the limit comes three times as late as on a quiet one,
// also when the load comes or goes while the wait lasts. Stretched by the
// time scale.
class TWaitLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // load: the machine's load factor (a test gives its own).
  explicit TWaitLimit(std::chrono::milliseconds limit, double (*load)() = MachineLoad)
      : limit_(static_cast<double>(limit.count()) * TestTimeScale()), start_(Clock::now()), last_(start_), loadAt_(start_),
        machine_(load), load_(load()) {}
  bool Passed() {
    Look();
    return counted_ >= limit_;
  }
  // The time on the clock until the limit would pass at the load of the
  // moment, at most `most` and at least a millisecond: a slice to block for.
  std::chrono::milliseconds Left(std::chrono::milliseconds most) {
    Look();
    const double left = (limit_ - counted_) * load_;
    return std::chrono::milliseconds(static_cast<long long>(std::clamp(left, 1.0, static_cast<double>(most.count()))));
  }
  // The time on the clock since the wait started, for a failure's words.
  long long WaitedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
  }
  double Load() const { return load_; }

 private:
  void Look() {
    const Clock::time_point now = Clock::now();
    double load = load_;
    // The load is read afresh a few times a second; a stretch counts at the
    // higher of its two ends' loads.
    if (now - loadAt_ >= std::chrono::milliseconds(50)) {  // not a limit: how often the load is read
      load = machine_();
      loadAt_ = now;
    }
    counted_ += std::chrono::duration<double, std::milli>(now - last_).count() / std::max(load, load_);
    last_ = now;
    load_ = load;
  }
  double limit_, counted_ = 0;
  Clock::time_point start_, last_, loadAt_;
  double (*machine_)();
  double load_;
};
