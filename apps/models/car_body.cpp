#include "apps/models/car_body.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace vexo_models {
namespace {

bool in_stripe(const std::vector<Vector2>& stripes, float x) {
  for (const Vector2& s : stripes)
    if (std::fabs(x) >= s.x && std::fabs(x) <= s.y) return true;
  return false;
}

/// Top corners from +half to −half, broken at the stripes' edges so each piece takes one colour.
std::vector<float> top_breaks(const std::vector<Vector2>& stripes, float half) {
  std::vector<float> xs{half, -half};
  for (const Vector2& s : stripes) {
    for (float e : {s.x, s.y}) {
      if (e <= 0.0f || e >= half) continue;
      xs.push_back(e);
      xs.push_back(-e);
    }
  }
  std::sort(xs.begin(), xs.end(), std::greater<float>());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  return xs;
}

// 7-segment digits: a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to top), g (middle).
constexpr unsigned char kDigits[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

/// Calls box(u, v, du, dv) for each lit segment of `digit` in a cell of width w and height h
/// centred on 0 (u right, v up).
template <class F>
void digit_segments(int digit, float w, float h, F&& box) {
  const unsigned char bits = kDigits[std::clamp(digit, 0, 9)];
  const float t = 0.16f * h;
  struct Seg {
    float u, v;
    bool horizontal;
  };
  const Seg segs[7] = {{0, 0.5f, true},     {0.5f, 0.25f, false},  {0.5f, -0.25f, false}, {0, -0.5f, true},
                       {-0.5f, -0.25f, false}, {-0.5f, 0.25f, false}, {0, 0, true}};
  for (int i = 0; i < 7; ++i) {
    if (!(bits & (1u << i))) continue;
    const Seg& s = segs[i];
    if (s.horizontal) box(s.u * w, s.v * h, w + t, t);
    else box(s.u * w, s.v * h, t, h * 0.5f + t);
  }
}

}  // namespace

std::function<float(float)> through(std::vector<Vector2> pts) {
  std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
  return [pts](float z) {
    if (z <= pts.front().x) return pts.front().y;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      if (z <= pts[i].x) {
        const float t = (z - pts[i - 1].x) / std::max(pts[i].x - pts[i - 1].x, 1e-6f);
        return pts[i - 1].y + t * (pts[i].y - pts[i - 1].y);
      }
    }
    return pts.back().y;
  };
}

float shell_bottom(const Shell& s, float z) {
  float y = s.sill(z);
  for (const ArchCut& a : s.arches) {
    const float dz = z - a.z;
    if (std::fabs(dz) < a.radius) y = std::max(y, a.y + std::sqrt(a.radius * a.radius - dz * dz));
  }
  return y;
}

void add_shell(ModelBuilder& b, const Shell& s, const ShellPaint& paint) {
  std::vector<float> zs;
  for (float z = s.z_rear; z < s.z_front; z += s.step) zs.push_back(z);
  zs.push_back(s.z_front);
  for (const ArchCut& a : s.arches) {
    // finer over the arches, their ends exactly, so the cut is round and meets the sill cleanly
    for (int i = 0; i <= 8; ++i) {
      const float z = a.z - a.radius + a.radius * 2.0f * static_cast<float>(i) / 8.0f;
      if (z > s.z_rear && z < s.z_front) zs.push_back(z);
    }
  }
  std::sort(zs.begin(), zs.end());
  zs.erase(std::unique(zs.begin(), zs.end(), [](float x, float y) { return std::fabs(x - y) < 0.004f; }), zs.end());
  zs.back() = s.z_front;  // the last run of near stations keeps its first; the shell still ends at the front

  const std::vector<float> breaks = top_breaks(s.stripes, 1.0f);
  std::vector<Ring> rings;
  for (float z : zs) {
    const float yb = shell_bottom(s, z);
    const float ys = std::max(s.shoulder(z), yb + 0.004f);
    const float yt = std::max(s.top(z), ys + 0.004f);
    const float hw = s.half_width(z), ht = std::min(s.top_half_width(z), hw);
    Ring r{z, {{-hw, yb}, {hw, yb}, {hw, ys}}};
    for (std::size_t i = 0; i < breaks.size(); ++i) {
      // stripe edges keep their place; the top's ends follow the top's width
      const float x = (i == 0 || i + 1 == breaks.size()) ? breaks[i] * ht : breaks[i];
      r.points.emplace_back(x, yt);
    }
    r.points.emplace_back(-hw, ys);
    rings.push_back(std::move(r));
  }
  const int top_edges = static_cast<int>(breaks.size()) - 1;
  const Ring probe = rings.front();
  auto side = [&](int, int edge) {
    if (edge == 0) return paint.under;
    if (edge >= 3 && edge < 3 + top_edges) {
      const float mid = (probe.points[edge].x + probe.points[edge + 1].x) * 0.5f;
      const bool inner = edge != 3 && edge != 2 + top_edges;  // the outermost pieces reach the top's edge
      return inner && in_stripe(s.stripes, mid) ? paint.stripe : paint.paint;
    }
    return paint.paint;
  };
  b.loft(rings, side, paint.rear, paint.front);
}

