// Drawing a track preview (see track_picture.h).
#include "game/track/track_picture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "engine/render/raster.h"
#include "game/track/track_picture_parts.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace raster = engine::raster;
using track_picture::Bridges;

// The renderer's default surface colours (engine/render/renderer.cpp), so the preview matches the race.
const Color kAsphalt{0.36f, 0.36f, 0.38f, 1.0f};
const Color kGrass{0.3f, 0.56f, 0.22f, 1.0f};
const Color kWallRed{0.8f, 0.12f, 0.1f, 1.0f};
const Color kWallWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kOtherSurface{0.72f, 0.66f, 0.5f, 1.0f};

/// The track's soft shadow: blur radius and offset down and to the right (pixels), and how far it reaches
/// beyond what casts it (three box passes of the blur, and the offset).
constexpr float kShadowBlur = 9.0f;
constexpr int kShadowOffsetX = 2, kShadowOffsetY = 4;
constexpr float kShadowReach = 2.0f * kShadowBlur + 6.0f;

/// World units between the lines of the ground's map grid.
constexpr float kGridUnits = 10.0f;

Color SurfaceColor(const std::string& tag) {
  if (tag == "Road" || tag == "Asphalt") return kAsphalt;
  if (tag == "Grass") return kGrass;
  return kOtherSurface;
}

/// World (x, z) to picture pixels: the track's bounds centred and scaled to fit inside the margin.
struct Fit {
  Vector2 centre{0.0f};
  float scale = 1.0f;  ///< pixels per world unit
  Vector2 size{0.0f};

  Vector2 operator()(const Vector3& v) const {
    return {0.5f * size.x + (v.x - centre.x) * scale, 0.5f * size.y - (v.z - centre.y) * scale};
  }
};

Fit FitTrack(const TrackDrawing& d, int width, int height) {
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  auto add = [&](const TrackMesh& m) {
    for (const Vector3& v : m.vertices) {
      lo = glm::min(lo, Vector2(v.x, v.z));
      hi = glm::max(hi, Vector2(v.x, v.z));
    }
  };
  for (const TrackMesh& m : d.roads) add(m);
  add(d.verge);
  for (const TrackMesh& m : d.walls) add(m);
  Fit fit;
  fit.size = Vector2(static_cast<float>(width), static_cast<float>(height));
  const float margin = 0.09f * static_cast<float>(std::min(width, height));
  if (lo.x > hi.x) return fit;  // nothing to fit: the world's origin at the middle, a pixel a unit
  const Vector2 extent = glm::max(hi - lo, Vector2(1e-3f));
  fit.centre = 0.5f * (lo + hi);
  fit.scale = std::min((fit.size.x - 2.0f * margin) / extent.x, (fit.size.y - 2.0f * margin) / extent.y);
  return fit;
}

/// A triangle of a surface in picture pixels, with the cross-section of the line it belongs to.
struct Piece {
  Vector2 a, b, c;
  int sample;
};

/// The track's body in picture pixels: what the base picture draws whole and a bridge draws again in part.
struct Body {
  std::vector<Piece> verge;
  std::vector<std::vector<Piece>> roads;    ///< per road mesh
  std::vector<Color> roadColors;            ///< per road mesh
  std::vector<std::vector<Vector2>> walls;  ///< per wall, the middle of its top at each cross-section
  float wallWidth = 2.0f;                   ///< pixels
  float stripe = 4.0f;                      ///< length of one red or white stripe, pixels
};

/// The middle of a wall's top at each cross-section (four vertices per cross-section, see track_layout.h).
std::vector<Vector3> WallLine(const TrackMesh& wall) {
  std::vector<Vector3> line;
  for (std::size_t s = 0; s + 3 < wall.vertices.size(); s += 4)
    line.push_back(0.25f * (wall.vertices[s] + wall.vertices[s + 1] + wall.vertices[s + 2] + wall.vertices[s + 3]));
  return line;
}

