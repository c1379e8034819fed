#!/usr/bin/env bash
# Runs again, after scripts/test.sh built build/, the tests whose outcome the
# hour, the date or the user's locale could change: the voltmeter's (its log
# writes times of day) each in a process whose clock starts two seconds
# before midnight at the end of February in a leap year, so that every test
# crosses midnight into 29 February and runs in an hour of one digit; and the
# file, spectrum, driver and voltmeter executables under a German locale
# (decimal comma), made into a folder of the build's own: the machine's
# locales stay as they are. Each run is a stage (scripts/stage.sh).
#   scripts/test-clock-locale.sh
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
STAGE_SCRIPT=test-clock-locale.sh
. scripts/stage.sh
cd build
export QT_QPA_PLATFORM=offscreen
# As many tests at once as scripts/test.sh runs, or as ctest's own variable says.
jobs=${CTEST_PARALLEL_LEVEL:-$(( $(nproc) * 4 ))}

# The tests of the named executables, as a ctest pattern of their suites.
suites_of() {
  local exe names=
  for exe in "$@"; do
    names+=$("tests/$exe" --gtest_list_tests | sed -n 's/^\([A-Za-z_0-9/]*\)\..*/\1/p' | sort -u | tr '\n' '|')
  done
  echo "^(${names%|})\\."
}

# libfaketime, preloaded itself: each process's clock starts at the time
# given and runs on from there (the faketime command would share one clock
# among all the processes it starts); the steady clock the tests' waits use
# stays the machine's.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
at_midnight() {
  env LD_PRELOAD="$faketime_lib" FAKETIME="@2024-02-28 23:59:58" FAKETIME_DONT_FAKE_MONOTONIC=1 "$@"
}
if [ -n "$faketime_lib" ]; then
  stage "voltmeter tests at midnight into 29 February" \
    at_midnight ctest --output-on-failure -j "$jobs" -R "$(suites_of voltmeter_tests)" -E '\.whole$' || true
else
  stage_said "voltmeter tests at midnight (no libfaketime: scripts/install-deps.sh installs faketime)" "$SECONDS" 1
fi

# The locale made as the tests would meet a user's: LOCPATH names the folder.
locales=$PWD/locale
german() {
  mkdir -p "$locales"
  [ -d "$locales/de_DE.UTF-8" ] || localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || [ -d "$locales/de_DE.UTF-8" ]
}
if stage "German locale made in build/locale" german; then
  stage "file, spectrum, driver and voltmeter tests under de_DE.UTF-8" \
    env LOCPATH="$locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
    ctest --output-on-failure -j "$jobs" -R '^(test_files|spectrum_tests|test_driver|voltmeter_tests)\.whole$' || true
fi
stages_end
