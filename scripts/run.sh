#!/usr/bin/env bash
# Installs, builds and starts the program on the simulated instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ ! -x build/bin/travune ]; then
  echo "The program is not built yet: the main window does not exist so far."
  exit 0
fi
export TRAVUNE_PORT="${TRAVUNE_PORT:-sim}"
exec build/bin/travune "$@"
