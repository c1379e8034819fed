# Sourced first by every script, with the script's arguments: "--help" or
# "-h" prints the script's opening comment, its usage, and ends the script
# before it starts anything. A file meant only to be sourced says so when
# run and starts nothing either.
#   . "$(dirname "$0")/help.sh"          (in a script of scripts/)
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  sed -n '1,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
script_help() {
  sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$1"
}
case "${1:-}" in
  -h | --help)
    script_help "$0"
    exit 0
    ;;
esac
