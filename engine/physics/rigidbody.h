#pragma once
// A rigid body: makes its object move under gravity, forces and contacts. Its
// shape is every collider on its object and on child objects that have no
// Rigidbody of their own. The body's origin is the object's position; the
// centre of mass sits at `centerOfMass` in the object's frame.
//
// Forces queued during a physics step (on_fixed_update) act over that step;
// forces queued elsewhere act over the next one. Velocity reads and writes
// are immediate. Poses move the other way after every step: the physics
// world writes the body's pose into the transform, and a transform changed by
// game code teleports the body at the next step (velocities kept).
//
// Outside a World (a template) the body does nothing and reads as at rest.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_link.h"

namespace engine {

/// How a force value is read.
enum class ForceMode {
  Force,          ///< newtons (torque: newton metres), spread over the step
  Acceleration,   ///< units/s² (torque: rad/s²), spread over the step, mass-independent
  Impulse,        ///< an instant change of momentum
  VelocityChange  ///< an instant change of velocity, mass-independent
};

class Rigidbody : public Component {
  VEXO_COMPONENT(Rigidbody)
 public:
  float mass = 1;              ///< kilograms; must be above 0
  float drag = 0;              ///< linear damping: velocity scales by 1 / (1 + drag·dt) each step
  float angularDrag = 0.05f;   ///< the same for angular velocity
  bool useGravity = true;
  bool isKinematic = false;    ///< moved only by game code; pushes dynamic bodies, feels nothing
                               ///< (written directly it applies at the next step; see set_kinematic)
  Vector3 centerOfMass{0, 0, 0};  ///< in the object's frame (not derived from the colliders)
  bool continuousCollision = false;  ///< sweeps fast bodies so they do not pass through thin walls

  template <class V>
  void fields(V& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("centerOfMass", centerOfMass);
    v("continuousCollision", continuousCollision);
  }

  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;
  ~Rigidbody() override;
  void on_create() override;

  /// Dumps show the body's motion.
  void visit_state(FieldVisitor& v) override {
    Vector3 vel = velocity(), spin = angular_velocity();
    v("velocity", vel);
    v("angularVelocity", spin);
  }

  /// World velocity of the centre of mass, units/s.
  Vector3 velocity() const;
  void set_velocity(const Vector3& v);
  /// World angular velocity, rad/s.
  Vector3 angular_velocity() const;
  void set_angular_velocity(const Vector3& w);

  /// Switches between kinematic and dynamic at once; either way the body comes to rest
  /// (set the velocity after switching back to keep one).
  void set_kinematic(bool kinematic);
  /// Moves the centre of mass (object frame); the object stays where it is.
  void set_center_of_mass(const Vector3& local);

  /// A force through the centre of mass, world frame.
  void add_force(const Vector3& f, ForceMode m = ForceMode::Force);
  /// A force through the centre of mass, in the body's own frame.
  void add_relative_force(const Vector3& local_f, ForceMode m = ForceMode::Force);
  /// A world force applied at a world point: pushes and turns the body.
  /// VelocityChange changes the velocity by `f` whatever the mass.
  void add_force_at_position(const Vector3& f, const Vector3& world_point, ForceMode m = ForceMode::Force);
  /// A world torque.
  void add_torque(const Vector3& t, ForceMode m = ForceMode::Force);
  /// A torque about the body's own axes.
  void add_relative_torque(const Vector3& local_t, ForceMode m = ForceMode::Force);

  /// World velocity of the body's material at a world point.
  Vector3 get_point_velocity(const Vector3& world_point) const;
  /// The centre of mass in world space.
  Vector3 world_center_of_mass() const;

  /// Moves the object to a world position now. A kinematic body sweeps there in the next
  /// step (pushing what is in the way); a dynamic body is placed there keeping its velocity.
  void move_position(const Vector3& p);
  /// Turns the object to a world rotation now; see move_position.
  void move_rotation(const Quaternion& q);

 private:
  friend struct physics_detail::Access;
  friend class Physics;
  void queue_linear(const Vector3& f, ForceMode m);
  void queue_angular(const Vector3& t, ForceMode m);

  physics_detail::Link<physics_detail::BodyRecord> record_;
  // Queued this step, world frame, by kind; applied and cleared when the world steps.
  Vector3 force_{0, 0, 0};
  Vector3 torque_{0, 0, 0};
  Vector3 accel_{0, 0, 0};
  Vector3 angular_accel_{0, 0, 0};
  Vector3 impulse_{0, 0, 0};
  Vector3 angular_impulse_{0, 0, 0};
  Vector3 velocity_change_{0, 0, 0};
  Vector3 angular_velocity_change_{0, 0, 0};
  bool swept_move_ = false;  // moved by move_position/move_rotation since the last step
};

}  // namespace engine
