/*
 * Turns a track's waypoint circuit into a closed list of stations, and answers how far a ground
 * point lies from the track's body. Sampling first fixes position, axes, width and verge for each
 * station, then makes two more passes for distance and curvature, which need the neighbours in
 * place. The footprint joins consecutive stations, last to first included, into tapered pieces
 * filed in a grid. Queries search that grid outward from the point, so the footprint has to be
 * built from the finished stations.
 */
#include "game/track/scenery_line.h"

#include <algorithm>
#include <cmath>

#include "game/track/waypoint_circuit.h"

namespace {

const engine::Vector3 kUp(0.0f, 1.0f, 0.0f);

// A nearly vertical vector gives exactly zero, which the callers compare against to pick a
// fallback.
engine::Vector3 Horizontal(const engine::Vector3& v) {
  const engine::Vector3 h(v.x, 0.0f, v.z);
  const float length = glm::length(h);
  return length > 1e-6f ? h / length : engine::Vector3(0.0f);
}

}  // namespace

// The result is empty when the line is missing, has no cache or fails validation, or when fewer
// than three stations come out.
std::vector<LineStation> SampleStations(const TrackLayout& layout) {
  std::vector<LineStation> out;
  WaypointCircuit* line = layout.circuit.get();
  if (!line || !line->HasCache() || !layout.Validate(false)) return out;
  const auto& wps = layout.waypoints;
  const auto width = [&](size_t k) { return k < wps.size() && wps[k].width > 0.0f ? wps[k].width : layout.roadWidth; };
  const auto verge = [&](size_t k) {
    return k < wps.size() && wps[k].vergeWidth > 0.0f ? wps[k].vergeWidth : layout.vergeWidth;
  };
  const size_t n = line->waypointList.items.size();
  // Distances and points are read up to index n, so the cache must hold one closing entry more
  // than the waypoint list.
  const std::vector<float>& dist = line->distances;
  engine::Vector3 lastRight(1.0f, 0.0f, 0.0f);
  // The same places as TrackLayout's own sampling, so that what lies on the road follows its triangles.
  for (size_t k = 0; k < n; ++k) {
    const float chord = dist[k + 1] - dist[k];
    // Waypoints on the same spot give no length to sample.
    if (!(chord > 0.0f)) continue;
    const engine::Vector3 chordDir = Horizontal(line->points[k + 1] - line->points[k]);
    for (int j = 0; j < layout.samplesPerSegment; ++j) {
      // t stops short of 1, since the next segment supplies that point: four samples give 0, 0.25,
      // 0.5 and 0.75.
      const float t = static_cast<float>(j) / static_cast<float>(layout.samplesPerSegment);
      const RoutePoint p = line->GetRoutePoint(dist[k] + chord * t);
      engine::Vector3 forward = Horizontal(p.direction);
      if (forward == engine::Vector3(0.0f)) forward = chordDir;
      const engine::Vector3 right = forward == engine::Vector3(0.0f) ? lastRight : glm::cross(kUp, forward);
      lastRight = right;
      LineStation s;
      s.position = p.position;
      s.right = right;
      // Rebuilt from right, so it stays a unit vector even where the heading was zero and
      // lastRight stepped in.
      s.forward = glm::cross(right, kUp);
      s.halfWidth = 0.5f * (width(k) + (width((k + 1) % n) - width(k)) * t);
      s.verge = verge(k) + (verge((k + 1) % n) - verge(k)) * t;
      s.bridge = k < wps.size() && wps[k].bridge;
      s.segment = k;
      out.push_back(s);
    }
  }
  if (out.size() < 3) {
    out.clear();
    return out;
  }
  const size_t m = out.size();
  // The closing stretch is not part of along; the loop's full length needs it added.
  for (size_t i = 1; i < m; ++i) out[i].along = out[i - 1].along + glm::length(out[i].position - out[i - 1].position);
  // Turn per unit driven, from the headings of the neighbours on either side.
  for (size_t i = 0; i < m; ++i) {
    const LineStation& a = out[(i + m - 1) % m];
    const LineStation& b = out[(i + 1) % m];
    const engine::Vector3 d = b.position - a.position;
    const float run = std::hypot(d.x, d.z);
    // right = up × forward, so a heading that swings toward `right` has (a × b) pointing up.
    const float sine = glm::dot(glm::cross(a.forward, b.forward), kUp);
    // Headings 0.1 radians apart over a run of 4 give 0.025, a radius of 40. Positive means a
    // right turn.
    const float angle = std::atan2(sine, glm::dot(a.forward, b.forward));
    out[i].curvature = run > 1e-4f ? angle / run : 0.0f;
  }
  return out;
}

// outer needs one entry per station. Cells are chosen from the centre line's bounding box alone,
// so widest_ has to account for the reach when searching.
TrackFootprint::TrackFootprint(const std::vector<LineStation>& stations, const std::vector<float>& outer) {
  const size_t m = stations.size();
  for (size_t i = 0; i < m; ++i) {
    const size_t j = (i + 1) % m;
    const Piece p{{stations[i].position.x, stations[i].position.z},
                  {stations[j].position.x, stations[j].position.z},
                  outer[i],
                  outer[j]};
    const int id = static_cast<int>(pieces_.size());
    pieces_.push_back(p);
    widest_ = std::max({widest_, p.ra, p.rb});
    const engine::Vector2 lo = glm::min(p.a, p.b), hi = glm::max(p.a, p.b);
    for (int cx = static_cast<int>(std::floor(lo.x / kCell)); cx <= static_cast<int>(std::floor(hi.x / kCell)); ++cx)
      for (int cz = static_cast<int>(std::floor(lo.y / kCell)); cz <= static_cast<int>(std::floor(hi.y / kCell)); ++cz)
        cells_[CellKey(cx, cz)].push_back(id);
  }
}

float TrackFootprint::clearance(float x, float z, float cap) const {
  const engine::Vector2 q(x, z);
  const int cx = static_cast<int>(std::floor(x / kCell)), cz = static_cast<int>(std::floor(z / kCell));
  float best = cap;
  // With cells of 10, widest_ at 8 and best at 6, ring 3 stops the search, because 20 − 8 is more
  // than 6.
  for (int ring = 0; ring < 64; ++ring) {
    // Every piece in this ring and beyond lies at least (ring − 1) cells away.
    if (static_cast<float>(ring - 1) * kCell - widest_ > best) break;
    for (int i = -ring; i <= ring; ++i)
      for (int j = -ring; j <= ring; ++j) {
        // Only the square's border is new; smaller rings covered its inside.
        if (std::max(std::abs(i), std::abs(j)) != ring) continue;
        const auto it = cells_.find(CellKey(cx + i, cz + j));
        if (it == cells_.end()) continue;
        for (int id : it->second) {
          const Piece& p = pieces_[static_cast<size_t>(id)];
          const engine::Vector2 ab = p.b - p.a;
          const float len2 = glm::dot(ab, ab);
          // A piece of zero length is treated as its first end, avoiding a division by zero.
          const float t = len2 > 0.0f ? std::clamp(glm::dot(q - p.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
          const float reach = p.ra + (p.rb - p.ra) * t;
          // The result turns negative inside the body. A piece filed in several cells may be
          // measured twice, which leaves the minimum unchanged.
          best = std::min(best, glm::length(q - (p.a + ab * t)) - reach);
        }
      }
  }
  return best;
}
