#!/usr/bin/env bash
# Builds with clang's address and undefined-behaviour sanitizers into
# ./build-sanitize, runs every test executable whole there (none with
# SANITIZE_TESTS=0; only those it names, with SANITIZE_TESTS="test_files
# test_driver" say) while each fuzz target runs for FUZZ_SECONDS (default 5)
# on its seed corpus, which
# make_seeds writes with the program's own writers. Findings go to
# build-sanitize/fuzz/<target>-crash-*. A failed test pass or a finding does
# not stop the rest: every target runs, and the script fails at the end. Each
# stage says how long it took, and a failing one its exit status, which the
# script ends with (scripts/stage.sh).
# SANITIZE_JOBS limits the parallel build and test jobs (default: all cores).
#   scripts/sanitize.sh
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
STAGE_SCRIPT=sanitize
. scripts/stage.sh
stage dependencies ./scripts/install-deps.sh || stages_end

tests="${SANITIZE_TESTS:-1}"
# The test executables named, built and run alone; none named means all.
named=()
case "$tests" in 0 | 1) ;; *) read -r -a named <<<"$tests" ;; esac
seconds="${FUZZ_SECONDS:-5}"
jobs="${SANITIZE_JOBS:-$(nproc)}"
build=build-sanitize
# Tests that time the code allow for the sanitized build running several
# times slower; ctest's limits stretch by the same factor.
scale="${TRAVUNE_TEST_TIME_SCALE:-3}"
flags="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
. scripts/build-tmpdir.sh "$build"
configure() {
  CC=clang CXX=clang++ "${build_env[@]}" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DTRAVUNE_FUZZ=ON \
    -DTRAVUNE_BUILD_BENCH=OFF -DTRAVUNE_TEST_TIME_SCALE="$(awk -v s="$scale" 'BEGIN { c = int(s); print (c < s ? c + 1 : (c < 1 ? 1 : c)) }')" -DTRAVUNE_BUILD_TESTS="$([ "$tests" = 0 ] && echo OFF || echo ON)" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
}
stage configure configure || stages_end
fuzzers=(fuzz_inifile fuzz_settings fuzz_appsettings fuzz_datreader fuzz_dataset fuzz_memos fuzz_values fuzz_eeprom
  fuzz_calfile fuzz_waveform fuzz_voltlog fuzz_instrsections fuzz_outside fuzz_tonewave fuzz_langfile fuzz_openset
  fuzz_readsets)
if [ "$tests" = 0 ] || [ "${#named[@]}" != 0 ]; then
  stage build "${build_env[@]}" cmake --build "$build" -j "$jobs" --target "${fuzzers[@]}" make_seeds "${named[@]}" || stages_end
else
  stage build "${build_env[@]}" cmake --build "$build" -j "$jobs" || stages_end
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
export TRAVUNE_TEST_TIME_SCALE="$scale"
test_pid=
test_start=$SECONDS
if [ "$tests" != 0 ]; then
  # Each test executable run whole covers all its tests in one process; the
  # single-test entries would run everything twice under the slow build. Their
  # limits come from their CPU budgets (cmake/Travune.cmake).
  # The pass runs beside the fuzz targets, at a lower priority so that each
  # target still has a core for its seconds: its longest executable mostly
  # waits on timers and other processes. Its report follows the targets'.
  whole='\.whole$'
  if [ "${#named[@]}" != 0 ]; then
    whole=$(IFS='|'; echo "^(${named[*]})\.(part[0-9]+of[0-9]+\.)?whole\$")
  fi
  (cd "$build" && exec nice -n 10 ctest --output-on-failure -j "$jobs" -R "$whole") \
    >"$build/test-pass.log" 2>&1 &
  test_pid=$!
  trap 'kill "$test_pid" 2>/dev/null || true' EXIT
fi

out="$build/fuzz"
rm -rf "$out"
stage seeds "$build/bin/make_seeds" "$out/seeds" || stages_end
# Each input is written to a file for the readers: in memory where the
# machine has a memory file system, not on its disk.
fuzz_tmp=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then fuzz_tmp=/dev/shm; fi
fuzz_start=$SECONDS
fuzz_status=0
fuzz_failed=()
for name in "${fuzzers[@]}"; do
  mkdir -p "$out/$name"
  # Each target sees its largest seed whole (a cut file may never reach the
  # reader it fuzzes), and at least 64 KiB.
  largest=$(find "$out/seeds/$name" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1 || true)
  max_len=$(( ${largest:-0} > 65536 ? ${largest:-0} : 65536 ))
  # Leaks are not looked for (ASAN_OPTIONS): libFuzzer's own leak check would
  # run every input that keeps memory a second time. A feature counts as
  # common after 16 hits, not 255: until then libFuzzer searches all features
  # for each one an input reaches, which for the windows' target (tens of
  # thousands of features an input) cost more than the input itself.
  # A smaller quarantine and shorter allocation stacks than for the tests:
  # with the 256 MB default the windows' target grows to 630 MB and pages in
  # fresh memory for each input. A freed block still waits for 16 MB of
  # later frees before it is reused.
  # The windows' target reaches tens of thousands of features with every
  # input; keeping the entropic schedule's counts of them cost it a sixth of
  # its time, more than the schedule brings in a pass this short.
  schedule=(-entropic_feature_frequency_threshold=16)
  case "$name" in fuzz_openset | fuzz_readsets) schedule=(-entropic=0) ;; esac
  rc=0
  TMPDIR="$fuzz_tmp" ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16:malloc_context_size=8" \
    "$build/bin/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -detect_leaks=0 \
    "${schedule[@]}" -artifact_prefix="$out/$name-" "$out/$name" "$out/seeds/$name" \
    >"$out/$name.log" 2>&1 || rc=$?
  if [ "$rc" != 0 ]; then
    tail -40 "$out/$name.log"
    echo "sanitize: $name found a fault (exit status $rc)"
    fuzz_failed+=("$name")
    if [ "$fuzz_status" = 0 ]; then fuzz_status=$rc; fi
    continue
  fi
  # The edges covered and the inputs a second at the end: a target that stops
  # reaching its reader, or slows to a crawl, shows here as a figure far
  # below its last run's.
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE[[:space:]]' "$out/$name.log" | tail -1 || true)
  cov=$(grep -oE 'cov: [0-9]+' <<<"$done_line" | grep -oE '[0-9]+' || true)
  rate=$(grep -oE 'exec/s: [0-9]+' <<<"$done_line" | grep -oE '[0-9]+' || true)
  echo "$name: cov: ${cov:-?} edges, ${rate:-?} exec/s, max_len $max_len, $(grep -E 'Done [0-9]+ runs' "$out/$name.log" | tail -1)"
done
stage_said "fuzz targets${fuzz_failed[*]:+ (${fuzz_failed[*]})}" "$fuzz_start" "$fuzz_status"
if [ -n "$test_pid" ]; then
  test_rc=0
  wait "$test_pid" || test_rc=$?
  trap - EXIT
  cat "$build/test-pass.log"
  stage_said "test pass" "$test_start" "$test_rc"
fi
stages_end
