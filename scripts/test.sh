#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
# Each stage's time, so that a CI log shows where its minutes go.
echo "test.sh: built in $SECONDS s"
cd build
# Each test in a process of its own; scripts/sanitize.sh runs every test
# executable whole (ctest -R '\.whole$' does so here). Each test's limits come
# from its CPU budget (cmake/Travune.cmake). Many tests wait on timers and
# other processes: twice as many as the cores keep the cores busy.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(( $(nproc) * 2 ))" -E '\.whole$'
echo "test.sh: built and tested in $SECONDS s"
