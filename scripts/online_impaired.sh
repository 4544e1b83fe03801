#!/usr/bin/env bash
# An online race over a bad network, on this machine only: the host in one network namespace,
# two clients in another, joined by a virtual cable (veth, 10.77.0.0/30). The clients reach the
# host through vexo_net_relay, which adds delay, jitter and loss to every datagram in both
# directions. Everything is on local addresses and bounded in time.
#   sudo bash scripts/online_impaired.sh [DELAY_MS] [JITTER_MS] [LOSS]   (default 75 15 0.02:
#   a 150 ms round trip with jitter and 2% loss each way)
# Ben drives by an input script, the others by the computer; VEXO_LAPS changes the laps (3).
# Prints each machine's results, its state hash and its frame figures. Needs root (namespaces);
# VEXO / VEXO_RELAY name the binaries (default build/apps/vexo, build/apps/vexo_net_relay).
set -euo pipefail
cd "$(dirname "$0")/.."
delay=${1:-75}
jitter=${2:-15}
loss=${3:-0.02}
vexo=$(realpath "${VEXO:-build/apps/vexo}")
relay=$(realpath "${VEXO_RELAY:-build/apps/vexo_net_relay}")
[ -x "$vexo" ] && [ -x "$relay" ] || { echo "build the game first: cmake --build build" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "online_impaired: network namespaces need root" >&2; exit 1; }

ns_host=vexo-net-host
ns_clients=vexo-net-clients
work=""
cleanup() {
  ip netns pids "$ns_host" 2>/dev/null | xargs -r kill 2>/dev/null || true
  ip netns pids "$ns_clients" 2>/dev/null | xargs -r kill 2>/dev/null || true
  ip netns del "$ns_host" 2>/dev/null || true
  ip netns del "$ns_clients" 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
cleanup
work=$(mktemp -d)

ip netns add "$ns_host"
ip netns add "$ns_clients"
ip link add vexo-h type veth peer name vexo-c
ip link set vexo-h netns "$ns_host"
ip link set vexo-c netns "$ns_clients"
ip -n "$ns_host" addr add 10.77.0.1/30 dev vexo-h
ip -n "$ns_clients" addr add 10.77.0.2/30 dev vexo-c
for ns in "$ns_host" "$ns_clients"; do
  ip -n "$ns" link set lo up
done
ip -n "$ns_host" link set vexo-h up
ip -n "$ns_clients" link set vexo-c up

port=27960
limit=600   # seconds: the whole run is bounded
laps=${VEXO_LAPS:-3}
script=content/scripts/test_ground_accelerate.json

ip netns exec "$ns_clients" timeout "$limit" "$relay" --listen 127.0.0.1:27961 --to 10.77.0.1:$port \
  --delay-ms "$delay" --jitter-ms "$jitter" --loss "$loss" --seed 1 --seconds "$limit" >"$work/relay.txt" 2>&1 &
ip netns exec "$ns_host" timeout "$limit" "$vexo" online host --port $port --players 3 --track Track_01 --laps "$laps" \
  --name Host --autopilot --paced --log-level warning >"$work/host.txt" 2>&1 &
host_pid=$!
sleep 1
ip netns exec "$ns_clients" timeout "$limit" "$vexo" online join 127.0.0.1:27961 --name Anna --car 1 --autopilot \
  --paced --log-level warning >"$work/anna.txt" 2>&1 &
anna_pid=$!
ip netns exec "$ns_clients" timeout "$limit" "$vexo" online join 127.0.0.1:27961 --name Ben --script "$script" \
  --paced --log-level warning >"$work/ben.txt" 2>&1 &
ben_pid=$!

status=0
for p in $host_pid $anna_pid $ben_pid; do wait "$p" || status=1; done
ip netns pids "$ns_clients" | xargs -r kill 2>/dev/null || true
sleep 0.5
for who in host anna ben relay; do
  echo "== $who"
  cat "$work/$who.txt"
done
hashes=$(grep -h '^state hash:' "$work/host.txt" "$work/anna.txt" "$work/ben.txt" | sort -u | wc -l)
if [ "$status" -ne 0 ] || [ "$hashes" -ne 1 ]; then
  echo "online_impaired: the three machines did not end the same race (exit codes or state hashes differ)" >&2
  exit 1
fi
echo "online_impaired: all three machines ended with the same state hash"
