#!/usr/bin/env bash
# Builds the whole program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan and runs the whole suite: any
# memory error, leak or undefined behaviour fails the test that met it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export STOCK_BUILD_DIR=$root/build-asan
# Leaks are checked at every test's exit; only libraries not ours may be
# suppressed, in cmake/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash "$root/scripts/test.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOCK_SANITIZE=ON -DSTOCK_BENCHMARKS=OFF