void add_cabin(ModelBuilder& b, const Cabin& c, int glass, int roof, int stripe, int pillar) {
  const std::vector<float> breaks = top_breaks(c.stripes, 1.0f);
  auto ring = [&](float z, bool base) {
    Ring r{z, {{-c.base_hw, c.base_y}, {c.base_hw, c.base_y}}};
    for (std::size_t i = 0; i < breaks.size(); ++i) {
      const bool end = i == 0 || i + 1 == breaks.size();
      const float half = base ? c.base_hw : c.roof_hw;
      const float x = end ? breaks[i] * half : breaks[i] * (base ? c.base_hw / c.roof_hw : 1.0f);
      r.points.emplace_back(x, base ? c.base_y : c.roof_y);
    }
    return r;
  };
  const std::vector<Ring> rings{ring(c.z3, true), ring(c.z2, false), ring(c.z1, false), ring(c.z0, true)};
  const int top_edges = static_cast<int>(breaks.size()) - 1;
  const Ring probe = rings[1];
  auto side = [&](int span, int edge) {
    if (edge == 0) return -1;  // sits on the shell
    if (edge >= 2 && edge < 2 + top_edges) {
      if (span != 1) return glass;  // rear window and windscreen
      const float mid = (probe.points[edge].x + probe.points[edge + 1].x) * 0.5f;
      const bool inner = edge != 2 && edge != 1 + top_edges;
      return inner && stripe >= 0 && in_stripe(c.stripes, mid) ? stripe : roof;
    }
    return glass;
  };
  b.loft(rings, side, -1, -1);
  if (pillar < 0) return;
  const float t = 0.008f;
  const float zm = (c.z1 + c.z2) * 0.5f;
  for (float sx : {-1.0f, 1.0f}) {
    add_beam(b, pillar, {sx * c.base_hw, c.base_y, c.z0}, {sx * c.roof_hw, c.roof_y, c.z1}, t);
    add_beam(b, pillar, {sx * c.base_hw, c.base_y, c.z3}, {sx * c.roof_hw, c.roof_y, c.z2}, t);
    add_beam(b, pillar, {sx * c.base_hw, c.base_y, zm}, {sx * c.roof_hw, c.roof_y, zm}, t * 0.8f);
  }
}

void add_beam(ModelBuilder& b, int mat, const Vector3& p, const Vector3& q, float thickness) {
  const Vector3 d = q - p;
  const float len = glm::length(d);
  if (len < 1e-6f) return;
  const Vector3 y = d / len;
  const Vector3 helper = std::fabs(y.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
  const Vector3 x = glm::normalize(glm::cross(helper, y));
  const Vector3 z = glm::cross(x, y);
  Matrix4 m(1.0f);
  m[0] = glm::vec4(x * thickness, 0.0f);
  m[1] = glm::vec4(y * len, 0.0f);
  m[2] = glm::vec4(z * thickness, 0.0f);
  m[3] = glm::vec4((p + q) * 0.5f, 1.0f);
  const Matrix4 saved = b.frame;
  b.frame = saved * m;
  b.box(mat, Vector3(0.0f), Vector3(1.0f));
  b.frame = saved;
}

void add_number_panel(ModelBuilder& b, int panel, int ink, float x, float y, float z, float height, float width,
                      int digit) {
  const float s = x < 0.0f ? -1.0f : 1.0f;
  b.box(panel, {x + s * 0.001f, y, z}, {0.002f, height, width});
  // seen from outside, the digit's right runs forward on the right side (+x), to the rear on the left
  digit_segments(digit, height * 0.32f, height * 0.62f, [&](float u, float v, float du, float dv) {
    b.box(ink, {x + s * 0.0025f, y + v, z + s * u}, {0.002f, dv, du});
  });
}

void add_number_plate_up(ModelBuilder& b, int panel, int ink, const Vector3& centre, float length, float width,
                         float tilt_degrees, int digit) {
  const Matrix4 saved = b.frame;
  b.frame = saved * glm::rotate(glm::translate(Matrix4(1.0f), centre), glm::radians(tilt_degrees),
                                Vector3(1.0f, 0.0f, 0.0f));
  b.box(panel, Vector3(0.0f), {width, 0.003f, length});
  digit_segments(digit, length * 0.32f, length * 0.62f, [&](float u, float v, float du, float dv) {
    b.box(ink, {-u, 0.002f, -v}, {du, 0.002f, dv});  // seen from the front, the car's -x is to the right
  });
  b.frame = saved;
}

}  // namespace vexo_models
