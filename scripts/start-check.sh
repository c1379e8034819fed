#!/usr/bin/env bash
# Starts the program as the README's run command does, through
# scripts/run.sh (which builds first), offscreen and on the simulated
# instrument, in a home of its own, and passes once the program reports its
# main window shown; fails, showing what it said, when it ends first or has
# not shown it within START_WAIT seconds (600). The program is then ended
# before its start-up tick, so it writes no settings.
#   scripts/start-check.sh
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
home=$(mktemp -d)
pid=
end() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap end EXIT
mkdir -m 700 "$home/run"
said=$home/said
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
  QT_QPA_PLATFORM=offscreen TRAVUNE_REPORT_SHOWN=1 ./scripts/run.sh >"$said" 2>&1 &
pid=$!
limit=$((SECONDS + ${START_WAIT:-600}))
while ! grep -q "main window shown after" "$said"; do
  if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$limit" ]; then
    cat "$said"
    echo "start-check.sh: the program did not show its main window"
    exit 1
  fi
  sleep 0.2
done
echo "start-check.sh: $(grep -o 'main window shown after [0-9.]* ms' "$said" | head -1), on the simulated instrument"
