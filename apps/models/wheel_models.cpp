// The wheels: a tyre with tread blocks, rounded shoulders and sidewalls, and a rim whose face
// sits in a dish with spokes round a hub. Modelled at diameter 1 and width 1 so one model
// serves wheels of every size (the car templates scale it).

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "apps/models/model_builder.h"

namespace vexo_models {
namespace {

constexpr int kSegments = 20;
constexpr float kOuter = 0.5f;     // tread block
constexpr float kShoulder = 0.43f; // where the sidewall meets the tread
constexpr float kTread = 0.40f;    // half the tread's width
constexpr float kRim = 0.30f;      // the rim's edge

Vector3 at(float x, float r, float t) { return Vector3(x, r * std::cos(t), r * std::sin(t)); }

}  // namespace

std::vector<WheelStyle> wheel_styles() {
  const Color tyre{0.09f, 0.09f, 0.1f, 1.0f};
  return {
      // rally: deep gravel tread; kart: near slicks; sport and muscle: road tread
      {"rally", tyre, {0.93f, 0.93f, 0.93f, 1.0f}, {0.25f, 0.25f, 0.27f, 1.0f}, 6, 0.1f, false, 0.465f},
      {"kart", tyre, {0.78f, 0.8f, 0.84f, 1.0f}, {0.2f, 0.35f, 0.85f, 1.0f}, 4, 0.06f, true, 0.49f},
      {"sport", tyre, {0.22f, 0.22f, 0.24f, 1.0f}, {0.85f, 0.7f, 0.1f, 1.0f}, 10, 0.14f, false, 0.484f},
      {"muscle", tyre, {0.82f, 0.84f, 0.88f, 1.0f}, {0.15f, 0.15f, 0.16f, 1.0f}, 5, 0.2f, true, 0.478f},
  };
}

void build_wheel(ModelBuilder& b, const WheelStyle& s) {
  const int tyre = b.material("tyre", s.tyre);
  const int wall = b.material("sidewall", Color{s.tyre.r * 1.6f, s.tyre.g * 1.6f, s.tyre.b * 1.6f, 1.0f});
  const int rim = b.material("rim", s.rim);
  const int hub = b.material("hub", s.hub);
  const int shade = b.material("rim_shadow", Color{0.05f, 0.05f, 0.06f, 1.0f});
  const Vector3 axle(0.0f);

  // Tread: blocks and grooves in turn round the tyre, with the steps between them.
  for (int i = 0; i < kSegments; ++i) {
    const float t0 = 2.0f * engine::kPi * static_cast<float>(i) / kSegments;
    const float t1 = 2.0f * engine::kPi * static_cast<float>(i + 1) / kSegments;
    const float r = i % 2 == 0 ? kOuter : s.groove;
    const float r_next = (i + 1) % 2 == 0 ? kOuter : s.groove;
    b.quad(tyre, at(-kTread, r, t0), at(kTread, r, t0), at(kTread, r, t1), at(-kTread, r, t1), axle);
    for (float sx : {-1.0f, 1.0f}) {
      b.quad(tyre, at(sx * kTread, r, t0), at(sx * kTread, r, t1), at(sx * 0.5f, kShoulder, t1),
             at(sx * 0.5f, kShoulder, t0), axle);
      // sidewall, from the shoulder down to the rim's edge
      b.quad(wall, at(sx * 0.5f, kShoulder, t0), at(sx * 0.5f, kShoulder, t1), at(sx * 0.5f, kRim, t1),
             at(sx * 0.5f, kRim, t0), axle);
    }
    // the step up to the next block, seen from the groove's side
    const float lo = std::min(r, r_next), hi = std::max(r, r_next);
    const float t_high = r > r_next ? (t0 + t1) * 0.5f : t1 + (t1 - t0) * 0.5f;
    const Vector3 inside = at(0.0f, (lo + hi) * 0.5f, t_high);
    b.quad(tyre, at(-kTread, lo, t1), at(kTread, lo, t1), at(kTread, hi, t1), at(-kTread, hi, t1), inside);
    for (float sx : {-1.0f, 1.0f})
      b.triangle(tyre, at(sx * kTread, lo, t1), at(sx * kTread, hi, t1), at(sx * 0.5f, kShoulder, t1), inside);
  }

  // Rim: a bright lip at the tyre's edge, the barrel down to the face, the dark face behind the
  // spokes, the spokes and the hub. The inner side (+x) is closed by a plain disc.
  const float face_x = -0.5f + s.dish;
  const int sides = 16;
  for (int i = 0; i < sides; ++i) {
    const float t0 = 2.0f * engine::kPi * static_cast<float>(i) / sides;
    const float t1 = 2.0f * engine::kPi * static_cast<float>(i + 1) / sides;
    b.quad(rim, at(-0.5f, kRim, t0), at(-0.5f, kRim, t1), at(-0.5f, kRim - 0.04f, t1), at(-0.5f, kRim - 0.04f, t0),
           axle);
    // the barrel faces the axle: seen from inside the dish
    const Vector3 out = at(-0.5f + s.dish * 0.5f, 1.0f, (t0 + t1) * 0.5f);
    b.quad(rim, at(-0.5f, kRim - 0.04f, t0), at(-0.5f, kRim - 0.04f, t1), at(face_x, kRim - 0.04f, t1),
           at(face_x, kRim - 0.04f, t0), out);
    b.triangle(shade, Vector3(face_x, 0.0f, 0.0f), at(face_x, kRim - 0.04f, t0), at(face_x, kRim - 0.04f, t1),
               Vector3(0.0f));
    b.triangle(wall, Vector3(0.5f, 0.0f, 0.0f), at(0.5f, kRim, t0), at(0.5f, kRim, t1), Vector3(0.0f));
  }
  const float spoke_w = s.wide_spokes ? 0.11f : 0.05f;
  for (int k = 0; k < s.spokes; ++k) {
    const float angle = 360.0f * static_cast<float>(k) / static_cast<float>(s.spokes);
    b.frame = glm::rotate(Matrix4(1.0f), glm::radians(angle), Vector3(1.0f, 0.0f, 0.0f));
    b.box(rim, Vector3(face_x - 0.025f, 0.17f, 0.0f), Vector3(0.05f, 0.2f, spoke_w));
  }
  b.frame = Matrix4(1.0f);
  // the hub stands out of the dish but never past the tyre's face
  const float hub_x = std::max(face_x - 0.085f, -0.5f);
  b.cylinder_x(rim, hub_x + 0.015f, face_x, 0.0f, 0.0f, 0.09f, 10);
  b.cylinder_x(hub, hub_x, hub_x + 0.015f, 0.0f, 0.0f, 0.05f, 8);
}

}  // namespace vexo_models
