# Sourced by the scripts that run in stages (test.sh, sanitize.sh), after
# STAGE_SCRIPT is set to the name their lines begin with. `stage NAME
# COMMAND...` runs one stage and says how long it took and, when it failed,
# its exit status, which it returns; `stage_said NAME START STATUS` says the
# same of a stage run another way (in the background); `stages_end` says the
# whole run's time and outcome and ends the script with the first failed
# stage's status. A red CI log shows where its minutes went, as a green one.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  sed -n '1,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
stage_failed=()
stage_status=0
stage_said() {
  local took=$((SECONDS - $2))
  if [ "$3" = 0 ]; then
    echo "$STAGE_SCRIPT: $1: $took s"
  else
    echo "$STAGE_SCRIPT: $1 failed with exit status $3 after $took s"
    stage_failed+=("$1")
    if [ "$stage_status" = 0 ]; then stage_status=$3; fi
  fi
}
stage() {
  local name=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  stage_said "$name" "$start" "$rc"
  return "$rc"
}
stages_end() {
  if [ "${#stage_failed[@]}" -gt 0 ]; then
    echo "$STAGE_SCRIPT: failed in $SECONDS s: ${stage_failed[*]}"
    exit "$stage_status"
  fi
  echo "$STAGE_SCRIPT: passed in $SECONDS s"
  exit 0
}
