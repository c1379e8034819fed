#!/usr/bin/env bash
# Installs every Debian package the project needs. The only list of them.
# Does nothing when all are present.
#   scripts/install-deps.sh
set -euo pipefail
. "$(dirname "$0")/help.sh"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libfftw3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libgif-dev libasound2-dev libcups2-dev
  cups printer-driver-cups-pdf poppler-utils ghostscript
  fonts-liberation fonts-noto-cjk qt6-translations-l10n
  clang libclang-rt-14-dev
  locales faketime
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
