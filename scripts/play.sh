#!/usr/bin/env bash
# Builds the game and starts it. Any arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target vexo
exec ./build/apps/vexo "$@"
