#include "game/track/waypoint_circuit.h"

#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/log.h"

VEXO_REGISTER_COMPONENT(WaypointCircuit)

namespace {

/// (v − a) / (b − a) clamped to [0, 1]; 0 when a = b.
float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  const float t = (v - a) / (b - a);
  if (t < 0.0f) return 0.0f;
  if (t > 1.0f) return 1.0f;
  return t;
}

/// `v` scaled to unit length; zero when it is too short to have a direction.
engine::Vector3 Normalized(const engine::Vector3& v) {
  const float length = glm::length(v);
  if (!(length > 1e-5f)) return engine::Vector3(0.0f);
  return v / length;
}

/// k mod n for any k (n > 0).
int WrapIndex(int k, int n) {
  const int r = k % n;
  return r < 0 ? r + n : r;
}

}  // namespace

void WaypointCircuit::on_create() {
  if (waypointList.items.size() >= 2) CachePositionsAndDistances();
}

void WaypointCircuit::on_start() {
  if (!HasCache())
    engine::log::error("WaypointCircuit on '" + game_object().name + "': field 'waypointList.items': " +
                       std::to_string(waypointList.items.size()) +
                       " waypoint(s); a circuit needs at least two, so the racing line is missing");
}

void WaypointCircuit::CachePositionsAndDistances() {
  const auto& items = waypointList.items;
  const int n = static_cast<int>(items.size());
  points.assign(static_cast<size_t>(n) + 1, engine::Vector3(0.0f));
  distances.assign(static_cast<size_t>(n) + 1, 0.0f);
  if (n == 0) return;

  float total = 0.0f;
  for (int k = 0; k <= n; ++k) {
    const engine::GameObject* a = items[static_cast<size_t>(k % n)].get();
    const engine::GameObject* b = items[static_cast<size_t>((k + 1) % n)].get();
    if (!a || !b) continue;
    const engine::Vector3 pa = a->transform.position();
    points[static_cast<size_t>(k)] = pa;
    distances[static_cast<size_t>(k)] = total;
    total += glm::length(pa - b->transform.position());
  }

  for (int k = 0; k < n; ++k)
    if (!items[static_cast<size_t>(k)])
      engine::log::warning("WaypointCircuit on '" + game_object().name + "': field 'waypointList.items[" +
                           std::to_string(k) + "]': the waypoint is missing; the line bends through the origin");
}

bool WaypointCircuit::HasCache() const {
  const size_t n = waypointList.items.size();
  return n >= 1 && points.size() == n + 1 && distances.size() == n + 1;
}

engine::Vector3 WaypointCircuit::GetRoutePosition(float dist) {
  if (points.empty()) return engine::Vector3(0.0f);  // no cache: reported on start
  assert(HasCache() && "the waypoint list changed after the cache was built");
  if (!HasCache()) return engine::Vector3(0.0f);
  const int n = static_cast<int>(waypointList.items.size());

  if (Length == 0.0f) Length = distances[static_cast<size_t>(n)];

  // Wrap onto the loop; whole multiples of the length land on 0 (or on the
  // length itself through rounding), both of which are the first waypoint.
  float d = dist - std::floor(dist / Length) * Length;
  if (d < 0.0f) d = 0.0f;
  if (d > Length) d = Length;

  // The first cached distance at or beyond d. distances[n] is the full length,
  // so the scan ends there at the latest (the bound also holds for a NaN).
  int point = 0;
  while (point < n && !(distances[static_cast<size_t>(point)] >= d)) ++point;

  p1n = WrapIndex(point - 1, n);
  // The unwrapped `point` is the upper bound: on the closing segment that is the full length.
  i = InverseLerp(distances[static_cast<size_t>(p1n)], distances[static_cast<size_t>(point)], d);
  p0n = WrapIndex(point - 2, n);
  p3n = (point + 1) % n;
  p2n = point % n;

  P0 = points[static_cast<size_t>(p0n)];
  P1 = points[static_cast<size_t>(p1n)];
  P2 = points[static_cast<size_t>(p2n)];
  P3 = points[static_cast<size_t>(p3n)];
  return CatmullRom(P0, P1, P2, P3, i);
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
  const engine::Vector3 a = GetRoutePosition(dist);
  const engine::Vector3 b = GetRoutePosition(dist + 0.1f);
  return RoutePoint(a, Normalized(b - a));
}

engine::Vector3 WaypointCircuit::CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1,
                                            const engine::Vector3& p2, const engine::Vector3& p3, float i) {
  // The curve passes through p1 and p2 exactly; rounding in the full formula
  // could otherwise put a waypoint a last bit off its own position.
  if (i == 0.0f) return p1;
  if (i == 1.0f) return p2;
  const float i2 = i * i;
  const float i3 = i2 * i;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * i + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * i2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * i3);
}
