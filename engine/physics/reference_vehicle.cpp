// The benchmark's Bullet vehicle world. Bullet facts this file relies on:
// - btRaycastVehicle is an action of the dynamics world: stepSimulation casts
//   each wheel's ray (through btDefaultVehicleRaycaster, a closest-hit world
//   ray test), applies the suspension and friction impulses to the chassis,
//   then integrates;
// - its suspension stiffness and damping are per kilogram of chassis (the
//   force is multiplied by the chassis mass), its travel is in centimetres;
// - a wheel's ray reaches its suspension rest length plus its radius below
//   the mount;
// - btDefaultVehicleRaycaster only reports hits on rigid bodies, so the ground
//   is a static (mass 0) rigid body rather than a plain collision object.

#include "engine/physics/reference_vehicle.h"

#include <cassert>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace engine {

namespace {

constexpr float kStep = 0.02f;
constexpr float kMass = 5.0f;
const btVector3 kChassisHalf(0.12f, 0.05f, 0.23f);
/// The car's centre of mass sits 0.04 below its origin; its box 0.02 above.
constexpr float kComBelowOrigin = 0.04f;
constexpr float kBoxAboveOrigin = 0.02f;
constexpr float kWheelSide = 0.099f;
constexpr float kWheelAhead = 0.15f;
constexpr float kMountAboveOrigin = 0.02f;
constexpr float kWheelRadius = 0.05f;
constexpr float kRestLength = 0.15f;  // plus the radius: the car's 0.2 ray
/// 175 N/m and 10 N·s/m per wheel on 5 kg, as the car's springs and dampers.
constexpr float kStiffnessPerKg = 35.0f;
constexpr float kDampingPerKg = 2.0f;
constexpr float kTravelCm = 10.0f;
constexpr float kDriveForce = 60.0f;  // the car's drive force, shared by the rear wheels

btVector3 bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace

struct ReferenceVehicleWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<btScalar> ground_vertices;
  std::vector<int> ground_indices;
  std::unique_ptr<btTriangleIndexVertexArray> ground_mesh;
  std::unique_ptr<btBvhTriangleMeshShape> ground_shape;
  std::unique_ptr<btRigidBody> ground;

  btBoxShape box{kChassisHalf};
  btCompoundShape chassis_shape;
  btVector3 chassis_inertia{0, 0, 0};
  btRaycastVehicle::btVehicleTuning tuning;
  btDefaultVehicleRaycaster raycaster{&world};

  struct Vehicle {
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btTransform saved_pose;
    btVector3 saved_velocity{0, 0, 0};
    btVector3 saved_spin{0, 0, 0};
  };
  std::vector<Vehicle> vehicles;

  ~Impl() {
    for (Vehicle& v : vehicles) {
      world.removeAction(v.vehicle.get());
      world.removeRigidBody(v.body.get());
    }
    if (ground) world.removeRigidBody(ground.get());
  }
};

ReferenceVehicleWorld::ReferenceVehicleWorld(const std::vector<Vector3>& vertices, const std::vector<int>& triangles)
    : impl_(std::make_unique<Impl>()) {
  assert(!triangles.empty() && triangles.size() % 3 == 0 && "the ground needs whole triangles");
  for ([[maybe_unused]] int index : triangles)
    assert(index >= 0 && static_cast<size_t>(index) < vertices.size() && "a ground triangle names a missing vertex");
  Impl& m = *impl_;
  m.world.setGravity(btVector3(0, -9.81f, 0));

  for (const Vector3& v : vertices) m.ground_vertices.insert(m.ground_vertices.end(), {v.x, v.y, v.z});
  m.ground_indices = triangles;
  m.ground_mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(m.ground_indices.size() / 3), m.ground_indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices.size()), m.ground_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  m.ground_shape = std::make_unique<btBvhTriangleMeshShape>(m.ground_mesh.get(), true, true);
  m.ground = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(0, nullptr, m.ground_shape.get(), btVector3(0, 0, 0)));
  m.world.addRigidBody(m.ground.get());

  // The chassis' origin is its centre of mass; the box sits above it as on the car.
  m.chassis_shape.addChildShape(
      btTransform(btQuaternion::getIdentity(), btVector3(0, kBoxAboveOrigin + kComBelowOrigin, 0)), &m.box);
  m.chassis_shape.calculateLocalInertia(kMass, m.chassis_inertia);

  m.tuning.m_suspensionStiffness = kStiffnessPerKg;
  m.tuning.m_suspensionCompression = kDampingPerKg;
  m.tuning.m_suspensionDamping = kDampingPerKg;
  m.tuning.m_maxSuspensionTravelCm = kTravelCm;
}

