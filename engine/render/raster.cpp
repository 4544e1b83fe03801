/*
 * Draws antialiased 2D shapes into a float canvas on the CPU. A Shape collects outlines as
 * directed edges; Canvas::fill_rows scans those edges into a coverage value for each pixel, and
 * blend() lays a colour over the canvas by that amount. Canvas pixels hold colour already
 * multiplied by opacity, which blending, blurring, layering and masking rely on; pixel() divides
 * it out again, and to_image() goes through pixel() to make 8-bit output.
 */
#include "engine/render/raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine::raster {

namespace {

/// Twice the signed area of a polygon (positive when it turns clockwise on screen, y down).
float TwiceArea(std::span<const Vector2> p) {
  // The index j trails i by one and starts at the last point, which closes the polygon. The square
  // (0,0), (1,0), (1,1), (0,1) sums to 2.
  float a = 0.0f;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += (p[j].x * p[i].y - p[i].x * p[j].y);
  return a;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// ---------------------------------------------------------------- shapes

void Shape::add_edge(const Vector2& a, const Vector2& b) {
  if (empty()) min_ = max_ = a;
  min_ = glm::min(min_, glm::min(a, b));
  max_ = glm::max(max_, glm::max(a, b));
  // Dropping them also keeps the slope division in fill_rows away from zero. The bounds above
  // still include them.
  if (a.y == b.y) return;  // horizontal edges cross no sample row
  // Edges are stored top to bottom, as the scan expects, and the original direction survives in
  // the winding: 1 for down, -1 for up.
  if (a.y < b.y)
    edges_.push_back({a.x, a.y, b.x, b.y, 1});
  else
    edges_.push_back({b.x, b.y, a.x, a.y, -1});
}

// Keeps the direction of the points, so a contour running the opposite way inside another cuts a
// hole under the NonZero rule. The last point is joined to the first.
void Shape::add_contour(std::span<const Vector2> points) {
  if (points.size() < 3) return;
  for (std::size_t i = 0; i < points.size(); ++i) add_edge(points[i], points[(i + 1) % points.size()]);
}

// Turns each piece the same way round, so that overlapping pieces add up under NonZero instead of
// cancelling out.
void Shape::add_convex(std::span<const Vector2> points) {
  if (points.size() < 3) return;
  const float area = TwiceArea(points);
  if (area == 0.0f || !std::isfinite(area)) return;  // flat or broken: covers nothing
  if (area > 0.0f) {
    add_contour(points);
    return;
  }
  // Walks the points backwards: three points give the edges 2 to 1, 1 to 0 and 0 to 2.
  for (std::size_t i = points.size(); i-- > 0;) add_edge(points[i], points[i == 0 ? points.size() - 1 : i - 1]);
}

void Shape::add_triangle(const Vector2& a, const Vector2& b, const Vector2& c) {
  const Vector2 p[3] = {a, b, c};
  add_convex(p);
}

// A negative size is fine, since add_convex fixes the direction.
void Shape::add_rect(const Vector2& corner, const Vector2& size) {
  const Vector2 p[4] = {corner, corner + Vector2(size.x, 0.0f), corner + size, corner + Vector2(0.0f, size.y)};
  add_convex(p);
}

void Shape::add_disc(const Vector2& centre, float radius) {
  if (!(radius > 0.0f)) return;
  // Enough sides that the outline strays from the circle by under a twentieth of a pixel.
  const float step = std::acos(std::max(0.0f, 1.0f - 0.05f / radius));
  // `step` is half the angle of one side, hence kPi rather than 2 * kPi. Radius 10 gives
  // acos(0.995), about 0.1, and so 32 sides.
  const int n = std::clamp(static_cast<int>(std::ceil(kPi / std::max(step, 1e-3f))), 8, 256);
  // Corners a little outside the circle, so the polygon covers the disc's own area: small dots keep their weight.
  const float turn = 2.0f * kPi / static_cast<float>(n);
  // The polygon's area is n / 2 * r * r * sin(turn); setting that equal to the circle's area gives
  // this factor. With 8 sides it is about 1.054.
  const float r = radius * std::sqrt(turn / std::sin(turn));
  std::vector<Vector2> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = turn * static_cast<float>(i);
    p[static_cast<std::size_t>(i)] = centre + r * Vector2(std::cos(t), std::sin(t));
  }
  add_convex(p);
}

void Shape::add_segment(const Vector2& a, const Vector2& b, float width) {
  const Vector2 d = b - a;
  const float length = glm::length(d);
  if (!(length > 0.0f) || !(width > 0.0f)) return;
  // Perpendicular to the segment and half the width long: from (0,0) to (10,0) with width 2 it is
  // (0,1). The ends are cut square.
  const Vector2 n = Vector2(-d.y, d.x) * (0.5f * width / length);
  const Vector2 p[4] = {a + n, b + n, b - n, a - n};
  add_convex(p);
}

void Shape::add_polyline(std::span<const Vector2> points, float width, bool closed) {
  const std::size_t n = points.size();
  if (n == 0) return;
  for (std::size_t i = 0; i + 1 < n; ++i) add_segment(points[i], points[i + 1], width);
  if (closed && n > 2) add_segment(points[n - 1], points[0], width);
  // A disc on each point rounds the joins and ends, and makes a single point a dot. Discs and
  // segments overlap, so the result should be filled with NonZero; even-odd would punch holes
  // there.
  for (const Vector2& p : points) add_disc(p, 0.5f * width);
}

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      px_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

// `c` has plain, unmultiplied colour. White at opacity 0.5 over an empty pixel leaves 0.5 in all
// four channels; a second time gives 0.75.
void Canvas::blend(std::size_t index, const Color& c, float coverage) {
  const float a = Clamp01(c.a * coverage);
  if (a <= 0.0f) return;
  float* p = &px_[index * 4];
  const float keep = 1.0f - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Canvas::cover(const Paint& paint) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      blend(static_cast<std::size_t>(y) * width_ + x, paint(Vector2(x + 0.5f, y + 0.5f)), 1.0f);
}

void Canvas::cover(const Color& color) {
  for (std::size_t i = 0; i < px_.size() / 4; ++i) blend(i, color, 1.0f);
}

// Samples each pixel row on kSubRows lines, with exact horizontal coverage on each line.
// blend_pixel runs at most once per pixel, so overlaps within a shape are not painted twice.
void Canvas::fill_rows(const Shape& shape, FillRule rule, const std::function<void(int, int, float)>& blend_pixel) {
  if (shape.edges_.empty() || width_ == 0 || height_ == 0) return;
  std::vector<Shape::Edge> edges = shape.edges_;
  std::sort(edges.begin(), edges.end(), [](const Shape::Edge& a, const Shape::Edge& b) { return a.y0 < b.y0; });

  const int row0 = std::max(0, static_cast<int>(std::floor(shape.min_.y)));
  const int row1 = std::min(height_ - 1, static_cast<int>(std::floor(shape.max_.y)));
  const int col0 = std::max(0, static_cast<int>(std::floor(shape.min_.x)));
  const int col1 = std::min(width_ - 1, static_cast<int>(std::floor(shape.max_.x)));
  if (row0 > row1 || col0 > col1) return;

  // One slot more than the width, because a span clipped to the right edge ends at index width_.
  std::vector<float> coverage(static_cast<std::size_t>(width_) + 1, 0.0f);
  std::vector<std::size_t> active;
  std::vector<std::pair<float, int>> crossings;
  std::size_t next = 0;
  const float weight = 1.0f / static_cast<float>(kSubRows);

  // Adds `weight` × the part of each pixel that [a, b) covers on one sample row.
  auto add_span = [&](float a, float b) {
    a = std::clamp(a, 0.0f, static_cast<float>(width_));
    b = std::clamp(b, 0.0f, static_cast<float>(width_));
    if (!(b > a)) return;
    const int ia = static_cast<int>(a), ib = static_cast<int>(b);
    if (ia == ib) {
      coverage[ia] += (b - a) * weight;
      return;
    }
    // A span over several pixels: from 2.25 to 4.5 it adds 0.75, 1 and 0.5 times `weight` to
    // pixels 2, 3 and 4.
    coverage[ia] += (static_cast<float>(ia + 1) - a) * weight;
    for (int i = ia + 1; i < ib; ++i) coverage[i] += weight;
    coverage[ib] += (b - static_cast<float>(ib)) * weight;  // ib ≤ width_: the spare last slot
  };

  for (int row = row0; row <= row1; ++row) {
    // Clears only the slots this shape can reach, including the one after col1.
    std::fill(coverage.begin() + col0, coverage.begin() + col1 + 2, 0.0f);
    for (int k = 0; k < kSubRows; ++k) {
      const float sy = static_cast<float>(row) + (static_cast<float>(k) + 0.5f) * weight;
      while (next < edges.size() && edges[next].y0 <= sy) active.push_back(next++);
      // An edge counts from y0 up to but not including y1, so a corner shared by two edges is not
      // crossed twice. Sample rows only move down, so a removed edge is not needed again.
      std::erase_if(active, [&](std::size_t e) { return edges[e].y1 <= sy; });
      crossings.clear();
      for (std::size_t e : active) {
        const Shape::Edge& g = edges[e];
        crossings.emplace_back(g.x0 + (sy - g.y0) * (g.x1 - g.x0) / (g.y1 - g.y0), g.winding);
      }
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      float start = 0.0f;
      for (const auto& [x, w] : crossings) {
        const bool was_inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        winding += w;
        const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        // A span opens where the winding enters the inside and is added where it leaves; crossings
        // that stay inside add nothing.
        if (!was_inside && inside) start = x;
        if (was_inside && !inside) add_span(start, x);
      }
    }
    for (int x = col0; x <= col1; ++x)
      if (coverage[x] > 0.0f) blend_pixel(x, row, std::min(coverage[x], 1.0f));
  }
}

void Canvas::fill(const Shape& shape, const Color& color, FillRule rule) {
  fill_rows(shape, rule, [&](int x, int y, float c) { blend(static_cast<std::size_t>(y) * width_ + x, color, c); });
}

void Canvas::fill(const Shape& shape, const Paint& paint, FillRule rule) {
  fill_rows(shape, rule, [&](int x, int y, float c) {
    blend(static_cast<std::size_t>(y) * width_ + x, paint(Vector2(x + 0.5f, y + 0.5f)), c);
  });
}

void Canvas::blur(float radius) {
  // Radius 4 gives r = 2, a box 5 pixels wide; a radius under about 0.85 rounds to 0 and changes
  // nothing.
  const int r = static_cast<int>(std::lround(radius / 1.7f));  // three passes of width 2r+1
  if (r < 1 || width_ == 0 || height_ == 0) return;
  std::vector<float> line;
  // One box pass along a line of `count` pixels `stride` floats apart, outside counting as zero.
  auto pass = [&](std::size_t first, int count, std::size_t stride) {
    // Works from a copy, because the pass overwrites the pixels it still has to read.
    line.assign(static_cast<std::size_t>(count) * 4, 0.0f);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 4; ++c) line[static_cast<std::size_t>(i) * 4 + c] = px_[first + i * stride + c];
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      // Starts with the first r pixels; each step then adds the one entering on the right and
      // subtracts the one leaving on the left. With r = 2, pixel 3 covers 1 to 5.
      for (int i = 0; i < std::min(r, count); ++i) sum += line[static_cast<std::size_t>(i) * 4 + c];
      for (int i = 0; i < count; ++i) {
        if (i + r < count) sum += line[static_cast<std::size_t>(i + r) * 4 + c];
        if (i - r - 1 >= 0) sum -= line[static_cast<std::size_t>(i - r - 1) * 4 + c];
        // Repeated adding and subtracting can leave a tiny negative remainder, which is cut off.
        px_[first + i * stride + c] = std::max(sum * scale, 0.0f);
      }
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < height_; ++y) pass(static_cast<std::size_t>(y) * width_ * 4, width_, 4);
    for (int x = 0; x < width_; ++x)
      pass(static_cast<std::size_t>(x) * 4, height_, static_cast<std::size_t>(width_) * 4);
  }
}

