// Environment every test may rely on, set before main() so that the test executables
// behave the same under ctest and when run by hand. Values already set are kept.
#include <cstdlib>

namespace {
const bool kTestEnvironmentSet = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TRAVUNE_BIN_DIR", TRAVUNE_TEST_BIN_DIR, 0);
  setenv("TRAVUNE_SOURCE_DIR", TRAVUNE_TEST_SOURCE_DIR, 0);
  return true;
}();
}  // namespace
