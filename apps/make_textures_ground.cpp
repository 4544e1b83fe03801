// Ground pictures: asphalt, grass, dirt, sand, gravel, rock, concrete.
#include <cmath>

#include "make_textures.h"

namespace make_textures {
namespace {

// Every texel takes its place between the two colours from fbm. As the noise spans `size` in a
// whole number of cells, its opposite edges meet and the result tiles.
Picture noise_field(int size, const Color& dark, const Color& light, int period, uint32_t seed, int octaves,
                    float contrast) {
  Picture p(size, size, dark);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = fbm(static_cast<float>(x), static_cast<float>(y), size, period, seed, octaves);
      // Contrast stretches the noise about its middle, then the clamp holds it between the two
      // colours: at 1.5, noise of 0.7 gives 0.8, while 0.9 gives 1.1 and is held at 1.
      p.at(x, y) = mix(dark, light, std::fmin(std::fmax(0.5f + (n - 0.5f) * contrast, 0.0f), 1.0f));
    }
  return p;
}

/// Small stones scattered over the picture, each a little lighter or darker than the ground.
void stones(Picture& p, int count, float r_lo, float r_hi, const Color& a, const Color& b, uint32_t seed, float alpha) {
  // Each stone draws x, y, radius and colour in that order; adding or reordering a draw changes
  // the stones after it, even with the same seed.
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    const float x = rnd.between(0, static_cast<float>(p.width)), y = rnd.between(0, static_cast<float>(p.height));
    const float r = rnd.between(r_lo, r_hi);
    p.disc(x, y, r, mix(a, b, rnd.uniform()), alpha);
  }
}

}  // namespace

Picture asphalt() {
  constexpr int n = 512;
  Picture p = noise_field(n, {0.33f, 0.33f, 0.35f}, {0.43f, 0.43f, 0.45f}, 4, 11, 6, 1.4f);
  // Aggregate: many tiny chips a little lighter or darker than the binder, a few paler ones.
  stones(p, 12000, 0.4f, 0.8f, {0.27f, 0.27f, 0.28f}, {0.48f, 0.48f, 0.49f}, 12, 0.35f);
  stones(p, 500, 0.5f, 0.9f, {0.52f, 0.52f, 0.52f}, {0.58f, 0.57f, 0.55f}, 13, 0.3f);
  p.grain(0.06f, 14, 256);
  return p;
}

Picture grass() {
  constexpr int n = 512;
  Picture p = noise_field(n, {0.20f, 0.38f, 0.12f}, {0.38f, 0.60f, 0.22f}, 4, 21, 5, 1.5f);
  // Blades: short strokes leaning a little, light and dark.
  Random rnd(22);
  for (int i = 0; i < 14000; ++i) {
    const float x = rnd.between(0, n), y = rnd.between(0, n);
    const float len = rnd.between(3, 8), lean = rnd.between(-0.5f, 0.5f);
    const Color c = rnd.uniform() < 0.5f ? Color{0.16f, 0.32f, 0.09f} : Color{0.45f, 0.68f, 0.26f};
    const float alpha = rnd.between(0.25f, 0.6f);
    // Cutting `len` to a whole number gives strokes of 3 to 7 texels. They may run past an edge,
    // even below 0, where at() wraps them.
    for (int k = 0; k < static_cast<int>(len); ++k)
      p.at(static_cast<int>(x + lean * k), static_cast<int>(y + k)) =
          mix(p.at(static_cast<int>(x + lean * k), static_cast<int>(y + k)), c, alpha);
  }
  p.grain(0.06f, 23, 256);
  return p;
}

Picture dirt() {
  constexpr int n = 512;
  Picture p = noise_field(n, {0.36f, 0.26f, 0.17f}, {0.58f, 0.45f, 0.31f}, 4, 31, 6, 1.5f);
  stones(p, 1800, 0.8f, 2.4f, {0.3f, 0.22f, 0.15f}, {0.62f, 0.55f, 0.45f}, 32, 0.6f);
  p.grain(0.1f, 33, 256);
  return p;
}

Picture sand() {
  constexpr int n = 512;
  Picture p = noise_field(n, {0.74f, 0.65f, 0.46f}, {0.90f, 0.82f, 0.62f}, 4, 41, 5, 1.2f);
  // Wind ripples: a gentle wave across v, bent by noise.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float bend = fbm(static_cast<float>(x), static_cast<float>(y), n, 2, 42, 2) * 6.0f;
      // The 24 waves must stay a whole number, so that row 512 would be in phase with row 0 and
      // the ripples join across the edge.
      const float wave = std::sin((static_cast<float>(y) / n * 24.0f + bend) * 2.0f * 3.14159265f);
      p.at(x, y) = shade(p.at(x, y), 1.0f + 0.05f * wave);
    }
  // With as many cells as texels, each texel lands on a lattice point and gets its own value,
  // unsmoothed.
  p.grain(0.06f, 43, 512);
  return p;
}

Picture gravel() {
  constexpr int n = 512;
  Picture p = noise_field(n, {0.38f, 0.36f, 0.33f}, {0.52f, 0.50f, 0.46f}, 8, 51, 4, 1.2f);
  stones(p, 7000, 1.5f, 3.8f, {0.3f, 0.29f, 0.27f}, {0.72f, 0.70f, 0.66f}, 52, 0.85f);
  stones(p, 3000, 0.8f, 1.6f, {0.22f, 0.21f, 0.2f}, {0.35f, 0.33f, 0.3f}, 53, 0.6f);
  return p;
}

Picture rock() {
  constexpr int n = 512;
  Picture p(n, n, {0.45f, 0.44f, 0.42f});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float base = fbm(fx, fy, n, 4, 61, 6);
      // Ridged noise: thin dark cracks where the noise crosses its middle.
      const float ridge = 1.0f - std::fabs(fbm(fx, fy, n, 8, 62, 3) - 0.5f) * 2.0f;
      // The power thins the ridge to a line: noise of 0.5 gives 1, 0.45 about 0.35 and 0.4 only
      // about 0.11.
      const float crack = std::pow(ridge, 10.0f);
      const float k = 0.65f + 0.6f * base - 0.35f * crack;
      p.at(x, y) = Color{0.48f * k, 0.46f * k, 0.43f * k};
    }
  p.grain(0.08f, 63, 256);
  return p;
}

Picture concrete() {
  constexpr int n = 256;
  Picture p = noise_field(n, {0.62f, 0.62f, 0.60f}, {0.76f, 0.76f, 0.74f}, 4, 71, 6, 1.1f);
  stones(p, 900, 0.4f, 0.9f, {0.5f, 0.5f, 0.5f}, {0.85f, 0.85f, 0.83f}, 72, 0.4f);
  // One panel joint per repeat each way.
  p.rect(0, 0, n, 2, {0.4f, 0.4f, 0.4f}, 0.6f);
  // Joints lie on the low edges only, since the next repeat's joint borders the high ones; drawing
  // both would double the width.
  p.rect(0, 0, 2, n, {0.4f, 0.4f, 0.4f}, 0.6f);
  return p;
}

}  // namespace make_textures
