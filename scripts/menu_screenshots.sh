#!/usr/bin/env bash
# Pictures of every menu page for the README, from the game's own --screenshot:
# each page is reached by a short input script on a fresh store, rendered
# offscreen at fixed frames, so the pictures are the same on every machine.
#   bash scripts/menu_screenshots.sh [OUT_DIR]     (default docs/pictures; needs build/apps/vexo)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
vexo=build/apps/vexo
[ -x "$vexo" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES EVENTS...: EVENTS are "Key@seconds" taps.
shot() {
  local name=$1 frames=$2
  shift 2
  local events="" sep=""
  for e in "$@"; do
    local k=${e%@*} t=${e#*@}
    local up
    up=$(awk "BEGIN{print $t + 0.1}")
    events+="$sep{\"t\":$t,\"type\":\"key_down\",\"key\":\"$k\"},{\"t\":$up,\"type\":\"key_up\",\"key\":\"$k\"}"
    sep=","
  done
  echo "{\"events\":[${events}]}" >"$work/$name.json"
  rm -rf "$work/data-$name"
  SDL_VIDEODRIVER=offscreen "$vexo" --data-dir "$work/data-$name" --script "$work/$name.json" \
    --frames "$frames" --frame-time 0.0166667 --screenshot "$out/$name.png" --log-level error
  echo "$out/$name.png"
}

shot menu_start 60
shot menu_hub 230
shot menu_mode 250 Return@3.0
shot menu_cars 330 Return@3.0 Return@3.6 RightArrow@4.4
shot menu_cars_two_players 330 DownArrow@2.8 Return@3.0 Return@3.6 RightArrow@4.4
shot menu_tracks 330 Return@3.0 Return@3.6 Return@4.4
shot menu_tracks_locked 400 Return@3.0 Return@3.6 Return@4.4 RightArrow@5.0 Return@5.3 Return@5.6 Return@5.9
shot menu_tracks_time_trial 360 Return@3.0 DownArrow@3.4 Return@3.8 Return@4.6
shot menu_loading 301 Return@3.0 Return@3.6 Return@4.4 Return@5.0
shot menu_options 260 DownArrow@2.8 DownArrow@3.1 Return@3.4
shot menu_controls 330 DownArrow@2.8 DownArrow@3.1 Return@3.4 DownArrow@3.8 DownArrow@4.1 DownArrow@4.4 Return@4.7
shot menu_championship 300 Return@3.0 DownArrow@3.4 DownArrow@3.7 Return@4.0
