// Time limits of tests that time the code or wait for it. TRAVUNE_TEST_TIME_SCALE
// stretches them where everything runs several times slower (scripts/sanitize.sh).
#pragma once

#include <chrono>
#include <cstdlib>

inline double TestTimeScale() {
  const char *v = std::getenv("TRAVUNE_TEST_TIME_SCALE");
  const double scale = v ? std::atof(v) : 1.0;
  return scale > 1.0 ? scale : 1.0;
}

inline std::chrono::milliseconds TimeLimit(std::chrono::milliseconds limit) {
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(limit.count()) * TestTimeScale()));
}
