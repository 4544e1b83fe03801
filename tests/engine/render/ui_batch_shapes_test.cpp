// The interface's legibility shapes: rounded and bordered images, outlined and
// shadowed texts, and lines drawn through a rectangle's fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/image.h"
#include "engine/ui/line_graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_scene.h"
#include "support/test_world.h"

namespace engine {
namespace {

constexpr Vector2 kWindow{1280, 720};

const FontAtlas& font() {
  static FontAtlas atlas;
  static const bool ok = atlas.load_default(testing_support::content_dir(), {16, 32, 64});
  EXPECT_TRUE(ok);
  return atlas;
}

struct Triangle {
  UiVertex a, b, c;
  float area() const { return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)); }
};

std::vector<Triangle> triangles(const UiBatch& b, UiTexture texture) {
  std::vector<Triangle> out;
  for (const UiDrawCommand& c : b.commands) {
    if (c.texture != texture) continue;
    for (uint32_t i = c.first_index; i + 2 < c.first_index + c.index_count; i += 3)
      out.push_back({b.vertices[b.indices[i]], b.vertices[b.indices[i + 1]], b.vertices[b.indices[i + 2]]});
  }
  return out;
}

float total_area(const std::vector<Triangle>& t) {
  float a = 0.0f;
  for (const Triangle& x : t) {
    EXPECT_GT(x.area(), -1e-3f) << "triangles are counter-clockwise";
    a += x.area();
  }
  return a;
}

bool inside(const UiVertex& v, const Rect& r, float eps = 0.01f) {
  return v.x >= r.x - eps && v.x <= r.x + r.width + eps && v.y >= r.y - eps && v.y <= r.y + r.height + eps;
}

class UiShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::reset(); }
  GameObject& element(float x, float y, float w, float h) {
    return ui_test::make_element(world_, canvas_.game_object(), "Element", x, y, w, h);
  }
  UiBatch build(Vector2 window = kWindow) { return build_ui_batch(world_, window, font()); }

  World world_;
  Canvas& canvas_ = ui_test::make_canvas(world_);
};

// Rounding cuts the four corner pieces off the rectangle (arcs drawn as fans), stays inside
// it and scales with the canvas; a radius past half the side gives a disc.
TEST_F(UiShapesTest, RoundedImagesLoseTheirCornersAndScaleWithTheCanvas) {
  Image& image = element(100, 100, 200, 100).add_component<Image>();
  struct Case {
    float radius;
    Vector2 window;
    float want_area;
  };
  // Each corner is a fan of six 15° steps: the rectangle loses 4 r² and gains the four fans.
  const float quarter_cut = 1.0f - 3.0f * std::sin(15.0f * kDeg2Rad);
  const Case cases[] = {
      {0.0f, kWindow, 200.0f * 100.0f},
      {20.0f, kWindow, 200.0f * 100.0f - 4.0f * quarter_cut * 400.0f},
      {20.0f, {640, 360}, (200.0f * 100.0f - 4.0f * quarter_cut * 400.0f) / 4.0f},  // half the window: half the radius
      {500.0f, kWindow, 200.0f * 100.0f - 4.0f * quarter_cut * 2500.0f},             // capped at 50
  };
  for (const Case& c : cases) {
    image.cornerRadius = c.radius;
    const UiBatch b = build(c.window);
    const std::vector<Triangle> t = triangles(b, UiTexture::White);
    EXPECT_NEAR(total_area(t), c.want_area, 1.0f) << "radius " << c.radius;
    const float k = c.window.x / kWindow.x;
    const Rect r{100 * k, (720 - 200) * k, 200 * k, 100 * k};
    for (const Triangle& x : t) EXPECT_TRUE(inside(x.a, r) && inside(x.b, r) && inside(x.c, r));
  }
  // Filled images keep square corners (their sweep is cut from the whole rectangle).
  image.cornerRadius = 20.0f;
  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Horizontal;
  image.fillAmount = 0.5f;
  EXPECT_NEAR(total_area(triangles(build(), UiTexture::White)), 100.0f * 100.0f, 0.5f);
}

