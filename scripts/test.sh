#!/usr/bin/env bash
# Builds the game twice (optimised, then with AddressSanitizer and UBSan) and runs every test in both,
# then runs each libFuzzer target for a short while (scripts/fuzz.sh runs them as long as asked).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh fuzz

jobs=$(nproc 2>/dev/null || echo 2)

echo "== optimised build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build (ASan + UBSan) =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVEXO_SANITIZE=ON -DVEXO_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz targets (libFuzzer, 30 s each) =="
bash scripts/fuzz.sh 30
