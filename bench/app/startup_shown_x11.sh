#!/usr/bin/env bash
# Time from process start to the main window's first showing with its title,
# seen from outside on a running X server (Xvfb): the program is started
# against the simulated instrument and the X server is polled for a visible
# window whose title names the port. Prints each run, the median and the
# number of main windows the run made up to 3 s after the showing (1 when it
# is shown once, 2 when it is re-created at the start-up tick). A busy
# machine may take long to show it: the wait ends when it is shown, at the
# latest after TRAVUNE_BENCH_WAIT seconds (60). Only one program may run on
# that X server.
#   bench/app/startup_shown_x11.sh [program] [runs]   (DISPLAY must be set)
set -euo pipefail
. "$(dirname "$0")/../../scripts/help.sh"
exe=${1:-"$(dirname "$0")/../../build/bin/travune"}
runs=${2:-10}
wait_s=${TRAVUNE_BENCH_WAIT:-60}
: "${DISPLAY:?set DISPLAY to the X server to measure on}"
export TRAVUNE_PORT=sim
times=()
for ((r = 1; r <= runs; ++r)); do
  # A home of its own for each start: a program of the user's that runs
  # holds the lock of the usual one, and the start would only hand over.
  home=$(mktemp -d)
  mkdir -m 700 "$home/run"
  start=$(date +%s%N)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
    "$exe" >/dev/null 2>&1 &
  pid=$!
  shown=""
  # Every top-level window of the program but the splash screen and Qt's
  # helpers, by X id, until 3 s after the showing: a window re-created at
  # the start-up tick gets a new id.
  declare -A ids=() splash=()
  end=$((start + wait_s * 1000000000))
  while (($(date +%s%N) < end)) && kill -0 "$pid" 2>/dev/null; do
    if [[ -z $shown ]] && xdotool search --all --onlyvisible --pid "$pid" --name '\(LPT' >/dev/null 2>&1; then
      shown=$(date +%s%N)
      end=$((shown + 3000000000))
    fi
    while read -r id name; do
      if [[ $name == '"IntroScreen":'* ]]; then splash[$id]=1; else ids[$id]=1; fi
    done < <(xwininfo -root -tree 2>/dev/null | grep '("travune" "travune")' | awk '{print $1, $2}')
  done
  # The splash screen may show before it has its name.
  for id in "${!splash[@]}"; do unset "ids[$id]"; done
  maps=${#ids[@]}
  unset ids splash
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  if [[ -z $shown ]]; then
    echo "run $r: the main window was not shown within $wait_s s" >&2
    exit 1
  fi
  ms=$(((shown - start) / 1000000))
  times+=("$ms")
  echo "run $r: shown with its title after $ms ms; main windows made: $maps"
  sleep 0.5
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}')
echo "median of $runs runs: main window shown with its title after $median ms"
