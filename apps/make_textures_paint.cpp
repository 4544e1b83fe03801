/*
 * Paints into a grid of float colours and computes the repeating noise that the pictures are built
 * from. Drawing reaches the texels through at(), which wraps coordinates, while the noise wraps
 * its lattice cells, so both carry on across the edges. Each drawing call blends over or scales
 * what is already there, so the order of calls shows in the result. Colours may leave 0 … 1 on the
 * way; image() clamps them once, at the end.
 */
#include "make_textures_paint.h"

#include <algorithm>
#include <cmath>

namespace make_textures {

Picture::Picture(int w, int h, const Color& fill)
    : width(w), height(h), texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

Color& Picture::at(int x, int y) {
  // A plain % keeps the sign, so -1 in a width of 256 would stay -1; adding the width and taking %
  // again gives 255.
  x = ((x % width) + width) % width;
  y = ((y % height) + height) % height;
  return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void Picture::disc(float cx, float cy, float radius, const Color& c, float alpha) {
  const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
  const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      // Coverage falls from full to none across one texel: for radius 4, a distance of 3.5 gives
      // 1, 4 gives 0.5 and 4.5 gives 0.
      const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * alpha;
      if (cover > 0.0f) at(x, y) = mix(at(x, y), c, cover);
    }
}

void Picture::rect(int x0, int y0, int x1, int y1, const Color& c, float alpha) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) at(x, y) = mix(at(x, y), c, alpha);
}

void Picture::grain(float amount, uint32_t seed, int period) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // `period` cells span each axis whatever its length, so 64 cells on a 256 by 64 picture are
      // 4 texels wide and 1 tall.
      const float n = tiling_noise(static_cast<float>(x) * period / width, static_cast<float>(y) * period / width,
                                   period, seed);
      at(x, y) = shade(at(x, y), 1.0f + amount * (n - 0.5f) * 2.0f);
    }
}

engine::RgbaImage Picture::image() const {
  engine::RgbaImage im;
  im.width = width;
  im.height = height;
  im.pixels.resize(texels.size() * 4);
  const auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  for (std::size_t i = 0; i < texels.size(); ++i) {
    im.pixels[i * 4 + 0] = byte(texels[i].r);
    im.pixels[i * 4 + 1] = byte(texels[i].g);
    im.pixels[i * 4 + 2] = byte(texels[i].b);
    im.pixels[i * 4 + 3] = byte(texels[i].a);
  }
  return im;
}

uint32_t Random::next() {
  // A state of 0 would stay 0 for good; the constructor's + 1 keeps seed 0 clear of it.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// 24 bits fit a float exactly, so the result stays below 1.
float Random::uniform() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }

namespace {

float lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

}  // namespace

float tiling_noise(float x, float y, int period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Eases t so that its slope is 0 at the cell borders, which hides the lattice lines: 0.25
  // becomes about 0.16.
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, int size, int period, uint32_t seed, int octaves, float falloff) {
  float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
  // Doubling keeps the cell count whole, so each octave tiles; the loop stops before cells get
  // smaller than a texel.
  for (int o = 0; o < octaves && period <= size; ++o, period *= 2, amplitude *= falloff) {
    const float k = static_cast<float>(period) / static_cast<float>(size);
    sum += amplitude * tiling_noise(x * k, y * k, period, seed + 977u * static_cast<uint32_t>(o));
    weight += amplitude;
  }
  return weight > 0.0f ? sum / weight : 0.5f;
}

Color mix(const Color& a, const Color& b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace make_textures
