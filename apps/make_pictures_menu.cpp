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

engine::RgbaImage Background(int width, int height, bool darker) {
  const Vector2 size(static_cast<float>(width), static_cast<float>(height));
  raster::Canvas canvas(width, height);
  const Color navy = raster::rgb(0x0a1030), blue = raster::rgb(0x16245a), purple = raster::rgb(0x3c1655);
  canvas.cover([&](const Vector2& p) {
    const float t = std::clamp((p.x / size.x) * 0.65f + (p.y / size.y) * 0.35f, 0.0f, 1.0f);
    return t < 0.5f ? raster::mix(navy, blue, t * 2.0f) : raster::mix(blue, purple, (t - 0.5f) * 2.0f);
  });

  // Two broad glows, blue high on the left and magenta low on the right, give the gradient depth.
  canvas.cover([&](const Vector2& p) {
    const Vector2 a = (p - Vector2(0.22f, 0.25f) * size) / (0.55f * size.y);
    return raster::with_alpha(raster::rgb(0x2b4fb0), 0.35f * std::exp(-glm::dot(a, a)));
  });
  canvas.cover([&](const Vector2& p) {
    const Vector2 b = (p - Vector2(0.8f, 0.78f) * size) / (0.6f * size.y);
    return raster::with_alpha(raster::rgb(0x9a2a9c), 0.3f * std::exp(-glm::dot(b, b)));
  });

  // Speed streaks, rising to the right, in a soft layer and a few sharper ones on top.
  const Vector2 along = glm::normalize(Vector2(1.0f, -0.36f));
  const Vector2 across(-along.y, along.x);
  const float scale = size.y / 720.0f;
  const Color cyan = raster::rgb(0x6fd8ff), pink = raster::rgb(0xff6ad5), white = raster::rgb(0xdfe8ff);
  for (int pass = 0; pass < 2; ++pass) {
    Dice dice(pass == 0 ? 7 : 11);
    raster::Canvas streaks(width, height);
    const int count = pass == 0 ? 70 : 26;
    for (int i = 0; i < count; ++i) {
      // Streaks gather in a band through the middle of the picture, thinning out towards the corners.
      const float band = dice.range(-1.0f, 1.0f);
      const Vector2 centre =
          0.5f * size + along * dice.range(-0.75f, 0.75f) * size.x + across * (band * std::abs(band) * 0.55f * size.y);
      const float length = dice.range(180.0f, 620.0f) * scale;
      const float w = (pass == 0 ? dice.range(3.0f, 10.0f) : dice.range(1.0f, 2.6f)) * scale;
      const float hue = dice.range(0.0f, 1.0f);
      const Color tint = hue < 0.45f ? cyan : hue < 0.8f ? pink : white;
      const float alpha =
          (pass == 0 ? dice.range(0.10f, 0.30f) : dice.range(0.18f, 0.45f)) * (1.0f - 0.5f * std::abs(band));
      raster::Shape s;
      AddNeedle(s, centre - along * (0.5f * length), centre + along * (0.5f * length), w);
      streaks.fill(s, raster::with_alpha(tint, alpha));
    }
    streaks.blur((pass == 0 ? 10.0f : 2.0f) * scale);
    canvas.draw(streaks);
  }

  // A soft light behind the middle and darker corners keep the eye on the menu.
  canvas.cover([&](const Vector2& p) {
    const Vector2 q = (p - Vector2(0.5f * size.x, 0.45f * size.y)) / (0.5f * size);
    const float r2 = glm::dot(q, q);
    return raster::with_alpha(raster::rgb(0x04050d), std::clamp(0.55f * r2 - 0.1f, 0.0f, 0.7f));
  });
  if (darker) canvas.cover(raster::with_alpha(raster::rgb(0x05060c), 0.55f));
  return canvas.to_image();
}

