// The physics world on Bullet. Everything that touches a Bullet type lives in
// this file; the components reach it through physics_detail::Access.
//
// Layout in Bullet: a Rigidbody is one btRigidBody whose shape is a compound
// of its solid colliders (children at their pose relative to the body, shifted
// by the centre of mass, since a Bullet body's origin is its centre of mass).
// Static colliders and all triggers are plain collision objects of their own;
// a trigger under a body follows the body's pose. Every collision object's
// user pointer is an ObjectInfo.
//
// Bullet facts this file relies on:
// - forces are cleared by every stepSimulation; this file integrates forces,
//   gravity and drag into the velocities itself just before the step, and
//   Bullet's own gravity and damping stay zero;
// - setMassProps(0, …) marks a body static; a kinematic body needs that flag
//   cleared and CF_KINEMATIC_OBJECT set, and a kinematic body's velocity is
//   derived by Bullet from its interpolation transform to its world transform;
// - dynamic bodies sleep and then ignore velocity changes unless deactivation
//   is disabled;
// - which pairs meet is decided by an overlap filter on explicit groups (one bit
//   per layer) and masks (the layer's row of the collision matrix) plus the
//   static/kinematic/trigger rules; the default filter would never pair static
//   with kinematic objects (and so lose kinematic-body triggers on static ones);
// - manifold points of a compound carry the child index (m_index0/1), ray hits
//   on a compound carry it in m_triangleIndex;
// - Bullet's own continuous collision only handles convex shapes, not the
//   compounds used here, so fast bodies are swept after the step by this file:
//   a sphere from the old to the new centre of mass, stopping at the first
//   surface it would cross (Bullet's own method, applied afterwards);
// - a step finds contacts at the poses it starts from; trigger pairs are tested
//   again at the poses the step ends with (moving a trigger's bounds finds its
//   new pairs at once), so entry and exit are reported in the step they happen;
// - contacts are read from the dispatcher's manifolds after the step; the
//   relative velocity of a collision is taken from the velocities saved just
//   before the step (forces and gravity included), since after the solver
//   they are about 0.

#include "engine/physics/physics.h"

#include <chrono>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/triangle_ray_tree.h"

namespace engine {

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::ShapeDesc;

namespace {

constexpr float kFriction = 0.6f;
constexpr float kDefaultMargin = 0.04f;
constexpr float kLongestRay = 1.0e5f;
constexpr float kAllowedSweepPenetration = 0.04f;
/// Distance past the closest ray hit so far beyond which a static shape's bounds are not entered.
constexpr float kConvexRaySlack = 0.05f;

btVector3 bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vector3 from_bt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
Quaternion from_bt(const btQuaternion& b) {
  Quaternion q;
  q.x = b.x();
  q.y = b.y();
  q.z = b.z();
  q.w = b.w();
  return q;
}

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  friend bool operator==(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
  }
};

btTransform to_bt(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }

uint64_t pair_key(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

std::string owner_name(const Component& c) { return "'" + c.game_object().name + "'"; }

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

}  // namespace

namespace physics_detail {

enum class Kind : uint8_t { Static, Trigger, Body };

/// The user pointer of every collision object in the world.
struct ObjectInfo {
  uint32_t serial = 0;
  Kind kind = Kind::Static;
  BodyRecord* body = nullptr;          ///< Body: itself; Trigger: the body it follows, if any
  ColliderRecord* collider = nullptr;  ///< Static, Trigger: its collider
};

struct ColliderRecord {
  Physics::Impl* impl = nullptr;
  Collider* collider = nullptr;
  uint32_t serial = 0;

  // The shape, built from `built` (also remembered when the data was refused).
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btCollisionShape> shape;
  TriangleRayTree ray_tree;  ///< static meshes: the tree rays are cast against
  ShapeDesc built;
  bool has_built = false;
  bool mesh_under_body_reported = false;

  // Owning body lookup, cached on the parent chain and the body set.
  uint64_t chain = 0;
  uint32_t epoch = ~0u;
  BodyRecord* found = nullptr;

  BodyRecord* compound_owner = nullptr;  ///< body whose compound holds this collider
  BodyRecord* last_body = nullptr;       ///< body it moved with when last placed (contact calls)
  Pose child_pose;                       ///< relative to the body's object, before the centre-of-mass shift

  // Own collision object (static or trigger).
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  bool in_world = false;
  int layer = -1;
  Pose world_pose;
};

struct BodyRecord {
  Physics::Impl* impl = nullptr;
  Rigidbody* rb = nullptr;
  uint32_t serial = 0;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  ObjectInfo info;
  std::vector<ColliderRecord*> solids;  ///< compound children, by child index

  bool usable = true;  ///< not destroyed: owns the colliders below it
  bool active = false;
  bool dirty = true;   ///< the compound must be rebuilt
  bool in_world = false;

  // What Bullet has been given.
  bool kinematic = false;
  float mass = -1;
  Vector3 com{0, 0, 0};
  int layer = -1;
  btVector3 unit_inertia{1, 1, 1};
  float min_half_extent = 0.5f;
  bool mass_reported = false;
  bool drag_reported = false;
  bool com_reported = false;