/// The index of the line point nearest to `p`; heights count four times, so a bridge's triangles belong
/// to the bridge and not to the road below it. −1 without a line.
int NearestSample(const std::vector<Vector3>& line, const Vector3& p) {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Vector3 d = line[i] - p;
    const float distance = d.x * d.x + d.z * d.z + 16.0f * d.y * d.y;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void AddPieces(std::vector<Piece>& out, const TrackMesh& m, const std::vector<Vector3>& line, const Fit& fit) {
  const auto n = static_cast<int>(m.vertices.size());
  for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    const int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    const Vector3 centre = (m.vertices[a] + m.vertices[b] + m.vertices[c]) / 3.0f;
    out.push_back({fit(m.vertices[a]), fit(m.vertices[b]), fit(m.vertices[c]), NearestSample(line, centre)});
  }
}

/// Whether cross-section `s` is drawn in this pass.
using Keep = std::function<bool(int)>;

void AddKept(raster::Shape& shape, const std::vector<Piece>& pieces, const Keep& keep) {
  for (const Piece& p : pieces)
    if (keep(p.sample)) shape.add_triangle(p.a, p.b, p.c);
}

/// Part of a wall: a white band through points first … first + count (around the loop) with red stripes,
/// as the renderer paints it. The stripes are counted from the loop's first point, so a part drawn again
/// matches the whole.
void DrawWall(raster::Canvas& canvas, const std::vector<Vector2>& loop, std::size_t first, std::size_t count,
              float width, float stripe) {
  const std::size_t n = loop.size();
  if (n < 3 || count == 0) return;
  count = std::min(count, n);
  std::vector<float> arc(n, 0.0f);  // distance along the loop to each point
  for (std::size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + glm::length(loop[i] - loop[i - 1]);

  std::vector<Vector2> points;
  for (std::size_t k = 0; k <= count && (k < n || count < n); ++k) points.push_back(loop[(first + k) % n]);
  raster::Shape band;
  band.add_polyline(points, width, count == n);
  canvas.fill(band, kWallWhite);

  raster::Shape red;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = (first + k) % n;
    const Vector2 a = loop[i], b = loop[(i + 1) % n];
    const float length = glm::length(b - a);
    if (!(length > 0.0f)) continue;
    // Cut the segment where the stripes change colour; the red parts go into the shape.
    float t = 0.0f;
    while (t < length) {
      const float at = arc[i] + t;
      const float end = std::min(length, (std::floor(at / stripe) + 1.0f) * stripe - arc[i]);
      if (static_cast<long>(std::floor(at / stripe)) % 2 == 0)
        red.add_segment(a + (b - a) * (t / length), a + (b - a) * (end / length), width);
      t = std::max(end, t + 1e-3f);
    }
  }
  canvas.fill(red, kWallRed);
}

/// Draws the kept part of the body: verges and road as one grass shape (so their shared edges show no
/// seams), each road surface in its colour, then the walls' cross-sections first … first + count; under
/// it all a soft shadow of the cross-sections that `casts` keeps.
void DrawBody(raster::Canvas& canvas, const Body& body, const Keep& keep, std::size_t first, std::size_t count,
              const Keep& casts) {
  raster::Canvas shadow(canvas.width(), canvas.height());
  raster::Shape dark;
  for (const auto& road : body.roads) AddKept(dark, road, casts);
  AddKept(dark, body.verge, casts);
  for (const auto& wall : body.walls)
    for (std::size_t i = 0; i < wall.size(); ++i)
      if (casts(static_cast<int>(i))) dark.add_segment(wall[i], wall[(i + 1) % wall.size()], body.wallWidth);
  shadow.fill(dark, Color{0.0f, 0.0f, 0.0f, 1.0f});
  shadow.blur(kShadowBlur);
  canvas.draw(shadow, kShadowOffsetX, kShadowOffsetY, 0.7f);

  raster::Shape ground;
  for (const auto& road : body.roads) AddKept(ground, road, keep);
  AddKept(ground, body.verge, keep);
  canvas.fill(ground, kGrass);
  for (std::size_t k = 0; k < body.roads.size(); ++k) {
    raster::Shape road;
    AddKept(road, body.roads[k], keep);
    canvas.fill(road, body.roadColors[k]);
  }
  for (const auto& wall : body.walls) DrawWall(canvas, wall, first, count, body.wallWidth, body.stripe);
}

}  // namespace

