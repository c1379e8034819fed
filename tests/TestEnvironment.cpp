// Environment every test may rely on, set before main() so that the test executables
// behave the same under ctest and when run by hand. Values already set are kept.
#include <cstdlib>

namespace {
const bool kTestEnvironmentSet = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TRAVUNE_BIN_DIR", TRAVUNE_TEST_BIN_DIR, 0);
  setenv("TRAVUNE_SOURCE_DIR", TRAVUNE_TEST_SOURCE_DIR, 0);
  // The machine's print scheduler is shared with every other process and may
  // be busy, stopped or full of someone else's queues: tests get an address
  // where none answers, and those that print start a scheduler of their own.
  setenv("CUPS_SERVER", "/dev/null/travune-tests-own-no-scheduler", 1);
  return true;
}();
}  // namespace
