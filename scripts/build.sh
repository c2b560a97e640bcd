#!/usr/bin/env bash
# Configures and builds (Release, warnings as errors under CI) into ./build,
# or into $STOCK_BUILD_DIR; further arguments go to cmake, e.g.
# STOCK_BUILD_DIR=build-asan scripts/build.sh -DSTOCK_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${STOCK_BUILD_DIR:-$root/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTOCK_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
