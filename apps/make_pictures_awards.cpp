// The championship badges, the medal and the stamp plate of the result pages.
#include "apps/make_pictures_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "apps/make_pictures_draw.h"
#include "engine/render/raster.h"

namespace menu_art {

namespace {

using engine::Color;
using engine::Vector2;
namespace raster = engine::raster;
using namespace draw;

}  // namespace


namespace {

/// The tones of one metal, from its shadows to its highlights.
struct Metal {
  Color deep, dark, mid, light, shine;
};

const Metal kBronze{raster::rgb(0x3d1a08), raster::rgb(0x7a3d16), raster::rgb(0xb8692c), raster::rgb(0xe6a065),
                    raster::rgb(0xffdcb5)};
const Metal kSilver{raster::rgb(0x353c48), raster::rgb(0x667180), raster::rgb(0x9fa9b8), raster::rgb(0xd3dae4),
                    raster::rgb(0xfbfdff)};
const Metal kGold{raster::rgb(0x5a3500), raster::rgb(0x9c6408), raster::rgb(0xe0a21c), raster::rgb(0xffd45a),
                  raster::rgb(0xfff6c8)};

/// The metal lit by `k`: 0 in full shadow … 1 at the brightest highlight.
Color Shade(const Metal& m, float k) {
  k = std::clamp(k, 0.0f, 1.0f) * 4.0f;
  const Color stops[5] = {m.deep, m.dark, m.mid, m.light, m.shine};
  const int i = std::min(static_cast<int>(k), 3);
  return raster::mix(stops[i], stops[i + 1], k - static_cast<float>(i));
}

/// Light falls from the upper left, as on the coin and the lock.
const Vector2 kLight = glm::normalize(Vector2(-0.55f, -0.83f));

std::vector<Vector2> Ring(const Vector2& c, float rx, float ry, int n) {
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) {
    const float t = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
    p.push_back(c + Vector2(std::cos(t) * rx, std::sin(t) * ry));
  }
  return p;
}

/// A star of `points` points, the first straight up.
std::vector<Vector2> Star(const Vector2& c, float outer, float inner, int points) {
  std::vector<Vector2> p;
  for (int i = 0; i < 2 * points; ++i) {
    const float t = -0.5f * engine::kPi + engine::kPi * static_cast<float>(i) / static_cast<float>(points);
    p.push_back(c + Vector2(std::cos(t), std::sin(t)) * (i % 2 == 0 ? outer : inner));
  }
  return p;
}

/// A leaf: two arcs meeting in points at `base` and `tip`.
void AddLeaf(raster::Shape& shape, const Vector2& base, const Vector2& tip, float width) {
  const Vector2 d = tip - base;
  const Vector2 n = Vector2(-d.y, d.x) / std::max(glm::length(d), 1e-6f);
  std::vector<Vector2> p;
  for (int i = 0; i <= 12; ++i) {
    const float s = static_cast<float>(i) / 12.0f;
    p.push_back(base + d * s + n * (0.5f * width * std::sin(engine::kPi * s)));
  }
  for (int i = 11; i >= 1; --i) {
    const float s = static_cast<float>(i) / 12.0f;
    p.push_back(base + d * s - n * (0.5f * width * std::sin(engine::kPi * s) * 0.8f));
  }
  shape.add_convex(p);
}

struct RoundRectPoint {
  Vector2 point, normal;
};

/// The point `f` (0…1) of the way round the outline of a rectangle with round corners of
/// radius `r`, clockwise from the middle of the top edge, with its outward normal.
RoundRectPoint OnRoundRect(const Vector2& lo, const Vector2& hi, float r, float f) {
  const float w = hi.x - lo.x - 2.0f * r, h = hi.y - lo.y - 2.0f * r, arc = 0.5f * engine::kPi * r;
  const float lengths[8] = {w, arc, h, arc, w, arc, h, arc};
  const Vector2 corners[4] = {{hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
  float s = (f - std::floor(f)) * 2.0f * (w + h + 2.0f * arc) + 0.5f * w;  // start mid-top
  for (int k = 0;; k = (k + 1) % 8) {
    if (s > lengths[k]) {
      s -= lengths[k];
      continue;
    }
    const int side = k / 2;
    if (k % 2 == 1) {  // a corner: the quarter circle after side `side`
      const float a = engine::kPi * (-0.5f + 0.5f * static_cast<float>(side)) + s / r;
      const Vector2 n(std::cos(a), std::sin(a));
      return {corners[side] + n * r, n};
    }
    const Vector2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const Vector2 normals[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const Vector2 starts[4] = {{lo.x + r, lo.y}, {hi.x, lo.y + r}, {hi.x - r, hi.y}, {lo.x, hi.y - r}};
    return {starts[side] + dirs[side] * s, normals[side]};
  }
}

/// A soft shadow of `shape` under the picture, moved down by `drop` and blurred by `blur`.
void DropShadow(raster::Canvas& canvas, const raster::Shape& shape, float alpha, float drop, float blur) {
  raster::Canvas shade(canvas.width(), canvas.height());
  shade.fill(shape, raster::with_alpha(raster::rgb(0x020308), alpha));
  shade.blur(blur);
  canvas.draw(shade, 0, static_cast<int>(std::lround(drop)));
}

/// A bevelled metal disc or ring: lit where its outward normal faces the light (`raised`)
/// or where it faces away (a groove).
raster::Paint BevelPaint(const Metal& m, const Vector2& c, bool raised, float bias = 0.0f) {
  return [=](const Vector2& p) {
    const Vector2 d = p - c;
    const float len = glm::length(d);
    const float facing = len > 0.0f ? glm::dot(d / len, kLight) : 0.0f;
    return Shade(m, 0.5f + bias + (raised ? 0.42f : -0.42f) * facing);
  };
}

/// Polished metal round a vertical axis at `axis` with half-width `half`: a bright band left
/// of the middle, dark at the edges; `top`…`bottom` darkens slightly downwards.
raster::Paint CylinderPaint(const Metal& m, float axis, float half, float top, float bottom) {
  return [=](const Vector2& p) {
    const float u = std::clamp((p.x - axis) / half, -1.0f, 1.0f);
    const float v = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
    const float diffuse = 0.44f + 0.38f * std::sqrt(1.0f - u * u) - 0.26f * u;
    const float gloss = std::exp(-std::pow((u + 0.38f) / 0.16f, 2.0f));
    return Shade(m, diffuse + 0.35f * gloss - 0.12f * v);
  };
}

/// The trophy cup of the badges, laid out on 256 units around x = 128.
void DrawCup(raster::Canvas& canvas, const Metal& m, float u) {
  const float cx = 128.0f * u;
  const float top = 72.0f * u, halfWidth = 44.0f * u, depth = 64.0f * u;

  std::vector<Vector2> cupLine;  // the bowl: a deep half-ellipse, a little straighter at the sides
  for (int i = 0; i <= 48; ++i) {
    const float t = engine::kPi * static_cast<float>(i) / 48.0f;
    const float s = std::max(std::sin(t), 0.0f);  // sin(π) comes out a hair below 0
    cupLine.push_back({cx + halfWidth * std::cos(t), top + depth * std::pow(s, 1.6f)});
  }
  std::vector<Vector2> arcs[2];  // the handles: a C each, from under the lip to the bowl's flank
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i <= 24; ++i) {
      const float t = -0.5f * engine::kPi + engine::kPi * static_cast<float>(i) / 24.0f;
      arcs[k].push_back({cx + (k == 0 ? -1.0f : 1.0f) * (halfWidth - 4.0f * u + 22.0f * u * std::cos(t)),
                         top + 20.0f * u + 19.0f * u * std::sin(t)});
    }
  const Vector2 lipLo(cx - halfWidth - 5.0f * u, top - 8.0f * u), lipHi(cx + halfWidth + 5.0f * u, top + 3.0f * u);
  const Vector2 stemQuad[4] = {{cx - 9.0f * u, top + depth - 4.0f * u},
                               {cx + 9.0f * u, top + depth - 4.0f * u},
                               {cx + 6.0f * u, top + 100.0f * u},
                               {cx - 6.0f * u, top + 100.0f * u}};
  const std::vector<Vector2> knotLine = Ring({cx, top + 80.0f * u}, 13.0f * u, 6.0f * u, 40);
  const Vector2 plinthQuad[4] = {{cx - 18.0f * u, top + 98.0f * u},
                                 {cx + 18.0f * u, top + 98.0f * u},
                                 {cx + 30.0f * u, top + 110.0f * u},
                                 {cx - 30.0f * u, top + 110.0f * u}};
  const Vector2 footLo(cx - 38.0f * u, top + 110.0f * u), footHi(cx + 38.0f * u, top + 124.0f * u);

  raster::Shape bowl, lip, handles, stem, knot, plinth, foot, whole;
  for (raster::Shape* shape : {&bowl, &whole}) shape->add_contour(cupLine);
  for (raster::Shape* shape : {&lip, &whole}) AddRoundRect(*shape, lipLo, lipHi, 4.0f * u);
  for (raster::Shape* shape : {&handles, &whole})
    for (const auto& arc : arcs) shape->add_polyline(arc, 8.0f * u, false);
  for (raster::Shape* shape : {&stem, &whole}) shape->add_convex(stemQuad);
  for (raster::Shape* shape : {&knot, &whole}) shape->add_convex(knotLine);
  for (raster::Shape* shape : {&plinth, &whole}) shape->add_convex(plinthQuad);
  for (raster::Shape* shape : {&foot, &whole}) AddRoundRect(*shape, footLo, footHi, 3.0f * u);

  // A dark outline and a soft shadow on the shield make the cup stand out.
  DropShadow(canvas, whole, 0.75f, 5.0f * u, 5.0f * u);
  raster::Canvas outline(canvas.width(), canvas.height());
  outline.fill(whole, m.deep);
  outline.blur(1.6f * u);
  canvas.draw(outline);
  canvas.draw(outline);

  canvas.fill(handles, CylinderPaint(m, cx, halfWidth + 22.0f * u, top, top + 40.0f * u));
  canvas.fill(bowl, [=](const Vector2& p) {  // a rounded bowl: lit like a half sphere
    const float x = (p.x - cx) / halfWidth, y = std::clamp((p.y - top) / depth, 0.0f, 1.0f);
    const float nz = std::sqrt(std::max(0.0f, 1.0f - x * x * 0.85f - y * y * 0.5f));
    const float gloss = std::exp(-std::pow((x + 0.42f) / 0.14f, 2.0f)) * (1.0f - 0.7f * y);
    return Shade(m, 0.24f + 0.5f * nz - 0.28f * x - 0.2f * y + 0.4f * gloss);
  });
  // A star pressed into the bowl: a light edge below, a dark one above.
  const Vector2 emblem(cx, top + 26.0f * u);
  raster::Shape pressLight, pressDark, emblemFace;
  pressLight.add_contour(Star(emblem + Vector2(0.0f, 1.2f * u), 12.0f * u, 5.0f * u, 5));
  pressDark.add_contour(Star(emblem - Vector2(0.0f, 1.2f * u), 12.0f * u, 5.0f * u, 5));
  emblemFace.add_contour(Star(emblem, 12.0f * u, 5.0f * u, 5));
  canvas.fill(pressLight, raster::with_alpha(m.shine, 0.55f));
  canvas.fill(pressDark, raster::with_alpha(m.deep, 0.55f));
  canvas.fill(emblemFace, raster::with_alpha(m.mid, 0.9f));
  canvas.fill(lip, CylinderPaint(m, cx, halfWidth + 5.0f * u, top - 8.0f * u, top + 3.0f * u));
  raster::Shape lipEdge;  // the shadow under the lip
  lipEdge.add_rect({cx - halfWidth, top + 3.0f * u}, {2.0f * halfWidth, 1.5f * u});
  canvas.fill(lipEdge, raster::with_alpha(m.deep, 0.5f));
  canvas.fill(stem, CylinderPaint(m, cx, 9.0f * u, top + depth, top + 100.0f * u));
  canvas.fill(knot, CylinderPaint(m, cx, 13.0f * u, top + 74.0f * u, top + 86.0f * u));
  canvas.fill(plinth, CylinderPaint(m, cx, 30.0f * u, top + 98.0f * u, top + 110.0f * u));
  canvas.fill(foot, CylinderPaint(m, cx, 38.0f * u, top + 110.0f * u, top + 124.0f * u));
  raster::Shape footLine;  // a groove round the foot
  footLine.add_rect({cx - 38.0f * u, top + 116.0f * u}, {76.0f * u, 1.4f * u});
  canvas.fill(footLine, raster::with_alpha(m.deep, 0.45f));
}

/// A laurel branch following a circle of radius `r` round `c`, from angle `from` to `to` (radians).
void AddLaurel(raster::Shape& shape, const Vector2& c, float r, float from, float to, float u) {
  const int leaves = 7;
  for (int i = 0; i < leaves; ++i) {
    const float a = from + (to - from) * (static_cast<float>(i) + 0.5f) / static_cast<float>(leaves);
    const Vector2 radial(std::cos(a), std::sin(a));
    const Vector2 along = Vector2(-radial.y, radial.x) * (to > from ? 1.0f : -1.0f);
    const Vector2 base = c + radial * r;
    const float length = (17.0f - 1.2f * static_cast<float>(i)) * u;
    AddLeaf(shape, base, base + glm::normalize(along + radial * 0.75f) * length, 7.5f * u);
    AddLeaf(shape, base, base + glm::normalize(along - radial * 0.75f) * length, 7.5f * u);
  }
  std::vector<Vector2> twig;
  for (int i = 0; i <= 20; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / 20.0f;
    twig.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
  }
  shape.add_polyline(twig, 2.4f * u, false);
}

}  // namespace

engine::RgbaImage ChampionshipBadge(int size, int tier) {
  const float u = static_cast<float>(size) / 256.0f;  // the design is laid out on 256 units
  const Vector2 c = Vector2(128.0f, 128.0f) * u;
  const Metal& m = tier <= 0 ? kBronze : tier == 1 ? kSilver : kGold;
  // Each shield has a field of its own colour, so the three tell apart at a glance.
  const Color fields[3][2] = {{raster::rgb(0x1f5a3c), raster::rgb(0x08200f)},
                              {raster::rgb(0x8a1c2a), raster::rgb(0x2e060c)},
                              {raster::rgb(0x1c2f86), raster::rgb(0x080f34)}};
  const Color fieldLight = fields[std::clamp(tier, 0, 2)][0], fieldDark = fields[std::clamp(tier, 0, 2)][1];
  raster::Canvas canvas(size, size);

  raster::Shape rim, groove, face;
  rim.add_disc(c, 120.0f * u);
  groove.add_disc(c, 108.0f * u);
  face.add_disc(c, 102.0f * u);
  DropShadow(canvas, rim, 0.6f, 4.0f * u, 5.0f * u);
  canvas.fill(rim, BevelPaint(m, c, true, 0.05f));
  canvas.fill(groove, BevelPaint(m, c, false, -0.05f));
  canvas.fill(face, [=](const Vector2& p) {
    const Vector2 d = (p - c - Vector2(-18.0f, -26.0f) * u) / (128.0f * u);
    return raster::mix(fieldLight, fieldDark, std::clamp(glm::length(d), 0.0f, 1.0f));
  });

  // A faint sun burst behind the cup.
  raster::Shape rays;
  for (int i = 0; i < 24; ++i) {
    const float a = 2.0f * engine::kPi * static_cast<float>(i) / 24.0f, w = engine::kPi / 48.0f;
    const Vector2 ray[3] = {c, c + Vector2(std::cos(a - w), std::sin(a - w)) * (102.0f * u),
                            c + Vector2(std::cos(a + w), std::sin(a + w)) * (102.0f * u)};
    rays.add_convex(ray);
  }
  raster::Canvas burst(size, size);
  burst.fill(rays, [=](const Vector2& p) {
    return raster::with_alpha(m.light, 0.16f * (1.0f - std::clamp(glm::length(p - c) / (102.0f * u), 0.0f, 1.0f)));
  });
  canvas.draw(burst);

  raster::Shape dots;  // a beaded ring just inside the rim
  for (int i = 0; i < 60; ++i) {
    const float a = 2.0f * engine::kPi * static_cast<float>(i) / 60.0f;
    dots.add_disc(c + Vector2(std::cos(a), std::sin(a)) * (95.0f * u), 1.6f * u);
  }
  canvas.fill(dots, raster::with_alpha(m.mid, 0.85f));

  raster::Shape laurel;
  AddLaurel(laurel, c, 82.0f * u, 0.60f * engine::kPi, 1.10f * engine::kPi, u);
  AddLaurel(laurel, c, 82.0f * u, 0.40f * engine::kPi, -0.10f * engine::kPi, u);
  DropShadow(canvas, laurel, 0.5f, 1.5f * u, 1.5f * u);
  canvas.fill(laurel, Vertical(m.light, m.dark, 60.0f * u, 210.0f * u));

  DrawCup(canvas, m, u);

  // One, two or three stars over the cup: the championship's rank.
  const int stars = std::clamp(tier, 0, 2) + 1;
  raster::Shape starShape;
  for (int i = 0; i < stars; ++i) {
    const float x = 128.0f + 24.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(stars - 1));
    starShape.add_contour(Star(Vector2(x, 46.0f - (stars == 3 && i == 1 ? 3.0f : 0.0f)) * u, 10.0f * u, 4.2f * u, 5));
  }
  DropShadow(canvas, starShape, 0.7f, 1.5f * u, 1.5f * u);
  canvas.fill(starShape, Vertical(m.shine, m.mid, 36.0f * u, 56.0f * u));

  raster::Shape gleam;  // a soft sheen over the upper left of the rim
  gleam.add_disc(c + Vector2(-62.0f, -70.0f) * u, 34.0f * u);
  raster::Canvas light(size, size);
  light.fill(gleam, raster::with_alpha(raster::rgb(0xffffff), 0.35f));
  light.blur(16.0f * u);
  raster::Canvas rimMask(size, size);
  rimMask.fill(rim, Color{1.0f, 1.0f, 1.0f, 1.0f});
  light.mask_by(rimMask);
  canvas.draw(light);
  return canvas.to_image(true);
}

engine::RgbaImage Medal(int size) {
  const float u = static_cast<float>(size) / 256.0f;
  const Vector2 c = Vector2(128.0f, 162.0f) * u;
  raster::Canvas canvas(size, size);

  // The ribbon: two bands that cross into a V behind the medal, blue with a gold stripe.
  const Color blue = raster::rgb(0x1f4fbf), navy = raster::rgb(0x102a6e), stripe = raster::rgb(0xf2c23a);
  auto band = [&](float s, bool behind) {  // s = 1: from the top left; −1: from the top right
    const Vector2 quad[4] = {Vector2(128.0f - s * 80.0f, 6.0f) * u, Vector2(128.0f - s * 30.0f, 6.0f) * u,
                             Vector2(128.0f + s * 26.0f, 130.0f) * u, Vector2(128.0f - s * 24.0f, 130.0f) * u};
    raster::Shape shape;
    shape.add_convex(quad);
    DropShadow(canvas, shape, 0.55f, 3.0f * u, 3.0f * u);
    canvas.fill(shape, Vertical(behind ? navy : blue, behind ? raster::rgb(0x0a1a48) : navy, 6.0f * u, 130.0f * u));
    const float w = 0.36f;  // the stripe: the middle part of the band
    const Vector2 a0 = glm::mix(quad[0], quad[1], w), a1 = glm::mix(quad[0], quad[1], 1.0f - w);
    const Vector2 b0 = glm::mix(quad[3], quad[2], w), b1 = glm::mix(quad[3], quad[2], 1.0f - w);
    const Vector2 stripeQuad[4] = {a0, a1, b1, b0};
    raster::Shape st;
    st.add_convex(stripeQuad);
    canvas.fill(st, behind ? raster::mix(stripe, raster::rgb(0x3a2a00), 0.35f) : stripe);
    raster::Shape edge;  // a light hem on the band's outer edge
    edge.add_segment(quad[0], quad[3], 2.0f * u);
    canvas.fill(edge, raster::with_alpha(raster::rgb(0xffffff), behind ? 0.12f : 0.25f));
  };
  band(-1.0f, true);
  band(1.0f, false);

  // The medal: a scalloped gold rim, a bevelled face, a ring of laurel and a star.
  raster::Shape scallop, face, inner, star, laurel;
  scallop.add_contour(Star(c, 74.0f * u, 69.0f * u, 36));
  face.add_disc(c, 62.0f * u);
  inner.add_disc(c, 54.0f * u);
  DropShadow(canvas, scallop, 0.6f, 5.0f * u, 5.0f * u);
  canvas.fill(scallop, BevelPaint(kGold, c, true, 0.02f));
  canvas.fill(face, BevelPaint(kGold, c, false, -0.02f));
  canvas.fill(inner, [=](const Vector2& p) {
    const Vector2 d = (p - c - Vector2(-16.0f, -20.0f) * u) / (70.0f * u);
    return Shade(kGold, 0.78f - 0.45f * std::clamp(glm::length(d), 0.0f, 1.0f));
  });
  AddLaurel(laurel, c, 44.0f * u, 0.62f * engine::kPi, 1.2f * engine::kPi, u * 0.62f);
  AddLaurel(laurel, c, 44.0f * u, 0.38f * engine::kPi, -0.2f * engine::kPi, u * 0.62f);
  canvas.fill(laurel, raster::with_alpha(kGold.dark, 0.8f));
  const std::vector<Vector2> points = Star(c + Vector2(0.0f, 2.0f) * u, 30.0f * u, 12.5f * u, 5);
  std::vector<Vector2> shifted = points;
  for (Vector2& p : shifted) p += Vector2(1.5f, 2.5f) * u;
  raster::Shape starShadow;
  starShadow.add_contour(shifted);
  canvas.fill(starShadow, raster::with_alpha(kGold.deep, 0.6f));
  star.add_contour(points);
  canvas.fill(star, BevelPaint(kGold, c + Vector2(0.0f, 2.0f) * u, true, 0.2f));

  raster::Shape gleam;
  gleam.add_disc(c + Vector2(-24.0f, -28.0f) * u, 20.0f * u);
  raster::Canvas light(size, size);
  light.fill(gleam, raster::with_alpha(raster::rgb(0xffffff), 0.45f));
  light.blur(12.0f * u);
  raster::Canvas mask(size, size);
  mask.fill(scallop, Color{1.0f, 1.0f, 1.0f, 1.0f});
  light.mask_by(mask);
  canvas.draw(light);
  return canvas.to_image(true);
}

engine::RgbaImage StampPlate(int width, int height) {
  const float u = static_cast<float>(height) / 256.0f;  // laid out on 512 × 256 units
  const Vector2 size(static_cast<float>(width), static_cast<float>(height));
  const Vector2 c = 0.5f * size;
  raster::Canvas canvas(width, height);

  // The burst: short even points all round the plate, on its outline pushed outwards.
  const Vector2 half = 0.5f * size - Vector2(44.0f * u);
  const float corner = 30.0f * u;
  const int points = 84;
  std::vector<Vector2> burstLine;
  for (int i = 0; i < 2 * points; ++i) {
    const RoundRectPoint q = OnRoundRect(c - half, c + half, corner, static_cast<float>(i) / (2.0f * points));
    burstLine.push_back(q.point + q.normal * ((i % 4 == 0 ? 19.0f : i % 2 == 0 ? 14.0f : 5.0f) * u));
  }
  raster::Shape burst, plate, rimGroove, face, line;
  burst.add_contour(burstLine);
  AddRoundRect(plate, c - half, c + half, corner);
  AddRoundRect(rimGroove, c - half + Vector2(10.0f * u), c + half - Vector2(10.0f * u), 22.0f * u);
  AddRoundRect(face, c - half + Vector2(13.0f * u), c + half - Vector2(13.0f * u), 19.0f * u);

  DropShadow(canvas, burst, 0.45f, 5.0f * u, 6.0f * u);
  canvas.fill(burst, Vertical(raster::rgb(0xe4e6ea), raster::rgb(0xb4b8c0), 0.0f, size.y));
  DropShadow(canvas, plate, 0.35f, 3.0f * u, 4.0f * u);
  // Grey tones only: the Image colour multiplies them, so white becomes the tint itself.
  canvas.fill(plate, Vertical(raster::rgb(0xffffff), raster::rgb(0xc9cdd4), c.y - half.y, c.y + half.y));
  canvas.fill(rimGroove, Vertical(raster::rgb(0xa9aeb8), raster::rgb(0xe9ebee), c.y - half.y, c.y + half.y));
  canvas.fill(face, Vertical(raster::rgb(0xfbfbfc), raster::rgb(0xe8eaee), c.y - half.y, c.y + half.y));
  std::vector<Vector2> inset;  // the second rim: a fine line inside the face
  {
    const Vector2 lo = c - half + Vector2(22.0f * u), hi = c + half - Vector2(22.0f * u);
    const float r = 11.0f * u;
    const Vector2 corners[4] = {{hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= 8; ++i) {
        const float a = engine::kPi * (-0.5f + 0.5f * static_cast<float>(k) + 0.5f * static_cast<float>(i) / 8.0f);
        inset.push_back(corners[k] + Vector2(std::cos(a), std::sin(a)) * r);
      }
    line.add_polyline(inset, 2.6f * u, true);
  }
  canvas.fill(line, raster::rgb(0xb3b8c1));
  // Small stars at the ends of the face keep the middle free for the text.
  raster::Shape stars;
  for (float side : {-1.0f, 1.0f})
    stars.add_contour(Star(c + Vector2(side * (half.x - 48.0f * u), 0.0f), 13.0f * u, 5.5f * u, 5));
  canvas.fill(stars, raster::rgb(0xc3c7cf));
  return canvas.to_image(true);
}

}  // namespace menu_art
