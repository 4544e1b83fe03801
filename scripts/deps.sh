#!/usr/bin/env bash
# Makes sure the Debian 12 packages the game builds on are installed.
# As root it installs what is missing; otherwise it prints the apt-get line and fails.
# libenet-dev carries the online races (engine/net).
# python3-matplotlib draws the box plot of `vexo report` (scripts/report_plot.py).
# `deps.sh fuzz` also wants clang and its libFuzzer runtime (scripts/fuzz.sh).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libsqlite3-dev libglm-dev libcli11-dev
  libbullet-dev libsdl2-dev libepoxy-dev libopenal-dev libstb-dev libtinygltf-dev libenet-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1 libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-matplotlib
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "deps: missing Debian packages; run as root:" >&2
  echo "  sudo apt-get update && sudo $line" >&2
  exit 1
fi
