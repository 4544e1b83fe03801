/*
 * Turns game calls into motion of a physics body by two routes. Velocity reads and writes go
 * straight to the body record through Access, while forces and torques are only summed here, one
 * sum per ForceMode, until the world steps. Relative variants rotate their vector into the world
 * frame first, so the sums can be added together.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

using physics_detail::Access;

Rigidbody::~Rigidbody() {
  if (record_.ptr) Access::release(record_.ptr);
}

void Rigidbody::on_create() { Access::attach(*this); }

Vector3 Rigidbody::velocity() const { return record_.ptr ? Access::linear_velocity(*record_.ptr) : Vector3(0); }

void Rigidbody::set_velocity(const Vector3& v) {
  // Attaching on demand lets a call made before on_create still take effect; the second check
  // covers an attach that yields no record, and the value is then dropped.
  if (!record_.ptr) Access::attach(*this);
  if (record_.ptr) Access::set_linear_velocity(*record_.ptr, v);
}

Vector3 Rigidbody::angular_velocity() const {
  return record_.ptr ? Access::angular_velocity(*record_.ptr) : Vector3(0);
}

void Rigidbody::set_angular_velocity(const Vector3& w) {
  if (!record_.ptr) Access::attach(*this);
  if (record_.ptr) Access::set_angular_velocity(*record_.ptr, w);
}

void Rigidbody::set_kinematic(bool kinematic) {
  // Set before attaching, so the field already holds the new value when Access runs.
  isKinematic = kinematic;
  if (!record_.ptr) Access::attach(*this);
  if (record_.ptr) Access::apply_kinematic(*record_.ptr);
}

void Rigidbody::set_center_of_mass(const Vector3& local) { centerOfMass = local; }

void Rigidbody::queue_linear(const Vector3& f, ForceMode m) {
  switch (m) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: accel_ += f; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: velocity_change_ += f; break;
  }
}

void Rigidbody::queue_angular(const Vector3& t, ForceMode m) {
  switch (m) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: angular_accel_ += t; break;
    case ForceMode::Impulse: angular_impulse_ += t; break;
    case ForceMode::VelocityChange: angular_velocity_change_ += t; break;
  }
}

void Rigidbody::add_force(const Vector3& f, ForceMode m) { queue_linear(f, m); }

void Rigidbody::add_relative_force(const Vector3& local_f, ForceMode m) {
  queue_linear(transform().rotation() * local_f, m);
}

void Rigidbody::add_force_at_position(const Vector3& f, const Vector3& world_point, ForceMode m) {
  queue_linear(f, m);
  // The turning part is lever arm × force: 10 along z, applied 2 along x from the centre of mass,
  // queues a torque of (0, -20, 0).
  queue_angular(glm::cross(world_point - world_center_of_mass(), f), m);
}

void Rigidbody::add_torque(const Vector3& t, ForceMode m) { queue_angular(t, m); }

void Rigidbody::add_relative_torque(const Vector3& local_t, ForceMode m) {
  queue_angular(transform().rotation() * local_t, m);
}

Vector3 Rigidbody::get_point_velocity(const Vector3& world_point) const {
  // Spin adds ω × r: turning at 1 rad/s about y, a point 2 along z gains (2, 0, 0).
  return velocity() + glm::cross(angular_velocity(), world_point - world_center_of_mass());
}

Vector3 Rigidbody::world_center_of_mass() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * centerOfMass;
}

void Rigidbody::move_position(const Vector3& p) {
  transform().set_position(p);
  swept_move_ = true;
}

void Rigidbody::move_rotation(const Quaternion& q) {
  transform().set_rotation(q);
  swept_move_ = true;
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::Rigidbody)
