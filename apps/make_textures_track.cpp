// Track furniture and scenery pictures: kerbs, the start/finish checker,
// barriers, corner chevrons, tyre walls, the grandstand crowd, leaves, wood.
#include <algorithm>
#include <cmath>

#include "make_textures.h"

namespace make_textures {
namespace {

constexpr Color kRed{0.78f, 0.1f, 0.08f};
constexpr Color kWhite{0.93f, 0.93f, 0.9f};
constexpr Color kBlack{0.06f, 0.06f, 0.07f};

float clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }

}  // namespace

Picture kerb() {
  constexpr int w = 256, h = 64;
  Picture p(w, h, kWhite);
  p.rect(0, 0, w / 2, h, kRed);
  // Darker rims where the kerb meets the road and the verge.
  p.rect(0, 0, w, 3, {0.2f, 0.2f, 0.2f}, 0.35f);
  p.rect(0, h - 3, w, h, {0.2f, 0.2f, 0.2f}, 0.35f);
  p.grain(0.07f, 81, 64);
  return p;
}

Picture checker() {
  constexpr int w = 512, h = 128, square = 64;
  Picture p(w, h, kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (((x / square) + (y / square)) % 2 == 0) p.at(x, y) = kBlack;
  p.grain(0.05f, 82, 64);
  return p;
}

Picture barrier() {
  constexpr int n = 256;
  Picture p(n, n, {0.72f, 0.72f, 0.7f});
  const int concrete_top = 140, rail_low = 150, rail_high = 236;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if (y < concrete_top) {
        const float k = 0.85f + 0.25f * fbm(fx, fy, n, 4, 91, 5);
        p.at(x, y) = Color{0.7f * k, 0.7f * k, 0.68f * k};
      } else if (y < rail_low || y >= rail_high) {
        p.at(x, y) = Color{0.25f, 0.25f, 0.27f};  // the posts' shadowed gap above the block
      } else {
        // The steel rail: three rounded corrugations lit from above.
        const float t = (fy - rail_low) / (rail_high - rail_low);
        const float wave = std::sin(t * 3.0f * 2.0f * 3.14159265f);
        const float k = 0.72f + 0.22f * wave + 0.06f * fbm(fx, fy, n, 16, 92, 2);
        p.at(x, y) = Color{0.78f * k, 0.8f * k, 0.84f * k};
      }
    }
  // Bolts on the rail, two per repeat; a joint line down the concrete.
  for (int i = 0; i < 2; ++i) {
    const float bx = 64.0f + 128.0f * i;
    p.disc(bx, 0.5f * (rail_low + rail_high), 4.0f, {0.35f, 0.36f, 0.38f});
    p.disc(bx - 1, 0.5f * (rail_low + rail_high) + 1, 2.0f, {0.9f, 0.9f, 0.92f}, 0.7f);
  }
  p.rect(0, 0, 2, concrete_top, {0.35f, 0.35f, 0.35f}, 0.7f);
  p.rect(0, 0, n, 6, {0.25f, 0.25f, 0.27f});  // the foot, as dark as the gap at the top: the picture stacks
  p.rect(0, concrete_top - 4, n, concrete_top, {0.45f, 0.45f, 0.45f}, 0.5f);
  return p;
}

Picture chevron() {
  constexpr int n = 256;
  Picture p(n, n, kRed);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float v = (static_cast<float>(y) + 0.5f) / n, u = (static_cast<float>(x) + 0.5f) / n;
      if (v < 0.1f || v > 0.9f) {
        p.at(x, y) = kBlack;
        continue;
      }
      // Two arrow heads per repeat, tips at u = 0.4 and 0.9, pointing towards +u.
      const float dv = std::fabs(v - 0.5f);
      float cover = 0.0f;
      for (float tip : {0.4f, 0.9f}) {
        const float edge = tip - dv * 0.9f;  // the arrow's front edge at this height
        float d = edge - u;                  // behind the front edge, wrapping round the picture
        d -= std::floor(d + 0.5f);
        cover = std::max(cover, clamp01(d * n + 0.5f) * clamp01((0.16f - d) * n + 0.5f) * clamp01((0.36f - dv) * n));
      }
      p.at(x, y) = mix(p.at(x, y), kWhite, cover);
    }
  return p;
}

