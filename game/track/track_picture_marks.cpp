// The preview's ground, start line and driving-direction arrow (see track_picture_parts.h).
#include <algorithm>
#include <cmath>

#include "game/track/track_picture_parts.h"

namespace track_picture {

using engine::Color;
using engine::Vector2;
namespace raster = engine::raster;

void DrawStartLine(raster::Canvas& canvas, const Vector2& left, const Vector2& right, float unitPx) {
  const Vector2 across = right - left;
  const float widthPx = glm::length(across);
  // Guards the division by the width below; the negated test also rejects NaN.
  if (!(widthPx > 1.0f)) return;
  // A 40 pixel line at 2.5 pixels per unit uses the floor of 4 and gets 10 columns. The squares
  // are then resized to fill the width exactly.
  const int columns = std::clamp(static_cast<int>(std::lround(widthPx / std::max(unitPx, 4.0f))), 4, 12);
  const float square = widthPx / static_cast<float>(columns);
  const Vector2 u = across / widthPx;
  const Vector2 v(u.y, -u.x);                // along the road, forwards (picture y runs down)
  const Vector2 origin = left - v * square;  // the two rows straddle the line

  raster::Shape white, black;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < columns; ++col) {
      const Vector2 p = origin + u * (square * static_cast<float>(col)) + v * (square * static_cast<float>(row));
      const Vector2 q[4] = {p, p + u * square, p + u * square + v * square, p + v * square};
      ((row + col) % 2 == 0 ? white : black).add_convex(q);
    }
  canvas.fill(white, Color{0.97f, 0.97f, 0.97f, 1.0f});
  canvas.fill(black, Color{0.06f, 0.06f, 0.07f, 1.0f});
}

// Starts at the nearest vertex, not the nearest point of a segment, and walks the closed line from
// there.
bool AlongLine(const std::vector<Vector2>& line, const Vector2& from, float ahead, Vector2& at, Vector2& direction) {
  const std::size_t n = line.size();
  if (n < 3) return false;
  std::size_t i = 0;
  for (std::size_t k = 1; k < n; ++k)
    if (glm::length(line[k] - from) < glm::length(line[i] - from)) i = k;
  float left = ahead;
  // One lap at most: if `ahead` is longer than the loop the result is false, and `at` and
  // `direction` stay unwritten.
  for (std::size_t step = 0; step < n; ++step, i = (i + 1) % n) {
    const Vector2 a = line[i], b = line[(i + 1) % n];
    const float length = glm::length(b - a);
    // Repeated points have no direction and would divide by zero.
    if (!(length > 0.0f)) continue;
    if (left <= length) {
      // With segments of 10 and `ahead` 25, 5 remain on the third segment, so the point is halfway
      // along it.
      at = a + (b - a) * (left / length);
      direction = (b - a) / length;
      return true;
    }
    left -= length;
  }
  return false;
}

// `direction` must have unit length, as AlongLine returns it. A road of 20 pixels gives an arrow
// 18 long, with a head 9 long and 15 wide on a shaft 6.4 wide.
void DrawArrow(raster::Canvas& canvas, const Vector2& at, const Vector2& direction, float roadPx) {
  const Vector2 f = direction, s(-direction.y, direction.x);
  const float length = 0.9f * roadPx, head = 0.45f * roadPx, shaft = 0.16f * roadPx;
  const Vector2 tail = at - f * (0.5f * length), tip = at + f * (0.5f * length), neck = tip - f * head;
  raster::Shape arrow;
  const Vector2 body[4] = {tail + s * shaft, neck + s * shaft, neck - s * shaft, tail - s * shaft};
  arrow.add_convex(body);
  arrow.add_triangle(tip, neck + s * (0.5f * roadPx * 0.75f), neck - s * (0.5f * roadPx * 0.75f));
  canvas.fill(arrow, Color{1.0f, 1.0f, 1.0f, 0.92f});
}

void DrawGround(raster::Canvas& canvas, const Vector2& origin, float gridPx) {
  const Vector2 size(static_cast<float>(canvas.width()), static_cast<float>(canvas.height()));
  const Color top = raster::rgb(0x1d2433), bottom = raster::rgb(0x0c0f16);
  canvas.cover([&](const Vector2& p) {
    Color c = raster::mix(top, bottom, p.y / size.y);
    // q is zero in the middle and ±1 at the edges; in the corners its square is 2, so the glow
    // would go negative without the clamp.
    const Vector2 q = (p - 0.5f * size) / (0.5f * size);
    const float glow = std::max(0.0f, 1.0f - glm::dot(q, q) * 0.6f);
    return raster::mix(c, raster::rgb(0x2a3448), 0.35f * glow * glow);
  });
  if (!(gridPx >= 8.0f)) return;
  raster::Shape grid;
  // fmod keeps the sign of `origin`, and the step back starts the lines off the canvas: origin 130
  // with a grid of 50 gives -20, 30, 80, 130.
  for (float x = std::fmod(origin.x, gridPx) - gridPx; x < size.x + gridPx; x += gridPx)
    grid.add_rect({x - 0.5f, 0.0f}, {1.0f, size.y});
  for (float y = std::fmod(origin.y, gridPx) - gridPx; y < size.y + gridPx; y += gridPx)
    grid.add_rect({0.0f, y - 0.5f}, {size.x, 1.0f});
  canvas.fill(grid, Color{0.6f, 0.7f, 0.9f, 0.05f});
}

}  // namespace track_picture
