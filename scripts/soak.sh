#!/usr/bin/env bash
# Races Track_01 with every car computer driven for seeds 1-20 at each difficulty and reports
# any race in which a car does not finish its laps. Run after a build (scripts/play.sh or test.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
bin=./build/apps/vexo
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0
for difficulty in 0 1 2; do
  for seed in $(seq 1 20); do
    if ! "$bin" --headless --scene Track_01 --mode Arcade --autopilot --until all-finished \
        --frame-time 0.02 --frames 30000 --seed "$seed" --difficulty "$difficulty" \
        --data-dir "$data/$difficulty-$seed" --log-level error >"$data/out" 2>&1; then
      echo "difficulty $difficulty seed $seed: not every car finished"; cat "$data/out"; failed=$((failed + 1))
    fi
  done
done
echo "soak: $((60 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
