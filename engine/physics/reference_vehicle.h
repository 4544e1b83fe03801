#pragma once
// A measuring stick for the car benchmark, not game code: a bare Bullet world
// with a static triangle-mesh ground and N of Bullet's own ray-cast vehicles
// (btRaycastVehicle, four wheels each), stepped the way the engine's physics
// world steps (one 0.02 s step, no sub-steps, bodies never sleep). The car's
// own physics step is timed against it; nothing in the game uses it.
//
// Each vehicle is sized like the first car of the grid: a 5 kg chassis box of
// 0.24 × 0.1 × 0.46, four wheels 0.099 to the side and 0.15 ahead of and
// behind the centre, each wheel's ray reaching 0.2 below its mount, springs
// that carry the car about 0.11 above the ground, rear-wheel drive.

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class ReferenceVehicleWorld {
 public:
  /// A world whose ground is the triangle mesh `vertices` / `triangles` (three indices per
  /// triangle, world frame). The lists are copied.
  ReferenceVehicleWorld(const std::vector<Vector3>& vertices, const std::vector<int>& triangles);
  ~ReferenceVehicleWorld();
  ReferenceVehicleWorld(const ReferenceVehicleWorld&) = delete;
  ReferenceVehicleWorld& operator=(const ReferenceVehicleWorld&) = delete;

  /// Adds a vehicle whose origin (the car's origin, 0.04 above its centre of mass) starts at
  /// `position`, facing +z; returns its index.
  int add_vehicle(const Vector3& position);
  int vehicle_count() const;

  /// One 0.02 s step. Every vehicle's rear wheels push with `throttle` (0…1) of the full drive
  /// force and its front wheels turn by `steering` radians (positive: to the right); speeds
  /// above `top_speed` are cut back to it after the step, as the car caps its own.
  void step(float throttle, float steering, float top_speed);

  /// Remembers every vehicle's pose and velocities.
  void save_state();
  /// Puts every vehicle back at the pose and velocities last saved (or where it was added);
  /// wheels and suspension carry on from where they are.
  void restore_state();

  /// The chassis' centre of mass of vehicle `i`.
  Vector3 position(int i) const;
  /// Speed of vehicle `i`, units/s.
  float speed(int i) const;
  /// Wheels of vehicle `i` whose ray found the ground in the last step (0…4).
  int wheels_on_ground(int i) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
