#!/usr/bin/env bash
# Configures and builds into ./build (Release, warnings as errors under CI).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTOCK_WERROR=$werror "$@" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
