#pragma once
// The track as the scenery sees it: cross-sections along the line at the very
// places the layout lays its road (so markings and kerbs sit exactly on the
// road's triangles), each with its road and verge size, its heading and how
// sharply the line turns there; and a footprint of the whole track body
// (road, verges, walls and banks) that answers "how far is this point from
// any part of the track", including stretches that pass over or under.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "game/track/track_layout.h"

struct LineStation {
  engine::Vector3 position{0.0f};  ///< on the line
  engine::Vector3 forward{0.0f, 0.0f, 1.0f};  ///< horizontal unit direction of travel
  engine::Vector3 right{1.0f, 0.0f, 0.0f};    ///< horizontal unit vector to the right
  float halfWidth = 3.0f;  ///< half the road width
  float verge = 0.0f;      ///< verge width on each side
  float along = 0.0f;      ///< distance driven from the first station (along the stations)
  float curvature = 0.0f;  ///< 1 / turn radius; above 0 the road turns right, below 0 left
  bool bridge = false;     ///< on a bridge stretch
  size_t segment = 0;      ///< the waypoint segment it lies on
};

/// The stations of `layout` (empty when it cannot build a road, see TrackLayout).
std::vector<LineStation> SampleStations(const TrackLayout& layout);

/// The ground plan of the track body, for keeping scenery off it.
class TrackFootprint {
 public:
  /// `outer(s)` is how far the body reaches from the line at station s (wall's outer face, bank foot).
  TrackFootprint(const std::vector<LineStation>& stations, const std::vector<float>& outer);
  /// How far (x, z) lies outside the body (negative: on it); `cap` when nothing lies nearer.
  float clearance(float x, float z, float cap = 1e9f) const;

 private:
  struct Piece {
    engine::Vector2 a, b;  ///< a stretch of line between two stations
    float ra, rb;          ///< the body's reach at each end
  };
  static constexpr float kCell = 12.0f;
  static long long CellKey(int i, int j) { return (static_cast<long long>(i) << 32) ^ static_cast<unsigned>(j); }
  std::vector<Piece> pieces_;
  std::unordered_map<long long, std::vector<int>> cells_;
  float widest_ = 0.0f;
};
