#pragma once
// Inside TrackLayout: the sampled cross-sections of the line and the sweep
// that turns a cross-section profile into a mesh along them. Shared by the
// layout's sampling (track_layout.cpp) and its mesh builders
// (track_layout_meshes.cpp); nothing else includes it.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "game/track/track_layout.h"

/// One cross-section of the track.
struct TrackLayout::Sample {
  engine::Vector3 position;  ///< on the line
  engine::Vector3 right;     ///< horizontal unit vector to the right of the line
  float halfWidth;           ///< half the road width here
  float verge;               ///< verge width here
  size_t segment;            ///< the waypoint segment it lies on
};

namespace track_layout_detail {

inline const engine::Vector3 kUp(0.0f, 1.0f, 0.0f);

/// The horizontal part of `v` at unit length; zero when `v` is (nearly) vertical.
inline engine::Vector3 Horizontal(const engine::Vector3& v) {
  const engine::Vector3 h(v.x, 0.0f, v.z);
  const float length = glm::length(h);
  return length > 1e-6f ? h / length : engine::Vector3(0.0f);
}

/// A point of a cross-section: lateral offset = side × half road width + (verge × verge width +
/// offset), at a height above the line.
struct ProfilePoint {
  float side;
  float verge;
  float offset;
  float height;
};

/// Where a profile point of cross-section `s` lies in the world.
template <class S>
engine::Vector3 At(const S& s, const ProfilePoint& p) {
  return s.position + s.right * (p.side * s.halfWidth + (p.verge * s.verge + p.offset)) + kUp * p.height;
}

/// Sweeps a cross-section of K points, point(sample, j) for j = 0 … K − 1, along the loop.
/// Quad i joins sample i to sample i + 1 (the last one to the first); only quads whose sample
/// passes `keep` are made. Vertices come sample by sample, each sample's points in order.
template <size_t K, class Samples, class Point, class Keep>
void SweepWith(TrackMesh& mesh, const Samples& samples, Point point, Keep keep) {
  const size_t m = samples.size();
  std::vector<int> index(m, -1);  // first vertex of each sample, -1 while unused
  std::vector<bool> used(m, false);
  for (size_t s = 0; s < m; ++s)
    if (keep(samples[s])) used[s] = used[(s + 1) % m] = true;

  for (size_t s = 0; s < m; ++s) {
    if (!used[s]) continue;
    index[s] = static_cast<int>(mesh.vertices.size());
    for (size_t j = 0; j < K; ++j) mesh.vertices.push_back(point(samples[s], j));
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

/// Sweeps a fixed profile (see SweepWith).
template <size_t K, class Samples, class Keep>
void Sweep(TrackMesh& mesh, const Samples& samples, const std::array<ProfilePoint, K>& profile, Keep keep) {
  SweepWith<K>(mesh, samples, [&](const auto& s, size_t j) { return At(s, profile[j]); }, keep);
}

}  // namespace track_layout_detail
