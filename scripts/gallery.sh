#!/usr/bin/env bash
# The README's gallery, from the game's own --screenshot: races in progress on every track (the
# computer drives player 1 too, so each picture catches the field mid-lap), two-player split screens
# and the touch layout. Fixed seeds and fixed frames,
# so the pictures come out the same on every machine.
#   bash scripts/gallery.sh [OUT_DIR]    (default docs/pictures; VEXO=path/to/vexo, default build/apps/vexo)
# The menu pages come from scripts/menu_screenshots.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
vexo=${VEXO:-build/apps/vexo}
[ -x "$vexo" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# race NAME SCENE FRAMES [OPTIONS...]: a race (MODE, default Arcade) on a fresh store of its own
# ($work/NAME), the last frame saved as NAME.png.
race() {
  local name=$1 scene=$2 frames=$3
  shift 3
  SDL_VIDEODRIVER=offscreen "$vexo" --scene "$scene" --mode "${MODE:-Arcade}" --frames "$frames" --frame-time 0.0166667 \
    --seed 3 --autopilot --data-dir "$work/$name" --log-level error --screenshot "$out/$name.png" "$@"
  echo "$out/$name.png"
}

for scene in $(sed -n 's/.*"name": *"\(Track_[0-9A-Za-z_]*\)".*/\1/p' content/project.json); do
  race "gallery_$scene" "$scene" 900 --players 1
done
race gallery_split_screen Track_01 780 --players 2
race gallery_split_screen_Track_04 Track_04 840 --players 2
race gallery_touch Track_03 700 --players 1 --touch

# A time trial against a ghost: Car_01's run is kept as Track_01's ghost, then Car_03 races it;
# the picture is taken while the gap at a split is shown under the clock.
SDL_VIDEODRIVER=offscreen "$vexo" --headless --scene Track_01 --mode TimeTrial --autopilot --car 0 \
  --until race-finished --frames 100000 --data-dir "$work/gallery_ghost" --log-level error >/dev/null
MODE=TimeTrial race gallery_ghost Track_01 1300 --players 1 --car 2
