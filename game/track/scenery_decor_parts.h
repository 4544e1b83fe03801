#pragma once
// Inside the track decorations (scenery_decor.h): the seeded dice, the helpers
// on the line's stations, and the Decorator that builds every piece, whose
// parts are spread over scenery_decor.cpp (setup, the order of the pieces),
// scenery_decor_road.cpp (start line, markings, kerbs) and
// scenery_decor_roadside.cpp (boards, tyre walls, stands, trees, hills).
// Nothing else includes it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "game/track/scenery_batch.h"
#include "game/track/scenery_decor.h"
#include "game/track/scenery_line.h"

namespace scenery_decor_detail {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

inline const Vector3 kUp(0.0f, 1.0f, 0.0f);

inline constexpr float kMarkLift = 0.03f;  // paint just above the road, clear of its depth

/// A small seeded generator whose sequence is the same on every platform (the standard
/// distributions are not).
class Dice {
 public:
  explicit Dice(int seed) : state_(0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(static_cast<uint32_t>(seed))) {}
  uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t x = static_cast<uint32_t>(((state_ >> 18u) ^ state_) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(state_ >> 59u);
    return (x >> rot) | (x << ((32u - rot) & 31u));
  }
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  float range(float a, float b) { return a + (b - a) * unit(); }

 private:
  uint64_t state_;
};

/// A point `offset` to the right of station `s` (negative: left), `height` above the line.
inline Vector3 Lateral(const LineStation& s, float offset, float height) {
  return s.position + s.right * offset + kUp * height;
}

/// Curvature averaged over `reach` stations either side, so a kink of one sample does not count.
std::vector<float> Smoothed(const std::vector<LineStation>& st, int reach);
/// Stations where |curvature| passes `limit`, widened by `grow` stations either way.
std::vector<bool> Sharp(const std::vector<float>& curve, float limit, int grow);
/// Runs of true as (first, count), a run across the loop's start joined into one.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& mask);

/// Builds the decorations of one track into a batch.
struct Decorator {
  const SceneryDecor& d;
  const DecorSite& site;
  SceneryBatch& batch;
  SceneryReport& report;
  std::vector<LineStation> st;
  std::vector<float> outer;  // reach of the track body from the line, per station
  std::vector<float> curve;  // smoothed curvature
  std::vector<bool> paved;   // on the layout's own road surface
  float wallHeight = 0.6f, wallThickness = 0.5f;
  std::vector<SceneryReport::Footprint> keepClear;  // designer items and ponds
  /// The station after i, round the loop.
  size_t next(size_t i) const { return (i + 1) % st.size(); }
  float edge(const LineStation& s) const { return s.halfWidth + s.verge; }  // wall's inner face
  /// The way the road turns around station i (sum of the curvature 3 stations either side).
  float Turn(size_t i) const {
    float turn = 0.0f;
    const size_t m = st.size();
    for (size_t k = 0; k < 7; ++k) turn += curve[(i + m + k - 3) % m];
    return turn;
  }
  /// Whether a foot of radius r at (x, z) lies wholly on the ground's top.
  bool OnGround(float x, float z, float r) const {
    return x - r > site.groundMin.x && x + r < site.groundMax.x && z - r > site.groundMin.y && z + r < site.groundMax.y;
  }

  /// The body's reach, the smoothed curvature, the paved stations and what to keep clear of.
  void Prepare();
  /// Every piece, in an order that keeps the seeded rolls the same for the same fields.
  void Run();
  // On the road (scenery_decor_road.cpp).
  /// A strip from lateral offset a to b between stations i and i + 1, `lift` above the line.
  void Strip(engine::MeshData& m, size_t i, float a, float b, float lift, float u0, float u1, const Color& c);
  /// Edge lines and the dashed centre line; no dash within reach of `startAlong` (the start line).
  void Markings(float startAlong);
  /// One kerb piece between stations i and i + 1, on the right (side 1) or the left (−1).
  void Kerb(size_t i, float side);
  void Kerbs();
  /// The station nearest the trigger (in 3D, so the right level where the track crosses itself).
  size_t Nearest(const Vector3& p) const;
  /// The checker and the gantry at the lap trigger; returns how far along the stations it lies.
  float StartLine();
  // Beside it (scenery_decor_roadside.cpp).
  /// Boards on the outside wall where each sharp corner begins.
  void Chevrons();
  /// Tyre stacks behind the outside wall of the sharpest corners.
  void TyreWalls();
  /// Whether a thing standing at (x, z) keeps `margin` clear of the track body with a foot of
  /// radius `r` toward it, and keeps clear of everything else with a foot of radius `around`.
  bool Free(float x, float z, float r, float margin, const TrackFootprint& body, float around) const;
  /// Stands facing the longest straight, all on one side when they fit there.
  void Grandstands(const TrackFootprint& body);
  /// Trees and bushes at seeded spots along both sides of the line.
  void Trees(const TrackFootprint& body, Dice& dice);
  /// A ring of hills whose inner foot overlaps the ground's edge, all the way round.
  void Hills(Dice& dice);
};

}  // namespace scenery_decor_detail
