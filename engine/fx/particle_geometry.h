#pragma once
// The live particles of a simulated ParticleSystem as see-through triangles
// in world space, turned towards a camera: soft round puffs, or streaks along
// the particle's velocity when the effect's `stretch` is above 0 (sparks).
// The renderer adds them to its effect triangles every frame, per camera;
// nothing here touches the graphics library.

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace engine {

class ParticleSystem;

/// The system's live particles for a camera whose right and up directions are given. `density`
/// (0 … 1, the quality level's share) thins them: 0.5 keeps every second particle, 0 none.
/// Nothing for a clock-puff effect (`simulated` false) or a disabled one.
void add_simulated_particles(MeshData& out, const ParticleSystem& system, const Vector3& camera_right,
                             const Vector3& camera_up, float density = 1.0f);

}  // namespace engine
