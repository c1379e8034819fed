#!/usr/bin/env bash
# Installs what is missing, builds, and starts build/bin/travune with the
# arguments given, on the simulated instrument unless TRAVUNE_PORT names
# another port backend. A failed build starts nothing and says so.
#   scripts/run.sh [FILE]
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
if ! ./scripts/build.sh; then
  echo "run.sh: the build failed (its errors are above): the program was not started" >&2
  exit 1
fi
if [ ! -x build/bin/travune ]; then
  echo "run.sh: the build ended without making build/bin/travune" >&2
  exit 1
fi
export TRAVUNE_PORT="${TRAVUNE_PORT:-sim}"
echo "run.sh: starting build/bin/travune${*:+ $*} with TRAVUNE_PORT=$TRAVUNE_PORT" >&2
exec build/bin/travune "$@"
