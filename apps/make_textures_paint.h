#pragma once
// The texture tool's drawing kit: a picture of float colours whose edges wrap
// (everything drawn past one edge comes in at the other, so every picture
// tiles), and tiling noise. Coordinates are texels, x along u, y along v;
// row y of the picture is v = y / size (GL's first row), so "up" on a wall
// picture is a growing y.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image_file.h"

namespace make_textures {

using engine::Color;

struct Picture {
  int width = 0, height = 0;
  std::vector<Color> texels;

  Picture(int w, int h, const Color& fill);
  Color& at(int x, int y);  ///< wraps
  /// A filled disc, its edge smoothed over one texel, blended with `alpha`.
  void disc(float cx, float cy, float radius, const Color& c, float alpha = 1.0f);
  /// A filled rectangle (wrapping), blended with `alpha`.
  void rect(int x0, int y0, int x1, int y1, const Color& c, float alpha = 1.0f);
  /// Multiplies every texel by 1 + amount · (noise − 0.5) · 2.
  void grain(float amount, uint32_t seed, int period);
  engine::RgbaImage image() const;
};

/// Small deterministic random numbers (the same picture every run).
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t next();
  float uniform();                        ///< 0 … 1
  float between(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint32_t state_;
};

/// Value noise, 0 … 1, repeating every `period` lattice cells (the picture's width in cells).
float tiling_noise(float x, float y, int period, uint32_t seed);
/// Octaves of tiling_noise from `period` cells up to the texel, 0 … 1.
float fbm(float x, float y, int size, int period, uint32_t seed, int octaves, float falloff = 0.5f);

Color mix(const Color& a, const Color& b, float t);
Color shade(const Color& c, float k);  ///< rgb × k, alpha kept

}  // namespace make_textures