// The border is a ring of its own colour inside the edge: its area is the outer shape minus the
// inner one, with the image's alpha.
TEST_F(UiShapesTest, BorderIsARingInsideTheEdgeInItsColour) {
  Image& image = element(0, 0, 100, 60).add_component<Image>();
  image.color = {0.1f, 0.2f, 0.3f, 0.5f};
  image.borderWidth = 4.0f;
  image.borderColor = {1.0f, 0.5f, 0.0f, 1.0f};
  const UiBatch b = build();
  std::vector<Triangle> ring;
  float body = 0.0f;
  for (const Triangle& t : triangles(b, UiTexture::White)) {
    if (t.a.r == 1.0f) {
      EXPECT_FLOAT_EQ(t.a.a, 0.5f) << "the image's alpha fades the border too";
      ring.push_back(t);
    } else {
      body += t.area();
    }
  }
  EXPECT_NEAR(body, 6000.0f, 0.5f);
  EXPECT_NEAR(total_area(ring), 6000.0f - 92.0f * 52.0f, 0.5f);
}

// An outline and a shadow repeat the text's glyphs, shifted and in their colours, under the text;
// with neither set the text is drawn once, as before.
TEST_F(UiShapesTest, OutlineAndShadowDrawShiftedCopiesUnderTheText) {
  Text& text = element(100, 100, 300, 60).add_component<Text>();
  text.text = "LAP";
  text.fontSize = 32;
  text.color = {1, 1, 1, 1};
  const std::vector<Triangle> plain = triangles(build(), UiTexture::Font);
  ASSERT_FALSE(plain.empty());

  text.outlineWidth = 2.0f;
  text.outlineColor = {0, 0, 0, 1};
  text.shadowOffset = {3.0f, -3.0f};
  text.shadowColor = {0.2f, 0.2f, 0.2f, 0.5f};
  const std::vector<Triangle> decorated = triangles(build(), UiTexture::Font);
  ASSERT_EQ(decorated.size(), plain.size() * 10) << "shadow, eight outline copies, then the text";
  const std::size_t n = plain.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Triangle &shadow = decorated[i], &right = decorated[n + i], &top = decorated[n * 9 + i];
    EXPECT_NEAR(shadow.a.x - plain[i].a.x, 3.0f, 1e-3f);
    EXPECT_NEAR(shadow.a.y - plain[i].a.y, -3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(shadow.a.a, 0.5f);
    EXPECT_NEAR(right.a.x - plain[i].a.x, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(right.a.r, 0.0f);
    EXPECT_NEAR(top.a.x, plain[i].a.x, 1e-3f) << "the text itself comes last, unshifted";
    EXPECT_FLOAT_EQ(top.a.r, 1.0f);
  }
}

// A line through fractions of its rectangle: segments as wide as lineWidth between the points,
// the closing segment only when closed, nothing for a single point.
TEST_F(UiShapesTest, LineRunsThroughTheRectangleFractions) {
  LineGraphic& line = element(100, 100, 200, 200).add_component<LineGraphic>();
  line.lineWidth = 4.0f;
  line.color = {0, 1, 0, 1};
  line.points = {{0, 0}, {1, 0}, {1, 1}};
  const Rect r{100, 720 - 300, 200, 200};
  auto area_without_joins = [&](const UiBatch& b) {
    float a = 0.0f;
    for (const Triangle& t : triangles(b, UiTexture::White)) {
      EXPECT_TRUE(inside(t.a, {r.x - 2, r.y - 2, r.width + 4, r.height + 4}));
      a += t.area();
    }
    return a;
  };
  const float joins = 3 * 8 * 0.5f * 2.0f * 2.0f * std::sin(2.0f * kPi / 8);  // three octagons of radius 2
  EXPECT_NEAR(area_without_joins(build()) - joins, 2 * 200.0f * 4.0f, 0.5f);
  line.closed = true;
  const float joins_closed = joins;
  EXPECT_NEAR(area_without_joins(build()) - joins_closed, (400.0f + 200.0f * std::sqrt(2.0f)) * 4.0f, 0.5f);
  line.points = {{0.5f, 0.5f}};
  EXPECT_TRUE(triangles(build(), UiTexture::White).empty());
}

}  // namespace
}  // namespace engine
