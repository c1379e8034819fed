#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd build
# Each test in a process of its own; scripts/sanitize.sh runs every test
# executable whole (ctest -R '\.whole$' does so here). Each test's limits come
# from its CPU budget (cmake/Travune.cmake). Many tests wait on timers and
# other processes: twice as many as the cores keep the cores busy.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(( $(nproc) * 2 ))" -E '\.whole$'