ReferenceVehicleWorld::~ReferenceVehicleWorld() = default;

int ReferenceVehicleWorld::add_vehicle(const Vector3& position) {
  Impl& m = *impl_;
  Impl::Vehicle v;
  const btTransform start(btQuaternion::getIdentity(), bt(position) - btVector3(0, kComBelowOrigin, 0));
  v.motion = std::make_unique<btDefaultMotionState>(start);
  v.saved_pose = start;
  btRigidBody::btRigidBodyConstructionInfo ci(kMass, v.motion.get(), &m.chassis_shape, m.chassis_inertia);
  v.body = std::make_unique<btRigidBody>(ci);
  v.body->setActivationState(DISABLE_DEACTIVATION);
  m.world.addRigidBody(v.body.get());

  v.vehicle = std::make_unique<btRaycastVehicle>(m.tuning, v.body.get(), &m.raycaster);
  v.vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0);
  const btVector3 axle(-1, 0, 0);
  const float mount = kMountAboveOrigin + kComBelowOrigin;
  const btVector3 mounts[4] = {{-kWheelSide, mount, kWheelAhead},
                               {kWheelSide, mount, kWheelAhead},
                               {-kWheelSide, mount, -kWheelAhead},
                               {kWheelSide, mount, -kWheelAhead}};
  for (int w = 0; w < 4; ++w) v.vehicle->addWheel(mounts[w], down, axle, kRestLength, kWheelRadius, m.tuning, w < 2);
  m.world.addAction(v.vehicle.get());
  m.vehicles.push_back(std::move(v));
  return static_cast<int>(m.vehicles.size()) - 1;
}

int ReferenceVehicleWorld::vehicle_count() const { return static_cast<int>(impl_->vehicles.size()); }

void ReferenceVehicleWorld::step(float throttle, float steering, float top_speed) {
  Impl& m = *impl_;
  const float drive = throttle * kDriveForce * 0.5f;
  for (Impl::Vehicle& v : m.vehicles) {
    for (int w = 0; w < 2; ++w) v.vehicle->setSteeringValue(steering, w);
    for (int w = 2; w < 4; ++w) v.vehicle->applyEngineForce(drive, w);
  }
  m.world.stepSimulation(kStep, 0, kStep);
  for (Impl::Vehicle& v : m.vehicles) {
    const btVector3 vel = v.body->getLinearVelocity();
    const float s = vel.length();
    if (s > top_speed) v.body->setLinearVelocity(vel * (top_speed / s));
  }
}

void ReferenceVehicleWorld::save_state() {
  for (Impl::Vehicle& v : impl_->vehicles) {
    v.saved_pose = v.body->getWorldTransform();
    v.saved_velocity = v.body->getLinearVelocity();
    v.saved_spin = v.body->getAngularVelocity();
  }
}

void ReferenceVehicleWorld::restore_state() {
  for (Impl::Vehicle& v : impl_->vehicles) {
    v.body->setWorldTransform(v.saved_pose);
    v.body->setInterpolationWorldTransform(v.saved_pose);
    v.motion->setWorldTransform(v.saved_pose);
    v.body->setLinearVelocity(v.saved_velocity);
    v.body->setAngularVelocity(v.saved_spin);
    v.body->setInterpolationLinearVelocity(v.saved_velocity);
    v.body->setInterpolationAngularVelocity(v.saved_spin);
  }
}

Vector3 ReferenceVehicleWorld::position(int i) const {
  const btVector3 p = impl_->vehicles.at(static_cast<size_t>(i)).body->getCenterOfMassPosition();
  return Vector3(p.x(), p.y(), p.z());
}

float ReferenceVehicleWorld::speed(int i) const {
  return impl_->vehicles.at(static_cast<size_t>(i)).body->getLinearVelocity().length();
}

int ReferenceVehicleWorld::wheels_on_ground(int i) const {
  const btRaycastVehicle& v = *impl_->vehicles.at(static_cast<size_t>(i)).vehicle;
  int n = 0;
  for (int w = 0; w < v.getNumWheels(); ++w) n += v.getWheelInfo(w).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

}  // namespace engine
