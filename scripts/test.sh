#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd build
# Each test in a process of its own; scripts/sanitize.sh runs every test
# executable whole (ctest -R '\.whole$' does so here).
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600 -E '\.whole$'
