/*
 * Computes world poses on demand from local values by recursing through the parents. No world
 * value is cached, so moving a parent shows in its children at the next read, and each read costs
 * a walk to the root. World setters convert back into the parent's space and store only local
 * values.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {
namespace {

const Transform* parent_of(const Transform& t) {
  GameObject* p = t.game_object().parent();
  return p ? &p->transform : nullptr;
}

float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Tiny negative values come back as 360 after the fmod; fold them to 0.
  if (r > 359.9999f) r = 0.0f;
  return r;
}

}  // namespace

Vector3 Transform::position() const {
  const Transform* p = parent_of(*this);
  return p ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(const Vector3& world) {
  const Transform* p = parent_of(*this);
  local_position_ = p ? p->inverse_transform_point(world) : world;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent_of(*this);
  return p ? p->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(const Quaternion& q) {
  const Transform* p = parent_of(*this);
  // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing keeps
  // rounding errors from building up over repeated updates.
  local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

Vector3 Transform::lossy_scale() const {
  const Transform* p = parent_of(*this);
  return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

Vector3 Transform::transform_point(const Vector3& local) const {
  // Scale first, then rotate, then translate; inverse_transform_point undoes these in reverse
  // order, after the parents' part.
  Vector3 v = local_rotation_ * (local * local_scale_) + local_position_;
  const Transform* p = parent_of(*this);
  return p ? p->transform_point(v) : v;
}

Vector3 Transform::inverse_transform_point(const Vector3& world) const {
  const Transform* p = parent_of(*this);
  Vector3 v = p ? p->inverse_transform_point(world) : world;
  v = glm::inverse(local_rotation_) * (v - local_position_);
  // An axis scaled to zero has no inverse; its coordinate comes back as 0 instead of infinity or
  // NaN.
  auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
  return v * Vector3(safe(local_scale_.x), safe(local_scale_.y), safe(local_scale_.z));
}

void Transform::rotate(const Vector3& euler, Space space) {
  Quaternion q = quaternion_from_euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    local_rotation_ = glm::normalize(local_rotation_ * q);
  else
    set_rotation(q * rotation());
}

void Transform::rotate_around_axis(const Vector3& axis, float angle, Space space) {
  if (glm::length(axis) == 0.0f) return;
  Quaternion q = glm::angleAxis(angle * kDeg2Rad, glm::normalize(axis));
  if (space == Space::Self)
    local_rotation_ = glm::normalize(local_rotation_ * q);
  else
    set_rotation(q * rotation());
}

void Transform::look_at(const Vector3& target, const Vector3& up) {
  Vector3 d = target - position();
  if (glm::length(d) > 0.0f) set_rotation(look_rotation(d, up));
}

Matrix4 Transform::local_to_world() const {
  Matrix4 m = glm::translate(Matrix4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
              glm::scale(Matrix4(1.0f), local_scale_);
  const Transform* p = parent_of(*this);
  return p ? p->local_to_world() * m : m;
}

Quaternion Transform::look_rotation(const Vector3& forward, const Vector3& up) {
  float len = glm::length(forward);
  if (len == 0.0f) return Quaternion(1, 0, 0, 0);
  Vector3 f = forward / len;
  // With up +y and forward +z this gives +x, the right axis.
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any right that is perpendicular.
    r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quaternion Transform::quaternion_from_euler(const Vector3& deg) {
  Quaternion qx = glm::angleAxis(deg.x * kDeg2Rad, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(deg.y * kDeg2Rad, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(deg.z * kDeg2Rad, Vector3(0, 0, 1));
  // The rightmost factor acts first: roll, then pitch, then yaw. euler_from_quaternion relies on
  // this same order.
  return glm::normalize(qy * qx * qz);
}

Vector3 Transform::euler_from_quaternion(const Quaternion& q) {
  // Rotation matrix of qy * qx * qz; m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Row 1, column 2 holds -sin(pitch).
  float sp = -m[2][1];
  // Rounding can push the sine slightly past 1.
  sp = std::fmax(-1.0f, std::fmin(1.0f, sp));
  // cos(pitch) from the same column; atan2 keeps the pitch exact near straight up or down.
  const float cp = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  // cp is a square root and never negative, so pitch stays within -90 to 90 degrees until wrapping
  // turns -30 into 330.
  float pitch = std::atan2(sp, cp);
  float yaw, roll;
  // Only within about 0.03 degrees of straight up or down are yaw and roll inseparable.
  if (cp > 5e-4f) {
    // Column 2 is the forward axis: when it points along +x, atan2(1, 0) gives a yaw of 90
    // degrees. The common factor cos(pitch) cancels in both calls.
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  }
  return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

}  // namespace engine
