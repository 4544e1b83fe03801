#!/usr/bin/env bash
# Track_01 at the lowest and the highest graphics quality, for comparing the levels: the same
# one-player arcade race on a fresh store, rendered offscreen at fixed frames, once with
# --quality 0 (Low: half resolution, no blob shadows, half the draw distance, no smoke) and once
# with --quality 3 (Ultra: 4x multisampled edges).
#   bash scripts/quality_screenshots.sh [OUT_DIR]   (default docs/pictures; VEXO=path/to/vexo,
#                                                   default build/apps/vexo)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
vexo=${VEXO:-build/apps/vexo}
[ -x "$vexo" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
frames=${FRAMES:-200}  # the field on the grid as the lights say GO
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for shot in low:0 high:3; do
  name=${shot%%:*}
  level=${shot##*:}
  SDL_VIDEODRIVER=offscreen "$vexo" --scene Track_01 --mode Arcade --players 1 --frames "$frames" \
    --frame-time 0.0166667 --quality "$level" --screenshot "$out/quality_$name.png" --data-dir "$work/$name" \
    --log-level error
  echo "$out/quality_$name.png"
done
