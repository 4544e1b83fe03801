#include "game/track/track_layout.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(TrackLayout)

/// One cross-section of the track.
struct TrackLayout::Sample {
  engine::Vector3 position;  ///< on the line
  engine::Vector3 right;     ///< horizontal unit vector to the right of the line
  float halfWidth;           ///< half the road width here
  size_t segment;            ///< the waypoint segment it lies on
};

namespace {

const engine::Vector3 kUp(0.0f, 1.0f, 0.0f);

/// A point of a cross-section: lateral offset = side × half road width + offset, at a height.
struct ProfilePoint {
  float side;
  float offset;
  float height;
};

/// The horizontal part of `v` at unit length; zero when `v` is (nearly) vertical.
engine::Vector3 Horizontal(const engine::Vector3& v) {
  const engine::Vector3 h(v.x, 0.0f, v.z);
  const float length = glm::length(h);
  return length > 1e-6f ? h / length : engine::Vector3(0.0f);
}

/// Sweeps a cross-section along the loop. Quad i joins sample i to sample i + 1
/// (the last one to the first); only quads whose sample passes `keep` are made.
/// Vertices come sample by sample, each sample's profile in order.
template <size_t K, class Keep>
void Sweep(TrackMesh& mesh, const auto& samples,
           const std::array<ProfilePoint, K>& profile, Keep keep) {
  const size_t m = samples.size();
  std::vector<int> index(m, -1);  // first vertex of each sample, -1 while unused
  std::vector<bool> used(m, false);
  for (size_t s = 0; s < m; ++s)
    if (keep(samples[s])) used[s] = used[(s + 1) % m] = true;

  for (size_t s = 0; s < m; ++s) {
    if (!used[s]) continue;
    index[s] = static_cast<int>(mesh.vertices.size());
    for (const ProfilePoint& p : profile)
      mesh.vertices.push_back(samples[s].position + samples[s].right * (p.side * samples[s].halfWidth + p.offset) +
                              kUp * p.height);
  }

  for (size_t s = 0; s < m; ++s) {
    if (!keep(samples[s])) continue;
    const int a0 = index[s];
    const int b0 = index[(s + 1) % m];
    for (int j = 0; j + 1 < static_cast<int>(K); ++j) {
      const int a = a0 + j, b = b0 + j, c = a0 + j + 1, d = b0 + j + 1;
      mesh.triangles.insert(mesh.triangles.end(), {a, b, c, c, b, d});
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- creation

void TrackLayout::on_create() {
  if (!circuit) circuit = game_object().get_component<WaypointCircuit>();
  Validate(true);
  WaypointCircuit* line = circuit.get();
  if (!line) return;

  auto& items = line->waypointList.items;
  if (!items.empty()) {
    if (!waypoints.empty() && waypoints.size() != items.size())
      engine::log::warning("TrackLayout on '" + game_object().name + "': field 'waypoints': lists " +
                           std::to_string(waypoints.size()) + " waypoints but the circuit already has " +
                           std::to_string(items.size()) +
                           "; the circuit's own are used and the overrides apply by index");
    return;
  }
  if (waypoints.size() < 2) return;  // reported by Validate

  engine::GameObject& parent = line->game_object();
  for (size_t k = 0; k < waypoints.size(); ++k) {
    engine::GameObject& w = world().create_object("Waypoint_" + std::to_string(k), &parent);
    w.transform.set_position(waypoints[k].position);
    items.emplace_back(&w);
  }
  line->CachePositionsAndDistances();
}

bool TrackLayout::Validate(bool report) const {
  bool ok = true;
  auto fault = [&](const std::string& field, const std::string& what) {
    ok = false;
    if (report) engine::log::error("TrackLayout on '" + game_object().name + "': field '" + field + "': " + what);
  };
  auto positive = [&](const char* field, float value) {
    if (!(value > 0.0f) || !std::isfinite(value)) fault(field, "must be above 0, is " + std::to_string(value));
  };

  const WaypointCircuit* line = circuit.get();
  if (!line) {
    fault("circuit", "no WaypointCircuit set and none on the object");
  } else if (line->waypointList.items.empty() && waypoints.size() < 2) {
    fault("waypoints", "a loop needs at least two waypoints, has " + std::to_string(waypoints.size()));
  }
  positive("roadWidth", roadWidth);
  if (!(vergeWidth >= 0.0f) || !std::isfinite(vergeWidth))
    fault("vergeWidth", "must be 0 or more, is " + std::to_string(vergeWidth));
  positive("wallHeight", wallHeight);
  positive("wallThickness", wallThickness);
  if (samplesPerSegment < 1) fault("samplesPerSegment", "must be 1 or more, is " + std::to_string(samplesPerSegment));
  if (checkpointEvery < 1) fault("checkpointEvery", "must be 1 or more, is " + std::to_string(checkpointEvery));
  for (size_t k = 0; k < waypoints.size(); ++k)
    if (!(waypoints[k].width >= 0.0f) || !std::isfinite(waypoints[k].width))
      fault("waypoints[" + std::to_string(k) + "].width",
            "must be 0 (road width) or more, is " + std::to_string(waypoints[k].width));
  return ok;
}

// ---------------------------------------------------------------- sampling

float TrackLayout::WidthAt(size_t k) const {
  return k < waypoints.size() && waypoints[k].width > 0.0f ? waypoints[k].width : roadWidth;
}

const std::string& TrackLayout::SurfaceAt(size_t k) const {
  return k < waypoints.size() && !waypoints[k].surfaceTag.empty() ? waypoints[k].surfaceTag : roadSurfaceTag;
}

std::vector<TrackLayout::Sample> TrackLayout::SampleLine() const {
  std::vector<Sample> samples;
  WaypointCircuit* line = circuit.get();
  if (!Validate(false) || !line || !line->HasCache()) return samples;

  const size_t n = line->waypointList.items.size();
  const std::vector<float>& dist = line->distances;
  engine::Vector3 lastRight(1.0f, 0.0f, 0.0f);
  for (size_t k = 0; k < n; ++k) {
    const float chord = dist[k + 1] - dist[k];
    if (!(chord > 0.0f)) continue;  // two waypoints on one spot: nothing to lay between them
    const engine::Vector3 chordDir = Horizontal(line->points[k + 1] - line->points[k]);
    for (int j = 0; j < samplesPerSegment; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(samplesPerSegment);
      const RoutePoint p = line->GetRoutePoint(dist[k] + chord * t);
      engine::Vector3 forward = Horizontal(p.direction);
      if (forward == engine::Vector3(0.0f)) forward = chordDir;
      const engine::Vector3 right = forward == engine::Vector3(0.0f) ? lastRight : glm::cross(kUp, forward);
      lastRight = right;
      const float width = WidthAt(k) + (WidthAt((k + 1) % n) - WidthAt(k)) * t;
      samples.push_back({p.position, right, 0.5f * width, k});
    }
  }
  if (samples.size() < 3) samples.clear();  // too few to enclose anything
  return samples;
}

// ---------------------------------------------------------------- meshes

std::vector<TrackMesh> TrackLayout::BuildRoadMesh() const {
  std::vector<TrackMesh> meshes;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return meshes;

  const std::array<ProfilePoint, 2> profile{{{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}};
  for (const Sample& s : samples) {
    const std::string& tag = SurfaceAt(s.segment);
    bool seen = false;
    for (const TrackMesh& m : meshes) seen = seen || m.surfaceTag == tag;
    if (seen) continue;
    TrackMesh& mesh = meshes.emplace_back();
    mesh.surfaceTag = tag;
    Sweep(mesh, samples, profile, [&](const Sample& q) { return SurfaceAt(q.segment) == tag; });
  }
  return meshes;
}

TrackMesh TrackLayout::BuildVergeMesh() const {
  TrackMesh mesh;
  mesh.surfaceTag = vergeSurfaceTag;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty() || vergeWidth == 0.0f) return mesh;

  const float v = vergeWidth;
  const auto all = [](const Sample&) { return true; };
  Sweep(mesh, samples, std::array<ProfilePoint, 2>{{{-1.0f, -v, 0.0f}, {-1.0f, 0.0f, 0.0f}}}, all);
  Sweep(mesh, samples, std::array<ProfilePoint, 2>{{{1.0f, 0.0f, 0.0f}, {1.0f, v, 0.0f}}}, all);
  return mesh;
}

std::vector<TrackMesh> TrackLayout::BuildWallMeshes() const {
  std::vector<TrackMesh> meshes;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return meshes;

  const float v = vergeWidth, h = wallHeight, t = wallThickness;
  const auto all = [](const Sample&) { return true; };
  meshes.reserve(2);
  // Each wall's cross-section runs left to right: up one face, over the top, down the other.
  TrackMesh& left = meshes.emplace_back();
  left.surfaceTag = std::string(kWallTag);
  Sweep(left, samples,
        std::array<ProfilePoint, 4>{{{-1.0f, -v - t, 0.0f}, {-1.0f, -v - t, h}, {-1.0f, -v, h}, {-1.0f, -v, 0.0f}}},
        all);
  TrackMesh& right = meshes.emplace_back();
  right.surfaceTag = std::string(kWallTag);
  Sweep(right, samples,
        std::array<ProfilePoint, 4>{{{1.0f, v, 0.0f}, {1.0f, v, h}, {1.0f, v + t, h}, {1.0f, v + t, 0.0f}}}, all);
  return meshes;
}

std::vector<TrackCheckpoint> TrackLayout::BuildCheckpoints() const {
  std::vector<TrackCheckpoint> checkpoints;
  WaypointCircuit* line = circuit.get();
  if (!Validate(false) || !line || !line->HasCache()) return checkpoints;

  const size_t n = line->waypointList.items.size();
  for (size_t k = 0; k < n; k += static_cast<size_t>(checkpointEvery)) {
    const RoutePoint p = line->GetRoutePoint(line->distances[k]);
    TrackCheckpoint& c = checkpoints.emplace_back();
    c.number = static_cast<int>(checkpoints.size()) - 1;
    c.position = p.position;
    c.rotation = engine::Transform::look_rotation(Horizontal(p.direction), kUp);
  }
  return checkpoints;
}
