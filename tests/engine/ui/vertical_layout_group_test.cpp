// Stacking of a container's children by the vertical layout group.
#include "engine/ui/vertical_layout_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

/// A 300 x 200 container with a layout group and children of the given own heights.
class VerticalLayout : public ::testing::Test {
 protected:
  void Build(const std::vector<float>& heights) {
    GameObject& box = world_.create_object("Content");
    box.add_component<RectTransform>().sizeDelta = {300.0f, 200.0f};
    group_ = &box.add_component<VerticalLayoutGroup>();
    for (float h : heights) {
      GameObject& child = world_.create_object("Row", &box);
      RectTransform& rt = child.add_component<RectTransform>();
      rt.sizeDelta = {120.0f, h};
      rt.anchoredPosition = {33.0f, 44.0f};
      rows_.push_back(&rt);
    }
  }
  /// The rectangle of row `i` inside the container's rectangle (0, 0, 300, 200).
  Rect RowRect(size_t i) const { return rows_[i]->rect_in_parent({0.0f, 0.0f, 300.0f, 200.0f}); }

  World world_;
  VerticalLayoutGroup* group_ = nullptr;
  std::vector<RectTransform*> rows_;
};

TEST_F(VerticalLayout, DefaultRowsStackFromTheTopAcrossTheFullWidth) {
  Build({10, 10, 10});
  EXPECT_EQ(group_->rowHeight, 40.0f);
  EXPECT_EQ(group_->spacing, 0.0f);
  EXPECT_EQ(group_->paddingTop, 0.0f);
  world_.step_frame(0.02);
  EXPECT_EQ(RowRect(0), (Rect{0, 160, 300, 40}));
  EXPECT_EQ(RowRect(1), (Rect{0, 120, 300, 40}));
  EXPECT_EQ(RowRect(2), (Rect{0, 80, 300, 40}));
  EXPECT_EQ(rows_[2]->pivot, (Vector2{0.5f, 1.0f}));
}

TEST_F(VerticalLayout, InactiveChildrenTakeNoPlaceAndPaddingAndSpacingCount) {
  Build({10, 10, 10});
  group_->paddingTop = 10.0f;
  group_->spacing = 5.0f;
  rows_[1]->game_object().set_active(false);
  world_.step_frame(0.02);
  EXPECT_EQ(RowRect(0), (Rect{0, 150, 300, 40}));
  EXPECT_EQ(RowRect(2), (Rect{0, 105, 300, 40}));
  // Switched back on, it takes its place again in the next frame.
  rows_[1]->game_object().set_active(true);
  world_.step_frame(0.02);
  EXPECT_EQ(RowRect(1), (Rect{0, 105, 300, 40}));
  EXPECT_EQ(RowRect(2), (Rect{0, 60, 300, 40}));
}

TEST_F(VerticalLayout, RowHeightZeroKeepsEachChildsOwnHeight) {
  Build({30, 50, 20});
  group_->rowHeight = 0.0f;
  world_.step_frame(0.02);
  EXPECT_EQ(RowRect(0), (Rect{0, 170, 300, 30}));
  EXPECT_EQ(RowRect(1), (Rect{0, 120, 300, 50}));
  EXPECT_EQ(RowRect(2), (Rect{0, 100, 300, 20}));
}

}  // namespace
}  // namespace engine
