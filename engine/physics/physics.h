#pragma once
#include <cstdint>
// The physics world of a World: rigid bodies, colliders, ray and overlap
// queries, and the contact calls to components. Reached as world.physics().
//
// Every 0.02 s physics step, after the components' on_fixed_update:
//   1. bodies and colliders that became active or enabled join the world, those
//      that became inactive, disabled or destroyed leave it; changed sizes,
//      scales, masses and transforms moved by game code are taken in;
//   2. the forces queued during the step act, gravity and drag apply;
//   3. the world advances one 0.02 s step;
//   4. dynamic bodies write their poses into their transforms;
//   5. contacts are reported to every active, enabled component of both sides
//      (the collider's object and, when different, its body's object):
//      trigger entries and exits first, then collision entries, stays and
//      exits, each list in a fixed order that does not change between runs.
// A trigger is entered in the step at whose end a collider overlaps it and left
// in the step at whose end it no longer does. Each entry and exit is reported
// exactly once, also when a collider leaves the world; a collider destroyed
// during the step (in a step or contact call) reports its exits in that step,
// one destroyed from the frame loop is deleted before the next step and reports
// none. A collision begins when the shapes touch or come within a small contact
// margin (about 0.02) of touching.
// Queries see the world as the last step left it (plus objects added since).
// When the scene is replaced the whole physics world is rebuilt, so a scene
// plays the same way every time it is loaded with the same inputs.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/data/fields.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class World;

class Physics : public System {
 public:
  /// The layer that ray casts with the default layers skip.
  static constexpr int kIgnoreRaycastLayer = 2;
  /// Every layer but kIgnoreRaycastLayer.
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};
  static constexpr LayerMask kAllLayers{0xffffffffu};

  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// Acceleration of every body with useGravity, read at every step.
  Vector3 gravity{0, -9.81f, 0};

  /// The closest collider hit by the ray from `origin` along `direction` (any length) within
  /// `max_distance`, on a layer in `mask`. Triggers are skipped unless `hit_triggers`.
  /// False (and `hit` untouched) when nothing is hit or the direction is zero.
  bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float max_distance,
               LayerMask mask = kAllLayers, bool hit_triggers = false);
  /// Replaces `out` with every collider (triggers included, all layers) that overlaps the box
  /// of `half_extents` centred at `center` and turned by `orientation`; returns their number.
  int overlap_box(const Vector3& center, const Vector3& half_extents, const Quaternion& orientation,
                  std::vector<Collider*>& out);

  /// Whether objects on layers `a` and `b` (0…31) collide and report contacts; all pairs do
  /// unless switched off. Kept across scene changes.
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  /// Where the physics time goes, counted only while profiling is on (benchmarks).
  struct Profile {
    int64_t rays = 0;     ///< ray casts
    int64_t ray_ns = 0;   ///< time inside them
    int64_t steps = 0;    ///< world steps
    int64_t step_ns = 0;  ///< time simulating them, contact calls to the game excluded
  };
  void set_profiling(bool on) { profiling_ = on; }
  const Profile& profile() const { return profile_; }
  void reset_profile() { profile_ = {}; }

  /// Rebuilds the physics world from the bodies and colliders there now, as a scene change
  /// does, so that what the steps so far left behind (the broad phase's layout) is gone: two
  /// Worlds that ran different numbers of steps over the same scene simulate alike from here
  /// on (an online race's first frame). Contacts and trigger overlaps start afresh.
  /// (physics_restart.cpp)
  void restart_world();

  // --- System
  void fixed_step(World& world, float dt) override;
  void scene_unloading(World& world) override;

  struct Impl;

 private:
  friend struct physics_detail::Access;
  World& world_;
  std::unique_ptr<Impl> impl_;
  bool profiling_ = false;
  Profile profile_;
};

}  // namespace engine
