#pragma once
// What the physics world reports: ray hits and collision contacts.

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// The closest hit of a ray cast.
struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  ///< unit surface normal, facing the ray's origin
  float distance = 0;       ///< from the ray's origin to `point`
  Collider* collider = nullptr;
  /// The object the hit collider sits on (read its tag, name, components).
  GameObject* game_object() const;
};

/// One point where two colliders touch, seen from one of them ("this").
struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  ///< unit, from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;     ///< distance between the shapes here; negative while they overlap
};

/// A collision as seen from one side; the fields describe the other side.
struct Collision {
  GameObject* gameObject = nullptr;  ///< the other body's object, or the other static collider's object
  Collider* collider = nullptr;      ///< the other collider (of the first contact)
  Rigidbody* rigidbody = nullptr;    ///< the other body, nullptr when it is static
  /// The other side's velocity minus this side's, as they met (before the contact
  /// was resolved): its length is the impact speed.
  Vector3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  ///< empty in on_collision_exit
};

}  // namespace engine
