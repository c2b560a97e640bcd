#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Arguments
# and $STOCK_BUILD_DIR go to scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --tests
bash "$root/scripts/build.sh" "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${STOCK_BUILD_DIR:-$root/build}" --output-on-failure -j"$(nproc)" --timeout 600
