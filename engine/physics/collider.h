#pragma once
// Colliders: the shapes the physics world collides, casts rays against and
// reports contacts for. A collider belongs to the nearest Rigidbody on its
// object or above it (moving with that body); without one it is static. Its
// shape follows the object's position, rotation and scale; `center` is an
// offset in the object's frame.
//
// A trigger takes no part in collisions: it reports colliders entering and
// leaving it (on_trigger_enter / on_trigger_exit) instead. Pairs where neither
// side has a body report nothing; solid pairs need a dynamic body on one side
// (a kinematic body meets static colliders only through triggers); the parts
// of one body never meet. The collider's layer is its object's layer.
//
// Disabling a collider, deactivating its object, or disabling the body it
// belongs to takes it out of the world at the next physics step; every trigger
// it was in then reports its exit. Static colliders moved by game code follow
// at the next step.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_link.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{0, 0, 0};  ///< shape centre in the object's frame

  ~Collider() override;
  void on_create() override;

  /// The body this collider moves with, or nullptr for a static collider.
  Rigidbody* attached_rigidbody() const;
  /// The shape in world units (object scale applied); read by the physics world every step.
  virtual physics_detail::ShapeDesc shape_desc() const = 0;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;
  template <class V>
  void collider_fields(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
  }

 private:
  friend struct physics_detail::Access;
  friend class Physics;
  physics_detail::Link<physics_detail::ColliderRecord> record_;
};

/// A box of `size` (full edge lengths) around `center`.
class BoxCollider : public Collider {
  VEXO_COMPONENT(BoxCollider)
 public:
  Vector3 size{1, 1, 1};
  template <class V>
  void fields(V& v) {
    collider_fields(v);
    v("size", size);
  }
  physics_detail::ShapeDesc shape_desc() const override;
};

class SphereCollider : public Collider {
  VEXO_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  template <class V>
  void fields(V& v) {
    collider_fields(v);
    v("radius", radius);
  }
  physics_detail::ShapeDesc shape_desc() const override;
};

/// A capsule along one of the object's axes; `height` is the full length, caps included.
class CapsuleCollider : public Collider {
  VEXO_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  ///< 0 x, 1 y, 2 z
  template <class V>
  void fields(V& v) {
    collider_fields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
  }
  physics_detail::ShapeDesc shape_desc() const override;
};

/// A triangle mesh in the object's frame (three indices per triangle). Static only: a mesh
/// under a Rigidbody is reported and left out. Both faces of a triangle collide and are hit
/// by rays. Change the mesh through set_mesh; the lists are read when the mesh changes.
class MeshCollider : public Collider {
  VEXO_COMPONENT(MeshCollider)
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  template <class V>
  void fields(V& v) {
    collider_fields(v);
    v("vertices", vertices);
    v("triangles", triangles);
  }
  /// Replaces the mesh; the physics world rebuilds it at the next step.
  void set_mesh(std::vector<Vector3> v, std::vector<int> tris);
  physics_detail::ShapeDesc shape_desc() const override;

 private:
  uint32_t mesh_version_ = 0;
};

}  // namespace engine
