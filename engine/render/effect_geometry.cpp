/*
 * Builds trails and particle puffs as plain triangle lists, appended to the caller's mesh. A trail
 * becomes a flat ribbon through its recorded points. Puffs that are not simulated are stored
 * nowhere: each call works out from the system's clock which are alive, and a hash of the puff's
 * index gives its path. The same clock and pose therefore give the same picture.
 */
#include "engine/render/effect_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/fx/particle_geometry.h"
#include "engine/fx/particle_system.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

constexpr int kPuffSides = 8;
constexpr float kPuffSize = 0.3f;    // diameter at birth, object units
constexpr float kPuffGrowth = 1.5f;  // extra diameter at the end of its life, in birth sizes
constexpr float kPuffSpread = 0.25f; // outward speed, units per second
constexpr float kPuffRise = 0.3f;    // upward speed, units per second

/// A repeatable number in 0…1 for puff `i` and channel `k`.
float puff_random(uint32_t i, uint32_t k) {
  // Without the + 1, puff 0 on channel 0 would start from 0, and the steps below would leave it at
  // 0.
  uint32_t h = i * 0x9E3779B1u ^ (k + 1u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // 24 bits are what a float holds exactly, so the result covers 0 to 1 with both ends possible.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

void add_puff(MeshData& out, const Vector3& centre, float diameter, const Color& color, const Vector3& right,
              const Vector3& up) {
  Color rim = color;
  rim.a = 0.0f;
  const uint32_t inner = pack_color(color), outer = pack_color(rim);
  const Vector3 n = glm::cross(right, up);
  const float r = diameter * 0.5f;
  // Eight separate triangles around the centre, 24 vertices in all. The rim's alpha is 0, so
  // blending between the vertices gives the soft edge.
  for (int s = 0; s < kPuffSides; ++s) {
    const float a0 = 2.0f * kPi * static_cast<float>(s) / kPuffSides;
    const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kPuffSides;
    const Vector3 p0 = centre + (right * std::cos(a0) + up * std::sin(a0)) * r;
    const Vector3 p1 = centre + (right * std::cos(a1) + up * std::sin(a1)) * r;
    out.vertices.push_back({centre, n, inner});
    out.vertices.push_back({p0, n, outer});
    out.vertices.push_back({p1, n, outer});
  }
}

}  // namespace

void add_trail(MeshData& out, const TrailRenderer& trail, float now) {
  const auto& points = trail.points();
  if (points.size() < 2) return;
  const float half = trail.width * 0.5f;
  Vector3 side(1.0f, 0.0f, 0.0f);
  std::vector<Vector3> left(points.size()), right(points.size());
  std::vector<uint32_t> colors(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The direction runs from the previous point to the next, which smooths the corners; the two
    // ends use their single neighbour. Height is dropped so the ribbon lies flat across. Moving
    // along +z, d = (0, 0, 2) gives side = (−1, 0, 0).
    const Vector3 ahead = points[std::min(i + 1, points.size() - 1)].position;
    const Vector3 behind = points[i == 0 ? 0 : i - 1].position;
    const Vector3 d(ahead.x - behind.x, 0.0f, ahead.z - behind.z);
    const float len = glm::length(d);
    if (len > 1e-6f) side = Vector3(-d.z, 0.0f, d.x) / len;  // keeps the last side through a stop
    left[i] = points[i].position + side * half;
    right[i] = points[i].position - side * half;
    Color c = trail.color;
    // With a lifetime of 2 s, a point 0.5 s old keeps 0.75 of its alpha. A lifetime of 0 means no
    // fading, and avoids the division.
    if (trail.time > 0.0f) c.a *= std::clamp(1.0f - (now - points[i].time) / trail.time, 0.0f, 1.0f);
    colors[i] = pack_color(c);
  }
  const Vector3 up(0.0f, 1.0f, 0.0f);
  // Two triangles for each gap between points, so n points give 6(n − 1) vertices. Neighbouring
  // pieces share an edge and leave no crack.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    out.vertices.push_back({left[i], up, colors[i]});
    out.vertices.push_back({right[i], up, colors[i]});
    out.vertices.push_back({right[i + 1], up, colors[i + 1]});
    out.vertices.push_back({left[i], up, colors[i]});
    out.vertices.push_back({right[i + 1], up, colors[i + 1]});
    out.vertices.push_back({left[i + 1], up, colors[i + 1]});
  }
}