engine::RgbaImage Lock(int size) {
  const float u = static_cast<float>(size) / 128.0f;  // the design is laid out on 128 units
  raster::Canvas canvas(size, size);
  const Vector2 bodyLo = Vector2(26.0f, 56.0f) * u, bodyHi = Vector2(102.0f, 116.0f) * u;
  const Vector2 hub = Vector2(64.0f, 56.0f) * u;
  const float shackleRadius = 25.0f * u, shackleWidth = 12.0f * u;

  std::vector<Vector2> arc;  // the shackle: a half ring with straight legs into the body
  arc.push_back(hub + Vector2(-shackleRadius, 8.0f * u));
  for (int i = 0; i <= 32; ++i) {
    const float t = engine::kPi * (1.0f + static_cast<float>(i) / 32.0f);
    arc.push_back(hub + Vector2(std::cos(t), std::sin(t)) * shackleRadius - Vector2(0.0f, 12.0f * u));
  }
  arc.push_back(hub + Vector2(shackleRadius, 8.0f * u));
  raster::Shape shackle, body;
  shackle.add_polyline(arc, shackleWidth, false);
  AddRoundRect(body, bodyLo, bodyHi, 11.0f * u);

  // A dark outline and shadow so the lock reads on light and dark pages alike.
  raster::Canvas shade(size, size);
  raster::Shape outline;
  outline.add_polyline(arc, shackleWidth + 5.0f * u, false);
  AddRoundRect(outline, bodyLo - Vector2(2.5f * u), bodyHi + Vector2(2.5f * u), 13.5f * u);
  shade.fill(outline, raster::with_alpha(raster::rgb(0x05070c), 0.85f));
  shade.blur(2.0f * u);
  canvas.draw(shade, 0, static_cast<int>(std::lround(2.0f * u)));

  canvas.fill(shackle, Vertical(raster::rgb(0xe4e8f0), raster::rgb(0x8a93a6), 8.0f * u, 64.0f * u));
  canvas.fill(body, Vertical(raster::rgb(0xf4f6fa), raster::rgb(0xb9c0ce), bodyLo.y, bodyHi.y));
  raster::Shape shine;  // a light band across the top of the body
  AddRoundRect(shine, bodyLo + Vector2(6.0f, 5.0f) * u, Vector2(bodyHi.x - 6.0f * u, bodyLo.y + 13.0f * u), 4.0f * u);
  canvas.fill(shine, raster::with_alpha(raster::rgb(0xffffff), 0.45f));

  raster::Shape keyhole;
  const Vector2 key = Vector2(64.0f, 80.0f) * u;
  keyhole.add_disc(key, 8.0f * u);
  const Vector2 slot[4] = {key + Vector2(-3.5f, 2.0f) * u, key + Vector2(3.5f, 2.0f) * u,
                           key + Vector2(5.0f, 22.0f) * u, key + Vector2(-5.0f, 22.0f) * u};
  keyhole.add_convex(slot);
  canvas.fill(keyhole, raster::rgb(0x262b36));
  return canvas.to_image();
}

engine::RgbaImage Coin(int size) {
  const float u = static_cast<float>(size) / 64.0f;  // the design is laid out on 64 units
  const Vector2 c = Vector2(32.0f, 32.0f) * u;
  raster::Canvas canvas(size, size);

  raster::Shape rim, face, ring, star;
  rim.add_disc(c, 30.5f * u);
  face.add_disc(c, 25.5f * u);
  std::vector<Vector2> circle;
  for (int i = 0; i < 64; ++i) {
    const float t = 2.0f * engine::kPi * static_cast<float>(i) / 64.0f;
    circle.push_back(c + Vector2(std::cos(t), std::sin(t)) * (22.0f * u));
  }
  ring.add_polyline(circle, 1.4f * u, true);
  std::vector<Vector2> points;  // a five-pointed star, point up
  for (int i = 0; i < 10; ++i) {
    const float t = -0.5f * engine::kPi + engine::kPi * static_cast<float>(i) / 5.0f;
    const float r = (i % 2 == 0 ? 14.0f : 6.0f) * u;
    points.push_back(c + Vector2(std::cos(t), std::sin(t)) * r + Vector2(0.0f, 1.0f * u));
  }
  star.add_contour(points);

  canvas.fill(rim, Vertical(raster::rgb(0xf2b632), raster::rgb(0x9a5f0c), 2.0f * u, 62.0f * u));
  canvas.fill(face, Vertical(raster::rgb(0xffe27a), raster::rgb(0xe59a18), 7.0f * u, 57.0f * u));
  std::vector<Vector2> edge;  // a fine dark line where the face meets the rim
  for (int i = 0; i < 96; ++i) {
    const float t = 2.0f * engine::kPi * static_cast<float>(i) / 96.0f;
    edge.push_back(c + Vector2(std::cos(t), std::sin(t)) * (25.5f * u));
  }
  raster::Shape seam;
  seam.add_polyline(edge, 1.2f * u, true);
  canvas.fill(seam, raster::with_alpha(raster::rgb(0x8a520a), 0.55f));
  canvas.fill(ring, raster::with_alpha(raster::rgb(0xb9780f), 0.8f));
  raster::Shape starShadow;
  std::vector<Vector2> shifted = points;
  for (Vector2& p : shifted) p += Vector2(0.0f, 1.2f * u);
  starShadow.add_contour(shifted);
  canvas.fill(starShadow, raster::with_alpha(raster::rgb(0x8a520a), 0.6f));
  canvas.fill(star, Vertical(raster::rgb(0xfff3b8), raster::rgb(0xf0b43a), 17.0f * u, 47.0f * u));

  raster::Shape gleam;  // a soft highlight at the top left of the face
  gleam.add_disc(c + Vector2(-9.0f, -11.0f) * u, 7.0f * u);
  raster::Canvas light(size, size);
  light.fill(gleam, raster::with_alpha(raster::rgb(0xffffff), 0.55f));
  light.blur(4.0f * u);
  raster::Canvas faceMask(size, size);
  faceMask.fill(face, Color{1.0f, 1.0f, 1.0f, 1.0f});
  light.mask_by(faceMask);
  canvas.draw(light);
  return canvas.to_image();
}

}  // namespace menu_art