  Pose pose;  ///< the object's pose last written to or taken from its transform
  bool pose_known = false;
  Vector3 solver_velocity{0, 0, 0};  ///< velocity going into the last step's solver
  btTransform step_start;            ///< pose before the step (continuous collision)
};

}  // namespace physics_detail

using physics_detail::Kind;
using physics_detail::ObjectInfo;

namespace {

ObjectInfo* info_of(const btCollisionObject* o) { return o ? static_cast<ObjectInfo*>(o->getUserPointer()) : nullptr; }
ObjectInfo* info_of(const btBroadphaseProxy* p) {
  return p ? info_of(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

/// The collider behind a collision object and a child index (compound children only).
ColliderRecord* resolve(const ObjectInfo* info, int index) {
  if (!info) return nullptr;
  if (info->kind != Kind::Body) return info->collider;
  const auto& solids = info->body->solids;
  if (index >= 0 && index < static_cast<int>(solids.size())) return solids[index];
  return solids.size() == 1 ? solids[0] : nullptr;
}

bool is_dynamic(const ObjectInfo& i) { return i.kind == Kind::Body && !i.body->kinematic; }

/// Which objects may meet at all: never two parts of one body, never two static
/// things, and solids only when one side is dynamic.
bool pair_allowed(const ObjectInfo& a, const ObjectInfo& b) {
  if (a.body && a.body == b.body) return false;
  if (!a.body && !b.body) return false;
  if (a.kind == Kind::Trigger || b.kind == Kind::Trigger) return true;
  return is_dynamic(a) || is_dynamic(b);
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const ObjectInfo* a = info_of(p0);
    const ObjectInfo* b = info_of(p1);
    return a && b && pair_allowed(*a, *b);
  }
};

bool layer_in(uint32_t mask, const ColliderRecord* c) {
  const int layer = c->collider->game_object().layer();
  return (mask >> layer) & 1u;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask = 0;
  bool triggers = false;
  ColliderRecord* best = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectInfo* info = info_of(proxy);
    if (!info) return false;
    if (info->kind == Kind::Trigger && !triggers) return false;
    if (info->kind != Kind::Body) return layer_in(mask, info->collider);
    // A compound's children are filtered one by one when hit; a body none of whose children
    // is on a wanted layer can give no hit, so its shapes are not cast against at all. (A
    // wheel ray starts inside its own car's body, and casting it against the car's shapes
    // costs more than casting it against the ground.)
    for (const ColliderRecord* c : info->body->solids)
      if (layer_in(mask, c)) return true;
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const ObjectInfo* info = info_of(r.m_collisionObject);
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = resolve(info, index);
    if (!c || !layer_in(mask, c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = normal_in_world ? r.m_hitNormalLocal
                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return info_of(proxy) != nullptr; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    const bool probe_first = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* w = probe_first ? w1 : w0;
    int index = probe_first ? i1 : i0;
    if (index < 0) index = w->m_index;
    ColliderRecord* c = resolve(info_of(w->getCollisionObject()), index);
    if (c && std::find(out->begin(), out->end(), c->collider) == out->end()) out->push_back(c->collider);
    return 0;
  }
};

/// The first solid surface a fast body's sphere would cross, moving into it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const ObjectInfo& mover, const btBroadphaseProxy& proxy, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), me(mover), group(proxy.m_collisionFilterGroup),
        mask(proxy.m_collisionFilterMask) {}
  const ObjectInfo& me;
  int group;
  int mask;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectInfo* other = info_of(proxy);
    if (!other || other->kind == Kind::Trigger) return false;
    if (!(proxy->m_collisionFilterGroup & mask) || !(group & proxy->m_collisionFilterMask)) return false;
    return pair_allowed(me, *other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Moving along or away from the surface is no crossing.
    if (n.dot(m_convexToWorld - m_convexFromWorld) >= -kAllowedSweepPenetration) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

/// A contact point as read from a manifold, oriented to the pair's side a.
struct RawContact {
  Vector3 point{0, 0, 0};
  Vector3 normal_to_a{0, 0, 0};
  float separation = 0;
  ColliderRecord* ca = nullptr;
  ColliderRecord* cb = nullptr;
};

/// Two solid objects touching (all manifolds between them merged). a has the lower serial.
struct ContactPair {
  uint64_t key = 0;
  ObjectInfo* a = nullptr;
  ObjectInfo* b = nullptr;
  ColliderRecord* ca = nullptr;  ///< a's collider of the first contact
  ColliderRecord* cb = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;
  Vector3 rel{0, 0, 0};  ///< b's velocity minus a's, before the solver
  bool live() const { return a && b; }
};

/// A trigger and a collider overlapping. a has the lower serial.
struct TriggerPair {
  uint64_t key = 0;
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  bool live() const { return a && b; }
};

struct ManifoldRef {
  uint64_t key;
  int order;
  btPersistentManifold* manifold;
};

enum class Phase { Enter, Stay, Exit };

}  // namespace

// ================================================================ the world

struct Physics::Impl {
  Impl() {
    gCalculateCombinedFrictionCallback = &average_friction;
    for (uint32_t& row : rows) row = 0xffffffffu;
    // The step's lists are kept between steps; room for a busy race up front, so that a
    // step that meets more contacts than any before does not allocate mid-race.
    refs.reserve(256);
    contacts.reserve(1024);
    pairs.reserve(256);
    prev_pairs.reserve(256);
    triggers.reserve(256);
    prev_triggers.reserve(256);
    scratch.contacts.reserve(64);
    build_world();
  }
  ~Impl();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  PairFilter filter;
  btEmptyShape empty_shape;

  std::vector<BodyRecord*> bodies;         // registration order; owned
  std::vector<ColliderRecord*> colliders;  // registration order; owned
  uint32_t next_serial = 1;
  uint32_t body_epoch = 0;
  bool registered_since_sync = false;
  uint32_t rows[32];
  bool readd_all = false;

  /// What rays are cast against: every collision object in the world, triggers apart, each
  /// with the tree of a static mesh. Made again when objects join or leave the world.
  struct RayTarget {
    btCollisionObject* object;
    const physics_detail::TriangleRayTree* tree;  ///< a static mesh's, else nullptr (Bullet's own test)
    bool fixed;  ///< static: its broadphase bounds hold its shape as it is now
  };
  std::vector<RayTarget> ray_solids, ray_triggers;
  bool ray_targets_stale = true;
  /// Objects beyond this many are picked through Bullet's broadphase trees instead of the lists.
  static constexpr size_t kRayListLimit = 32;
  btAlignedObjectArray<const btDbvtNode*> ray_stack;  ///< kept: the broadphase walk's stack
  void collect_ray_targets();
  static const physics_detail::TriangleRayTree* ray_tree_of(const btCollisionObject* o);
  template <class Callback>
  void cast_ray(const btVector3& from, const btVector3& to, bool triggers, Callback& cb);

  std::vector<ManifoldRef> refs;
  std::vector<RawContact> contacts;
  std::vector<ContactPair> pairs, prev_pairs;
  std::vector<TriggerPair> triggers, prev_triggers;
  Collision scratch;
  uint32_t resets = 0;    // physics world rebuilt
  uint32_t releases = 0;  // a record deleted

  // --- lifetime
  void build_world();
  void drop_world();
  void reset_world();
  BodyRecord* add(Rigidbody& rb);
  ColliderRecord* add(Collider& c);
  void release(BodyRecord* b);
  void release(ColliderRecord* c);
  void kill_references(const ObjectInfo* info, const ColliderRecord* c);

  // --- keeping Bullet in step with the scene
  void sync();
  void sync_if_needed() {
    if (registered_since_sync) sync();
  }
  BodyRecord* find_body(ColliderRecord& c);
  void place_collider(ColliderRecord& c);
  void place_own(ColliderRecord& c, Kind kind, BodyRecord* follow);
  void remove_own(ColliderRecord& c);
  bool build_shape(ColliderRecord& c, const ShapeDesc& d);
  void detach_child(ColliderRecord& c);
  void place_body(BodyRecord& b);
  void rebuild_compound(BodyRecord& b, const Vector3& com);
  void apply_mass_and_kind(BodyRecord& b);
  void add_body(BodyRecord& b);
  void remove_body(BodyRecord& b);
  Pose child_pose_of(const ColliderRecord& c, const BodyRecord& b) const;
  static Pose world_pose_of(const Collider& c);
  btTransform body_transform(const Pose& p, const Vector3& com) const {
    return to_bt(p) * btTransform(btQuaternion::getIdentity(), bt(com));
  }
  int group_of(int layer) const { return static_cast<int>(1u << layer); }
  int mask_of(int layer) const { return static_cast<int>(rows[layer]); }

  // --- one step
  void integrate(const Vector3& gravity, float dt);
  float checked_drag(BodyRecord& b, const char* field, float value);
  void sweep_fast_bodies();
  void after_step();
  void follow_bodies();
  void refresh_triggers();
  void gather();
  void dispatch();

  // --- contact calls
  static Vector3 velocity_of(const ObjectInfo* i) {
    if (!i || i->kind != Kind::Body) return Vector3(0);
    return i->body->solver_velocity;
  }
  static Vector3 current_velocity_of(const ObjectInfo* i) {
    if (!i || i->kind != Kind::Body) return Vector3(0);
    return from_bt(i->body->body->getLinearVelocity());
  }
  template <class F>
  bool send(GameObject& o, F&& call);
  void trigger_calls(TriggerPair& p, bool enter);
  void trigger_side(TriggerPair& p, bool side_a, bool enter);
  void collision_calls(ContactPair& p, Phase phase);
  void collision_side(ContactPair& p, bool side_a, Phase phase);
  void fill_collision(const ContactPair& p, bool side_a, Phase phase);
  bool still_valid(uint32_t reset_mark) const { return resets == reset_mark; }
  uint32_t dispatch_reset_mark = 0;
};

Physics::Impl::~Impl() {
  drop_world();
  for (BodyRecord* b : bodies) {
    b->rb->record_.ptr = nullptr;
    delete b;
  }
  for (ColliderRecord* c : colliders) {
    c->collider->record_.ptr = nullptr;
    delete c;
  }
}

void Physics::Impl::build_world() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(btVector3(0, 0, 0));
  // Static objects never move unless this file moves them (and then updates their bounds).
  dynamics->setForceUpdateAllAabbs(false);
  ray_targets_stale = true;
}

void Physics::Impl::drop_world() {
  for (BodyRecord* b : bodies)
    if (b->in_world) remove_body(*b);
  for (ColliderRecord* c : colliders)
    if (c->in_world) remove_own(*c);
  dynamics.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

void Physics::Impl::reset_world() {
  ++resets;
  drop_world();
  pairs.clear();
  prev_pairs.clear();
  triggers.clear();
  prev_triggers.clear();
  contacts.clear();
  refs.clear();
  for (BodyRecord* b : bodies) {
    b->pose_known = false;
    b->dirty = true;
  }
  build_world();
}

BodyRecord* Physics::Impl::add(Rigidbody& rb) {
  auto* b = new BodyRecord;
  b->impl = this;
  b->rb = &rb;
  b->serial = next_serial++;
  b->info.serial = b->serial;
  b->info.kind = Kind::Body;
  b->info.body = b;
  btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &empty_shape, b->unit_inertia);
  ci.m_friction = kFriction;
  b->body = std::make_unique<btRigidBody>(ci);
  b->body->setUserPointer(&b->info);
  b->body->setSleepingThresholds(0, 0);
  b->body->forceActivationState(DISABLE_DEACTIVATION);
  bodies.push_back(b);
  ++body_epoch;
  registered_since_sync = true;
  rb.record_.ptr = b;
  return b;
}

ColliderRecord* Physics::Impl::add(Collider& col) {
  auto* c = new ColliderRecord;
  c->impl = this;
  c->collider = &col;
  c->serial = next_serial++;
  c->info.serial = c->serial;
  c->info.collider = c;
  colliders.push_back(c);
  registered_since_sync = true;
  col.record_.ptr = c;
  return c;
}

void Physics::Impl::kill_references(const ObjectInfo* info, const ColliderRecord* c) {
  auto kill_contact_pair = [&](ContactPair& p) {
    if (p.a == info || p.b == info) p.a = p.b = nullptr;
    if (c && p.ca == c) p.ca = nullptr;
    if (c && p.cb == c) p.cb = nullptr;
  };
  for (ContactPair& p : pairs) kill_contact_pair(p);
  for (ContactPair& p : prev_pairs) kill_contact_pair(p);
  if (!c) return;
  for (TriggerPair& t : triggers)
    if (t.a == c || t.b == c) t.a = t.b = nullptr;
  for (TriggerPair& t : prev_triggers)
    if (t.a == c || t.b == c) t.a = t.b = nullptr;
  for (RawContact& rc : contacts) {
    if (rc.ca == c) rc.ca = nullptr;
    if (rc.cb == c) rc.cb = nullptr;
  }
}

void Physics::Impl::release(BodyRecord* b) {
  if (b->in_world) remove_body(*b);
  kill_references(&b->info, nullptr);
  for (ColliderRecord* c : colliders) {
    if (c->compound_owner == b) c->compound_owner = nullptr;
    if (c->last_body == b) c->last_body = nullptr;
    if (c->found == b) c->epoch = ~0u;
    if (c->info.body == b) {
      if (c->in_world) remove_own(*c);
      c->info.body = nullptr;
    }
  }
  std::erase(bodies, b);
  ++body_epoch;
  ++releases;
  b->rb->record_.ptr = nullptr;
  delete b;
}

void Physics::Impl::release(ColliderRecord* c) {
  if (c->in_world) remove_own(*c);
  if (c->compound_owner) detach_child(*c);
  kill_references(&c->info, c);
  std::erase(colliders, c);
  ++releases;
  c->collider->record_.ptr = nullptr;
  delete c;
}

// ================================================================ sync

void Physics::Impl::sync() {
  for (BodyRecord* b : bodies) {
    Rigidbody& rb = *b->rb;
    const bool usable = !rb.is_destroyed();
    if (usable != b->usable) {
      b->usable = usable;
      ++body_epoch;
    }
    b->active = rb.is_active_and_enabled();
    if (!b->active && b->in_world) remove_body(*b);
  }
  for (ColliderRecord* c : colliders) place_collider(*c);
  for (BodyRecord* b : bodies)
    if (b->active) place_body(*b);
  readd_all = false;
  registered_since_sync = false;
}

BodyRecord* Physics::Impl::find_body(ColliderRecord& c) {
  uint64_t chain = 1469598103934665603ull;
  for (const GameObject* o = &c.collider->game_object(); o; o = o->parent())
    chain = (chain ^ reinterpret_cast<uintptr_t>(o)) * 1099511628211ull;
  if (c.epoch == body_epoch && c.chain == chain) return c.found;
  BodyRecord* found = nullptr;
  for (const GameObject* o = &c.collider->game_object(); o && !found; o = o->parent())
    for (BodyRecord* b : bodies)
      if (b->usable && &b->rb->game_object() == o) {
        found = b;
        break;
      }
  c.chain = chain;
  c.epoch = body_epoch;
  c.found = found;
  return found;
}

Pose Physics::Impl::world_pose_of(const Collider& c) {
  const Transform& t = c.transform();
  return Pose{t.transform_point(c.center), t.rotation()};
}

Pose Physics::Impl::child_pose_of(const ColliderRecord& c, const BodyRecord& b) const {
  const Collider& col = *c.collider;
  const Transform& bt_ = b.rb->transform();
  if (&col.game_object() == &b.rb->game_object()) return Pose{col.center * bt_.lossy_scale(), Quaternion(1, 0, 0, 0)};
  const Transform& ct = col.transform();
  const Quaternion inv = glm::inverse(bt_.rotation());
  return Pose{inv * (ct.transform_point(col.center) - bt_.position()), glm::normalize(inv * ct.rotation())};
}

void Physics::Impl::place_collider(ColliderRecord& c) {
  Collider& col = *c.collider;
  const bool active = col.is_active_and_enabled();
  BodyRecord* owner = active ? find_body(c) : nullptr;
  bool want = active && (!owner || owner->active);
  ShapeDesc d;
  if (want) {
    d = col.shape_desc();
    if (!c.has_built || !(d == c.built)) build_shape(c, d);
    if (!c.shape) want = false;
  }
  bool solid_child = want && owner && !col.isTrigger;
  if (solid_child && d.type == ShapeDesc::Type::Mesh) {
    if (!c.mesh_under_body_reported) {
      c.mesh_under_body_reported = true;
      log::error("MeshCollider on " + owner_name(col) + ": mesh colliders are static only, but " +
                 owner_name(*owner->rb) + " carries a Rigidbody; the mesh is left out");
    }
    want = solid_child = false;
  } else if (want) {
    c.mesh_under_body_reported = false;
  }
  BodyRecord* new_owner = solid_child ? owner : nullptr;
  if (new_owner != c.compound_owner) {
    if (c.compound_owner) detach_child(c);
    if (new_owner) new_owner->dirty = true;
    c.compound_owner = new_owner;
  }
  if (want) c.last_body = owner;
  if (want && !solid_child)
    place_own(c, col.isTrigger ? Kind::Trigger : Kind::Static, col.isTrigger ? owner : nullptr);
  else if (c.in_world)
    remove_own(c);
}

void Physics::Impl::place_own(ColliderRecord& c, Kind kind, BodyRecord* follow) {
  const Collider& col = *c.collider;
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(&c.info);
    c.object->setFriction(kFriction);
  }
  const Pose pose = world_pose_of(col);
  const int layer = col.game_object().layer();
  const bool readd = readd_all || kind != c.info.kind || follow != c.info.body || layer != c.layer ||
                     c.object->getCollisionShape() != c.shape.get();
  if (readd && c.in_world) remove_own(c);
  if (!c.in_world) {
    c.info.kind = kind;
    c.info.body = follow;
    int flags = follow ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (kind == Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(to_bt(pose));
    c.object->setInterpolationWorldTransform(to_bt(pose));
    dynamics->addCollisionObject(c.object.get(), group_of(layer), mask_of(layer));
    ray_targets_stale = true;
    // A static object is left alone by the per-step bound updates; a follower moves every step.
    c.object->forceActivationState(follow ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.in_world = true;
    c.layer = layer;
    c.world_pose = pose;
  } else if (!(pose == c.world_pose)) {
    c.object->setWorldTransform(to_bt(pose));
    c.object->setInterpolationWorldTransform(to_bt(pose));
    dynamics->updateSingleAabb(c.object.get());
    c.world_pose = pose;
  }
}

void Physics::Impl::remove_own(ColliderRecord& c) {
  dynamics->removeCollisionObject(c.object.get());
  ray_targets_stale = true;
  c.in_world = false;
}

void Physics::Impl::detach_child(ColliderRecord& c) {
  BodyRecord& b = *c.compound_owner;
  b.dirty = true;
  auto it = std::find(b.solids.begin(), b.solids.end(), &c);
  if (it == b.solids.end()) return;  // not in the compound yet
  // Mirror Bullet's swap-with-last removal so child indices stay right until the rebuild.
  b.compound->removeChildShapeByIndex(static_cast<int>(it - b.solids.begin()));
  *it = b.solids.back();
  b.solids.pop_back();
  if (b.compound->getNumChildShapes() > 0) b.compound->recalculateLocalAabb();
}

bool Physics::Impl::build_shape(ColliderRecord& c, const ShapeDesc& d) {
  if (c.in_world) remove_own(c);
  if (c.compound_owner) detach_child(c);
  c.shape.reset();
  c.mesh.reset();
  c.ray_tree.clear();
  c.built = d;
  c.has_built = true;
  const Collider& col = *c.collider;
  auto refuse = [&](const char* field, const std::string& problem) {
    log::error(std::string(col.type_name()) + " on " + owner_name(col) + ": field '" + field + "': " + problem +
               "; the collider is left out");
    return false;
  };
  if (!finite(col.center)) return refuse("center", "is not a finite vector");
  switch (d.type) {
    case ShapeDesc::Type::Box: {
      const Vector3 h = d.dims * 0.5f;
      if (!finite(h) || h.x < 0 || h.y < 0 || h.z < 0) return refuse("size", "must be finite and not negative");
      auto box = std::make_unique<btBoxShape>(bt(h));
      box->setMargin(std::min(kDefaultMargin, std::min({h.x, h.y, h.z})));
      c.shape = std::move(box);
      break;
    }
    case ShapeDesc::Type::Sphere:
      if (!std::isfinite(d.dims.x) || d.dims.x <= 0) return refuse("radius", "must be above 0");
      c.shape = std::make_unique<btSphereShape>(d.dims.x);
      break;
    case ShapeDesc::Type::Capsule: {
      const float r = d.dims.x;
      const float h = d.dims.y;
      if (d.axis < 0 || d.axis > 2)
        return refuse("direction", "is " + std::to_string(d.axis) + ", must be 0 (x), 1 (y) or 2 (z)");
      if (!std::isfinite(r) || r <= 0) return refuse("radius", "must be above 0");
      if (!std::isfinite(h) || h < 0) return refuse("height", "must not be negative");
      const float cylinder = std::max(0.0f, h - 2 * r);
      if (d.axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (d.axis == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case ShapeDesc::Type::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(col);
      if (m.triangles.empty()) return refuse("triangles", "is empty");
      if (m.triangles.size() % 3 != 0)
        return refuse("triangles", "has " + std::to_string(m.triangles.size()) + " indices, not a multiple of 3");
      for (size_t i = 0; i < m.triangles.size(); ++i)
        if (m.triangles[i] < 0 || static_cast<size_t>(m.triangles[i]) >= m.vertices.size())
          return refuse("triangles", "entry " + std::to_string(i) + " is " + std::to_string(m.triangles[i]) +
                                         ", outside the " + std::to_string(m.vertices.size()) + " vertices");
      if (!finite(d.dims)) return refuse("vertices", "the object's scale is not finite");
      c.mesh_vertices.clear();
      for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vector3 v = m.vertices[i] * d.dims;  // scale baked in
        if (!finite(v)) return refuse("vertices", "entry " + std::to_string(i) + " is not a finite vector");
        c.mesh_vertices.insert(c.mesh_vertices.end(), {v.x, v.y, v.z});
      }
      c.mesh_indices = m.triangles;
      c.mesh = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.mesh_indices.size() / 3), c.mesh_indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(m.vertices.size()), c.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true, true);
      c.ray_tree.build(c.mesh_vertices, c.mesh_indices);
      break;
    }
  }
  return true;
}

void Physics::Impl::rebuild_compound(BodyRecord& b, const Vector3& com) {
  if (b.in_world) remove_body(b);
  b.solids.clear();
  for (ColliderRecord* c : colliders)
    if (c->compound_owner == &b) b.solids.push_back(c);
  auto compound = std::make_unique<btCompoundShape>();
  const btTransform shift(btQuaternion::getIdentity(), bt(-com));
  for (ColliderRecord* c : b.solids) {
    c->child_pose = child_pose_of(*c, b);
    compound->addChildShape(shift * to_bt(c->child_pose), c->shape.get());
  }
  if (b.solids.empty()) {
    b.body->setCollisionShape(&empty_shape);
    b.unit_inertia = btVector3(1, 1, 1) / 6;  // a unit cube
    b.min_half_extent = 0.5f;
  } else {
    compound->recalculateLocalAabb();
    b.body->setCollisionShape(compound.get());
    compound->calculateLocalInertia(1, b.unit_inertia);
    btVector3 lo, hi;
    compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    b.min_half_extent = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
  }
  b.compound = std::move(compound);
  b.com = com;
  b.mass = -1;  // inertia changed: mass properties are set again
  b.dirty = false;
  b.pose_known = false;  // the body's origin is placed again from the object's pose
}

void Physics::Impl::apply_mass_and_kind(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  float mass = rb.mass;
  if (!(mass > 0) || !std::isfinite(mass)) {
    if (!b.mass_reported)
      log::error("Rigidbody on " + owner_name(rb) + ": field 'mass': must be above 0, not " + number(mass) +
                 "; the body uses 1");
    b.mass_reported = true;
    mass = 1;
  } else {
    b.mass_reported = false;
  }
  const bool kinematic = rb.isKinematic;
  if (kinematic == b.kinematic && (kinematic || mass == b.mass)) return;
  btRigidBody& body = *b.body;
  if (kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    body.setMassProps(mass, b.unit_inertia * mass);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
  }
  body.updateInertiaTensor();
  if (kinematic != b.kinematic) {
    // Either way the body comes to rest; a kinematic body starts with no sweep.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    b.kinematic = kinematic;
    if (b.in_world) {  // the pairs it may form have changed
      remove_body(b);
      add_body(b);
    }
  }
  b.mass = mass;
}

void Physics::Impl::add_body(BodyRecord& b) {
  b.layer = b.rb->game_object().layer();
  dynamics->addRigidBody(b.body.get(), group_of(b.layer), mask_of(b.layer));
  ray_targets_stale = true;
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  b.in_world = true;
}

void Physics::Impl::remove_body(BodyRecord& b) {
  dynamics->removeRigidBody(b.body.get());
  ray_targets_stale = true;
  b.in_world = false;
}

void Physics::Impl::place_body(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  Vector3 com = rb.centerOfMass;
  if (!finite(com)) {
    if (!b.com_reported)
      log::error("Rigidbody on " + owner_name(rb) +
                 ": field 'centerOfMass' is not a finite vector; the body uses (0, 0, 0)");
    b.com_reported = true;
    com = Vector3(0);
  }
  bool readd = readd_all || !b.in_world || rb.game_object().layer() != b.layer;
  if (b.dirty) {
    rebuild_compound(b, com);
    readd = true;
  } else {
    const bool com_moved = !(com == b.com);
    if (com_moved) {
      b.com = com;
      b.pose_known = false;
    }
    // Children that moved on their own (or the whole set after a centre-of-mass change).
    const btTransform shift(btQuaternion::getIdentity(), bt(-b.com));
    bool moved = false;
    const int n = static_cast<int>(b.solids.size());
    for (int i = 0; i < n; ++i) {
      ColliderRecord& c = *b.solids[i];
      const Pose p = child_pose_of(c, b);
      if (!com_moved && p == c.child_pose) continue;
      c.child_pose = p;
      b.compound->updateChildTransform(i, shift * to_bt(p), false);
      moved = true;
    }
    if (moved) b.compound->recalculateLocalAabb();
  }
  apply_mass_and_kind(b);
  // Transforms moved by game code.
  const Transform& t = rb.transform();
  const Pose pose{t.position(), t.rotation()};
  if (!b.pose_known || !(pose == b.pose)) {
    const btTransform wt = body_transform(pose, b.com);
    body.setWorldTransform(wt);
    // A kinematic body that was swept keeps its old interpolation pose, so Bullet gives it
    // the velocity of the move; everything else is placed.
    if (!(b.kinematic && rb.swept_move_ && b.pose_known)) body.setInterpolationWorldTransform(wt);
    body.updateInertiaTensor();
    if (b.in_world && !readd) dynamics->updateSingleAabb(&body);
    b.pose = pose;
    b.pose_known = true;
  }
  rb.swept_move_ = false;
  if (readd) {
    if (b.in_world) remove_body(b);
    add_body(b);
  }
}

// ================================================================ step

float Physics::Impl::checked_drag(BodyRecord& b, const char* field, float value) {
  if (value >= 0 && std::isfinite(value)) return value;
  if (!b.drag_reported)
    log::error("Rigidbody on " + owner_name(*b.rb) + ": field '" + field + "': must be 0 or more, not " +
               number(value) + "; the body uses 0");
  b.drag_reported = true;
  return 0;
}

void Physics::Impl::integrate(const Vector3& gravity, float dt) {
  for (BodyRecord* b : bodies) {
    Rigidbody& rb = *b->rb;
    if (b->in_world && !b->kinematic) {
      btRigidBody& body = *b->body;
      const float inv_mass = 1.0f / b->mass;
      Vector3 v = from_bt(body.getLinearVelocity());
      Vector3 w = from_bt(body.getAngularVelocity());
      v += rb.velocity_change_ + rb.impulse_ * inv_mass + (rb.force_ * inv_mass + rb.accel_) * dt;
      if (rb.useGravity) v += gravity * dt;
      const btMatrix3x3& inv_inertia = body.getInvInertiaTensorWorld();
      w += rb.angular_velocity_change_ + from_bt(inv_inertia * bt(rb.angular_impulse_ + rb.torque_ * dt)) +
           rb.angular_accel_ * dt;
      const float drag = checked_drag(*b, "drag", rb.drag);
      const float angular_drag = checked_drag(*b, "angularDrag", rb.angularDrag);
      v *= 1.0f / (1.0f + drag * dt);
      w *= 1.0f / (1.0f + angular_drag * dt);
      body.setLinearVelocity(bt(v));
      body.setAngularVelocity(bt(w));
      b->solver_velocity = v;
      if (rb.continuousCollision) b->step_start = body.getWorldTransform();
    }
    rb.force_ = rb.torque_ = rb.accel_ = rb.angular_accel_ = Vector3(0);
    rb.impulse_ = rb.angular_impulse_ = rb.velocity_change_ = rb.angular_velocity_change_ = Vector3(0);
  }
}

void Physics::Impl::sweep_fast_bodies() {
  for (BodyRecord* b : bodies) {
    if (!b->in_world || b->kinematic || !b->rb->continuousCollision) continue;
    btRigidBody& body = *b->body;
    const btVector3 from = b->step_start.getOrigin();
    btTransform end = body.getWorldTransform();
    const btVector3 to = end.getOrigin();
    if ((to - from).length2() <= b->min_half_extent * b->min_half_extent) continue;
    btSphereShape sphere(b->min_half_extent * 0.8f);
    SweepCallback cb(b->info, *body.getBroadphaseProxy(), from, to);
    dynamics->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb, kAllowedSweepPenetration);
    if (!cb.hasHit() || cb.m_closestHitFraction >= 1) continue;
    // Stopped where it would have crossed; the contact there takes its speed next step.
    end.setOrigin(from.lerp(to, cb.m_closestHitFraction));
    body.setWorldTransform(end);
    body.setInterpolationWorldTransform(end);
    dynamics->updateSingleAabb(&body);
  }
}

void Physics::Impl::after_step() {
  for (BodyRecord* b : bodies) {
    if (!b->in_world) continue;
    if (b->kinematic) {
      b->solver_velocity = from_bt(b->body->getLinearVelocity());
      continue;
    }
    const btTransform& wt = b->body->getWorldTransform();
    const Quaternion r = from_bt(wt.getRotation());
    const Vector3 position = from_bt(wt.getOrigin()) - r * b->com;
    Transform& t = b->rb->transform();
    t.set_position(position);
    t.set_rotation(r);
    b->pose = Pose{t.position(), t.rotation()};
  }
  follow_bodies();
}

void Physics::Impl::follow_bodies() {
  for (ColliderRecord* c : colliders) {
    if (!c->in_world || !c->info.body) continue;
    const Pose pose = world_pose_of(*c->collider);
    if (pose == c->world_pose) continue;
    c->object->setWorldTransform(to_bt(pose));
    c->object->setInterpolationWorldTransform(to_bt(pose));
    dynamics->updateSingleAabb(c->object.get());
    c->world_pose = pose;
  }
}

void Physics::Impl::refresh_triggers() {
  // The step found contacts at the poses it started from; triggers report what overlaps
  // where the bodies ended up, so their pairs are tested again at the new poses.
  btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
  const btNearCallback near = dispatcher->getNearCallback();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    const ObjectInfo* a = info_of(pair.m_pProxy0);
    const ObjectInfo* b = info_of(pair.m_pProxy1);
    if (a && b && (a->kind == Kind::Trigger || b->kind == Kind::Trigger))
      near(pair, *dispatcher, dynamics->getDispatchInfo());
  }
}

void Physics::Impl::gather() {
  refs.clear();
  contacts.clear();
  pairs.clear();
  triggers.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    ObjectInfo* i0 = info_of(m->getBody0());
    ObjectInfo* i1 = info_of(m->getBody1());
    if (!i0 || !i1) continue;
    if (i0->kind == Kind::Trigger || i1->kind == Kind::Trigger) {
      // A trigger is entered by overlapping it (points can also sit just outside).
      int k = 0;
      while (k < m->getNumContacts() && m->getContactPoint(k).getDistance() > 0) ++k;
      if (k == m->getNumContacts()) continue;
      const btManifoldPoint& p = m->getContactPoint(k);
      ColliderRecord* c0 = resolve(i0, p.m_index0);
      ColliderRecord* c1 = resolve(i1, p.m_index1);
      if (!c0 || !c1) continue;
      TriggerPair t;
      t.a = c0->serial < c1->serial ? c0 : c1;
      t.b = c0->serial < c1->serial ? c1 : c0;
      t.key = pair_key(c0->serial, c1->serial);
      triggers.push_back(t);
    } else {
      refs.push_back({pair_key(i0->serial, i1->serial), i, m});
    }
  }
  std::sort(triggers.begin(), triggers.end(), [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
  triggers.erase(std::unique(triggers.begin(), triggers.end(),
                             [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
                 triggers.end());
  std::sort(refs.begin(), refs.end(), [](const ManifoldRef& x, const ManifoldRef& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  for (size_t r = 0; r < refs.size();) {
    ContactPair p;
    p.key = refs[r].key;
    ObjectInfo* i0 = info_of(refs[r].manifold->getBody0());
    ObjectInfo* i1 = info_of(refs[r].manifold->getBody1());
    p.a = i0->serial < i1->serial ? i0 : i1;
    p.b = i0->serial < i1->serial ? i1 : i0;
    p.first = static_cast<uint32_t>(contacts.size());
    for (; r < refs.size() && refs[r].key == p.key; ++r) {
      const btPersistentManifold* m = refs[r].manifold;
      ObjectInfo* m0 = info_of(m->getBody0());
      ObjectInfo* m1 = info_of(m->getBody1());
      const bool a_first = m0 == p.a;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        ColliderRecord* c0 = resolve(m0, pt.m_index0);
        ColliderRecord* c1 = resolve(m1, pt.m_index1);
        RawContact rc;
        rc.point = from_bt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        const Vector3 n_on_b = from_bt(pt.m_normalWorldOnB);  // from body 1 towards body 0
        rc.normal_to_a = a_first ? n_on_b : -n_on_b;
        rc.separation = pt.getDistance();
        rc.ca = a_first ? c0 : c1;
        rc.cb = a_first ? c1 : c0;
        contacts.push_back(rc);
      }
    }
    p.count = static_cast<uint32_t>(contacts.size()) - p.first;
    if (p.count == 0) continue;
    p.ca = contacts[p.first].ca;
    p.cb = contacts[p.first].cb;
    p.rel = velocity_of(p.b) - velocity_of(p.a);
    pairs.push_back(p);
  }
}

// ================================================================ contact calls

template <class F>
bool Physics::Impl::send(GameObject& o, F&& call) {
  const uint32_t release_mark = releases;
  const auto& components = o.components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->is_active_and_enabled()) continue;
    call(*c);
    // The world was rebuilt, or something was deleted (possibly this object): stop here.
    if (resets != dispatch_reset_mark || releases != release_mark) return false;
  }
  return true;
}

void Physics::Impl::trigger_side(TriggerPair& p, bool side_a, bool enter) {
  auto receivers = [&](GameObject*& first, GameObject*& second) {
    ColliderRecord* self = side_a ? p.a : p.b;
    first = &self->collider->game_object();
    second = self->last_body ? &self->last_body->rb->game_object() : nullptr;
    if (second == first) second = nullptr;
  };
  auto call = [&](Component& c) {
    Collider& other = *(side_a ? p.b : p.a)->collider;
    if (enter)
      c.on_trigger_enter(other);
    else
      c.on_trigger_exit(other);
  };
  GameObject* first = nullptr;
  GameObject* second = nullptr;
  receivers(first, second);
  if (!send(*first, call) || !p.live()) return;
  receivers(first, second);
  if (second) send(*second, call);
}

void Physics::Impl::trigger_calls(TriggerPair& p, bool enter) {
  trigger_side(p, true, enter);
  if (p.live() && still_valid(dispatch_reset_mark)) trigger_side(p, false, enter);
}

void Physics::Impl::fill_collision(const ContactPair& p, bool side_a, Phase phase) {
  const ObjectInfo* self = side_a ? p.a : p.b;
  const ObjectInfo* other = side_a ? p.b : p.a;
  Collision& s = scratch;
  s.contacts.clear();
  if (phase != Phase::Exit) {
    for (uint32_t k = p.first; k < p.first + p.count; ++k) {
      const RawContact& rc = contacts[k];
      ColliderRecord* mine = side_a ? rc.ca : rc.cb;
      ColliderRecord* theirs = side_a ? rc.cb : rc.ca;
      ContactPoint cp;
      cp.point = rc.point;
      cp.normal = side_a ? rc.normal_to_a : -rc.normal_to_a;
      cp.thisCollider = mine ? mine->collider : nullptr;
      cp.otherCollider = theirs ? theirs->collider : nullptr;
      cp.separation = rc.separation;
      s.contacts.push_back(cp);
    }
    s.relativeVelocity = side_a ? p.rel : -p.rel;
  } else {
    s.relativeVelocity = current_velocity_of(other) - current_velocity_of(self);
  }
  ColliderRecord* theirs = side_a ? p.cb : p.ca;
  if (!theirs && other->kind != Kind::Body) theirs = other->collider;
  s.collider = theirs ? theirs->collider : nullptr;
  s.rigidbody = other->kind == Kind::Body ? other->body->rb : nullptr;
  s.gameObject = s.rigidbody ? &s.rigidbody->game_object() : s.collider ? &s.collider->game_object() : nullptr;
}

void Physics::Impl::collision_side(ContactPair& p, bool side_a, Phase phase) {
  auto receivers = [&](GameObject*& first, GameObject*& second) {
    const ObjectInfo* self = side_a ? p.a : p.b;
    ColliderRecord* mine = side_a ? p.ca : p.cb;
    if (!mine && self->kind != Kind::Body) mine = self->collider;
    GameObject* body_object = self->kind == Kind::Body ? &self->body->rb->game_object() : nullptr;
    first = mine ? &mine->collider->game_object() : body_object;
    second = body_object != first ? body_object : nullptr;
  };
  auto call = [&](Component& c) {
    switch (phase) {
      case Phase::Enter: c.on_collision_enter(scratch); break;
      case Phase::Stay: c.on_collision_stay(scratch); break;
      case Phase::Exit: c.on_collision_exit(scratch); break;
    }
  };
  GameObject* first = nullptr;
  GameObject* second = nullptr;
  receivers(first, second);
  fill_collision(p, side_a, phase);
  if (!send(*first, call) || !p.live()) return;
  receivers(first, second);
  if (!second) return;
  fill_collision(p, side_a, phase);
  send(*second, call);
}

void Physics::Impl::collision_calls(ContactPair& p, Phase phase) {
  collision_side(p, true, phase);
  if (p.live() && still_valid(dispatch_reset_mark)) collision_side(p, false, phase);
}

void Physics::Impl::dispatch() {
  dispatch_reset_mark = resets;
  const uint32_t mark = resets;

  // Triggers: both lists are sorted by key; dead entries (deleted records) are skipped.
  for (size_t i = 0, j = 0; still_valid(mark) && (i < prev_triggers.size() || j < triggers.size());) {
    TriggerPair* was = i < prev_triggers.size() ? &prev_triggers[i] : nullptr;
    TriggerPair* is = j < triggers.size() ? &triggers[j] : nullptr;
    if (was && !was->live()) { ++i; continue; }
    if (is && !is->live()) { ++j; continue; }
    if (!is || (was && was->key < is->key)) {
      trigger_calls(*was, false);
      ++i;
    } else if (!was || is->key < was->key) {
      trigger_calls(*is, true);
      ++j;
    } else {
      ++i;
      ++j;
    }
  }

  for (size_t i = 0, j = 0; still_valid(mark) && (i < prev_pairs.size() || j < pairs.size());) {
    ContactPair* was = i < prev_pairs.size() ? &prev_pairs[i] : nullptr;
    ContactPair* is = j < pairs.size() ? &pairs[j] : nullptr;
    if (was && !was->live()) { ++i; continue; }
    if (is && !is->live()) { ++j; continue; }
    if (!is || (was && was->key < is->key)) {
      collision_calls(*was, Phase::Exit);
      ++i;
    } else if (!was || is->key < was->key) {
      collision_calls(*is, Phase::Enter);
      ++j;
    } else {
      collision_calls(*is, Phase::Stay);
      ++i;
      ++j;
    }
  }

  // Colliders and bodies switched off or destroyed by the calls above leave now, so a
  // collider destroyed in a contact call still reports its exits.
  for (size_t k = 0; still_valid(mark) && k < triggers.size(); ++k) {
    TriggerPair& t = triggers[k];
    if (!t.live() || (t.a->collider->is_active_and_enabled() && t.b->collider->is_active_and_enabled())) continue;
    trigger_calls(t, false);
    t.a = t.b = nullptr;
  }
  auto side_on = [](const ObjectInfo* i) {
    return i->kind == Kind::Body ? i->body->rb->is_active_and_enabled()
                                 : i->collider->collider->is_active_and_enabled();
  };
  for (size_t k = 0; still_valid(mark) && k < pairs.size(); ++k) {
    ContactPair& p = pairs[k];
    if (!p.live() || (side_on(p.a) && side_on(p.b))) continue;
    collision_calls(p, Phase::Exit);
    p.a = p.b = nullptr;
  }
  if (!still_valid(mark)) return;  // the lists were emptied by the rebuild
  std::erase_if(triggers, [](const TriggerPair& t) { return !t.live(); });
  std::erase_if(pairs, [](const ContactPair& p) { return !p.live(); });
  std::swap(triggers, prev_triggers);
  std::swap(pairs, prev_pairs);
}

// ================================================================ rays

const physics_detail::TriangleRayTree* Physics::Impl::ray_tree_of(const btCollisionObject* o) {
  const ObjectInfo* info = info_of(o);
  const ColliderRecord* c = info && info->kind != Kind::Body ? info->collider : nullptr;
  const bool own_tree = c && !c->ray_tree.empty() && o->getCollisionShape() == c->shape.get() &&
                        c->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
  return own_tree ? &c->ray_tree : nullptr;
}

void Physics::Impl::collect_ray_targets() {
  ray_solids.clear();
  ray_triggers.clear();
  const btCollisionObjectArray& all = dynamics->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    btCollisionObject* o = all[i];
    const ObjectInfo* info = info_of(o);
    if (!info) continue;  // never cast against (see RayCallback::needsCollision)
    (info->kind == Kind::Trigger ? ray_triggers : ray_solids).push_back({o, ray_tree_of(o), info->kind == Kind::Static});
  }
  // Meshes first: they give the closest hit cheaply, and a static shape that starts beyond
  // it is then not cast against at all (see cast_ray).
  std::stable_partition(ray_solids.begin(), ray_solids.end(), [](const RayTarget& t) { return t.tree != nullptr; });
  ray_targets_stale = false;
}

// Bullet's world ray test without its broadphase walk: the objects are few, and each is
// tested against the same bounds (its broadphase leaf) with the same ray-box test Bullet uses,
// so exactly the objects Bullet would try are tried. Static meshes are cast against their own
// tree (same triangle test, same hits); everything else goes through Bullet's own single-object
// ray test. Only the order of the objects differs, which matters only for two hits at exactly
// the same distance.
template <class Callback>
void Physics::Impl::cast_ray(const btVector3& from, const btVector3& to, bool triggers, Callback& cb) {
  if (ray_targets_stale) collect_ray_targets();
  btVector3 dir = to - from;
  dir.normalize();
  btVector3 inverse;
  unsigned int signs[3];
  for (int a = 0; a < 3; ++a) {
    inverse[a] = dir[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[a];
    signs[a] = inverse[a] < btScalar(0.0);
  }
  const btScalar lambda_max = dir.dot(to - from);
  btTransform from_pose, to_pose;
  from_pose.setIdentity();
  from_pose.setOrigin(from);
  to_pose.setIdentity();
  to_pose.setOrigin(to);

  // One object whose bounds the ray enters (`entry` along it, or below 0 when not known).
  auto cast_at = [&](btCollisionObject* o, const physics_detail::TriangleRayTree* tree, bool fixed,
                     btScalar entry) {
    if (cb.m_closestHitFraction == btScalar(0.0)) return;
    if (!cb.needsCollision(o->getBroadphaseHandle())) return;
    const btTransform& pose = o->getWorldTransform();
    // A static shape lies inside its bounds, so it can give no hit before the ray enters them;
    // one entered well past the closest hit so far cannot win (Bullet's convex test stops at
    // most a small tolerance short of the surface, far less than the slack here).
    if (fixed && entry > cb.m_closestHitFraction * lambda_max + kConvexRaySlack) return;
    const physics_detail::TriangleRayTree* t = tree;
    if (!t) {
      btCollisionWorld::rayTestSingle(from_pose, to_pose, o, o->getCollisionShape(), pose, cb);
      return;
    }
    // As Bullet casts against a mesh: the ray in the shape's frame, normals turned back to the world's.
    const btTransform to_shape = pose.inverse();
    const btVector3 from_local = to_shape * from_pose.getOrigin();
    const btVector3 to_local = to_shape * to_pose.getOrigin();
    t->cast(from_local, to_local, cb.m_closestHitFraction,
                 [&](const btVector3& normal, btScalar fraction, int triangle) {
                   btCollisionWorld::LocalShapeInfo part;
                   part.m_shapePart = 0;
                   part.m_triangleIndex = triangle;
                   const btVector3 world_normal = pose.getBasis() * normal;
                   btCollisionWorld::LocalRayResult r(o, &part, world_normal, fraction);
                   return cb.addSingleResult(r, true);
                 });
  };
  auto visit = [&](const RayTarget& t) {
    const auto* proxy = static_cast<const btDbvtProxy*>(t.object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    btScalar entry = 1.0f;
    if (btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, lambda_max)) cast_at(t.object, t.tree, t.fixed, entry);
  };

  if (ray_solids.size() + (triggers ? ray_triggers.size() : 0) > kRayListLimit) {
    // Many objects (a big grid of cars): Bullet's own broadphase trees pick them, as its world
    // ray test does.
    struct Leaves : btDbvt::ICollide {
      explicit Leaves(decltype(cast_at)& c) : cast(c) {}
      decltype(cast_at)& cast;
      void Process(const btDbvtNode* leaf) override {
        auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
        cast(o, Physics::Impl::ray_tree_of(o), false, -1.0f);
      }
    } leaves(cast_at);
    const btVector3 none(0, 0, 0);
    for (btDbvt& set : broadphase->m_sets)
      set.rayTestInternal(set.m_root, from, to, inverse, signs, lambda_max, none, none, ray_stack, leaves);
    return;
  }
  for (const RayTarget& t : ray_solids) {
    if (cb.m_closestHitFraction == btScalar(0.0)) return;
    visit(t);
  }
  if (!triggers) return;
  for (const RayTarget& t : ray_triggers) {
    if (cb.m_closestHitFraction == btScalar(0.0)) return;
    visit(t);
  }
}

// ================================================================ Physics

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

Physics::~Physics() {
  impl_.reset();
  world_.remove_system(*this);
}

namespace {
int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void Physics::fixed_step(World&, float dt) {
  Impl& m = *impl_;
  const int64_t t0 = profiling_ ? now_ns() : 0;
  m.sync();
  m.integrate(gravity, dt);
  m.dynamics->stepSimulation(dt, 0, dt);
  m.sweep_fast_bodies();
  m.after_step();
  m.refresh_triggers();
  m.gather();
  if (profiling_) {
    ++profile_.steps;
    profile_.step_ns += now_ns() - t0;
  }
  m.dispatch();
}

void Physics::scene_unloading(World&) { impl_->reset_world(); }

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float max_distance,
                      LayerMask mask, bool hit_triggers) {
  assert(finite(origin) && finite(direction) && !std::isnan(max_distance) && "ray with a non-finite value");
  const float length = glm::length(direction);
  if (!(length > 0) || !(max_distance > 0) || !finite(origin) || !std::isfinite(length)) return false;
  impl_->sync_if_needed();
  const Vector3 dir = direction / length;
  const float reach = std::min(max_distance, kLongestRay);
  const btVector3 from = bt(origin);
  const btVector3 to = bt(origin + dir * reach);
  RayCallback cb;
  cb.mask = mask.value;
  cb.triggers = hit_triggers;
  if (profiling_) {
    const int64_t t0 = now_ns();
    impl_->cast_ray(from, to, hit_triggers, cb);
    ++profile_.rays;
    profile_.ray_ns += now_ns() - t0;
  } else {
    impl_->cast_ray(from, to, hit_triggers, cb);
  }
  if (!cb.best) return false;
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  const float nl = cb.normal.length();
  hit.normal = nl > 0 ? from_bt(cb.normal / nl) : -dir;
  hit.collider = cb.best->collider;
  return true;
}

int Physics::overlap_box(const Vector3& center, const Vector3& half_extents, const Quaternion& orientation,
                         std::vector<Collider*>& out) {
  out.clear();
  const Vector3 half = glm::abs(half_extents);
  assert(finite(center) && finite(half) && "overlap box with a non-finite value");
  if (!finite(center) || !finite(half)) return 0;
  impl_->sync_if_needed();
  btBoxShape box(bt(half));
  box.setMargin(std::min(kDefaultMargin, std::min({half.x, half.y, half.z})));
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(to_bt(Pose{center, glm::normalize(orientation)}));
  OverlapCallback cb;
  cb.probe = &probe;
  cb.out = &out;
  impl_->dynamics->contactTest(&probe, cb);
  return static_cast<int>(out.size());
}

void Physics::set_layers_collide(int a, int b, bool collide) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0…31");
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (layers_collide(a, b) == collide) return;
  uint32_t* rows = impl_->rows;
  if (collide) {
    rows[a] |= 1u << b;
    rows[b] |= 1u << a;
  } else {
    rows[a] &= ~(1u << b);
    rows[b] &= ~(1u << a);
  }
  // Pairs already found stay until their objects are added again.
  impl_->readd_all = true;
  impl_->registered_since_sync = true;
}

bool Physics::layers_collide(int a, int b) const {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0…31");
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (impl_->rows[a] >> b) & 1u;
}

// ================================================================ bridge

namespace physics_detail {

void Access::attach(Rigidbody& rb) {
  if (rb.record_.ptr) return;
  World* w = rb.game_object().world();
  if (!w) return;
  w->physics().impl_->add(rb);
}

void Access::attach(Collider& c) {
  if (c.record_.ptr) return;
  World* w = c.game_object().world();
  if (!w) return;
  w->physics().impl_->add(c);
}

void Access::release(BodyRecord* r) { r->impl->release(r); }
void Access::release(ColliderRecord* r) { r->impl->release(r); }

Vector3 Access::linear_velocity(const BodyRecord& r) { return from_bt(r.body->getLinearVelocity()); }
Vector3 Access::angular_velocity(const BodyRecord& r) { return from_bt(r.body->getAngularVelocity()); }
void Access::set_linear_velocity(BodyRecord& r, const Vector3& v) { r.body->setLinearVelocity(bt(v)); }
void Access::set_angular_velocity(BodyRecord& r, const Vector3& w) { r.body->setAngularVelocity(bt(w)); }
void Access::apply_kinematic(BodyRecord& r) { r.impl->apply_mass_and_kind(r); }

}  // namespace physics_detail
}  // namespace engine
