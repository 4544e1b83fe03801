#!/usr/bin/env bash
# Seeded headless races under the AddressSanitizer + UBSan build, several at a time, each on a data
# folder of its own. Race i drives track i mod T (every Track_* of the build list, or the tracks named)
# at difficulty 0, 1, 2 in turn, in Arcade mode, with every fifth round in TimeTrial; its seed is i.
# A race fails on any sanitizer report in its output, a non-zero exit (which includes a car that did not
# finish: --until all-finished ends non-zero then), a results table with an unfinished car, or running
# past the time limit. Prints every failure with the command that reproduces it, then a summary: races,
# failures, wall time. The logs of failed races are kept in a folder it names.
#   scripts/soak_sanitized.sh [RACES] [JOBS] [TRACK...]   (defaults: 54 races, one per core, every track)
#   VEXO=path/to/vexo       another sanitizer build (default build-asan/apps/vexo, see scripts/test.sh)
#   SOAK_TIMEOUT=seconds    limit of one race (default 600)
#   SOAK_FIRST=I            number of the first race (default 1), to run a long soak in batches
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
bin=${VEXO:-./build-asan/apps/vexo}
races=${1:-54}
jobs=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
[ -x "$bin" ] || {
  echo "build the sanitizer build first: cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVEXO_SANITIZE=ON" \
    "-DVEXO_BUILD_BENCH=OFF && cmake --build build-asan --target vexo (or set VEXO)" >&2
  exit 1
}
if [ $# -gt 0 ]; then
  tracks=("$@")
else
  mapfile -t tracks < <(sed -n 's/.*"name": *"\(Track_[0-9A-Za-z_]*\)".*/\1/p' content/project.json)
fi
[ ${#tracks[@]} -gt 0 ] || { echo "no Track_* scene in content/project.json" >&2; exit 1; }
bin=$(realpath "$bin")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# halt_on_error turns the first report into a non-zero exit; the grep below still catches a report that
# an option in the environment made non-fatal.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export bin work
export timeout_s=${SOAK_TIMEOUT:-600}

# One race: its output, results and verdict under $work/I (I.cmd is the command that reproduces it).
race() {
  local i=$1 track=$2 mode=$3 difficulty=$4 name="$work/$1"
  local args="--headless --scene $track --mode $mode --players 1 --autopilot --until all-finished"
  args+=" --frame-time 0.02 --frames 40000 --seed $i --difficulty $difficulty --log-level error"
  echo "ASAN_OPTIONS=$ASAN_OPTIONS UBSAN_OPTIONS=$UBSAN_OPTIONS $bin $args --data-dir \$(mktemp -d)" >"$name.cmd"
  # shellcheck disable=SC2086  # args is a list of words
  timeout "$timeout_s" "$bin" $args --data-dir "$name.data" --results-json "$name.json" >"$name.out" 2>&1
  local rc=$?
  local why=""
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$name.out"; then
    why="sanitizer report"
  elif [ "$rc" = 124 ]; then
    why="still running after ${timeout_s} s"
  elif [ "$rc" != 0 ]; then
    why="exit code $rc"
  elif ! [ -s "$name.json" ]; then
    why="no results written"
  elif grep -q '"finished": *false' "$name.json"; then
    why="a car did not finish"
  fi
  printf %s "$why" >"$name.why"
  rm -rf "$name.data"
}
export -f race

modes=(Arcade Arcade Arcade Arcade TimeTrial)
start=$(date +%s)
t=${#tracks[@]}
first=${SOAK_FIRST:-1}
for ((i = first; i < first + races; i++)); do
  k=$((i - 1))
  echo "$i ${tracks[k % t]} ${modes[(k / (3 * t)) % 5]} $(((k / t) % 3))"
done | xargs -P "$jobs" -n 4 bash -c 'race "$@"' _
wall=$(($(date +%s) - start))

done_races=0
failed=0
keep=""
for why in "$work"/*.why; do
  done_races=$((done_races + 1))
  [ -s "$why" ] || continue
  failed=$((failed + 1))
  base=${why%.why}
  [ -n "$keep" ] || keep=$(mktemp -d /tmp/soak-failures.XXXXXX)
  cp "$base.out" "$base.cmd" "$keep/" 2>/dev/null
  echo "race $(basename "$base"): $(cat "$why")"
  echo "  reproduce: $(cat "$base.cmd")"
  grep -m 5 -E 'Sanitizer|runtime error:|#[0-3] ' "$base.out" | sed 's/^/  /'
done
arcade=$(grep -l -- '--mode Arcade' "$work"/*.cmd 2>/dev/null | wc -l)
echo "soak (sanitized): $done_races races ($arcade Arcade, $((done_races - arcade)) TimeTrial) on ${#tracks[@]}" \
  "tracks at difficulties 0-2, $failed failed, wall time ${wall} s with $jobs at a time${keep:+; logs of failures in $keep}"
[ "$failed" -eq 0 ] && [ "$done_races" -eq "$races" ]
