#pragma once
// Drawing helpers shared by vexo_make_pictures' picture files (menu art, awards).

#include <algorithm>
#include <cstdint>

#include "engine/render/raster.h"

namespace menu_art::draw {

using engine::Color;
using engine::Vector2;
namespace raster = engine::raster;

/// A small fixed-seed generator (splitmix64), so the art never depends on a library's sequence.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  /// Uniform in [lo, hi).
  float range(float lo, float hi) {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }

 private:
  uint64_t state_;
};

/// A needle: widest in the middle, tapering to a point at both ends.
inline void AddNeedle(raster::Shape& shape, const Vector2& a, const Vector2& b, float width) {
  const Vector2 d = b - a;
  const float length = glm::length(d);
  if (!(length > 0.0f)) return;
  const Vector2 n = Vector2(-d.y, d.x) / length;
  const Vector2 mid = a + d * 0.62f;  // the head of a streak sits ahead of its middle
  const Vector2 p[4] = {a, mid + n * (0.5f * width), b, mid - n * (0.5f * width)};
  shape.add_convex(p);
}

/// A rectangle with round corners of radius `r`, as a union of pieces.
inline void AddRoundRect(raster::Shape& shape, const Vector2& lo, const Vector2& hi, float r) {
  shape.add_rect({lo.x + r, lo.y}, {hi.x - lo.x - 2.0f * r, hi.y - lo.y});
  shape.add_rect({lo.x, lo.y + r}, {hi.x - lo.x, hi.y - lo.y - 2.0f * r});
  for (const Vector2& c : {Vector2(lo.x + r, lo.y + r), Vector2(hi.x - r, lo.y + r), Vector2(lo.x + r, hi.y - r),
                           Vector2(hi.x - r, hi.y - r)})
    shape.add_disc(c, r);
}

/// A vertical gradient paint from `top` at y0 to `bottom` at y1.
inline raster::Paint Vertical(const Color& top, const Color& bottom, float y0, float y1) {
  return [=](const Vector2& p) { return raster::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}


}  // namespace menu_art::draw
