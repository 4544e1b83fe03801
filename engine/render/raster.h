#pragma once
// Software drawing for pictures made offline (track previews, menu art): a
// floating-point canvas with anti-aliased filled shapes, strokes, discs, blur
// and layers. Pure CPU, no graphics context, so it runs on a machine without
// a display; and deterministic: the same calls give the same pixels on every
// run (no threads, no clock, no global state).
//
// Coordinates are pixels, x to the right and y down from the canvas's top-left
// corner; pixel (i, j) covers [i, i+1) × [j, j+1), its centre is (i+½, j+½).
// A shape's coverage of a pixel is exact across and sampled on kSubRows rows
// down, so edges come out smooth without drawing at a larger size.
//
// A Shape is every contour of one fill: its pieces are filled together, so
// triangles of a mesh or the segments and joints of a stroke show no seams
// where they touch or overlap. Primitives added with the add_* helpers are
// turned the same way round, so under the non-zero rule a shape is the union
// of its pieces.
//
// Colours are straight engine::Color values; the canvas keeps premultiplied
// colour so that blurs and layers blend right.

#include <functional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image_file.h"

namespace engine::raster {

/// Sample rows per pixel row; edges get this many steps of coverage down, exact coverage across.
inline constexpr int kSubRows = 5;

/// How the contours of one shape combine.
enum class FillRule {
  NonZero,  ///< inside where contours wind round a point at all: the union of same-turned pieces
  EvenOdd,  ///< inside where an odd number of contours enclose a point: holes cut by inner contours
};

/// One fill's outline: closed contours made of straight edges.
class Shape {
 public:
  /// A closed contour as given (the last point joins the first); fewer than three points add nothing.
  void add_contour(std::span<const Vector2> points);
  /// A convex polygon, turned the shape's common way round whatever its own winding.
  void add_convex(std::span<const Vector2> points);
  void add_triangle(const Vector2& a, const Vector2& b, const Vector2& c);
  /// An axis-aligned rectangle from its top-left corner and size.
  void add_rect(const Vector2& corner, const Vector2& size);
  /// A disc as a polygon fine enough that its outline stays round at this radius.
  void add_disc(const Vector2& centre, float radius);
  /// A straight band `width` wide whose centre line runs from `a` to `b`, with square cut ends.
  void add_segment(const Vector2& a, const Vector2& b, float width);
  /// A stroke `width` wide along the points, with round joins and ends (closed: back to the first point).
  void add_polyline(std::span<const Vector2> points, float width, bool closed);

  bool empty() const { return edges_.empty(); }
  /// Every point of the shape lies in this box (min, max); zero-size for an empty shape.
  Vector2 min() const { return min_; }
  Vector2 max() const { return max_; }

 private:
  friend class Canvas;
  /// An edge with y0 < y1; `winding` is +1 for an edge that ran downwards, −1 upwards.
  struct Edge {
    float x0, y0, x1, y1;
    int winding;
  };
  void add_edge(const Vector2& a, const Vector2& b);
  std::vector<Edge> edges_;
  Vector2 min_{0.0f}, max_{0.0f};
};

/// Colour as a function of a position (a pixel's centre).
using Paint = std::function<Color(const Vector2&)>;

/// An RGBA picture being drawn, premultiplied floats.
class Canvas {
 public:
  /// A transparent canvas.
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  /// Covers every pixel with `paint` (alpha-blended over what is there).
  void cover(const Paint& paint);
  void cover(const Color& color);
  /// Blends the shape in `color` (or `paint`) over the canvas, weighted by each pixel's coverage.
  void fill(const Shape& shape, const Color& color, FillRule rule = FillRule::NonZero);
  void fill(const Shape& shape, const Paint& paint, FillRule rule = FillRule::NonZero);
  /// Softens the picture like a Gaussian of deviation about `radius`/1.7 (three box passes);
  /// outside the canvas counts as transparent.
  void blur(float radius);
  /// Blends `layer` over this canvas, moved by whole pixels and faded by `opacity`.
  void draw(const Canvas& layer, int dx = 0, int dy = 0, float opacity = 1.0f);
  /// Multiplies every pixel's opacity by `mask`'s (same size): what `mask` leaves clear vanishes.
  void mask_by(const Canvas& mask);

  /// The straight colour at a pixel (in range).
  Color pixel(int x, int y) const;
  /// The picture in 8 bits a channel. With `dither`, an ordered 4×4 pattern of under one level
  /// breaks up the bands a slow gradient would show.
  RgbaImage to_image(bool dither = false) const;

 private:
  void fill_rows(const Shape& shape, FillRule rule, const std::function<void(int, int, float)>& blend_pixel);
  void blend(std::size_t index, const Color& color, float coverage);
  int width_, height_;
  std::vector<float> px_;  ///< premultiplied r, g, b, a per pixel, top row first
};

/// `a` blended towards `b` by `t` (0: a, 1: b), every channel.
Color mix(const Color& a, const Color& b, float t);
/// The colour with its alpha replaced.
Color with_alpha(Color c, float alpha);
/// An opaque colour from 0xRRGGBB.
Color rgb(unsigned hex);

}  // namespace engine::raster
