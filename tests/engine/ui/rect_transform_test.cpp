// Layout of interface elements: anchors, pivots, sizes, nesting and scale, on
// two window sizes, and the canvas scaling modes.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

::testing::AssertionResult RectNear(const Rect& got, const Rect& want) {
  const float eps = 1e-3f;
  if (std::fabs(got.x - want.x) < eps && std::fabs(got.y - want.y) < eps && std::fabs(got.width - want.width) < eps &&
      std::fabs(got.height - want.height) < eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
                                       << "), want (" << want.x << ", " << want.y << ", " << want.width << ", "
                                       << want.height << ")";
}

struct Layout {
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

void apply(RectTransform& rt, const Layout& l) {
  rt.anchorMin = l.anchorMin;
  rt.anchorMax = l.anchorMax;
  rt.pivot = l.pivot;
  rt.anchoredPosition = l.anchoredPosition;
  rt.sizeDelta = l.sizeDelta;
}

// The canvas is authored for 1280 x 720 and follows the window's width, so a
// 1920 x 1080 window shows the same layout 1.5 times larger.
struct Case {
  const char* what;
  Layout layout;
  Rect at_1280x720;  // window pixels, origin bottom-left
  Rect at_1920x1080;
};

const Case kCases[] = {
    {"centred fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
     {540, 310, 200, 100}, {810, 465, 300, 150}},
    {"pinned bottom-left, pivot at its corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
     {10, 20, 100, 50}, {15, 30, 150, 75}},
    {"pinned top-right, pivot at its corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
     {1170, 650, 100, 50}, {1755, 975, 150, 75}},
    {"top bar stretched across, 10 in from each side", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 80}},
     {10, 630, 1260, 80}, {15, 945, 1890, 120}},
    {"stretched both ways with margins, off-centre pivot", {{0, 0}, {1, 1}, {0.25f, 0.75f}, {5, -5}, {-40, -20}},
     {15, 10, 1240, 700}, {22.5f, 15, 1860, 1050}},
};

class RectLayout : public ::testing::Test {
 protected:
  World world_;
  Canvas& canvas_ = world_.create_object("Canvas").add_component<Canvas>();
  RectTransform& make(const std::string& name, GameObject& parent, const Layout& l) {
    auto& rt = world_.create_object(name, &parent).add_component<RectTransform>();
    apply(rt, l);
    return rt;
  }
};

TEST_F(RectLayout, AnchorsPivotsAndSizesOnTwoWindowSizes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RectTransform& rt = make(c.what, canvas_.game_object(), c.layout);
    EXPECT_TRUE(RectNear(rt.screen_rect({1280, 720}), c.at_1280x720));
    EXPECT_TRUE(RectNear(rt.screen_rect({1920, 1080}), c.at_1920x1080));
    // Canvas units do not change with the window when the aspect is kept.
    EXPECT_TRUE(RectNear(rt.canvas_rect({1920, 1080}), c.at_1280x720));
  }
}

TEST_F(RectLayout, ChildrenFollowTheirParentsRectanglePivotAndScale) {
  RectTransform& panel = make("Panel", canvas_.game_object(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  // Pinned inside the panel's bottom-right corner, 5 in from each edge.
  RectTransform& badge = make("Badge", panel.game_object(), {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 20}});
  EXPECT_TRUE(RectNear(badge.screen_rect({1280, 720}), {685, 315, 50, 20}));
  EXPECT_TRUE(RectNear(badge.screen_rect({2560, 1440}), {1370, 630, 100, 40}));

  // Scaling the panel by 2 about its pivot (the window centre) doubles the badge's offset from it.
  panel.transform().set_local_scale({2, 2, 1});
  EXPECT_TRUE(RectNear(panel.screen_rect({1280, 720}), {440, 260, 400, 200}));
  EXPECT_TRUE(RectNear(badge.screen_rect({1280, 720}), {730, 270, 100, 40}));

  // An object without a RectTransform covers its parent exactly.
  GameObject& group = world_.create_object("Group", &canvas_.game_object());
  RectTransform& full = make("Full", group, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  EXPECT_TRUE(RectNear(full.screen_rect({1280, 720}), {0, 0, 1280, 720}));
}

TEST_F(RectLayout, CanvasScaleModes) {
  canvas_.referenceResolution = {1280, 720};
  const Vector2 wide{2560, 720};  // twice as wide, as tall
  struct Mode {
    CanvasScaleMode mode;
    float match, factor, want;
  };
  const Mode modes[] = {
      {CanvasScaleMode::ScaleWithScreenSize, 0.0f, 1.0f, 2.0f},           // follows the width
      {CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f, 1.0f},           // follows the height
      {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, std::sqrt(2.0f)},  // geometric blend
      {CanvasScaleMode::ConstantPixelSize, 0.0f, 3.0f, 3.0f},
  };
  for (const Mode& m : modes) {
    canvas_.scaleMode = m.mode;
    canvas_.matchWidthOrHeight = m.match;
    canvas_.scaleFactor = m.factor;
    EXPECT_NEAR(canvas_.scale_for(wide), m.want, 1e-5f);
  }
  canvas_.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  canvas_.matchWidthOrHeight = 1.0f;
  RectTransform& right = make("Right", canvas_.game_object(), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {100, 100}});
  // Matching the height, the canvas is 2560 units wide and the element stays at the right edge.
  EXPECT_TRUE(RectNear(right.screen_rect(wide), {2460, 310, 100, 100}));
}

TEST_F(RectLayout, ElementOutsideAnyCanvasUsesTheWindow) {
  GameObject& loose = world_.create_object("Loose");
  auto& rt = loose.add_component<RectTransform>();
  apply(rt, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
  EXPECT_TRUE(RectNear(rt.screen_rect({800, 600}), {50, 50, 700, 500}));
}

}  // namespace
}  // namespace engine
