#!/usr/bin/env bash
# Installs, builds and runs every test. Each stage says how long it took, and
# a failing one its exit status, which the script ends with (scripts/stage.sh).
#   scripts/test.sh
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
STAGE_SCRIPT=test.sh
. scripts/stage.sh
if stage build ./scripts/build.sh; then
  cd build
  # What steers the scripts (the sanitized pass, the fuzz time, the build's
  # type, the load test's loops) is the caller's choice for a script it
  # runs, not for the scripts' own test, which runs them as the case says.
  unset SANITIZE_TESTS SANITIZE_JOBS FUZZ_SECONDS LOAD_LOOPS TRAVUNE_BUILD_TYPE TRAVUNE_BUILD_BENCH
  # Each test in a process of its own; scripts/sanitize.sh runs every test
  # executable whole (ctest -R '\.whole$' does so here). Each test's limits come
  # from its CPU budget (cmake/Travune.cmake). Many tests wait on timers and
  # other processes: with twice as many as the cores, two cores stood idle
  # half the time; four times as many keep them busy.
  stage tests env QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(( $(nproc) * 4 ))" -E '\.whole$' || true
fi
stages_end