engine::Vector2 TrackPicturePixel(const TrackDrawing& drawing, int width, int height, const Vector3& point) {
  return FitTrack(drawing, width, height)(point);
}

engine::RgbaImage DrawTrackPicture(const TrackDrawing& d, int width, int height) {
  raster::Canvas canvas(width, height);
  if (d.empty() || width <= 0 || height <= 0) {
    track_picture::DrawGround(canvas, Vector2(0.0f), 0.0f);
    return canvas.to_image();
  }
  const Fit fit = FitTrack(d, width, height);
  track_picture::DrawGround(canvas, fit(Vector3(0.0f)), kGridUnits * fit.scale);

  // The body in pixels, every triangle tied to its cross-section of the middle line.
  Body body;
  const std::vector<Vector3> line = d.walls.size() == 2 ? d.line : std::vector<Vector3>{};
  AddPieces(body.verge, d.verge, line, fit);
  for (const TrackMesh& m : d.roads) {
    AddPieces(body.roads.emplace_back(), m, line, fit);
    body.roadColors.push_back(SurfaceColor(m.surfaceTag));
  }
  std::vector<std::vector<Vector3>> wallLines;
  for (const TrackMesh& m : d.walls) {
    wallLines.push_back(WallLine(m));
    auto& wall = body.walls.emplace_back();
    for (const Vector3& p : wallLines.back()) wall.push_back(fit(p));
  }
  float wallWidth = 0.5f * fit.scale;
  if (!d.walls.empty() && d.walls[0].vertices.size() >= 4)
    wallWidth = glm::length(fit(d.walls[0].vertices[0]) - fit(d.walls[0].vertices[3]));
  // Thinner walls would vanish into the verge; on a big track whose road is only a few pixels wide they
  // stay thinner than the road.
  float roadPx = 6.0f * fit.scale;
  if (d.roads[0].vertices.size() >= 2) roadPx = glm::length(fit(d.roads[0].vertices[1]) - fit(d.roads[0].vertices[0]));
  body.wallWidth = std::max(wallWidth, std::min(2.2f, 0.4f * roadPx));
  body.stripe = std::max(fit.scale, 4.0f);

  const std::size_t samples = body.walls.empty() ? 0 : body.walls[0].size();
  const Keep all = [](int) { return true; };
  DrawBody(canvas, body, all, 0, samples, all);

  // Where the track crosses over itself, the upper stretch is drawn again on top, with its shadow.
  if (!line.empty() && wallLines[0].size() == line.size() && wallLines[1].size() == line.size()) {
    std::vector<float> halfWidth;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Vector3 across = wallLines[1][i] - wallLines[0][i];
      halfWidth.push_back(0.5f * std::sqrt(across.x * across.x + across.z * across.z) + wallWidth / fit.scale);
    }
    const Bridges bridges = track_picture::FindBridges(line, halfWidth, kShadowReach / fit.scale);
    const Keep over = [&](int s) { return s >= 0 && bridges.over[static_cast<std::size_t>(s)]; };
    for (const auto& [first, count] : bridges.runs) {
      const std::size_t n = line.size();
      const Keep run = [&, first = first, count = count](int s) {
        return s >= 0 && (static_cast<std::size_t>(s) + n - first) % n < count;
      };
      DrawBody(canvas, body, run, first, count, [&](int s) { return run(s) && over(s); });
    }
  }

  if (d.hasStart) {
    track_picture::DrawStartLine(canvas, fit(d.startLeft), fit(d.startRight), fit.scale);
    std::vector<Vector2> middle;
    for (const Vector3& p : d.line) middle.push_back(fit(p));
    const float startPx = glm::length(fit(d.startRight) - fit(d.startLeft));
    Vector2 at, direction;
    if (track_picture::AlongLine(middle, 0.5f * (fit(d.startLeft) + fit(d.startRight)), 1.6f * startPx, at, direction))
      track_picture::DrawArrow(canvas, at, direction, startPx);
  }
  return canvas.to_image();
}
