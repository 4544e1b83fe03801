#pragma once
// RoutePoint: a place on the racing line — a position and the unit direction
// in which the line runs there. The waypoint circuit answers every query with
// one; the path follower keeps the one at its car's progress distance.

#include "engine/core/math.h"

struct RoutePoint {
  engine::Vector3 position{0.0f, 0.0f, 0.0f};
  engine::Vector3 direction{0.0f, 0.0f, 0.0f};  ///< unit length (zero only on a degenerate line)

  /// The zero point: origin, no direction.
  RoutePoint() = default;
  /// A point at `position` running along `direction`.
  RoutePoint(const engine::Vector3& position_, const engine::Vector3& direction_)
      : position(position_), direction(direction_) {}

  template <class V>
  void fields(V& v) {
    v("position", position);
    v("direction", direction);
  }
};
