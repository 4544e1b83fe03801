#pragma once
// Internal to the physics layer: how rigid bodies and colliders reach their
// state inside the physics world. Game code never includes this file.

#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Physics;
class Rigidbody;
class Collider;

namespace physics_detail {

struct BodyRecord;
struct ColliderRecord;

/// A component's pointer to its record in the physics world. A copied component
/// (a template instance) starts without one.
template <class T>
struct Link {
  T* ptr = nullptr;
  Link() = default;
  Link(const Link&) {}
  Link& operator=(const Link&) { return *this; }
};

/// What a collider looks like, in world units: compared every step to notice
/// size, scale and mesh changes.
struct ShapeDesc {
  enum class Type : uint8_t { Box, Sphere, Capsule, Mesh };
  Type type = Type::Box;
  Vector3 dims{0, 0, 0};  ///< box: full size; sphere: (radius, 0, 0); capsule: (radius, height, 0); mesh: scale
  int axis = 1;           ///< capsule direction: 0 x, 1 y, 2 z
  uint32_t mesh_version = 0;
  size_t vertex_count = 0;
  size_t index_count = 0;
  friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

/// The bridge the components use; defined next to the physics world.
struct Access {
  static void attach(Rigidbody& rb);
  static void attach(Collider& c);
  static void release(BodyRecord* record);
  static void release(ColliderRecord* record);
  static Vector3 linear_velocity(const BodyRecord& r);
  static Vector3 angular_velocity(const BodyRecord& r);
  static void set_linear_velocity(BodyRecord& r, const Vector3& v);
  static void set_angular_velocity(BodyRecord& r, const Vector3& w);
  /// Applies a kinematic switch at once (the body keeps no velocity across it).
  static void apply_kinematic(BodyRecord& r);
};

}  // namespace physics_detail
}  // namespace engine
