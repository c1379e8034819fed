#!/usr/bin/env bash
# Installs what is missing, configures and builds into ./build.
#   scripts/build.sh   (TRAVUNE_BUILD_TYPE names the CMake build type, Release by
#   default; TRAVUNE_BUILD_BENCH=OFF leaves the benchmarks out)
set -euo pipefail
. "$(dirname "$0")/help.sh"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Relative paths in the ccache keys let clones in other folders share the cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
. scripts/build-tmpdir.sh build
"${build_env[@]}" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${TRAVUNE_BUILD_TYPE:-Release}" \
  -DTRAVUNE_BUILD_BENCH="${TRAVUNE_BUILD_BENCH:-ON}" >/dev/null
"${build_env[@]}" cmake --build build -j "$(nproc)"
