#!/usr/bin/env bash
# Races every track of the build list (the scenes named Track_*) with every car computer driven, for
# seeds 1-N at each difficulty, several races at a time, and reports any race in which a car does not
# finish its laps, then the number of races and the slowest finish. Run after a build (scripts/play.sh
# or test.sh).
#   scripts/soak.sh [SEEDS] [JOBS] [TRACK...]   (defaults: 20 seeds, one race per core, every track;
#                                                 VEXO=path/to/vexo picks another build of the game)
#   scripts/soak.sh --sanitized [RACES] [JOBS] [TRACK...]   seeded races in Arcade and TimeTrial under the
#                                                 ASan + UBSan build, failing on any report: scripts/soak_sanitized.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
if [ "${1:-}" = --sanitized ]; then
  shift
  exec scripts/soak_sanitized.sh "$@"
fi
bin=${VEXO:-./build/apps/vexo}
seeds=${1:-20}
jobs=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
[ -x "$bin" ] || { echo "build the game first: cmake --build build (or set VEXO)" >&2; exit 1; }
if [ $# -gt 0 ]; then
  tracks="$*"
else
  tracks=$(sed -n 's/.*"name": *"\(Track_[0-9A-Za-z_]*\)".*/\1/p' content/project.json)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One race: its results table and exit code under $work/TRACK-DIFFICULTY-SEED.
race() {
  local track=$1 difficulty=$2 seed=$3 name="$work/$1-$2-$3"
  "$bin" --headless --scene "$track" --mode Arcade --players 1 --autopilot --until all-finished \
    --frame-time 0.02 --frames 40000 --seed "$seed" --difficulty "$difficulty" \
    --data-dir "$name.data" --log-level error >"$name.out" 2>&1
  echo $? >"$name.rc"
  rm -rf "$name.data"
}
export -f race
export bin work

for track in $tracks; do
  for difficulty in 0 1 2; do
    for seed in $(seq 1 "$seeds"); do echo "$track $difficulty $seed"; done
  done
done | xargs -P "$jobs" -n 3 bash -c 'race "$@"' _

races=0
failed=0
for rc in "$work"/*.rc; do
  races=$((races + 1))
  if [ "$(cat "$rc")" != 0 ]; then
    failed=$((failed + 1))
    echo "$(basename "$rc" .rc): not every car finished"
    cat "${rc%.rc}.out"
  fi
done
# The slowest finish over every race: the results tables' race times (m:ss:mmm or ss:mmm).
slowest=$(awk '$1 ~ /^[0-9]+$/ && $4 ~ /:/ {
    n = split($4, p, ":"); s = (n == 3) ? p[1] * 60 + p[2] + p[3] / 1000 : p[1] + p[2] / 1000
    if (s > best) { best = s; at = FILENAME; time = $4 }
  } END { if (at != "") { sub(".*/", "", at); sub("\\.out$", "", at); print time " (" at ")" } }' "$work"/*.out)
echo "soak: $races races on $(echo "$tracks" | wc -w) tracks, $((races - failed)) with every car finished," \
  "$failed failed; slowest finish ${slowest:-none}"
[ "$failed" -eq 0 ]
