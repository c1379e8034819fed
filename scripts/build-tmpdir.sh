# Sourced by the scripts that build, with the build folder as argument. The
# compiler's driver names its temporary files to CMake in a line CMake reads
# without quoting: a quote in TMPDIR leaves CMake without the system's
# library folders, and Qt is then "not found". The build then keeps its
# temporary files in a folder of its own; the tests still get the caller's.
# Commands of the build are run as "${build_env[@]}" command...
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  sed -n '1,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
build_env=()
case "${TMPDIR:-}" in
  *[\'\"\\]*)
    mkdir -p "$1/tmp"
    build_env=(env "TMPDIR=$PWD/$1/tmp")
    echo "${STAGE_SCRIPT:-build.sh}: TMPDIR holds a quote, which the compiler's tools misread: the build keeps its temporary files in $1/tmp"
    ;;
esac
