#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// Axes: x right, y up, z forward. Euler angles are degrees, applied roll (z)
// first, then pitch (x), then yaw (y): yaw turns about up, pitch about right,
// roll about forward. A positive yaw turns forward towards +x.

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // --- local (relative to the parent; world when there is none)
  Vector3 local_position() const { return local_position_; }
  void set_local_position(const Vector3& p) { local_position_ = p; }
  Quaternion local_rotation() const { return local_rotation_; }
  void set_local_rotation(const Quaternion& q) { local_rotation_ = glm::normalize(q); }
  Vector3 local_scale() const { return local_scale_; }
  void set_local_scale(const Vector3& s) { local_scale_ = s; }
  Vector3 local_euler_angles() const { return euler_from_quaternion(local_rotation_); }
  void set_local_euler_angles(const Vector3& e) { local_rotation_ = quaternion_from_euler(e); }

  // --- world
  Vector3 position() const;
  void set_position(const Vector3& p);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& q);
  /// World rotation as Euler angles in degrees, each in [0, 360).
  Vector3 euler_angles() const { return euler_from_quaternion(rotation()); }
  void set_euler_angles(const Vector3& e) { set_rotation(quaternion_from_euler(e)); }
  /// Scale from the local scales of this object and its parents (no skew).
  Vector3 lossy_scale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  /// Local point -> world point (position, rotation and scale).
  Vector3 transform_point(const Vector3& p) const;
  /// World point -> local point.
  Vector3 inverse_transform_point(const Vector3& p) const;
  /// Local direction -> world direction (rotation only).
  Vector3 transform_direction(const Vector3& d) const { return rotation() * d; }
  /// World direction -> local direction (rotation only).
  Vector3 inverse_transform_direction(const Vector3& d) const { return glm::inverse(rotation()) * d; }

  /// Rotates by Euler angles (degrees) about the object's own axes or the world's.
  void rotate(const Vector3& euler_degrees, Space space = Space::Self);
  /// Rotates by `angle_degrees` about `axis` (own axes or the world's).
  void rotate_around_axis(const Vector3& axis, float angle_degrees, Space space = Space::Self);
  /// Turns the object so that forward points at `target` with up as close to `up` as possible.
  void look_at(const Vector3& target, const Vector3& up = Vector3(0, 1, 0));

  /// World matrix (translation * rotation * scale, parents included).
  Matrix4 local_to_world() const;

  GameObject& game_object() const { return *owner_; }

  // --- conversions shared by everything that handles rotations
  /// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
  /// A zero forward gives the identity.
  static Quaternion look_rotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
  static Quaternion quaternion_from_euler(const Vector3& degrees);
  /// Degrees, each in [0, 360).
  static Vector3 euler_from_quaternion(const Quaternion& q);

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_;
  Vector3 local_position_{0, 0, 0};
  Quaternion local_rotation_{1, 0, 0, 0};
  Vector3 local_scale_{1, 1, 1};
};

}  // namespace engine
