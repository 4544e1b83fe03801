// Software drawing: a shape covers each pixel by the share of it inside
// (exactly across, in kSubRows steps down); the pieces of one shape join
// without seams whichever way each is turned; the even-odd rule cuts holes;
// discs and strokes have the right area; blur keeps the total and spreads it;
// layers, masks and the 8-bit picture blend as straight colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/raster.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::raster::Canvas;
using engine::raster::FillRule;
using engine::raster::Shape;

float TotalAlpha(const Canvas& c) {
  float sum = 0.0f;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) sum += c.pixel(x, y).a;
  return sum;
}

TEST(RasterTest, CoverageIsTheShareOfEachPixelInside) {
  Canvas c(8, 4);
  Shape s;
  s.add_rect({2.25f, 1.0f}, {3.5f, 2.0f});
  c.fill(s, Color{1.0f, 0.5f, 0.0f, 1.0f});
  EXPECT_NEAR(c.pixel(2, 1).a, 0.75f, 1e-5f);
  EXPECT_NEAR(c.pixel(3, 2).a, 1.0f, 1e-5f);
  EXPECT_NEAR(c.pixel(5, 2).a, 0.75f, 1e-5f);
  EXPECT_EQ(c.pixel(6, 1).a, 0.0f);
  EXPECT_EQ(c.pixel(3, 0).a, 0.0f);
  EXPECT_EQ(c.pixel(3, 3).a, 0.0f);
  EXPECT_NEAR(TotalAlpha(c), 7.0f, 1e-4f);
  // A partly covered pixel keeps the straight colour.
  EXPECT_NEAR(c.pixel(2, 1).g, 0.5f, 1e-5f);

  Shape off;  // outside the canvas: nothing, and no fault
  off.add_rect({-20.0f, -20.0f}, {5.0f, 5.0f});
  off.add_rect({30.0f, 1.0f}, {5.0f, 5.0f});
  c.fill(off, Color{});
  EXPECT_NEAR(TotalAlpha(c), 7.0f, 1e-4f);
}

TEST(RasterTest, PiecesOfOneShapeJoinWithoutSeamsWhicheverWayTheyTurn) {
  // A square split along its diagonal into two triangles, wound each way.
  const Vector2 a(1.0f, 1.0f), b(9.0f, 1.3f), c(8.7f, 9.0f), d(1.2f, 8.8f);
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    Canvas canvas(10, 10);
    Shape s;
    s.add_triangle(a, b, c);
    if (flip)
      s.add_triangle(a, d, c);
    else
      s.add_triangle(a, c, d);
    canvas.fill(s, Color{});
    for (int y = 2; y < 8; ++y)
      for (int x = 2; x < 8; ++x) ASSERT_NEAR(canvas.pixel(x, y).a, 1.0f, 1e-5f) << x << "," << y;
  }
  // Overlapping pieces count once: a stroke's joints do not darken.
  Canvas canvas(20, 10);
  Shape stroke;
  const std::vector<Vector2> line{{2.0f, 5.0f}, {10.0f, 5.0f}, {18.0f, 5.0f}};
  stroke.add_polyline(line, 4.0f, false);
  canvas.fill(stroke, Color{1.0f, 1.0f, 1.0f, 0.5f});
  EXPECT_NEAR(canvas.pixel(10, 5).a, 0.5f, 1e-5f);
  EXPECT_NEAR(canvas.pixel(5, 5).a, 0.5f, 1e-5f);
}

TEST(RasterTest, EvenOddCutsHolesNonZeroFillsThem) {
  const std::vector<Vector2> outer{{1, 1}, {11, 1}, {11, 11}, {1, 11}};
  const std::vector<Vector2> inner{{4, 4}, {8, 4}, {8, 8}, {4, 8}};  // turned the same way
  for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
    Canvas canvas(12, 12);
    Shape s;
    s.add_contour(outer);
    s.add_contour(inner);
    canvas.fill(s, Color{}, rule);
    EXPECT_NEAR(canvas.pixel(2, 2).a, 1.0f, 1e-5f);
    EXPECT_NEAR(canvas.pixel(6, 6).a, rule == FillRule::EvenOdd ? 0.0f : 1.0f, 1e-5f);
  }
}

TEST(RasterTest, DiscsAndStrokesHaveTheirArea) {
  for (float r : {1.5f, 6.0f, 40.0f}) {
    SCOPED_TRACE(r);
    Canvas canvas(100, 100);
    Shape s;
    s.add_disc({50.3f, 49.6f}, r);
    canvas.fill(s, Color{});
    EXPECT_NEAR(TotalAlpha(canvas), engine::kPi * r * r, 0.01f * engine::kPi * r * r + 0.2f);
  }
  Canvas canvas(100, 20);
  Shape band;
  band.add_segment({10.0f, 10.0f}, {90.0f, 10.0f}, 3.0f);
  canvas.fill(band, Color{});
  EXPECT_NEAR(TotalAlpha(canvas), 80.0f * 3.0f, 0.5f);
}

TEST(RasterTest, BlurKeepsTheTotalAndSpreadsIt) {
  Canvas canvas(60, 60);
  Shape s;
  s.add_rect({26.0f, 26.0f}, {8.0f, 8.0f});
  canvas.fill(s, Color{0.2f, 0.4f, 0.6f, 1.0f});
  canvas.blur(6.0f);
  EXPECT_NEAR(TotalAlpha(canvas), 64.0f, 0.05f);
  EXPECT_GT(canvas.pixel(22, 30).a, 0.01f);  // beyond the old edge
  EXPECT_LT(canvas.pixel(30, 30).a, 1.0f);
  EXPECT_NEAR(canvas.pixel(30, 30).b, 0.6f, 1e-4f);  // colour unchanged where it spread
}

TEST(RasterTest, LayersMasksAndThePictureBlendAsStraightColours) {
  Canvas base(4, 4);
  base.cover(Color{0.0f, 0.0f, 1.0f, 1.0f});
  Canvas layer(4, 4);
  layer.cover(Color{1.0f, 0.0f, 0.0f, 1.0f});
  base.draw(layer, 2, 0, 0.25f);  // only the right half, a quarter strong
  EXPECT_NEAR(base.pixel(0, 0).r, 0.0f, 1e-6f);
  EXPECT_NEAR(base.pixel(3, 0).r, 0.25f, 1e-6f);
  EXPECT_NEAR(base.pixel(3, 0).b, 0.75f, 1e-6f);
  EXPECT_NEAR(base.pixel(3, 0).a, 1.0f, 1e-6f);

  Canvas mask(4, 4);
  Shape left;
  left.add_rect({0.0f, 0.0f}, {2.0f, 4.0f});
  mask.fill(left, Color{});
  base.mask_by(mask);
  EXPECT_NEAR(base.pixel(1, 1).a, 1.0f, 1e-6f);
  EXPECT_EQ(base.pixel(2, 1).a, 0.0f);

  const engine::RgbaImage image = base.to_image();
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 4);
  EXPECT_EQ(image.at(0, 0)[2], 255);
  EXPECT_EQ(image.at(0, 0)[3], 255);
  EXPECT_EQ(image.at(3, 3)[3], 0);

  // Dithering moves a level by under one step, and never touches opacity.
  Canvas grey(8, 8);
  grey.cover(Color{0.5f, 0.5f, 0.5f, 1.0f});
  const engine::RgbaImage dithered = grey.to_image(true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_GE(dithered.at(x, y)[0], 127);
      EXPECT_LE(dithered.at(x, y)[0], 128);
      EXPECT_EQ(dithered.at(x, y)[3], 255);
    }
}

}  // namespace