// The loop limits clip the layer to this canvas, so offsets may be negative. Layer colours already
// include their opacity and are scaled by `o` alone.
void Canvas::draw(const Canvas& layer, int dx, int dy, float opacity) {
  const float o = Clamp01(opacity);
  for (int y = std::max(0, dy); y < std::min(height_, layer.height_ + dy); ++y)
    for (int x = std::max(0, dx); x < std::min(width_, layer.width_ + dx); ++x) {
      const float* s = &layer.px_[(static_cast<std::size_t>(y - dy) * layer.width_ + (x - dx)) * 4];
      float* d = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
      const float keep = 1.0f - s[3] * o;
      for (int c = 0; c < 4; ++c) d[c] = s[c] * o + d[c] * keep;
    }
}

void Canvas::mask_by(const Canvas& mask) {
  assert(mask.width_ == width_ && mask.height_ == height_);
  if (mask.width_ != width_ || mask.height_ != height_) return;
  // Colour is scaled along with opacity, which keeps the pixels in multiplied form.
  for (std::size_t i = 0; i < px_.size(); i += 4)
    for (int c = 0; c < 4; ++c) px_[i + c] *= Clamp01(mask.px_[i + 3]);
}

// The caller must pass coordinates inside the canvas. An empty pixel returns early, as there is no
// opacity to divide by.
Color Canvas::pixel(int x, int y) const {
  const float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  if (p[3] <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], Clamp01(p[3])};
}

RgbaImage Canvas::to_image(bool dither) const {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  RgbaImage image;
  image.width = width_;
  image.height = height_;
  image.pixels.resize(px_.size());
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Color c = pixel(x, y);
      // The offsets average 0.5, so an area keeps its mean: a level of 100.3 becomes 101 on 5
      // pixels of each 16 and 100 on the rest.
      const float offset = dither ? (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f : 0.5f;
      uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * width_ + x) * 4];
      const float v[4] = {c.r, c.g, c.b, c.a};
      for (int k = 0; k < 4; ++k) {
        const float o = k == 3 ? 0.5f : offset;  // opacity is never dithered: edges stay clean
        out[k] = static_cast<uint8_t>(std::clamp(std::floor(Clamp01(v[k]) * 255.0f + o), 0.0f, 255.0f));
      }
    }
  return image;
}

// ---------------------------------------------------------------- colours

Color mix(const Color& a, const Color& b, float t) {
  // `t` is not clamped, so values outside 0 to 1 extrapolate.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color with_alpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

// Reads 0xRRGGBB and ignores higher bits: 0xFF8000 gives 1, about 0.502 and 0, fully opaque.
Color rgb(unsigned hex) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

}  // namespace engine::raster
