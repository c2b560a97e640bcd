#!/usr/bin/env bash
# Installs what building and running the program needs on Debian 12, and with
# --tests also what its tests use. This is the one list of packages; it
# installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3
  libqpdf-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libzbar-dev
  fonts-liberation fonts-dejavu-core
)
# The tests' independent judges (sqlite3 above, zbar, poppler, ghostscript,
# qpdf), the CUPS queues that write PDFs, on which CI prints real labels, and
# the desktop pieces the preview benchmark runs under (X server, session and
# accessibility bus, a screen reader's library). clang with its libFuzzer and
# sanitizer runtimes, and llvm's symbolizer for the sanitizers' stack traces,
# build and run the fuzz targets.
test_packages=(
  zbar-tools poppler-utils ghostscript qpdf
  cups cups-client cups-pdf
  clang libclang-rt-14-dev llvm
  xvfb dbus-x11 at-spi2-core python3-pyatspi
)
[ "${1:-}" = "--tests" ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
