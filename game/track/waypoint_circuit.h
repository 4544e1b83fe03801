#pragma once
// WaypointCircuit: the racing line of a track. The designers place an ordered,
// closed loop of waypoint objects; the circuit runs a uniform Catmull-Rom
// spline through them and answers one question: where is the line, and which
// way does it run, at a given distance from the first waypoint?
//
// Distance along the loop is chord distance: it is measured on the straight
// segments between consecutive waypoints (the closing one from the last back
// to the first included), not along the curve. Within a segment the spline
// parameter is the linear fraction of that segment's chord, so speed along
// the curve is not uniform.
//
// The component sits on the scene object named "Track_Path", where every
// car's path follower and the lap counter find it. It caches the waypoints'
// world positions and cumulative distances once, on creation (waypoints moved
// later are not seen). `Length` stays 0 until the first position query sets
// it to the full loop length; readers that need it earlier re-read it.
//
// A circuit needs at least two waypoints; with fewer nothing is cached, the
// fault is reported on start and queries answer the origin. A query costs a
// scan over the cached distances and four array reads, with no allocation.
// Queries write the scratch fields below, so one circuit serves one caller at
// a time (the main thread).

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/data/fields.h"
#include "game/track/route_point.h"

class WaypointCircuit : public engine::Component {
  VEXO_COMPONENT(WaypointCircuit)
 public:
  /// Name of the scene object that carries the race's circuit.
  static constexpr std::string_view kObjectName = "Track_Path";

  using RoutePoint = ::RoutePoint;

  /// The authored loop.
  struct WaypointList {
    engine::Ref<WaypointCircuit> circuit;                ///< back reference (editor use only)
    std::vector<engine::Ref<engine::GameObject>> items;  ///< waypoints in loop order; only their world positions count

    template <class V>
    void fields(V& v) {
      v("circuit", circuit);
      v("items", items);
    }
  };

  WaypointList waypointList;
  std::vector<engine::Vector3> points;  ///< cached waypoint positions, n + 1 entries (the last repeats the first)
  std::vector<float> distances;         ///< cumulative chord distance at each cached point, n + 1 entries
  float Length = 0.0f;                  ///< full loop length; 0 until the first position query

  // Scratch state of the most recent query; each query overwrites it and nothing reads it.
  int p0n = 0;
  int p1n = 0;
  int p2n = 0;
  int p3n = 0;
  float i = 0.0f;
  engine::Vector3 P0{0.0f, 0.0f, 0.0f};
  engine::Vector3 P1{0.0f, 0.0f, 0.0f};
  engine::Vector3 P2{0.0f, 0.0f, 0.0f};
  engine::Vector3 P3{0.0f, 0.0f, 0.0f};

  template <class V>
  void fields(V& v) {
    v("waypointList", waypointList);
    v("points", points);
    v("distances", distances);
    v("Length", Length);
    v("p0n", p0n);
    v("p1n", p1n);
    v("p2n", p2n);
    v("p3n", p3n);
    v("i", i);
    v("P0", P0);
    v("P1", P1);
    v("P2", P2);
    v("P3", P3);
  }

  /// Builds the cache when the loop has at least two waypoints.
  void on_create() override;
  /// Reports a loop that still has no cache (fewer than two waypoints).
  void on_start() override;

  /// Rebuilds `points` and `distances` from the waypoints' current world positions.
  /// A missing waypoint leaves its entry (and the one before it) at zero without
  /// advancing the running distance, and is reported. Does not touch `Length`.
  void CachePositionsAndDistances();

  /// The point on the curve at chord distance `dist` from the first waypoint. Any
  /// distance is accepted and wrapped onto the loop (negative ones too). Sets
  /// `Length` on the first call. Without a cache: the origin.
  engine::Vector3 GetRoutePosition(float dist);

  /// Position at `dist` and the unit direction of travel there (towards the curve
  /// point 0.1 further on; both distances are wrapped, so it stays continuous across
  /// the start of the loop).
  RoutePoint GetRoutePoint(float dist);

  /// Uniform Catmull-Rom interpolation between `p1` (at i = 0) and `p2` (at i = 1),
  /// with `p0` and `p3` as the outer control points.
  static engine::Vector3 CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1,
                                    const engine::Vector3& p2, const engine::Vector3& p3, float i);

  /// Whether `points` and `distances` hold a cache for the current waypoint list.
  bool HasCache() const;
};