namespace menu_art {

engine::RgbaImage TouchButtonIcon(int size, TouchIcon icon) {
  const float s = static_cast<float>(size);
  const Vector2 c(0.5f * s, 0.5f * s);
  raster::Canvas canvas(size, size);

  // The plate: a soft drop shadow, the disc in the button's colour, a light rim. Pedals are
  // coloured like the lights they stand for, so a thumb finds them without reading.
  Color plate = raster::rgb(0x18203a);
  if (icon == TouchIcon::Accelerate) plate = raster::rgb(0x1f7a3a);
  if (icon == TouchIcon::Brake) plate = raster::rgb(0x9a2020);
  {
    raster::Canvas shadow(size, size);
    raster::Shape disc;
    disc.add_disc(c + Vector2(0.0f, 0.03f * s), 0.44f * s);
    shadow.fill(disc, raster::with_alpha(Color{0, 0, 0, 1}, 0.45f));
    shadow.blur(0.03f * s);
    canvas.draw(shadow);
  }
  raster::Shape body;
  body.add_disc(c, 0.44f * s);
  canvas.fill(body, Vertical(raster::mix(plate, Color{1, 1, 1, 1}, 0.18f), plate, 0.06f * s, 0.94f * s));
  raster::Shape rim;
  std::vector<Vector2> ring;
  for (int i = 0; i < 64; ++i) {
    const float a = 2.0f * engine::kPi * static_cast<float>(i) / 64.0f;
    ring.push_back(c + Vector2(std::cos(a), std::sin(a)) * (0.425f * s));
  }
  rim.add_polyline(ring, 0.03f * s, true);
  canvas.fill(rim, raster::with_alpha(Color{1, 1, 1, 1}, 0.55f));

  // The sign, white.
  const Color ink{1.0f, 1.0f, 1.0f, 1.0f};
  raster::Shape sign;
  auto arrow = [&](float dir) {  // dir +1 points right
    const Vector2 tip = c + Vector2(dir * 0.24f * s, 0.0f);
    const Vector2 back_top = c + Vector2(-dir * 0.02f * s, -0.2f * s), back_bottom = c + Vector2(-dir * 0.02f * s, 0.2f * s);
    const Vector2 head[3] = {tip, back_top, back_bottom};
    sign.add_convex(head);
    sign.add_rect({dir > 0 ? c.x - 0.22f * s : c.x, c.y - 0.07f * s}, {0.22f * s, 0.14f * s});
  };
  switch (icon) {
    case TouchIcon::Left: arrow(-1.0f); break;
    case TouchIcon::Right: arrow(1.0f); break;
    case TouchIcon::Accelerate:
    case TouchIcon::Brake: {
      // A pedal seen from the driver's seat: a plate with grip ribs, narrow for the throttle,
      // wide for the brake.
      const float half_w = (icon == TouchIcon::Accelerate ? 0.13f : 0.2f) * s;
      const float half_h = (icon == TouchIcon::Accelerate ? 0.24f : 0.17f) * s;
      raster::Shape pedal;
      AddRoundRect(pedal, c - Vector2(half_w, half_h), c + Vector2(half_w, half_h), 0.05f * s);
      canvas.fill(pedal, ink);
      raster::Shape ribs;
      for (int i = 0; i < 4; ++i) {
        const float y = c.y - half_h + (static_cast<float>(i) + 1.0f) * (2.0f * half_h / 5.0f);
        ribs.add_segment({c.x - half_w * 0.7f, y}, {c.x + half_w * 0.7f, y}, 0.025f * s);
      }
      canvas.fill(ribs, raster::with_alpha(plate, 0.9f));
      break;
    }
    case TouchIcon::Respawn: {
      // A circular arrow: three quarters of a ring and a head at its end.
      std::vector<Vector2> arc;
      const float r = 0.2f * s;
      for (int i = 0; i <= 24; ++i) {
        const float a = (-60.0f + 270.0f * static_cast<float>(i) / 24.0f) * engine::kDeg2Rad;
        arc.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
      }
      sign.add_polyline(arc, 0.07f * s, false);
      const float end = -60.0f * engine::kDeg2Rad;
      const Vector2 at = c + Vector2(std::cos(end), std::sin(end)) * r;
      const Vector2 along(std::sin(end), -std::cos(end));  // against the arc's direction of drawing
      const Vector2 out(std::cos(end), std::sin(end));
      const Vector2 head[3] = {at + along * (0.14f * s), at + out * (0.11f * s), at - out * (0.11f * s)};
      sign.add_convex(head);
      break;
    }
    case TouchIcon::Pause:
      sign.add_rect({c.x - 0.14f * s, c.y - 0.18f * s}, {0.1f * s, 0.36f * s});
      sign.add_rect({c.x + 0.04f * s, c.y - 0.18f * s}, {0.1f * s, 0.36f * s});
      break;
  }
  if (!sign.empty()) canvas.fill(sign, ink);
  return canvas.to_image();
}

}  // namespace menu_art
