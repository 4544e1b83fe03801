#!/usr/bin/env bash
# Pictures of the result pages for the README, from the game's own --screenshot:
# a seeded race on Track_01 driven by the autopilot, rendered offscreen at fixed
# frames, with Return taps timed from the moment the result page opens.
#   bash scripts/result_screenshots.sh [OUT_DIR]     (default docs/pictures; needs build/apps/vexo)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
vexo=build/apps/vexo
[ -x "$vexo" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dt=0.0166667

# The frame at which MODE's result page opens (the same run headless and in the window).
result_frame() {
  "$vexo" --headless --scene Track_01 --mode "$1" --autopilot --until race-finished --frame-time $dt \
    --data-dir "$work/probe-$1" --log-level info 2>&1 | sed -n 's/.*reached after \([0-9]*\) frames.*/\1/p'
}

# shot NAME MODE SECONDS_AFTER_RESULT TAPS...: TAPS are Return taps, in seconds after the result page.
shot() {
  local name=$1 mode=$2 after=$3
  shift 3
  local start
  start=$(result_frame "$mode")
  local events="" sep=""
  for t in "$@"; do
    local down up
    down=$(awk "BEGIN{print $start * $dt + $t}")
    up=$(awk "BEGIN{print $start * $dt + $t + 0.1}")
    events+="$sep{\"t\":$down,\"type\":\"key_down\",\"key\":\"Return\"},{\"t\":$up,\"type\":\"key_up\",\"key\":\"Return\"}"
    sep=","
  done
  echo "{\"events\":[${events}]}" >"$work/$name.json"
  if [ "$mode" = TimeTrial ]; then
    # The menu writes each track's default best times on a first run; the name entry starts
    # from the last name entered.
    "$vexo" --headless --frames 400 --data-dir "$work/data-$name" --log-level error
    python3 - "$work/data-$name/prefs.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs VALUES ('LastTimeTrialPlayer', 'string', 'YOU')")
db.commit()
PY
  fi
  local frames
  frames=$(awk "BEGIN{print int($start + $after / $dt)}")
  SDL_VIDEODRIVER=offscreen "$vexo" --scene Track_01 --mode "$mode" --autopilot --data-dir "$work/data-$name" \
    --script "$work/$name.json" --frames "$frames" --frame-time $dt --screenshot "$out/$name.png" --log-level error
  echo "$out/$name.png"
}

# With --autopilot a championship presses on by itself 1.5 s after each of its pages opens.
shot result_arcade Arcade 2.0
shot result_time_trial_entry TimeTrial 1.0
shot result_time_trial TimeTrial 2.0 1.0
shot result_championship Championship 1.2
shot result_standings Championship 2.6