Picture tyres() {
  constexpr int n = 256, rows = 4, stacks = 2;
  Picture p(n, n, kBlack);
  const int band = n / rows, width = n / stacks;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int row = y / band, stack = x / width;
      const float t = (static_cast<float>(y % band) + 0.5f) / band;    // 0 … 1 up one tyre
      const float s = (static_cast<float>(x % width) + 0.5f) / width;  // 0 … 1 across one stack
      // Rounded tread: lit in the middle, dark where tyres touch and at the stacks' sides.
      const float round = std::sin(t * 3.14159265f);
      const float side = std::pow(std::sin(s * 3.14159265f), 0.25f);
      float k = 0.25f + 0.75f * round * side;
      const bool painted = (row + stack) % 2 == 0;
      Color c = painted ? Color{0.85f, 0.85f, 0.82f} : Color{0.16f, 0.16f, 0.17f};
      if (painted && row % 2 == 0 && stack % 2 == 0) c = kRed;
      // Tread grooves across u.
      if ((x / 6) % 2 == 0 && t > 0.3f && t < 0.7f) k *= 0.85f;
      p.at(x, y) = shade(c, k);
    }
  p.grain(0.05f, 101, 64);
  return p;
}

Picture crowd() {
  constexpr int n = 512, rows = 16;
  Picture p(n, n, {0.12f, 0.13f, 0.16f});
  const int step = n / rows;
  // Seat rows: a lighter step edge at the front of each.
  for (int r = 0; r < rows; ++r) p.rect(0, r * step, n, r * step + 3, {0.3f, 0.32f, 0.36f});
  Random rnd(111);
  const Color shirts[] = {{0.85f, 0.15f, 0.12f}, {0.95f, 0.85f, 0.2f}, {0.15f, 0.35f, 0.85f}, {0.95f, 0.95f, 0.95f},
                          {0.2f, 0.65f, 0.3f},   {0.95f, 0.5f, 0.1f},   {0.6f, 0.2f, 0.6f},   {0.1f, 0.1f, 0.1f}};
  const Color skins[] = {{0.95f, 0.78f, 0.62f}, {0.78f, 0.56f, 0.4f}, {0.5f, 0.34f, 0.22f}, {0.9f, 0.7f, 0.55f}};
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < 44; ++i) {
      if (rnd.uniform() < 0.12f) continue;  // an empty seat
      const float x = (static_cast<float>(i) + rnd.between(-0.25f, 0.25f)) * n / 44.0f;
      const float base = static_cast<float>(r * step) + 5.0f;
      const Color shirt = shirts[rnd.next() % 8], skin = skins[rnd.next() % 4];
      p.disc(x, base + 7.0f, 4.5f, shirt);
      p.disc(x, base + 15.5f, 3.2f, skin);
      if (rnd.uniform() < 0.25f) p.disc(x, base + 17.0f, 3.0f, shirts[rnd.next() % 8]);  // a cap
    }
  return p;
}

Picture foliage() {
  constexpr int n = 256;
  Picture p(n, n, {0.35f, 0.42f, 0.32f});
  Random rnd(121);
  // Leaves in layers, the later ones lighter: depth without any real light.
  for (int layer = 0; layer < 4; ++layer)
    for (int i = 0; i < 1100; ++i) {
      const float x = rnd.between(0, n), y = rnd.between(0, n);
      const float k = 0.45f + 0.15f * layer + rnd.between(-0.08f, 0.08f);
      p.disc(x, y, rnd.between(2.0f, 4.5f), Color{k * 0.92f, k, k * 0.85f});
    }
  p.grain(0.08f, 122, 64);
  return p;
}

Picture wood() {
  constexpr int n = 256, planks = 4;
  Picture p(n, n, {0.5f, 0.35f, 0.2f});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int plank = y / (n / planks);
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float bend = fbm(fx, fy, n, 4, 131 + plank, 3) * 8.0f;
      const float grain = 0.5f + 0.5f * std::sin((fy / n * 40.0f + bend) * 3.14159265f);
      const float k = 0.8f + 0.2f * grain + 0.1f * (static_cast<float>(plank % 2) - 0.5f);
      p.at(x, y) = Color{0.55f * k, 0.38f * k, 0.22f * k};
      if (y % (n / planks) < 2) p.at(x, y) = Color{0.2f, 0.13f, 0.08f};
    }
  return p;
}

}  // namespace make_textures
