#pragma once
// The see-through effects as triangles in world space: the flat ribbons of
// trails and the puffs of particle systems. Rebuilt every frame from the
// components' state; nothing here touches the graphics library.
//
// Particles: the ParticleSystem component holds the play state and clock;
// the look is the renderer's. A puff is born every 1 / emissionRate seconds of
// a cycle, lives up to a second (never longer than the cycle), drifts outward
// and up from the object and grows while it fades. A one-shot effect stops
// emitting early enough for its last puffs to fade before it ends; a looping
// one carries the previous cycle's puffs over. Puffs are round, soft-edged
// and turned towards the camera. Sizes follow the object's scale.

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace engine {

class TrailRenderer;
class ParticleSystem;

/// Seconds a puff lives (shortened to the cycle's duration).
inline constexpr float kPuffLife = 1.0f;
/// Most puffs one system shows at once.
inline constexpr int kMaxPuffs = 256;

/// The trail's ribbon at time `now` (older points fade when the trail has a lifetime).
void add_trail(MeshData& out, const TrailRenderer& trail, float now);
/// The system's puffs facing a camera whose right and up directions are given. `density`
/// (0 … 1, the quality level's share) thins the emission: 0.5 keeps every second puff, 0 none.
void add_particles(MeshData& out, const ParticleSystem& system, const Vector3& camera_right,
                   const Vector3& camera_up, float density = 1.0f);

}  // namespace engine
