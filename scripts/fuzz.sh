#!/usr/bin/env bash
# Builds the fuzz targets with clang into ./build-fuzz and runs every one of
# them at once for a bounded time (seconds, default 30), each from its seed
# corpus in fuzz/corpus/<name>. A crash or a failed property fails the run;
# the input that caused it is printed (base64) and kept in build-fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=$root/build-fuzz
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTOCK_FUZZ=ON -DSTOCK_TESTS=OFF -DSTOCK_BENCHMARKS=OFF -DSTOCK_WERROR=$werror >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)"

# The INI and CSV targets write and sync files at every run: in memory where
# the machine allows.
if [ -w /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
# Only this run's reproducers are printed and kept.
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
names=()
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  names+=("$name")
  mkdir -p "$work/$name/corpus" "$work/$name/tmp"
  # New inputs go to the first folder, so the seeds in the repository stay as they are.
  TMPDIR="$work/$name/tmp" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$work/$name/corpus" "$corpus" >"$work/$name.log" 2>&1 &
  echo $! >"$work/$name.pid"
done

failed=0
for name in "${names[@]}"; do
  status=0
  wait "$(cat "$work/$name.pid")" || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo "?")
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$name: $runs executions, no failure"
  else
    failed=1
    echo "fuzz_$name FAILED (exit $status) after $runs executions; its log:"
    tail -n 60 "$work/$name.log"
    for f in "$build/artifacts/$name"-*; do
      [ -f "$f" ] && echo "reproducer $f (base64): $(base64 -w0 "$f")"
    done
  fi
done
exit $failed
