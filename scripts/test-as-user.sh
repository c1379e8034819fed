#!/usr/bin/env bash
# Runs again, as an ordinary user, the tests of build/ that deal with users,
# permissions, ownership, mounts or namespaces (their bodies, or their
# fixture's code, name one of those calls), each test executable once with
# those tests: a test that passes only by root's way past permissions fails
# here. For root after scripts/test.sh built build/; the user is uid and gid
# 65534 unless TEST_USER_ID names another, with a home and temporary folder
# of its own that go at the end, and the environment an ordinary user's login
# gives (its PATH, a plain locale), none of root's. Run by an ordinary user,
# or where no other user can be taken on (no setpriv, a tree that user cannot
# reach by the path the tests run by), it says so and passes: the suite has
# then run as this user alone.
#   scripts/test-as-user.sh   (TEST_USER_ID names another user id)
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
top=$PWD
uid="${TEST_USER_ID:-65534}"
name=$(id -nu "$uid" 2>/dev/null || echo "$uid")
say() { echo "test-as-user.sh: $*"; }
if [ "$(id -u)" != 0 ]; then
  say "the suite ran as user $(id -u), not as root: nothing to run again"
  exit 0
fi
as_user() { setpriv --reuid="$uid" --regid="$uid" --clear-groups "$@"; }
if ! command -v setpriv >/dev/null || ! as_user true 2>/dev/null; then
  say "cannot act as user $uid here: the suite ran as root only"
  exit 0
fi
# Reached by the same absolute path the tests are run by below: every folder
# on the way from / must let the user through, not only the tree.
if ! as_user test -x "$top/build/tests/test_shared"; then
  say "user $uid cannot reach $top/build/tests (a folder on the way is closed to it): the suite ran as root only"
  exit 0
fi

# The tests: a marker in a test's body names that test, one in a fixture
# class's code every test of that fixture.
markers='geteuid|getuid|setuid|chmod|chown|perms::|RunWithFolderReadOnly|TPrivateCups|TSmallDisk|unshare'
selected=$(awk -v markers="$markers" '
  /^(TEST|TEST_F|TEST_P)\(/ {
    name = $0
    sub(/^TEST(_F|_P)?\( */, "", name); sub(/\).*/, "", name); gsub(/ /, "", name); sub(/,/, ".", name)
    current = name; next
  }
  /^(class|struct) [A-Za-z0-9_]+ *:/ { fixture = $2; sub(/:.*/, "", fixture); current = fixture ".*"; next }
  /^}/ { current = "" }
  $0 ~ markers && current != "" { print current }
' tests/*/*.cpp | sort -u)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown "$uid:$uid" "$home"
failed=0 ran=0
for exe in build/tests/*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  # Its tests (a parameterised one as Prefix/Suite.Name/Param) whose
  # Suite.Name or Suite.* was selected, as a gtest filter.
  filter=$({ "$exe" --gtest_list_tests 2>/dev/null || true; } | selected="$selected" awk '
    BEGIN { n = split(ENVIRON["selected"], s, "\n"); for (i = 1; i <= n; i++) want[s[i]] = 1 }
    /^[^ ]/ { suite = $1; next }
    /^  / {
      full = suite $1
      plain = full; sub(/^[^.]*\//, "", plain); sub(/\/.*$/, "", plain)
      split(plain, p, ".")
      if (want[plain] || want[p[1] ".*"]) printf "%s%s", (count++ ? ":" : ""), full
    }')
  [ -n "$filter" ] || continue
  ran=$((ran + 1))
  # Only what an ordinary user's session holds, and of the caller's knobs
  # only those that stretch the tests' limits on a slow machine.
  if ! (cd "$home" && as_user env -i HOME="$home" TMPDIR="$home" USER="$name" LOGNAME="$name" \
      PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
      ${TRAVUNE_TEST_TIME_SCALE:+TRAVUNE_TEST_TIME_SCALE="$TRAVUNE_TEST_TIME_SCALE"} \
      "$top/$exe" --gtest_filter="$filter" --gtest_brief=1); then
    say "$(basename "$exe") failed as user $uid"
    failed=$((failed + 1))
  fi
done
if [ "$failed" != 0 ]; then
  say "$failed of $ran test executables failed as user $uid"
  exit 1
fi
say "the tests of $ran test executables that deal with users and permissions passed as user $uid"