void add_particles(MeshData& out, const ParticleSystem& system, const Vector3& camera_right,
                   const Vector3& camera_up, float density) {
  if (!system.is_playing() && !system.is_paused()) return;
  if (system.simulated) {
    // Sparks, dust and smoke keep their own particles in the world.
    add_simulated_particles(out, system, camera_right, camera_up, density);
    return;
  }
  // Also guards the division below. There 0.5 gives every 2nd puff and 0.3 every 3rd, while 0.7
  // rounds to 1 and keeps them all.
  if (!(density > 0.0f)) return;
  // Thinned emission keeps puffs of the full one (every k-th), so the look does not jump.
  const int keep_every = std::max(1, static_cast<int>(std::lround(1.0f / std::min(density, 1.0f))));
  if (!(system.emissionRate > 0.0f) || !(system.duration > 0.0f)) return;
  // A one-shot of 3 s emits until 2 s; one of 0.5 s has life 0.5 and emits only puff 0, at its
  // start.
  const float life = std::min(kPuffLife, system.duration);
  const float interval = 1.0f / system.emissionRate;
  // A one-shot effect emits until its last puff can still fade out in time.
  const float emit_until = system.loop ? system.duration : std::max(system.duration - life, 0.0f);
  const Transform& t = system.transform();
  // Drift is added to the object's present position, so puffs already born move along with it.
  const Vector3 origin = t.position();
  // The largest axis is used for all directions, which keeps puffs round under uneven scale.
  const Vector3 s = glm::abs(t.lossy_scale());
  const float scale = std::max({s.x, s.y, s.z});
  const float now = system.time();

  // Shared by both calls of emit_cycle, so kMaxPuffs limits the two cycles together.
  int shown = 0;
  const auto emit_cycle = [&](float cycle_start) {
    const float cycle_now = now - cycle_start;  // seconds into that cycle
    const float newest = std::min(cycle_now, emit_until);
    // Skips straight to the first puff still alive. At 10 puffs a second, life 1 and 2.55 s into
    // the cycle, this is ceil(15.5) = 16, and the loop ends after puff 25.
    const int oldest = std::max(0, static_cast<int>(std::ceil((cycle_now - life) / interval)));
    for (int i = oldest; shown < kMaxPuffs; ++i) {
      const float born = static_cast<float>(i) * interval;
      // A puff due exactly at the end of a looping cycle is left to the next one, whose puff 0 is
      // born at that moment.
      if (born > newest || (system.loop && born >= system.duration)) break;
      const float age = cycle_now - born;
      // Thinning goes by index, so a puff is kept or dropped for its whole life and does not
      // flicker.
      if (age < 0.0f || age > life || i % keep_every != 0) continue;
      const auto n = static_cast<uint32_t>(i);
      const float heading = 2.0f * kPi * puff_random(n, 0);
      const float speed = kPuffSpread * (0.4f + 0.6f * puff_random(n, 1));
      const Vector3 drift(std::cos(heading) * speed, kPuffRise * (0.6f + 0.8f * puff_random(n, 2)),
                          std::sin(heading) * speed);
      // Halfway through its life a puff is 0.3 × 1.75 = 0.525 wide at scale 1, with 0.425 of the
      // start colour's alpha.
      const float k = age / life;
      Color c = system.startColor;
      c.a *= 0.85f * (1.0f - k);
      add_puff(out, origin + drift * age * scale, kPuffSize * scale * (1.0f + kPuffGrowth * k), c, camera_right,
               camera_up);
      ++shown;
    }
  };
  // With a duration of 5 s and now = 0.3, the earlier cycle stands at 5.3 s, so its puff born at
  // 4.8 is 0.5 s old and still drawn. Once now reaches `life`, none of them is left.
  if (system.loop && now < life) emit_cycle(-system.duration);  // the previous cycle's tail
  emit_cycle(0.0f);
}

}  // namespace engine
