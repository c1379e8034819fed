#!/usr/bin/env bash
# Runs tests of build/ on a loaded machine, to show that no outcome depends on
# its speed: FACTOR times as many busy loops as cores run meanwhile (-l, 2 by
# default; LOAD_LOOPS sets their number itself), and either COPIES copies at
# once of each named test or SUITES whole suites at once (each test in a
# process of its own, as scripts/test.sh runs them), ROUNDS times.
#   scripts/load-test.sh [-l FACTOR] [-n COPIES] [-r ROUNDS] TEST...   e.g. -n 6 'MonkeyTest.*'
#   scripts/load-test.sh [-l FACTOR] -s SUITES [-r ROUNDS]             e.g. -l 3 -s 2 -r 3
# Prints each round's outcome with its time and the load; exits 0 when every
# run passed. Logs go to build/load-test/<date and time of the start>/.
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
copies=6 suites=0 rounds=1 factor=2
while getopts "l:n:s:r:" o; do
  case $o in
    l) factor=$OPTARG ;;
    n) copies=$OPTARG ;;
    s) suites=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ "$suites" = 0 ] && [ $# = 0 ]; then
  sed -n '2,12s/^# \{0,1\}//p' "$0"
  exit 2
fi
logs=build/load-test/$(date +%Y%m%d-%H%M%S)
mkdir -p "$logs"
loops=()
stop_loops() { for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_loops EXIT
for _ in $(seq "${LOAD_LOOPS:-$((factor * $(nproc)))}"); do
  sh -c 'while :; do :; done' &
  loops+=($!)
done
# The executable that holds a test.
holder() {
  for exe in build/tests/*; do
    [ -x "$exe" ] && [ -f "$exe" ] || continue
    if "$exe" --gtest_list_tests --gtest_filter="$1" 2>/dev/null | grep -q '^  '; then
      echo "$exe"
      return
    fi
  done
}
# The test lists are written when ctest first starts after a build: suites
# started together would read each other's half-written lists.
(cd build && ctest -N >/dev/null)
failed=0
for round in $(seq "$rounds"); do
  start=$(date +%s)
  pids=() names=()
  if [ "$suites" != 0 ]; then
    for s in $(seq "$suites"); do
      (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" -E '\.whole$') >"$logs/suite-$round-$s.log" 2>&1 &
      pids+=($!) names+=("suite $s")
    done
  else
    for test in "$@"; do
      exe=$(holder "$test")
      if [ -z "$exe" ]; then
        echo "no test executable holds $test"
        exit 2
      fi
      for c in $(seq "$copies"); do
        "$exe" --gtest_filter="$test" >"$logs/$test-$round-$c.log" 2>&1 &
        pids+=($!) names+=("$test copy $c")
      done
    done
  fi
  passed=0
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "round $round: ${names[$i]} failed"
    fi
  done
  echo "round $round: $passed of ${#pids[@]} passed in $(($(date +%s) - start)) s; load $(cut -d' ' -f1-3 /proc/loadavg)"
done
[ "$failed" = 0 ]
