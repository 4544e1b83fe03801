#!/usr/bin/env bash
# Pictures of every track for the README, from the game's own --screenshot: each track of the build
# list (the scenes named Track_*) opened for a one-player arcade race on a fresh store and rendered
# offscreen at fixed frames, just after the start, so the pictures are the same on every machine.
# Then the pause page of Track_01 (race_pause.png).
#   bash scripts/track_screenshots.sh [OUT_DIR]    (default docs/pictures; VEXO=path/to/vexo, default
#                                                   build/apps/vexo)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
vexo=${VEXO:-build/apps/vexo}
[ -x "$vexo" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
frames=200  # 3.3 s at 60 frames a second: the field on the grid as the lights say GO
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for scene in $(sed -n 's/.*"name": *"\(Track_[0-9A-Za-z_]*\)".*/\1/p' content/project.json); do
  SDL_VIDEODRIVER=offscreen "$vexo" --scene "$scene" --mode Arcade --players 1 --frames "$frames" \
    --frame-time 0.0166667 --screenshot "$out/track_$scene.png" --data-dir "$work/$scene" --log-level error
  echo "$out/track_$scene.png"
done

# The pause page: P a moment after the start.
echo '{"events":[{"t":6.0,"type":"key_down","key":"P"},{"t":6.1,"type":"key_up","key":"P"}]}' >"$work/pause.json"
SDL_VIDEODRIVER=offscreen "$vexo" --scene Track_01 --mode Arcade --players 1 --frames 420 --frame-time 0.0166667 \
  --script "$work/pause.json" --screenshot "$out/race_pause.png" --data-dir "$work/pause" --log-level error
echo "$out/race_pause.png"
