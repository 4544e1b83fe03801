/*
 * Turns the live particles of a simulated effect into camera-facing triangles appended to a mesh.
 * Each particle passes the density and alpha tests, gets its colour and size from the system, and
 * then becomes either a streak or a round puff. Nothing is cleared first, so several systems can
 * add to the same mesh.
 */
#include "engine/fx/particle_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/particle_system.h"

namespace engine {
namespace {

constexpr int kPuffSides = 8;

// Builds a fan of eight triangles (24 vertices, none shared) around the centre. The rim has the
// same colour with alpha 0, so interpolation across each triangle gives the soft edge without a
// texture.
void add_puff(MeshData& out, const Vector3& centre, float diameter, const Color& color, const Vector3& right,
              const Vector3& up, const Vector3& normal) {
  Color rim = color;
  rim.a = 0.0f;
  const uint32_t inner = pack_color(color), outer = pack_color(rim);
  const float r = diameter * 0.5f;
  for (int s = 0; s < kPuffSides; ++s) {
    const float a0 = 2.0f * kPi * static_cast<float>(s) / kPuffSides;
    const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kPuffSides;
    out.vertices.push_back({centre, normal, inner});
    out.vertices.push_back({centre + (right * std::cos(a0) + up * std::sin(a0)) * r, normal, outer});
    out.vertices.push_back({centre + (right * std::cos(a1) + up * std::sin(a1)) * r, normal, outer});
  }
}

/// A thin diamond from `tail` to `head`, solid along its middle and fading to its tips and sides.
void add_streak(MeshData& out, const Vector3& centre, const Vector3& axis, float length, float width,
                const Color& color, const Vector3& normal) {
  // The axis must not be parallel to the normal, or the cross product has no length to normalize;
  // the caller passes an axis lying in the camera plane.
  const Vector3 side = glm::normalize(glm::cross(normal, axis)) * (width * 0.5f);
  const Vector3 head = centre + axis * (length * 0.6f), tail = centre - axis * (length * 0.4f);
  Color edge = color, tip = color;
  edge.a *= 0.35f;
  tip.a = 0.0f;
  const uint32_t c = pack_color(color), e = pack_color(edge), t = pack_color(tip);
  const Vector3 left = centre + side, right = centre - side;
  const Vector3 corners[4] = {head, left, tail, right};
  const uint32_t shades[4] = {t, e, t, e};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    out.vertices.push_back({centre, normal, c});
    out.vertices.push_back({corners[i], normal, shades[i]});
    out.vertices.push_back({corners[j], normal, shades[j]});
  }
}

}  // namespace

void add_simulated_particles(MeshData& out, const ParticleSystem& system, const Vector3& camera_right,
                             const Vector3& camera_up, float density) {
  // Written as a negated comparison so that a NaN density is refused too, and the division below
  // never sees zero.
  if (!system.simulated || !system.enabled() || !(density > 0.0f)) return;
  // Density becomes a whole step: 0.5 gives 2, 0.3 gives 3.33 and so 3, while 0.7 gives 1.43 and
  // so 1, which keeps all particles.
  const auto keep_every = static_cast<uint32_t>(std::max(1L, std::lround(1.0f / std::min(density, 1.0f))));
  const Vector3 normal = glm::cross(camera_right, camera_up);
  for (const Particle& p : system.particles()) {
    // The serial is fixed at birth, so a particle is kept or skipped for its whole life and does
    // not flicker as others die.
    if (p.serial % keep_every != 0) continue;
    const Color color = system.color_of(p);
    if (!(color.a > 0.003f)) continue;
    const float size = system.size_of(p);
    if (system.stretch > 0.0f) {
      // The velocity as the camera sees it: a spark flying at the camera shows as a short dot.
      const Vector3 seen = camera_right * glm::dot(p.velocity, camera_right) + camera_up * glm::dot(p.velocity, camera_up);
      const float speed = glm::length(seen);
      // Too slow on screen to have a direction: dividing by the speed would be unstable, so the
      // particle falls through to a puff.
      if (speed > 1e-4f) {
        add_streak(out, p.position, seen / speed, size + speed * system.stretch, size, color, normal);
        continue;
      }
    }
    add_puff(out, p.position, size, color, camera_right, camera_up, normal);
  }
}

}  // namespace engine
