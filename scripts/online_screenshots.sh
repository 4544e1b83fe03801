#!/usr/bin/env bash
# README pictures of an online race: two copies of the game in real windows side by side on one
# machine (an Xvfb screen two windows wide), driven through the X server as a player would: the
# left one hosts, the right one joins 127.0.0.1, both mark ready, the host starts, the computer
# drives both cars (--autopilot). Saves the lobby and the race.
#   bash scripts/online_screenshots.sh [OUT_DIR]   (default docs/pictures; VEXO=path/to/vexo)
# Needs xvfb, xdotool and imagemagick (apt-get install -y xvfb xdotool imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
vexo=$(realpath "${VEXO:-build/apps/vexo}")
[ -x "$vexo" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "online_screenshots: needs $tool (xvfb xdotool imagemagick)" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
display=:${VEXO_DISPLAY:-57}
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 2560x720x24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display
start() {  # start NAME X: a game window at screen x = X showing the online page
  "$vexo" --scene Vexo_Lobby --window 1280x720 --autopilot --data-dir "$work/$1" --log-level warning &
  local pid=$!
  pids+=("$pid")
  local win
  win=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  xdotool windowmove "$win" "$2" 0
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }

start host 0
sleep 2
start guest 1280
sleep 3
name() {  # name WINDOW_X NAME: type a name into the online page's name field
  click $(($1 + 280)) 210
  xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 60 "$2"
  sleep 0.3
}
xdotool mousemove 10 10
name 0 Mia
click 280 294             # left: Host a race
xdotool mousemove $((1280 + 10)) 10
name 1280 Leo
click $((1280 + 280)) 502 # right: Join a race (127.0.0.1)
sleep 3
click $((1280 + 1070)) 510 # right: the next car
click 640 646             # left: Ready
click $((1280 + 640)) 646 # right: Ready
sleep 1.5
import -window root "$out/online_lobby.png"
echo "$out/online_lobby.png"
click 1100 646            # left: Start race
sleep 22                  # loading, the countdown, the first corners
import -window root "$out/online_race.png"
echo "$out/online_race.png"
