// The meshes of a TrackLayout: road, verges, walls, embankments and bridge
// decks, each swept along the sampled line (see track_layout.h).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/track/track_layout.h"
#include "game/track/track_layout_sweep.h"

using track_layout_detail::At;
using track_layout_detail::kUp;
using track_layout_detail::ProfilePoint;
using track_layout_detail::Sweep;
using track_layout_detail::SweepWith;

namespace {

/// Banks and decks leave out stretches this close to the ground.
constexpr float kFlat = 1e-3f;

}  // namespace

std::vector<TrackMesh> TrackLayout::BuildRoadMesh() const {
  std::vector<TrackMesh> meshes;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return meshes;

  const std::array<ProfilePoint, 2> profile{{{-1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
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

std::vector<TrackMesh> TrackLayout::BuildVergeMeshes() const {
  std::vector<TrackMesh> meshes;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return meshes;

  const size_t n = circuit->waypointList.items.size();
  // A stretch whose verge is 0 wide at both ends has nothing to lay.
  const auto has_verge = [&](size_t k) { return VergeAt(k) > 0.0f || VergeAt((k + 1) % n) > 0.0f; };
  std::vector<std::string> tags;
  for (const Sample& s : samples)
    if (has_verge(s.segment) && VergeSurfaceAt(s.segment) == vergeSurfaceTag) {
      tags.push_back(vergeSurfaceTag);
      break;
    }
  for (const Sample& s : samples) {
    const std::string& tag = VergeSurfaceAt(s.segment);
    bool seen = false;
    for (const std::string& t : tags) seen = seen || t == tag;
    if (!seen && has_verge(s.segment)) tags.push_back(tag);
  }

  const std::array<ProfilePoint, 2> left{{{-1.0f, -1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}}};
  const std::array<ProfilePoint, 2> right{{{1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
  for (const std::string& tag : tags) {
    TrackMesh& mesh = meshes.emplace_back();
    mesh.surfaceTag = tag;
    const auto keep = [&](const Sample& q) { return has_verge(q.segment) && VergeSurfaceAt(q.segment) == tag; };
    Sweep(mesh, samples, left, keep);
    Sweep(mesh, samples, right, keep);
  }
  return meshes;
}

TrackMesh TrackLayout::BuildVergeMesh() const {
  for (TrackMesh& m : BuildVergeMeshes())
    if (m.surfaceTag == vergeSurfaceTag) return std::move(m);
  TrackMesh mesh;
  mesh.surfaceTag = vergeSurfaceTag;
  return mesh;
}

std::vector<TrackMesh> TrackLayout::BuildWallMeshes() const {
  std::vector<TrackMesh> meshes;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return meshes;

  const float h = wallHeight, t = wallThickness;
  const auto all = [](const Sample&) { return true; };
  meshes.reserve(2);
  // Each wall's cross-section runs left to right: up one face, over the top, down the other.
  TrackMesh& left = meshes.emplace_back();
  left.surfaceTag = std::string(kWallTag);
  Sweep(left, samples,
        std::array<ProfilePoint, 4>{{{-1.0f, -1.0f, -t, 0.0f},
                                     {-1.0f, -1.0f, -t, h},
                                     {-1.0f, -1.0f, 0.0f, h},
                                     {-1.0f, -1.0f, 0.0f, 0.0f}}},
        all);
  TrackMesh& right = meshes.emplace_back();
  right.surfaceTag = std::string(kWallTag);
  Sweep(right, samples,
        std::array<ProfilePoint, 4>{{{1.0f, 1.0f, 0.0f, 0.0f},
                                     {1.0f, 1.0f, 0.0f, h},
                                     {1.0f, 1.0f, t, h},
                                     {1.0f, 1.0f, t, 0.0f}}},
        all);
  return meshes;
}

TrackMesh TrackLayout::BuildEmbankmentMesh(float groundY, std::string_view tag) const {
  TrackMesh mesh;
  mesh.surfaceTag = std::string(tag);
  if (!(embankmentSlope > 0.0f)) return mesh;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return mesh;

  const float t = wallThickness;
  const auto raised = [&](const Sample& s) { return s.position.y - groundY > kFlat; };
  const auto bank = [&](const Sample& s) { return !BridgeAt(s.segment) && raised(s); };
  // The foot of each wall's outer face, and the ground point of the bank below it.
  const auto foot = [&](const Sample& s, float side) { return At(s, {side, side, side * t, 0.0f}); };
  const auto base = [&](const Sample& s, float side) {
    const float drop = s.position.y > groundY ? s.position.y - groundY : 0.0f;
    return At(s, {side, side, side * (t + drop / embankmentSlope), groundY - s.position.y});
  };

  // Left bank: ground point, then the foot (left to right); the right bank: foot, then ground point.
  SweepWith<2>(mesh, samples, [&](const Sample& s, size_t j) { return j == 0 ? base(s, -1.0f) : foot(s, -1.0f); },
               bank);
  SweepWith<2>(mesh, samples, [&](const Sample& s, size_t j) { return j == 0 ? foot(s, 1.0f) : base(s, 1.0f); },
               bank);

  // End walls where a bridge begins or ends, from one bank's foot across to the other's.
  const size_t m = samples.size();
  for (size_t s = 0; s < m; ++s) {
    const Sample& here = samples[s];
    const Sample& before = samples[(s + m - 1) % m];
    if (BridgeAt(here.segment) == BridgeAt(before.segment) || !raised(here)) continue;
    const int first = static_cast<int>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {base(here, -1.0f), foot(here, -1.0f), foot(here, 1.0f), base(here, 1.0f)});
    mesh.triangles.insert(mesh.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return mesh;
}

TrackMesh TrackLayout::BuildBridgeMesh() const {
  TrackMesh mesh;
  mesh.surfaceTag = bridgeSurfaceTag;
  const std::vector<Sample> samples = SampleLine();
  if (samples.empty()) return mesh;

  // Under the road from one wall's outer foot to the other's: down, across, and up again.
  const float t = wallThickness, d = -bridgeDepth;
  Sweep(mesh, samples,
        std::array<ProfilePoint, 4>{{{-1.0f, -1.0f, -t, 0.0f},
                                     {-1.0f, -1.0f, -t, d},
                                     {1.0f, 1.0f, t, d},
                                     {1.0f, 1.0f, t, 0.0f}}},
        [&](const Sample& s) { return BridgeAt(s.segment); });
  return mesh;
}
