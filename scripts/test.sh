#!/usr/bin/env bash
# Installs, builds and runs every test. Each stage says how long it took, and
# a failing one its exit status, which the script ends with (scripts/stage.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
STAGE_SCRIPT=test.sh
. scripts/stage.sh
if stage build ./scripts/build.sh; then
  cd build
  # Each test in a process of its own; scripts/sanitize.sh runs every test
  # executable whole (ctest -R '\.whole$' does so here). Each test's limits come
  # from its CPU budget (cmake/Travune.cmake). Many tests wait on timers and
  # other processes: twice as many as the cores keep the cores busy.
  stage tests env QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(( $(nproc) * 2 ))" -E '\.whole$' || true
fi
stages_end
