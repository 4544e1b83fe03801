/*
 * Describes each collider as a world-scaled ShapeDesc, which place_collider compares with the last
 * one built to decide whether Bullet's shape must be rebuilt.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::Access;
using physics_detail::ShapeDesc;

namespace {

Vector3 abs_scale(const Collider& c) { return glm::abs(c.transform().lossy_scale()); }

}  // namespace

Collider::~Collider() {
  // Null if the object had no world at creation, or if the physics world went first.
  if (record_.ptr) Access::release(record_.ptr);
}

void Collider::on_create() { Access::attach(*this); }

Rigidbody* Collider::attached_rigidbody() const { return game_object().get_component_in_parent<Rigidbody>(); }

ShapeDesc BoxCollider::shape_desc() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Box;
  d.dims = size * abs_scale(*this);
  return d;
}

ShapeDesc SphereCollider::shape_desc() const {
  const Vector3 s = abs_scale(*this);
  ShapeDesc d;
  d.type = ShapeDesc::Type::Sphere;
  d.dims = Vector3(radius * std::max({s.x, s.y, s.z}), 0, 0);
  return d;
}

ShapeDesc CapsuleCollider::shape_desc() const {
  const Vector3 s = abs_scale(*this);
  ShapeDesc d;
  d.type = ShapeDesc::Type::Capsule;
  d.axis = direction;
  // Only the index falls back to y; d.axis keeps the raw value so build_shape can refuse it.
  const int axis = direction >= 0 && direction <= 2 ? direction : 1;
  const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  // Scale (2, 3, 1) on the default fields gives radius 1 and full length 6; build_shape subtracts
  // both caps, leaving a cylinder of 4.
  d.dims = Vector3(radius * across, height * s[axis], 0);
  return d;
}

void MeshCollider::set_mesh(std::vector<Vector3> v, std::vector<int> tris) {
  vertices = std::move(v);
  triangles = std::move(tris);
  // Reveals a new mesh whose vertex and index counts match the old.
  ++mesh_version_;
}

ShapeDesc MeshCollider::shape_desc() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Mesh;
  // Sign kept, unlike the other shapes: build_shape bakes it into the vertices, so negative scale
  // mirrors the mesh.
  d.dims = transform().lossy_scale();
  d.mesh_version = mesh_version_;
  d.vertex_count = vertices.size();
  d.index_count = triangles.size();
  return d;
}

GameObject* RaycastHit::game_object() const { return collider ? &collider->game_object() : nullptr; }

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::BoxCollider)
VEXO_REGISTER_COMPONENT(engine::SphereCollider)
VEXO_REGISTER_COMPONENT(engine::CapsuleCollider)
VEXO_REGISTER_COMPONENT(engine::MeshCollider)
